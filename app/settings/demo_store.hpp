#pragma once
// The demonstration store: suppliers, products, salesmen, customers, 90 days of bills with
// their points and audit rows, six months of expenses and stock situations, in place of the
// business data. A seed and a clock give the same store on every build.
#include <cstdint>

#include "app/database/database.hpp"

namespace tw {

struct DemoStoreSummary {
  long long suppliers = 0;
  long long products = 0;
  long long salesmen = 0;
  long long customers = 0;
  long long bills = 0;
  long long billItems = 0;
  long long voidedBills = 0;
  long long expenses = 0;
};

// One transaction that begins with the wipe; on any error nothing is changed. Afterwards the
// customer segments are recomputed (a failure there is only logged).
DemoStoreSummary generateDemoStore(const Database& db, std::uint64_t seed, double nowMs);

}  // namespace tw
