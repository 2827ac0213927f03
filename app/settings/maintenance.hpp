#pragma once
// Whole-database maintenance: emptying the business tables while users, settings and the
// loyalty and expense configuration stay.
#include <array>
#include <cstdint>
#include <string_view>

#include "app/database/database.hpp"

namespace tw {

// Children before parents, so that no row is left pointing at a deleted one.
inline constexpr std::array<std::string_view, 13> kBusinessTables = {
    "bill_items", "reward_transactions", "stock_adjustments", "po_items",
    "bills",      "purchase_orders",     "coupons",           "expenses",
    "audit_log",  "customers",           "products",          "salesmen",
    "suppliers"};

// Empties the business tables and restarts their ids at 1; no transaction of its own.
void wipeBusinessData(const Database& db);

// Refuses, with the refusal given, anyone but a signed-in administrator (ADMIN or SUPERADMIN).
void requireAdministrator(const Database& db, std::int64_t userId, std::string_view refusal);

// The wipe in its own transaction, for a signed-in administrator only.
void removeAllBusinessData(const Database& db, std::int64_t userId);

// The same wipe, for the signed-in owner (SUPERADMIN) only; the next start seeds every default
// user that is missing. Answers the names of the default users restored without a PIN, as
// their initial one is another user's.
Json factoryReset(const Database& db, std::int64_t userId);

}  // namespace tw
