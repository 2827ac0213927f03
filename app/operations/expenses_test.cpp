// Expenses, categories and the budget warning through the commands the page calls.
#include "app/operations/expenses.hpp"

#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callAnswer;
using test::callCommand;
using test::callError;

// The time zone is a member, so it is in force before SetUp creates the database. POSIX zone texts
// count westwards: "IST-5:30" is five and a half hours ahead of UTC.
class ExpensesTest : public test::CoreTest {
 protected:
  // The days of this fixture are India's, whatever the machine's zone.
  test::ScopedTimeZone india{"IST-5:30"};

  void SetUp() override {
    CoreTest::SetUp();
    createFreshDatabase();
    callCommand("expenses.seedCategories");
  }
  // The warning text of a recorded expense, or "" when there is none.
  static std::string add(Json input) {
    // Goes through the command, not addExpense itself, so the conversion from JSON is tested as
    // well.
    Json answer = callCommand("expenses.add", {{"input", std::move(input)}});
    return answer.is_null() ? "" : answer.at("warning").get<std::string>();
  }
  static long long count() {
    return getDatabase().queryOne("SELECT COUNT(*) AS n FROM expenses")->at("n").get<long long>();
  }
  // The id as decimal text, the form in which an expense refers to its category.
  static std::string idOf(const std::string& name) {
    return getDatabase()
        .queryOne("SELECT id FROM expense_categories WHERE name = ?", Json::array({name}))
        ->at("id")
        .dump();
  }
};

TEST_F(ExpensesTest, CategoriesAreSeededOnceIntoAnEmptyTable) {
  EXPECT_TRUE(platform.logged("🌱 Seeding operational expense categories..."));
  const Json seeded = getDatabase().queryAll(
      "SELECT name, monthly_budget_limit AS budget FROM expense_categories ORDER BY id");
  EXPECT_EQ(seeded, Json::parse(R"([{"name": "RENT", "budget": 50000},
    {"name": "SALARY", "budget": 150000}, {"name": "UTILITIES", "budget": 10000},
    {"name": "PURCHASE", "budget": 300000}, {"name": "MARKETING", "budget": 20000},
    {"name": "PETTY_CASH", "budget": 5000}])"));
  // The table is full now, so this second call must add nothing.
  callCommand("expenses.seedCategories");
  EXPECT_EQ(callCommand("expenses.getCategories").size(), 6u);
  // The list is sorted by name while the ids follow the seeding order, so MARKETING comes first
  // with id 5.
  EXPECT_EQ(callCommand("expenses.getCategories")[0],
            Json::parse(R"({"id": 5, "name": "MARKETING", "limit": 20000})"));

  // One category of the owner's own keeps the table from being empty, so the standard six stay
  // away. Ids 1 to 6 are not given out again, which makes Tea number 7.
  getDatabase().execute("DELETE FROM expense_categories");
  getDatabase().execute("INSERT INTO expense_categories (name) VALUES ('Tea')");
  callCommand("expenses.seedCategories");
  EXPECT_EQ(callCommand("expenses.getCategories"),
            Json::parse(R"([{"id": 7, "name": "Tea", "limit": 0}])"));
}

TEST_F(ExpensesTest, AddStoresTheRowWithExpenseDateEqualToDate) {
  // Only the required fields and a description: the day and CASH are filled in, and the
  // description supplies both title and notes.
  add({{"amount", 120.5}, {"category", idOf("UTILITIES")}, {"description", "Power bill"}});
  // Zero is an accepted amount, and a title of blanks is not empty, so it is kept as typed.
  add({{"amount", 0},
       {"category", "3"},
       {"title", "   "},
       {"notes", "n"},
       {"payment_mode", "BANK_TRANSFER"},
       {"date", "2026-02-28"},
       {"reference_number", "R-9"}});
  // An empty date means today, just as a missing one does; the category stays the name it was
  // given.
  add({{"amount", 20}, {"category", "PETTY_CASH"}, {"date", ""}});
  EXPECT_EQ(getDatabase().queryAll("SELECT title, amount, category, payment_mode, date, "
                                   "expense_date, reference_number, notes, description "
                                   "FROM expenses ORDER BY id"),
            Json::parse(R"([
    {"title": "Power bill", "amount": 120.5, "category": "3", "payment_mode": "CASH",
     "date": "2026-03-05", "expense_date": "2026-03-05", "reference_number": "",
     "notes": "Power bill", "description": ""},
    {"title": "   ", "amount": 0, "category": "3", "payment_mode": "BANK_TRANSFER",
     "date": "2026-02-28", "expense_date": "2026-02-28", "reference_number": "R-9",
     "notes": "n", "description": ""},
    {"title": "", "amount": 20, "category": "PETTY_CASH", "payment_mode": "CASH",
     "date": "2026-03-05", "expense_date": "2026-03-05", "reference_number": "",
     "notes": "", "description": ""}])"));
}

