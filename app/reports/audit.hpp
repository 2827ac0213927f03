#pragma once
// The bill audit: six fixed rules over the bills of a date range (void ones included) that
// point at possible abuse at the till. Nothing is stored.
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// {bill_id, bill_number, flag_type, severity, detail, created_at} of one bill row.
Json makeBillFlag(const Json& bill, std::string_view flagType, std::string_view severity,
                  std::string detail);

// {period {start, end}, flaggedBills (newest bill first, rule order within a bill),
//  summary {total, high, medium, low}} over the bills whose local date is start..end.
Json runBillAudit(const Database& db, std::string_view start, std::string_view end);

}  // namespace tw
