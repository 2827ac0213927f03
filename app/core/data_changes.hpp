#pragma once
// Whether data changed, as the engine reports it: every committed write transaction counts,
// and so does every command that asks for a save whatever it wrote.
#include <cstdint>

namespace tw {

// Called by the connection's commit hook, and by commands that always start a save.
void markDataChanged();

// Grows by one with every mark; compare two readings to see whether anything changed between.
std::uint64_t dataChangeCount();

}  // namespace tw
