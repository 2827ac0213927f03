/*
 * Reads and writes the rows of the settings table and applies the store name's prefix rule. A
 * write passes the store name through that rule and stores other values unchanged, then returns
 * the stored text so the caller can show what was really saved.
 */
#include "app/database/settings.hpp"

#include <algorithm>
#include <cctype>

#include "app/database/row_values.hpp"

namespace tw {

namespace {

std::string_view trimBlanks(std::string_view text) {
  // The unsigned char parameter matters: std::isspace is undefined for negative values, which the
  // bytes of UTF-8 text can be.
  auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) ==
                  std::toupper(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::string ensureStorePrefix(std::string_view name) {
  std::string_view trimmed = trimBlanks(name);
  std::string_view bare = trimBlanks(kStoreNamePrefix);
  // Trimming also removes the prefix's own blank, so "HVQ " arrives here as "HVQ". Without this
  // case it would become "HVQ HVQ".
  bool isBarePrefix = trimmed.size() == bare.size() && startsWithIgnoringCase(trimmed, bare);
  if (startsWithIgnoringCase(trimmed, kStoreNamePrefix) || isBarePrefix)
    return std::string(trimmed);
  // An empty name gives "HVQ " here, which the outer trim cuts to "HVQ".
  return std::string(trimBlanks(std::string(kStoreNamePrefix) + std::string(trimmed)));
}

Json loadSettings(const Database& db) { return db.queryAll("SELECT key, value FROM settings"); }

std::string settingText(const Database& db, std::string_view key) {
  auto row = db.queryOne("SELECT value FROM settings WHERE key = ?", Json::array({key}));
  return row ? textOf(row->at("value")) : std::string();
}

std::string setSetting(const Database& db, std::string_view key, std::string_view value) {
  std::string stored = key == kStoreNameKey ? ensureStorePrefix(value) : std::string(value);
  db.execute(
      "INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES (?, ?, CURRENT_TIMESTAMP)",
      Json::array({key, stored}));
  return stored;
}

}  // namespace tw
