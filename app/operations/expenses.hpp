#pragma once
// Operating expenses in categories with monthly budgets (a per-month row of `budgets` replaces
// a category's limit), and the warning when a month's spending goes over the budget.
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kAmountRefusal = "Amount must be a finite number";

struct ExpenseInput {
  double amount = 0;     // any finite number; a negative one corrects earlier entries
  std::string category;  // the category's id as decimal text, or its name
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::optional<std::string> payment_mode;
  std::optional<std::string> date;  // YYYY-MM-DD; today when missing
  std::optional<std::string> reference_number;
};

// Adds the six standard categories to a table that holds none.
void seedExpenseCategories(const Database& db);

// Expenses with date from..to (each optional), of one stored category unless "All", newest
// first; `category` shows the category's name and `category_name` is the name or null.
Json getExpenses(const Database& db, const std::optional<std::string>& from,
                 const std::optional<std::string>& to, const std::optional<std::string>& category);

// Saves the expense (an amount that is not a finite number is refused, kAmountRefusal);
// returns the over-budget warning text when the month's spending of its
// category now exceeds the limit. The expense stays saved whatever the budget check finds.
std::optional<std::string> addExpense(const Database& db, const ExpenseInput& input);

// {id, name, limit} by name.
Json getExpenseCategories(const Database& db);
double getTodayExpensesTotal(const Database& db);
// {total, items} of today's expenses.
Json getExpensesToday(const Database& db);
// Sums by expense_date, as the profit and loss figures do.
double getExpensesTotalForDate(const Database& db, std::string_view date);
// {category, total} per stored category over start..end, largest first.
Json getExpensesByCategory(const Database& db, std::string_view start, std::string_view end);

}  // namespace tw