TEST_F(ExpensesTest, TodayIsTheShopsLocalDayAlsoWestOfUtc) {
  // The test clock stands at 20:00 UTC on the 4th, already 01:30 on the 5th in India but still the
  // 4th here. A day taken from UTC or from India would differ or match only by chance.
  test::ScopedTimeZone west("EST5");  // 2026-03-04 15:00 there
  add({{"amount", 10}, {"category", "1"}});
  EXPECT_EQ(getDatabase().queryOne("SELECT date FROM expenses")->at("date"), "2026-03-04");
  EXPECT_EQ(callCommand("expenses.getTodayTotal"), 10);
}

TEST_F(ExpensesTest, WarnsOnlyWhenTheMonthGoesStrictlyOverTheBudget) {
  const std::string rent = idOf("RENT");
  // The steps build on each other, since each one adds to the spending the next one meets. March
  // reaches 50,000 for RENT without a warning, and the 1 that follows takes it to 50,001.
  const struct {
    Json amount;
    std::string category;
    std::string date;
    std::string warning;
  } steps[] = {
      {30000, rent, "2026-03-01", ""},
      {20000, "RENT", "2026-03-31", ""},  // by name: the same category, equal to the limit
      {1, rent, "2026-03-15",
       "Budget limit for RENT has been exceeded! Spent: ₹50,001 / Limit: ₹50,000"},
      {49999, rent, "2026-04-01", ""},  // a new month starts from nothing
      {40000, rent, "2026-02-28", ""},
      {200000, "Nonexistent", "2026-03-20", ""},
      {7000, idOf("PETTY_CASH"), "2026-03-10",
       "Budget limit for PETTY_CASH has been exceeded! Spent: ₹7,000 / Limit: ₹5,000"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(add({{"amount", s.amount}, {"category", s.category}, {"date", s.date}}), s.warning)
        << s.amount << " on " << s.date;
  }
  // A category created without a limit has 0, which means no budget: even a huge amount brings no
  // warning.
  getDatabase().execute("INSERT INTO expense_categories (name) VALUES ('NO_BUDGET')");
  EXPECT_EQ(add({{"amount", 1e9}, {"category", "NO_BUDGET"}}), "");
  // Seven steps and the last one: expenses that brought a warning were saved too.
  EXPECT_EQ(count(), 8);
}

TEST_F(ExpensesTest, AMonthsOverrideReplacesTheCategoryLimit) {
  // March is raised above the category's 50,000 and April lowered far below it, so the override is
  // seen to work both ways.
  getDatabase().execute(
      "INSERT INTO budgets (category, budgeted_amount, month_year) VALUES "
      "('RENT', 60000, '2026-03'), ('RENT', 100, '2026-04')");
  const std::string rent = idOf("RENT");
  // Over the category's own limit but under March's 60,000, so there is no warning.
  EXPECT_EQ(add({{"amount", 50001}, {"category", rent}, {"date", "2026-03-02"}}), "");
  EXPECT_EQ(add({{"amount", 10000}, {"category", rent}, {"date", "2026-03-03"}}),
            "Budget limit for RENT has been exceeded! Spent: ₹60,001 / Limit: ₹60,000");
  EXPECT_EQ(add({{"amount", 101}, {"category", rent}, {"date", "2026-04-09"}}),
            "Budget limit for RENT has been exceeded! Spent: ₹101 / Limit: ₹100");
  // May has no row in budgets, so the category's 50,000 applies again.
  EXPECT_EQ(add({{"amount", 50001}, {"category", rent}, {"date", "2026-05-09"}}),
            "Budget limit for RENT has been exceeded! Spent: ₹50,001 / Limit: ₹50,000");
}

TEST_F(ExpensesTest, AnAmountThatIsNotAFiniteNumberIsRefusedAndNothingWritten) {
  // JavaScript sends NaN and the infinities as null.
  for (const Json& amount : {Json(nullptr), Json("abc"), Json("12"), Json(true), Json::array()}) {
    // The text "12" is refused as well: a number has to arrive as a number.
    EXPECT_EQ(callError("expenses.add", {{"input", {{"amount", amount}, {"category", "1"}}}}),
              "Amount must be a finite number")
        << amount;
  }
  // A missing amount gets the same answer as a wrong one.
  EXPECT_EQ(callError("expenses.add", {{"input", {{"category", "1"}}}}),
            "Amount must be a finite number");
  EXPECT_EQ(count(), 0);
}

TEST_F(ExpensesTest, AFailingBudgetReadStillReportsTheExpenseSaved) {
  // The insert does not touch budgets, so the expense is written first and only the check after it
  // fails.
  getDatabase().execute("DROP TABLE budgets");
  // 60,000 is over RENT's limit and would normally bring a warning; the null answer shows that the
  // check gave up.
  Json answer = callAnswer("expenses.add", {{"input", {{"amount", 60000}, {"category", "1"}}}});
  EXPECT_EQ(answer, Json::parse(R"({"ok": null, "committed": true})"));
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(
      platform.logged("[expenses] Budget check failed, expense saved: no such table: budgets"));
}

TEST_F(ExpensesTest, ReadsByPeriodCategoryAndDay) {
  // Expense c is the one to watch: its date stays the 5th while its expense_date moves to the 4th,
  // so each reader shows which column it uses.
  const std::string rent = idOf("RENT");
  add({{"amount", 100}, {"category", rent}, {"date", "2026-03-01"}, {"title", "a"}});
  add({{"amount", 200}, {"category", "Tea"}, {"date", "2026-03-05"}, {"title", "b"}});
  add({{"amount", 300}, {"category", rent}, {"date", "2026-03-05"}, {"title", "c"}});
  add({{"amount", 400}, {"category", rent}, {"date", "2026-02-28"}, {"title", "d"}});
  // Only the profit and loss readers go by expense_date.
  getDatabase().execute("UPDATE expenses SET expense_date = '2026-03-04' WHERE title = 'c'");

  auto titles = [](const Json& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at("title").get<std::string>());
    return out;
  };
  using Titles = std::vector<std::string>;
  // Newest first; c and b share a day, so the later id leads.
  EXPECT_EQ(titles(callCommand("expenses.get", {{"from", "2026-03-01"}, {"to", "2026-03-31"}})),
            (Titles{"c", "b", "a"}));
  EXPECT_EQ(titles(callCommand("expenses.get", {{"category", rent}})), (Titles{"c", "a", "d"}));
  // "All" sets no category filter, and the end day itself is included.
  EXPECT_EQ(titles(callCommand("expenses.get", {{"category", "All"}, {"to", "2026-03-01"}})),
            (Titles{"a", "d"}));
  Json listed = callCommand("expenses.get", {{"from", "2026-03-05"}});
  EXPECT_EQ(listed[0]["category"], "RENT");
  EXPECT_EQ(listed[0]["category_name"], "RENT");
  EXPECT_EQ(listed[1]["category"], "Tea");
  // No category has the id "Tea", so the joined name is null while the stored text still shows.
  EXPECT_EQ(listed[1]["category_name"], nullptr);

  Json today = callCommand("expenses.getToday");
  // 200 and 300 by date, although c has another expense_date.
  EXPECT_EQ(today["total"], 500);
  EXPECT_EQ(titles(today["items"]), (Titles{"c", "b"}));
  EXPECT_EQ(callCommand("expenses.getTodayTotal"), 500);
  // Only b is left on the 5th here; c's 300 is counted on the 4th.
  EXPECT_EQ(callCommand("expenses.getTotalForDate", {{"date", "2026-03-05"}}), 200);
  EXPECT_EQ(callCommand("expenses.getTotalForDate", {{"date", "2026-03-04"}}), 300);
  EXPECT_EQ(callCommand("expenses.getTotalForDate", {{"date", "2026-01-01"}}), 0);

  // RENT is 100 + 300: c counts by its date, and d lies before the period.
  EXPECT_EQ(
      callCommand("expenses.getByCategory", {{"start", "2026-03-01"}, {"end", "2026-03-05"}}),
      Json::parse(R"([{"category": "RENT", "total": 400}, {"category": "Tea", "total": 200}])"));
  EXPECT_EQ(callCommand("expenses.getByCategory", {{"start", "2025-01-01"}, {"end", "2025-12-31"}}),
            Json::array());
}

