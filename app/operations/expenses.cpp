/*
 * Stores expenses, lists and totals them, and compares a month's spending with its budget. An
 * expense keeps its category as the text it was given, either an id such as "3" or a name, so the
 * readers translate ids to names when they answer and the budget check counts both forms. Adding
 * an expense first writes the row and then sums the month, so the warning includes the new amount.
 * Dates are YYYY-MM-DD text throughout, which lets plain text comparison select periods.
 */
#include "app/operations/expenses.hpp"

#include <cmath>
#include <exception>
#include <map>

#include "app/core/errors.hpp"
#include "app/core/figure_bounds.hpp"
#include "app/core/platform.hpp"
#include "app/core/time_text.hpp"
#include "app/database/row_values.hpp"

namespace tw {

namespace {

struct SeedCategory {
  std::string_view name;
  double monthlyBudget;
};

constexpr SeedCategory kSeedCategories[] = {
    {"RENT", 50000},      {"SALARY", 150000},   {"UTILITIES", 10000},
    {"PURCHASE", 300000}, {"MARKETING", 20000}, {"PETTY_CASH", 5000},
};

// The text column meets the integer id with numeric affinity: '3' is category 3, 'RENT' none.
constexpr std::string_view kCategoryJoin = "LEFT JOIN expense_categories c ON c.id = e.category";

// Returns a reference, so the empty text is a static that outlives the call.
const std::string& orEmpty(const std::optional<std::string>& text) {
  static const std::string kEmpty;
  return text ? *text : kEmpty;
}

// The first of the texts that is present and not empty.
std::string firstGiven(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a && !a->empty()) return *a;
  if (b && !b->empty()) return *b;
  return {};
}

// Gives the warning text, or nothing when the category is unknown, has no positive limit or is
// still within it. It must run after the insert, because it reads the spending from the table.
std::optional<std::string> budgetWarning(const Database& db, const std::string& category,
                                         const std::string& day) {
  // "2026-03-05" becomes "2026-03", the form of budgets.month_year and of the substr in the sum
  // below.
  const std::string month = day.substr(0, 7);
  // The text is tried as an id and as a name; if it fits two rows, the lower id wins.
  auto found = db.queryOne(
      "SELECT id, name, monthly_budget_limit FROM expense_categories "
      "WHERE id = ? OR name = ? ORDER BY id LIMIT 1",
      Json::array({category, category}));
  if (!found) return std::nullopt;
  const Json& name = found->at("name");
  // Several rows for one month are possible here, and the latest one counts.
  auto budget = db.queryOne(
      "SELECT budgeted_amount FROM budgets WHERE category = ? AND month_year = ? "
      "ORDER BY id DESC LIMIT 1",
      Json::array({name, month}));
  // A row for the month wins even when its amount is 0, which turns the warning off for that month
  // whatever the category's own limit says.
  double limit =
      numberOf(budget ? budget->at("budgeted_amount") : found->at("monthly_budget_limit"));
  if (!(limit > 0)) return std::nullopt;
  // Both stored forms are added up: 30000 under RENT's id, 20000 under "RENT" and 1 more under the
  // id make 50001, over a limit of 50000.
  double spent = numberOf(
      db.queryOne("SELECT COALESCE(SUM(amount), 0) AS spent FROM expenses "
                  "WHERE (category = CAST(? AS TEXT) OR category = ?) AND substr(date, 1, 7) = ?",
                  Json::array({found->at("id"), name, month}))
          ->at("spent"));
  // Spending equal to the limit gives no warning.
  if (!(spent > limit)) return std::nullopt;
  return "Budget limit for " + name.get<std::string>() +
         " has been exceeded! Spent: " + platform().formatCurrency(spent, 0) +
         " / Limit: " + platform().formatCurrency(limit, 0);
}

}  // namespace

void seedExpenseCategories(const Database& db) {
  // A single remaining category is enough to stop the seeding, so categories the owner removed do
  // not come back while others exist.
  if (db.queryOne("SELECT COUNT(*) AS count FROM expense_categories")->at("count") != 0) return;
  platform().log(LogLevel::info, "[expenses]", "🌱 Seeding operational expense categories...");
  for (const auto& category : kSeedCategories) {
    db.execute(
        "INSERT OR IGNORE INTO expense_categories (name, monthly_budget_limit) VALUES (?, ?)",
        Json::array({category.name, category.monthlyBudget}));
  }
}

