#pragma once
// The shop's sales team: the roster and each salesman's figures of the current local day.
#include <optional>
#include <string>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

struct NewSalesman {
  std::string name;
  std::string phone;
  std::optional<std::string> pin;  // missing: a random four-digit number, first digit not zero
  double base_salary = 0;
  double default_commission_pct = 0;
  double daily_allocation_pct = 0;
  double weekly_allocation_pct = 0;
  double monthly_allocation_pct = 0;
  double yearly_allocation_pct = 0;
  double custom_order_pct = 0;
};

// Active salesmen by name.
Json getActiveSalesmen(const Database& db);
void addSalesman(const Database& db, const NewSalesman& salesman);
// Sets the given fields among the salesman columns; other keys are ignored.
void updateSalesman(const Database& db, long long id, const Json& fields);
void deactivateSalesman(const Database& db, long long id);
// Every active salesman with today_sales, today_bills and today_commission of the local day,
// void bills included, the highest sales first.
Json getSalesmenTodayPerformance(const Database& db);

}  // namespace tw
