#pragma once
// Stock that does not sell, by two rules: the inventory tab's (no bill of the last 30 local
// days) and the dead-stock screen's (idle for at least so many whole days). Bills of every
// status count as sales, void ones included.
#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// Products in stock that no bill created on or after the local day 30 days before today holds.
Json getDeadStock(const Database& db);
// Products in stock idle for at least minDays whole days since their newest bill (or their
// creation when never sold), with last_sold_date and days_idle, most idle first.
Json getDeadStockReport(const Database& db, long long minDays);

}  // namespace tw
