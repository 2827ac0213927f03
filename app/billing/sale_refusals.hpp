#pragma once
// What createBill refuses before it writes anything: a sale that cannot be a true bill.
#include "app/billing/amounts.hpp"
#include "app/billing/bills.hpp"
#include "app/database/database.hpp"

namespace tw {

// Refuses, with the reason, an empty cart, a line of fewer than one unit, and redeemed points
// below 0 or above what the customer has.
void refuseUnsavableSale(const Database& db, const NewBill& bill);

// Refuses amounts that overflowed while the bill was added up. JSON carries no infinity, so
// this is the only way one reaches a bill.
void refuseUnsavableAmounts(const BillAmounts& amounts);

}  // namespace tw
