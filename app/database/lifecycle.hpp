#pragma once
// The one open database of the core: how it is opened from a stored image or made new,
// brought to the current schema, and exported for saving.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/database/database.hpp"

namespace tw {

inline constexpr std::string_view kNotInitialized =
    "Database not initialized. Call initDatabase() first.";

// The open database; throws kNotInitialized before one is open.
const Database& getDatabase();
void closeDatabase();

// Runs the load sequence on a stored image and makes it the open database. Throws, leaving the
// open database as it was, when the image is empty, is not a sound SQLite image, holds none of
// this system's tables, cannot take the schema or the default users, or still lacks a table or
// column of the schema at the end. An image whose digest is one of `savedDigests`, those of the
// last images this system saved (and so checked when they were opened or made), skips the
// integrity check: it is byte for byte such an image.
void openStoredImage(Database image, const std::vector<std::uint64_t>& savedDigests = {});

// No stored copy was found: schema, default users, the two sample products and the index.
void createNewDatabase();

// Every stored copy failed to load: schema, default users and the index, nothing else.
void createFreshDatabase();

// The highest bill id that the images refused since start hold, where their bills could be
// read; 0 when none.
std::int64_t refusedStoreBillCounter();

// The owner chose a new store in place of refused ones: as createFreshDatabase, its bills
// numbered on from the refused ones'.
void createStoreAfterRefusal();

// The whole image for the stored copies, valid until the next statement. From the first
// export on the connection no longer enforces foreign keys.
std::span<const std::uint8_t> exportDatabaseImage();

// Adds a column when it is missing (or, without a column, always runs the statement), and
// with it the backfill when one is given, both or neither; every failure is logged and
// swallowed.
void migrateColumn(const Database& db, std::string_view table, std::string_view statement,
                   std::optional<std::string_view> column = std::nullopt,
                   std::string_view backfill = {});

}  // namespace tw
