#pragma once
// Customer records, known at the register by a unique ten-digit phone: creation, lookup, the
// ranked search, changes, the VIP selection and the stored segment recomputed from the bills.
// Rows are records keyed by column name; the engine's messages pass on unchanged (a duplicate
// phone's contains "UNIQUE", which the screens recognise).
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

// The stored segments (customers.segment).
inline constexpr std::string_view kSegmentNew = "New";
inline constexpr std::string_view kSegmentVip = "VIP";
inline constexpr std::string_view kSegmentRegular = "Regular";
inline constexpr std::string_view kSegmentAtRisk = "At-Risk";
inline constexpr std::string_view kSegmentLapsed = "Lapsed";

// A customer as the add dialog and the import give it; absent texts are stored as ''.
struct NewCustomer {
  std::string name;  // stored untrimmed
  std::string phone;
  std::string email;
  std::string dob;
  std::string anniversary;
  std::string address;
  std::string city;
  std::string loyalty_tier = "Bronze";
};

// Inserts the customer and returns the new row, found by its phone.
Json createCustomer(const Database& db, const NewCustomer& customer);
// Writes the given fields that are columns of the add dialog (NewCustomer's; any other key is
// ignored), null as '', and stamps updated_at; with none of them nothing runs.
void updateCustomer(const Database& db, long long id, const Json& fields);
void deleteCustomer(const Database& db, long long id);

// Blank text: the first 10 by name. Otherwise name or phone containing the text ("%" and "_"
// act as wildcards), exact name first, then names and then phones beginning with it; 10 rows.
Json searchCustomers(const Database& db, std::string_view text);
Json getAllCustomers(const Database& db);
// Platinum tier or at least 15000 spent, highest spend first.
Json getVipCustomers(const Database& db);

std::optional<Json> getCustomerById(const Database& db, long long id);
// The customer's loyalty points as the screens show them; 0 for a customer that is gone.
double customerPoints(const Database& db, long long customerId);
std::optional<Json> getCustomerByPhone(const Database& db, std::string_view phone);
// The customer with that phone unchanged, or a new one (name and phone trimmed); a new one
// needs a name: "Customer name is required for new registration".
Json findOrCreateCustomer(const Database& db, std::string_view phone, std::string_view name,
                          std::string_view dob);

// The segment of a customer's non-void bills by recency, frequency and spend.
std::string_view segmentFor(long long daysSinceLastBill, long long billCount, double spend);

// Recomputes every customer's segment, spend and last visit from the non-void bills, at the
// platform clock, in one transaction (a bill cannot be saved in between).
void recomputeCustomerSegments(const Database& db);

}  // namespace tw
