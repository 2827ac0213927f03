#pragma once
// The reading side of the bills module: single bills, bill lists, and day and period figures.
// A bill's day and hour are local ones of its stored UTC time; dates are local YYYY-MM-DD.
// Whether a read counts void bills is part of each function's contract.
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// Include void bills.
Json getBillById(const Database& db, long long id);  // the bill, or null
Json getBillItems(const Database& db, long long billId);
Json getBillsByDate(const Database& db, std::string_view date);
// An empty or blank date means today.
Json getTodayStats(const Database& db, std::string_view date = "");
Json getTopProducts(const Database& db, std::string_view date = "");
Json getHourlySales(const Database& db, std::string_view date = "");
Json getLast7DaysSales(const Database& db);
// Bills of the customer id; by name only bills that carry no customer id.
Json getBillsByCustomerId(const Database& db, std::optional<long long> customerId,
                          std::string_view customerName);
Json getAllSalesData(const Database& db);
Json getSalesLoyaltyTopRedeemers(const Database& db);

// Exclude void bills.
Json getSalesmanPerformance(const Database& db, std::string_view date = "");
Json getAllBills(const Database& db, std::string_view search = "");
double getCOGSForDate(const Database& db, std::string_view date);
double getCOGSForPeriod(const Database& db, std::string_view start, std::string_view end);
Json getDailySalesForPeriod(const Database& db, std::string_view start, std::string_view end);
Json getGSTSummaryForPeriod(const Database& db, std::string_view start, std::string_view end);
Json getProductProfitability(const Database& db, std::string_view start, std::string_view end);
Json getPnL(const Database& db, std::string_view start, std::string_view end);
// The period's GST summary, product profitability and P&L together, {gst, profitability, pnl},
// from one pass over its lines: each as its own function gives it.
Json getPeriodFigures(const Database& db, std::string_view start, std::string_view end);
Json getRFMTagCounts(const Database& db);

}  // namespace tw
