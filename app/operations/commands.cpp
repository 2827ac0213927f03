// The operations module's commands: salesmen and expenses.
#include "app/operations/commands.hpp"

#include <cmath>

#include "app/core/command_args.hpp"
#include "app/core/errors.hpp"
#include "app/database/lifecycle.hpp"
#include "app/operations/expenses.hpp"
#include "app/operations/salesmen.hpp"

namespace tw {

// The JSON library finds this function by argument-dependent lookup, so it has to stay in the
// namespace of ExpenseInput. The amount is checked before the other fields are read: input with
// several faults gets the amount's refusal first.
void from_json(const Json& json, ExpenseInput& input) {
  // NaN and infinities reach us as null (JSON has neither): all get the one refusal.
  auto amount = json.find("amount");
  // The order counts: the iterator must be valid before it is used, and the value a number before
  // it is read as a double. The text "12" is refused, not converted.
  if (amount == json.end() || !amount->is_number() || !std::isfinite(amount->get<double>()))
    throw UserError(std::string(kAmountRefusal));
  input.amount = amount->get<double>();
  // Category is the only text member that is not a std::optional; the ones below stay apart as
  // missing or given, and addExpense fills in their defaults.
  textField(json, "category", input.category);
  optionalTextField(json, "title", input.title);
  optionalTextField(json, "description", input.description);
  optionalTextField(json, "notes", input.notes);
  optionalTextField(json, "payment_mode", input.payment_mode);
  optionalTextField(json, "date", input.date);
  optionalTextField(json, "reference_number", input.reference_number);
}

void from_json(const Json& json, NewSalesman& s) {
  field(json, "name", s.name);
  optionalField(json, "phone", s.phone);
  optionalField(json, "pin", s.pin);
  optionalField(json, "base_salary", s.base_salary);
  optionalField(json, "default_commission_pct", s.default_commission_pct);
  optionalField(json, "daily_allocation_pct", s.daily_allocation_pct);
  optionalField(json, "weekly_allocation_pct", s.weekly_allocation_pct);
  optionalField(json, "monthly_allocation_pct", s.monthly_allocation_pct);
  optionalField(json, "yearly_allocation_pct", s.yearly_allocation_pct);
  optionalField(json, "custom_order_pct", s.custom_order_pct);
}

namespace {

// The page's arguments hold the salesman one level down, under "fields", so this wrapper mirrors
// the message and leaves NewSalesman free of it.
struct AddSalesmanArgs {
  NewSalesman fields;
};
void from_json(const Json& json, AddSalesmanArgs& args) { field(json, "fields", args.fields); }

// The same nesting under "input", as in {"input": {"amount": 20, "category": "PETTY_CASH"}}.
struct AddExpenseArgs {
  ExpenseInput input;
};
void from_json(const Json& json, AddExpenseArgs& args) { field(json, "input", args.input); }

// Each filter may be left out; getExpenses treats a missing one and an empty text alike, as no
// filter.
struct GetExpensesArgs {
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<std::string> category;
};
void from_json(const Json& json, GetExpensesArgs& args) {
  optionalField(json, "from", args.from);
  optionalField(json, "to", args.to);
  optionalField(json, "category", args.category);
}

}  // namespace

// The handlers call getDatabase() when they run and capture nothing at registration, so no
// reference to a database is held between calls.
void registerOperationsCommands(CommandRegistry& registry) {
  registry.add("salesmen.getActive", [] { return getActiveSalesmen(getDatabase()); });
  registry.add<AddSalesmanArgs>(
      "salesmen.add", [](const AddSalesmanArgs& args) { addSalesman(getDatabase(), args.fields); });
  // The changed values are passed on as they came in args.fields.values, so the NewSalesman
  // conversion above does not apply to an update.
  registry.add<UpdateRowArgs>("salesmen.update", [](const UpdateRowArgs& args) {
    updateSalesman(getDatabase(), args.id, args.fields.values);
  });
  registry.add<IdArgs>("salesmen.deactivate",
                       [](const IdArgs& args) { deactivateSalesman(getDatabase(), args.id); });
  registry.add("salesmen.getTodayPerformance",
               [] { return getSalesmenTodayPerformance(getDatabase()); });
  registry.add("expenses.seedCategories", [] { seedExpenseCategories(getDatabase()); });
  registry.add<GetExpensesArgs>("expenses.get", [](const GetExpensesArgs& args) {
    return getExpenses(getDatabase(), args.from, args.to, args.category);
  });
  registry.add<AddExpenseArgs>("expenses.add", [](const AddExpenseArgs& args) {
    // The expense is already stored when this returns: a warning reports a budget that is
    // exceeded, not a failed command.
    auto warning = addExpense(getDatabase(), args.input);
    // The page gets {"warning": text} when the month is over budget and null otherwise.
    return warning ? Json{{"warning", *warning}} : Json(nullptr);
  });
  registry.add("expenses.getCategories", [] { return getExpenseCategories(getDatabase()); });
  registry.add("expenses.getTodayTotal", [] { return getTodayExpensesTotal(getDatabase()); });
  registry.add("expenses.getToday", [] { return getExpensesToday(getDatabase()); });
  // This one sums by expense_date, while the other expense reads registered here go by date.
  registry.add<DateArgs>("expenses.getTotalForDate", [](const DateArgs& args) {
    return getExpensesTotalForDate(getDatabase(), args.date);
  });
  registry.add<PeriodArgs>("expenses.getByCategory", [](const PeriodArgs& args) {
    return getExpensesByCategory(getDatabase(), args.start, args.end);
  });
}

}  // namespace tw