TEST_F(ExpensesTest, QuotesDashesAndSemicolonsAreStoredAsTextAndChangeNothingElse) {
  // Texts that would widen a condition or run a second statement if they were joined into the SQL;
  // bound as parameters, they are only values.
  const std::string probes[] = {
      "RENT' OR '1'='1",
      "1; DELETE FROM expense_categories; --",
      "'); DROP TABLE expenses;--",
      "\" OR \"\" = \"",
  };
  // An ordinary row that has to come through unchanged and must not turn up in the filtered lists.
  add({{"amount", 10}, {"category", idOf("RENT")}, {"title", "bystander"}});
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe);
    // 60,000 is over RENT's limit, so an empty warning also shows that the text was not taken for
    // that category.
    EXPECT_EQ(add({{"amount", 60000}, {"category", probe}, {"title", probe}}), "");
    Json listed = callCommand("expenses.get", {{"category", probe}});
    // Exactly one row: a filter read as SQL could return the bystander too, or nothing.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["category"], probe);
    EXPECT_EQ(listed[0]["title"], probe);
  }
  // The bystander and one row for each probe; none was lost or added.
  EXPECT_EQ(count(), 1 + std::size(probes));
  EXPECT_EQ(callCommand("expenses.getCategories").size(), 6u);
  EXPECT_EQ(callCommand("expenses.get", {{"category", idOf("RENT")}})[0]["title"], "bystander");
}

}  // namespace
}  // namespace tw