Json getExpenses(const Database& db, const std::optional<std::string>& from,
                 const std::optional<std::string>& to, const std::optional<std::string>& category) {
  // The join finds a name for ids only; a category stored as a name or unknown text is shown as
  // stored. "WHERE 1 = 1" lets each filter below start with AND.
  std::string sql =
      "SELECT e.id, e.title, e.amount, COALESCE(c.name, e.category) AS category, "
      "e.payment_mode, e.date, e.reference_number, e.notes, e.description, e.expense_date, "
      "e.created_at, c.name AS category_name FROM expenses e " +
      std::string(kCategoryJoin) + " WHERE 1 = 1";
  Json params = Json::array();
  // Each condition and its parameter are added together, which keeps the placeholders and the
  // values in the same order.
  if (from && !from->empty()) {
    sql += " AND e.date >= ?";
    params.push_back(*from);
  }
  if (to && !to->empty()) {
    sql += " AND e.date <= ?";
    params.push_back(*to);
  }
  // The comparison is with the stored text, so a filter of "3" selects rows saved under the id and
  // not those saved under the name.
  if (category && !category->empty() && *category != "All") {
    sql += " AND e.category = ?";
    params.push_back(*category);
  }
  return db.queryAll(sql + " ORDER BY e.date DESC, e.id DESC", params);
}

std::optional<std::string> addExpense(const Database& db, const ExpenseInput& input) {
  // Repeated here for callers that build an ExpenseInput without going through the JSON
  // conversion.
  if (!std::isfinite(input.amount)) throw UserError(std::string(kAmountRefusal));
  // A negative amount corrects one recorded too high: expenses are never edited or deleted.
  refuseOutsideAmount("Amount", input.amount, -kMaxAmount);
  const std::string day = input.date && !input.date->empty() ? *input.date : todayLocalDate();
  const std::string paymentMode =
      input.payment_mode && !input.payment_mode->empty() ? *input.payment_mode : "CASH";
  // Both date columns get the same day. The description is not stored in its own column: it stands
  // in for an empty title and for empty notes.
  db.execute(
      "INSERT INTO expenses (title, amount, category, payment_mode, date, expense_date, "
      "reference_number, notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      Json::array({firstGiven(input.title, input.description), input.amount, input.category,
                   paymentMode, day, day, orEmpty(input.reference_number),
                   firstGiven(input.notes, input.description)}));
  // The expense is saved; a failing budget read must not make it look unsaved.
  try {
    return budgetWarning(db, input.category, day);
  } catch (const std::exception& error) {
    platform().log(LogLevel::warn, "[expenses]",
                   std::string("Budget check failed, expense saved: ") + error.what());
    return std::nullopt;
  }
}

Json getExpenseCategories(const Database& db) {
  // The alias is quoted because LIMIT is an SQL keyword.
  return db.queryAll(
      "SELECT id, name, monthly_budget_limit AS \"limit\" FROM expense_categories ORDER BY name");
}

double getTodayExpensesTotal(const Database& db) {
  // SUM over no rows is NULL; COALESCE makes a day without expenses 0.
  return numberOf(
      db.queryOne("SELECT COALESCE(SUM(amount), 0) AS total FROM expenses WHERE date = ?",
                  Json::array({todayLocalDate()}))
          ->at("total"));
}

Json getExpensesToday(const Database& db) {
  // The day is read once, so both bounds agree even if midnight passes during the call.
  const std::string today = todayLocalDate();
  Json items = getExpenses(db, today, today, std::nullopt);
  double total = 0;
  for (const auto& item : items) total += numberOf(item.at("amount"));
  return {{"total", total}, {"items", items}};
}

double getExpensesTotalForDate(const Database& db, std::string_view date) {
  return numberOf(
      db.queryOne("SELECT COALESCE(SUM(amount), 0) AS total FROM expenses WHERE expense_date = ?",
                  Json::array({date}))
          ->at("total"));
}

Json getExpensesByCategory(const Database& db, std::string_view start, std::string_view end) {
  Json groups = db.queryAll(
      "SELECT category, SUM(amount) AS total FROM expenses WHERE date >= ? AND date <= ? "
      "GROUP BY category ORDER BY total DESC",
      Json::array({start, end}));
  // The names are keyed by the id's decimal text, so id 3 is found under "3", the form in which
  // expenses store it.
  std::map<std::string, std::string> names;
  for (const auto& c : db.queryAll("SELECT id, name FROM expense_categories"))
    names[c.at("id").dump()] = c.at("name").get<std::string>();
  Json out = Json::array();
  for (const auto& group : groups) {
    const Json& stored = group.at("category");
    std::string text = stored.is_string() ? stored.get<std::string>() : stored.dump();
    auto name = names.find(text);
    // A category without a matching id, such as "Tea", keeps its stored text as its name.
    out.push_back({{"category", name != names.end() ? name->second : text},
                   {"total", numberOf(group.at("total"))}});
  }
  return out;
}

}  // namespace tw
