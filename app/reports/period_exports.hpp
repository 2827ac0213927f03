#pragma once
// The figures behind the reports screen's CSV exports of a period; the page writes the files.
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// The period's non-void bills, newest first, one row per bill and GST rate of its lines, every
// one intra-state: {bill_number, created_at, taxable, gst_rate, cgst, sgst, total_tax,
// invoice_value}. taxable and total_tax are the lines' at that rate; invoice_value is the whole
// bill's on each of its rows.
Json getGstr1InvoiceRows(const Database& db, std::string_view start, std::string_view end);

// The input tax estimated from the period's expenses: 18 % inside "Utilities" and "Marketing",
// 5 % inside "Miscellaneous" (names compared exactly), nothing for any other category.
double getInputCreditEstimate(const Database& db, std::string_view start, std::string_view end);

}  // namespace tw
