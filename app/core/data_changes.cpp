/*
 * Counts marks in one variable shared by the whole program.
 */
#include "app/core/data_changes.hpp"

namespace tw {

namespace {
std::uint64_t changes = 0;
}  // namespace

void markDataChanged() { ++changes; }

std::uint64_t dataChangeCount() { return changes; }

}  // namespace tw
