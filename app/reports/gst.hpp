#pragma once
// The GST returns of one month: the GSTR-3B rate summary, the HSN summaries, the GSTR-1
// document and the bill register. The store is in Karnataka (state code 29): a bill whose
// customer_state is "Karnataka" splits its GST into CGST and SGST, any other bill is IGST.
// Void bills are left out of every figure; only the GSTR-1 document counts include them.
#include <string>
#include <string_view>
#include <utility>

#include "app/core/json.hpp"
#include "app/core/numbers.hpp"  // twoDecimals, splitGst
#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kHomeStateCode = "29";

std::string formatReturnPeriod(int month, int year);  // MMYYYY
std::pair<std::string, std::string> monthDateRange(int month, int year);

Json getGstr3bSummary(const Database& db, int month, int year);
Json getHsnSummary(const Database& db, std::string_view start, std::string_view end);
Json getHsnSummaryByRate(const Database& db, std::string_view start, std::string_view end);
Json buildGstr1Json(const Database& db, int month, int year, std::string_view gstin,
                    std::string_view pos = kHomeStateCode);
std::string buildGstr1RegisterCsv(const Database& db, int month, int year);
std::string buildHsnCsv(const Database& db, std::string_view start, std::string_view end);

}  // namespace tw
