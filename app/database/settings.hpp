#pragma once
// The store's settings rows: the name prefix rule, their reader and the one writer of the table.
#include <string>
#include <string_view>

#include "app/core/json.hpp"
#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kStoreNameKey = "store_name";
inline constexpr std::string_view kStoreNamePrefix = "HVQ ";

// A store name always begins with the prefix: "Green Mart" → "HVQ Green Mart", "" → "HVQ".
std::string ensureStorePrefix(std::string_view name);

// Every row of `settings` as {key, value} records.
Json loadSettings(const Database& db);

// One setting's value; "" when there is no such row or its value is not text.
std::string settingText(const Database& db, std::string_view key);

// Writes one setting (the store name with its prefix) and returns the value stored.
std::string setSetting(const Database& db, std::string_view key, std::string_view value);

}  // namespace tw
