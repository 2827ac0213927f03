#include "app/database/lifecycle.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string>

#include "app/core/errors.hpp"
#include "app/core/platform.hpp"
#include "app/database/image_digest.hpp"
#include "app/database/schema.hpp"

namespace tw {

namespace {

std::optional<Database> openDatabase;

constexpr std::string_view kBarcodeIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_products_barcode ON products(barcode) "
    "WHERE barcode IS NOT NULL AND barcode != ''";
// The same index as the schema table records it.
constexpr std::string_view kStoredBarcodeIndexSql =
    "CREATE UNIQUE INDEX idx_products_barcode ON products(barcode) "
    "WHERE barcode IS NOT NULL AND barcode != ''";

// A customer's bills, which every sale for a known customer sums: without it each such sale
// scans the whole history. Additive, for new and loaded databases alike, once the column exists.
constexpr std::string_view kCustomerBillsIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_bills_customer_id ON bills(customer_id)";

// Every day and period read bounds bills by their stored time; without it each scans the year.
// Reads that take voided bills too (a day's list, its hourly takings) go through it.
constexpr std::string_view kBillTimesIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_bills_created_at ON bills(created_at)";

// A bill's lines, which every read of items over a day or period joins: without it each bill
// found scans all lines (a day's top products 35 ms against 1 ms over a year's 200,000 lines).
constexpr std::string_view kBillLinesIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_bill_items_bill_id ON bill_items(bill_id)";

// Indexes also holding what the period sums and the GST returns read of a bill and of its
// lines, so that a year's sums are answered from them without reading the rows themselves (a
// year's profit and loss otherwise looks up 50,000 bills and 200,000 lines one by one). The
// bills' one holds only those that count in a period's takings, so that those reads step over
// no voided bill (a year's profit and loss a tenth quicker than with every bill in it).
struct CoveringIndex {
  std::string_view create;
  std::string_view plain;         // made instead where an older image lacks a covered column
  std::string_view replacedName;  // an index it replaces, dropped once it stands
};
constexpr CoveringIndex kBillPeriodsIndex = {
    "CREATE INDEX IF NOT EXISTS idx_bills_open_period ON bills(created_at, net_amount, "
    "gst_amount, customer_state, status) WHERE status IS NOT 'VOID'",
    kBillTimesIndexSql, "idx_bills_period"};
constexpr CoveringIndex kBillLineSumsIndex = {
    "CREATE INDEX IF NOT EXISTS idx_bill_items_sums ON bill_items(bill_id, product_id, "
    "quantity, gst_rate, total, gst_amount)",
    kBillLinesIndexSql, "idx_bill_items_bill_id"};

void makeCoveringIndex(const Database& db, const CoveringIndex& index) {
  try {
    db.inTransaction([&] {
      db.execute(index.create);
      // The name comes from the fixed list above, never from outside input.
      db.execute("DROP INDEX IF EXISTS " + std::string(index.replacedName));
    });
  } catch (const SqlError&) {
    db.execute(index.plain);
  }
}

// The bill lines without a cost, the only ones the load's cost backfill can change: each load
// finds them through it instead of reading every line of the year. Lines nearly always carry
// their cost, so it stays small and costs a sale almost nothing.
constexpr std::string_view kUnpricedBillLinesIndexSql =
    "CREATE INDEX IF NOT EXISTS idx_bill_items_unpriced ON bill_items(purchase_price) "
    "WHERE purchase_price = 0";

void logMigration(LogLevel level, const std::string& text) {
  platform().log(level, "[Migration]", text);
}

// A repair step whose failure is logged with its own label; the load goes on.
template <typename Step>
void repair(std::string_view label, Step step) {
  try {
    step();
  } catch (const std::exception& error) {
    logMigration(LogLevel::warn, std::string(label) + " — " + error.what());
  }
}

struct ColumnMigration {
  std::string_view table;
  std::string_view column;
  std::string_view statement;
  std::string_view backfill = {};  // run with the statement: rows the default gets wrong
};

constexpr ColumnMigration kColumnMigrations[] = {
    {"bills", "voided_at", "ALTER TABLE bills ADD COLUMN voided_at DATETIME"},
    // As cashiers by the default, the owner and the administrator could manage nothing.
    {"users", "role", "ALTER TABLE users ADD COLUMN role TEXT NOT NULL DEFAULT 'CASHIER'",
     "UPDATE users SET role = CASE username WHEN 'Owner' THEN 'SUPERADMIN' "
     "WHEN 'Admin' THEN 'ADMIN' ELSE role END"},
    {"users", "needs_pin_reset", "ALTER TABLE users ADD COLUMN needs_pin_reset INTEGER DEFAULT 0"},
    {"products", "barcode_format",
     "ALTER TABLE products ADD COLUMN barcode_format TEXT DEFAULT 'CODE128'"},
    {"customers", "email", "ALTER TABLE customers ADD COLUMN email TEXT DEFAULT ''"},
    {"customers", "total_spent", "ALTER TABLE customers ADD COLUMN total_spent REAL DEFAULT 0"},
    {"customers", "last_visit", "ALTER TABLE customers ADD COLUMN last_visit DATETIME"},
    {"bills", "customer_id", "ALTER TABLE bills ADD COLUMN customer_id INTEGER"},
    {"bills", "customer_name", "ALTER TABLE bills ADD COLUMN customer_name TEXT DEFAULT ''"},
    {"bills", "points_earned", "ALTER TABLE bills ADD COLUMN points_earned REAL DEFAULT 0"},
    {"bills", "points_redeemed", "ALTER TABLE bills ADD COLUMN points_redeemed REAL DEFAULT 0"},
    {"bills", "points_discount", "ALTER TABLE bills ADD COLUMN points_discount REAL DEFAULT 0"},
    {"bills", "coupon_code", "ALTER TABLE bills ADD COLUMN coupon_code TEXT DEFAULT ''"},
    {"bills", "coupon_discount", "ALTER TABLE bills ADD COLUMN coupon_discount REAL DEFAULT 0"},
    {"bills", "send_whatsapp", "ALTER TABLE bills ADD COLUMN send_whatsapp INTEGER DEFAULT 0"},
    {"suppliers", "is_active", "ALTER TABLE suppliers ADD COLUMN is_active INTEGER DEFAULT 1"},
    {"reward_transactions", "customer_id",
     "ALTER TABLE reward_transactions ADD COLUMN customer_id INTEGER"},
    {"reward_transactions", "note", "ALTER TABLE reward_transactions ADD COLUMN note TEXT"},
    {"reward_transactions", "bill_id",
     "ALTER TABLE reward_transactions ADD COLUMN bill_id INTEGER REFERENCES bills(id)"},
    {"products", "selling_price", "ALTER TABLE products ADD COLUMN selling_price REAL DEFAULT 0"},
    {"bill_items", "purchase_price",
     "ALTER TABLE bill_items ADD COLUMN purchase_price REAL DEFAULT 0"},
};

constexpr ColumnMigration kLateColumnMigrations[] = {
    {"customers", "state", "ALTER TABLE customers ADD COLUMN state TEXT DEFAULT 'Karnataka'"},
    {"bills", "customer_state",
     "ALTER TABLE bills ADD COLUMN customer_state TEXT DEFAULT 'Karnataka'"},
};

// Columns whose migration is listed above, run in its own place of the load.
bool listedMigration(std::string_view table, std::string_view column) {
  auto listed = [&](const ColumnMigration& m) { return m.table == table && m.column == column; };
  return std::any_of(std::begin(kColumnMigrations), std::end(kColumnMigrations), listed) ||
         std::any_of(std::begin(kLateColumnMigrations), std::end(kLateColumnMigrations), listed);
}

bool hasColumn(const Database& db, std::string_view table, std::string_view column) {
  // Table names come from the fixed migration list above, never from outside input.
  Json columns = db.queryAll("PRAGMA table_info(" + std::string(table) + ")");
  for (const auto& info : columns)
    if (info.at("name") == column) return true;
  return false;
}

// The oldest product keeps a shared barcode; the later ones lose it (sold lines and all other
// references stay intact), and each is logged so the shop can give them new codes. All or
// nothing with the index: a failure part-way leaves every barcode as it was.
void clearDuplicateBarcodesAndIndex(const Database& db) {
  // While the index stands, the engine has refused every shared barcode: nothing to look for.
  auto index = db.queryOne(
      "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'idx_products_barcode'");
  if (index && index->at("sql") == kStoredBarcodeIndexSql) return;
  // One ordered pass over the barcodes (the index's order when it exists), never a search of
  // the table per product.
  Json duplicates = db.queryAll(
      "SELECT id, barcode FROM (SELECT id, barcode, row_number() OVER (PARTITION BY barcode "
      "ORDER BY id) AS rank FROM products WHERE barcode IS NOT NULL AND barcode != '') "
      "WHERE rank > 1 ORDER BY id");
  db.inTransaction([&] {
    for (const auto& product : duplicates)
      db.execute("UPDATE products SET barcode = NULL WHERE id = ?",
                 Json::array({product.at("id")}));
    db.execute(kBarcodeIndexSql);
  });
  for (const auto& product : duplicates) {
    logMigration(LogLevel::warn, "barcode " + product.at("barcode").get<std::string>() +
                                     " was shared; cleared on product " + product.at("id").dump());
  }
}

void resetDefaultPins(const Database& db) {
  for (std::string_view username : {"Admin", "Owner", "Cashier"}) {
    repair(std::string(username) + " pin reset", [&] {
      // A user without a PIN waits for the owner to give one: its initial PIN is another's.
      db.execute(
          "UPDATE users SET pin = ? WHERE username = ? AND needs_pin_reset = 1 AND pin != ''",
          Json::array({defaultPinOf(username), username}));
    });
  }
}

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

// A file cut short, even by a few bytes of its last page, still opens and passes the engine's
// check, its lost bytes read as zeros: its length must be its pages' whole.
void ensureWholeImage(std::span<const std::uint8_t> image) {
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  if (image.size() < 100 || !std::equal(kMagic.begin(), kMagic.end(), image.begin())) return;
  std::uint64_t pageSize = bigEndian(image, 16, 2);
  if (pageSize == 1) pageSize = 65536;
  const std::uint64_t pages = bigEndian(image, 28, 4);
  // The header's page count holds only where the engine that wrote it kept it current.
  const bool countHolds = pages != 0 && bigEndian(image, 24, 4) == bigEndian(image, 92, 4);
  const bool whole = pageSize >= 512 && image.size() % pageSize == 0 &&
                     (!countHolds || image.size() == pageSize * pages);
  if (!whole)
    throw SqlError("the stored image is damaged: " + std::to_string(image.size()) +
                   " bytes, not whole pages of its header's size");
}

void ensureSoundImage(const Database& db, const std::vector<std::uint64_t>& savedDigests) {
  if (db.image().empty()) throw SqlError("the stored image is empty");
  ensureWholeImage(db.image());
  if (!savedDigests.empty() && std::find(savedDigests.begin(), savedDigests.end(),
                                         imageDigest(db.image())) != savedDigests.end()) {
    platform().log(LogLevel::info, "[DB]", "Image as last saved: integrity check skipped");
    return;
  }
  Json check = db.queryAll("PRAGMA quick_check");
  std::string verdict = check.empty() ? "no answer" : check[0].begin().value().get<std::string>();
  if (verdict != "ok") throw SqlError("the stored image failed its integrity check: " + verdict);
}

// The columns of each table as a database holds them: "table" when it is a table, or the kind
// of object that holds the name.
struct TableShape {
  std::string kind;
  std::set<std::string> columns;
  std::set<std::string> keys;  // the columns of its primary key
};
using Shapes = std::map<std::string, TableShape, std::less<>>;

// One column as the schema script declares it.
struct SchemaColumn {
  std::string table;
  std::string name;
  std::string type;
  bool notNull;
  Json defaultValue;  // the default's SQL text, or null
};

// The tables and columns the schema script makes, and the names of its views and triggers,
// read from a database made by it, so that what a load checks and adds never falls behind it.
struct SchemaShape {
  Shapes tables;
  std::vector<SchemaColumn> columns;                          // in the order of the script
  std::map<std::string, std::string, std::less<>> createSql;  // each table's own statement
  std::vector<std::string> otherObjects;
};

const SchemaShape& schemaShape() {
  static const SchemaShape shape = [] {
    SchemaShape made;
    Database reference = Database::createEmpty();
    reference.runScript(kSchemaSql);
    Json rows = reference.queryAll(
        "SELECT m.name AS tbl, c.name AS name, c.type AS type, c.\"notnull\" AS required, "
        "c.dflt_value AS dflt, c.pk AS pk FROM sqlite_master AS m "
        "JOIN pragma_table_info(m.name) AS c WHERE m.type = 'table' "
        "AND m.name NOT LIKE 'sqlite_%' ORDER BY m.rowid, c.cid");
    for (const auto& row : rows) {
      std::string table = row.at("tbl").get<std::string>();
      std::string name = row.at("name").get<std::string>();
      TableShape& tableShape = made.tables[table];
      tableShape.kind = "table";
      tableShape.columns.insert(name);
      if (row.at("pk") != 0) tableShape.keys.insert(name);
      made.columns.push_back({table, name, row.at("type").get<std::string>(),
                              row.at("required") != 0, row.at("dflt")});
    }
    for (const auto& row : reference.queryAll("SELECT name, sql FROM sqlite_master WHERE "
                                              "type = 'table' AND name NOT LIKE 'sqlite_%'"))
      made.createSql[row.at("name").get<std::string>()] = row.at("sql").get<std::string>();
    for (const auto& row :
         reference.queryAll("SELECT name FROM sqlite_master WHERE type IN ('view', 'trigger')"))
      made.otherObjects.push_back(row.at("name").get<std::string>());
    return made;
  }();
  return shape;
}

// The image's own tables as it holds them. Only the system's own names are looked into: an
// image may bring any number of other objects, and reading a view's columns resolves every
// view below it.
Shapes shapesOf(const Database& db) {
  Shapes shapes;
  for (const auto& [name, _] : schemaShape().tables) {
    auto kind = db.queryOne("SELECT type FROM sqlite_master WHERE name = ?", Json::array({name}));
    if (!kind) continue;
    TableShape& shape = shapes[name];
    shape.kind = kind->at("type").get<std::string>();
    if (shape.kind != "table") continue;
    for (const auto& column :
         db.queryAll("SELECT name, pk FROM pragma_table_info(?)", Json::array({name}))) {
      shape.columns.insert(column.at("name").get<std::string>());
      if (column.at("pk") != 0) shape.keys.insert(column.at("name").get<std::string>());
    }
  }
  return shapes;
}

std::string quotedName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Views and triggers the schema does not make are not the system's: a trigger would run with
// every write of the till (deleting its bills, say), and no view is read. They go before
// anything is written. Their rows leave the schema table directly, as dropping views one by one
// resolves every view below each (20,000 chained views take minutes); neither owns a page.
void dropForeignObjects(const Database& db) {
  Json own = Json::array();
  for (const auto& name : schemaShape().otherObjects) own.push_back(name);
  constexpr std::string_view kForeign =
      " FROM sqlite_master WHERE type IN ('view', 'trigger') AND name NOT IN "
      "(SELECT value FROM json_each(?))";
  Json counts =
      db.queryAll("SELECT type, count(*) AS count" + std::string(kForeign) + " GROUP BY type",
                  Json::array({own.dump()}));
  if (counts.empty()) return;
  db.execute("PRAGMA writable_schema = ON");
  try {
    db.execute("DELETE" + std::string(kForeign), Json::array({own.dump()}));
  } catch (...) {
    db.execute("PRAGMA writable_schema = RESET");
    throw;
  }
  db.execute("PRAGMA writable_schema = RESET");
  for (const auto& row : counts)
    platform().log(LogLevel::warn, "[DB]",
                   "Dropped " + row.at("count").dump() + " " + row.at("type").get<std::string>() +
                       "(s) the stored image held that this system does not make");
}

// The indexes this system makes, as the schema table records them.
Json ownIndexStatements() {
  Json own = Json::array();
  for (std::string_view create :
       {kBarcodeIndexSql, kCustomerBillsIndexSql, kBillTimesIndexSql, kBillLinesIndexSql,
        kBillPeriodsIndex.create, kBillLineSumsIndex.create, kUnpricedBillLinesIndexSql}) {
    std::string stored(create);
    stored.erase(stored.find("IF NOT EXISTS "), std::string_view("IF NOT EXISTS ").size());
    own.push_back(stored);
  }
  return own;
}

// An index the system does not make is not its own either: a unique one would refuse the till's
// writes (every walk-in sale after the first, on the customer's name). One of its names over
// other columns is not its own. Those a table's constraints make have no statement and stay.
void dropForeignIndexes(const Database& db) {
  Json foreign = db.queryAll(
      "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
      "AND sql NOT IN (SELECT value FROM json_each(?))",
      Json::array({ownIndexStatements().dump()}));
  for (const auto& index : foreign) {
    const std::string name = index.at("name").get<std::string>();
    db.execute("DROP INDEX " + quotedName(name));
    platform().log(LogLevel::warn, "[DB]",
                   "Dropped the index " + name + " on " + index.at("tbl_name").get<std::string>() +
                       " the stored image held that this system does not make");
  }
}

bool constantDefault(const std::string& dflt) {
  return !dflt.empty() && dflt.find('(') == std::string::npos &&
         dflt.find("CURRENT_") == std::string::npos;
}

std::string defaultText(const SchemaColumn& column) {
  return column.defaultValue.is_string() ? column.defaultValue.get<std::string>() : "";
}

// A column no old row has a value for and no default can give: filled with the empty value
// of its kind, which no row this system writes holds there.
bool needsFill(const SchemaColumn& column) {
  return column.notNull && column.defaultValue.is_null();
}
std::string_view fillValue(const SchemaColumn& column) {
  return column.type == "TEXT" || column.type.starts_with("DATE") ? "''" : "0";
}

// The column as an added one is declared: the schema's type, NOT NULL and default.
std::string addedColumnSql(const SchemaColumn& column) {
  const std::string dflt = defaultText(column);
  return quotedName(column.name) + " " + column.type + (column.notNull ? " NOT NULL" : "") +
         (dflt.empty() ? "" : " DEFAULT " + dflt);
}

std::optional<std::int64_t> sequenceOf(const Database& db, const std::string& table) {
  if (!db.queryOne("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"))
    return std::nullopt;
  auto row = db.queryOne("SELECT seq FROM sqlite_sequence WHERE name = ?", Json::array({table}));
  if (!row || !row->at("seq").is_number_integer()) return std::nullopt;
  return row->at("seq").get<std::int64_t>();
}

// A deleted row's id is never given again: the counter of the table made anew is at least the
// old one, not merely its highest remaining id.
void keepSequence(const Database& db, const std::string& table, std::optional<std::int64_t> seq) {
  if (!seq) return;
  db.execute("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?",
             Json::array({*seq, table}));
  db.execute(
      "INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
      "(SELECT 1 FROM sqlite_sequence WHERE name = ?)",
      Json::array({table, *seq, table}));
}

// Copies every old row into `rebuilt`, given `create` (its statement after the name), and puts
// it in the old table's place with the old id counter. `added` are the schema's columns the
// old table lacks that the new one is to hold: a time that was never stored stays NULL (a year
// of history is not today's), and a required column takes its fill value, but for one of the
// listed migrations, whose rule for old rows is its own.
void replaceTable(const Database& db, const std::string& table, const std::string& create,
                  const std::vector<const SchemaColumn*>& added) {
  const std::string rebuilt = quotedName("tw_rebuilt_" + table);
  Json old = db.queryAll("SELECT name, type FROM pragma_table_info(?)", Json::array({table}));
  const auto seq = sequenceOf(db, table);
  db.inTransaction([&] {
    db.execute("CREATE TABLE " + rebuilt + " " + create);
    Json present =
        db.queryAll("SELECT name FROM pragma_table_info(?)", Json::array({"tw_rebuilt_" + table}));
    auto holds = [&](const std::string& name) {
      return std::any_of(present.begin(), present.end(),
                         [&](const Json& column) { return column.at("name") == name; });
    };
    std::string columns, values;
    for (const auto& column : old) {
      std::string name = column.at("name").get<std::string>();
      if (!holds(name))
        db.execute("ALTER TABLE " + rebuilt + " ADD COLUMN " + quotedName(name) + " " +
                   column.at("type").get<std::string>());
      columns += (columns.empty() ? "" : ", ") + quotedName(name);
      values += (values.empty() ? "" : ", ") + quotedName(name);
    }
    for (const auto* column : added) {
      // An empty table takes any column, a time stamp's default and NOT NULL included.
      if (!holds(column->name))
        db.execute("ALTER TABLE " + rebuilt + " ADD COLUMN " + addedColumnSql(*column));
      const std::string dflt = defaultText(*column);
      if (needsFill(*column) && !listedMigration(table, column->name)) {
        values += std::string(", ") + std::string(fillValue(*column));
      } else if (!dflt.empty() && !constantDefault(dflt)) {
        values += ", NULL";
      } else {
        continue;  // the default, as an added column would give it
      }
      columns += ", " + quotedName(column->name);
    }
    db.execute("INSERT INTO " + rebuilt + " (" + columns + ") SELECT " + values + " FROM " +
               quotedName(table));
    db.execute("DROP TABLE " + quotedName(table));
    db.execute("ALTER TABLE " + rebuilt + " RENAME TO " + quotedName(table));
    keepSequence(db, table, seq);
  });
  for (const auto* column : added)
    if (needsFill(*column) && !listedMigration(table, column->name))
      logMigration(LogLevel::warn, "filled " + table + "." + column->name + " with " +
                                       std::string(fillValue(*column)) +
                                       " on the old rows, which had none");
}

// A table made again, its rows, ids and any columns of its own kept: the only way to give it a
// column whose default is no constant (a time stamp), which a row written later must get, or a
// required one without a default. First in the schema's own shape; where the old rows break a
// constraint of it (two customers on one phone, a product without a name), in the old table's
// own shape with the new columns added, so the store opens with every row all the same. Its
// indexes go with the old table; the load makes its own again.
void rebuildTable(const Database& db, const std::string& table,
                  const std::vector<const SchemaColumn*>& missing) {
  const std::string& create = schemaShape().createSql.at(table);
  const std::string prefix = "CREATE TABLE " + table;
  if (!create.starts_with(prefix)) throw SqlError("unexpected statement for table " + table);
  std::vector<const SchemaColumn*> lacking;  // every schema column the old table lacks
  Shapes present = shapesOf(db);
  for (const auto& column : schemaShape().columns)
    if (column.table == table && !present.at(table).columns.contains(column.name))
      lacking.push_back(&column);
  try {
    replaceTable(db, table, create.substr(prefix.size()), lacking);
    // The listed migrations find these columns present: what they would set on old rows
    // (the owner's and the administrator's roles) is set here.
    for (const auto& migration : kColumnMigrations) {
      if (migration.table != table || migration.backfill.empty()) continue;
      auto lacked = std::find_if(lacking.begin(), lacking.end(), [&](const auto* column) {
        return column->name == migration.column;
      });
      if (lacked != lacking.end()) db.execute(migration.backfill);
    }
    return;
  } catch (const SqlError& error) {
    logMigration(LogLevel::warn, table + " keeps its own constraints, as its rows break the " +
                                     "current ones: " + error.what());
  }
  auto old = db.queryOne("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                         Json::array({table}));
  const std::string oldSql =
      old && old->at("sql").is_string() ? old->at("sql").get<std::string>() : std::string();
  const auto open = oldSql.find('(');
  if (open == std::string::npos) throw SqlError("unexpected statement for table " + table);
  replaceTable(db, table, oldSql.substr(open), missing);
}

// Every column of the schema that an older image lacks, added with the schema's default: in
// place where it can be, else by making the table again. Never refuses the store for one
// table's rows. Runs while references are not enforced, as a table made again is dropped.
void addMissingColumns(const Database& db) {
  Shapes present = shapesOf(db);
  std::map<std::string, std::vector<const SchemaColumn*>> missing;
  for (const auto& column : schemaShape().columns) {
    if (listedMigration(column.table, column.name)) continue;
    auto table = present.find(column.table);
    if (table == present.end() || table->second.kind != "table" ||
        table->second.columns.contains(column.name))
      continue;
    missing[column.table].push_back(&column);
  }
  for (const auto& entry : missing) {
    const std::string& table = entry.first;
    const std::vector<const SchemaColumn*>& columns = entry.second;
    const bool alterable = std::all_of(columns.begin(), columns.end(), [&](const auto* column) {
      return !needsFill(*column) &&
             (defaultText(*column).empty() || constantDefault(defaultText(*column)));
    });
    std::string added;
    for (const auto* column : columns) added += " " + table + "." + column->name;
    try {
      if (alterable) {
        db.inTransaction([&] {
          for (const auto* column : columns)
            db.execute("ALTER TABLE " + quotedName(table) + " ADD COLUMN " +
                       addedColumnSql(*column));
        });
      } else {
        rebuildTable(db, table, columns);
      }
      logMigration(LogLevel::info, "✓" + added);
    } catch (const std::exception& error) {
      logMigration(LogLevel::info, "–" + added + " (skipped/error: " + error.what() + ")");
    }
  }
}

// The tables every image of this system has held since its first version, each with its key.
struct StoreTable {
  std::string_view name;
  std::string_view key;
};
constexpr StoreTable kStoreTables[] = {{"users", "id"},
                                       {"settings", "key"},
                                       {"products", "id"},
                                       {"bills", "id"},
                                       {"bill_items", "id"}};

// Another program's database, or an empty one, passes every check of SQLite, and one that
// shares a table name with this system would be completed by the schema and saved over the
// shop's copies: before anything is added to it, it must have this system's own shape.
void ensureOwnDatabase(const Database& db) {
  const std::string refusal = "the stored image is not this system's database: ";
  Shapes present = shapesOf(db);
  for (const auto& table : kStoreTables) {
    std::string name(table.name);
    auto found = present.find(name);
    if (found == present.end() || found->second.kind != "table")
      throw SqlError(refusal + "it has no table " + name);
    const TableShape& shape = found->second;
    if (shape.keys != std::set<std::string>{std::string(table.key)})
      throw SqlError(refusal + "its table " + name + " is not keyed by " + std::string(table.key));
    auto required = std::find_if(kSchemaRequiredColumns.begin(), kSchemaRequiredColumns.end(),
                                 [&](const auto& entry) { return entry.table == table.name; });
    for (const auto& column : required->columns)
      if (!shape.columns.contains(std::string(column)))
        throw SqlError(refusal + "its table " + name + " has no column " + std::string(column));
  }
}

// What every image holds after the load sequence: each table of the schema as a table, with
// every column the schema gives it.
void ensureCompleteSchema(const Database& db) {
  Shapes present = shapesOf(db);
  for (const auto& [name, _] : schemaShape().tables) {
    auto found = present.find(name);
    if (found == present.end() || found->second.kind != "table")
      throw SqlError("the stored image's " + name + " is not a table");
  }
  for (const auto& column : schemaShape().columns)
    if (!present.at(column.table).columns.contains(column.name))
      throw SqlError("the stored image's table " + column.table + " has no column " + column.name);
}

Database makeBaseDatabase() {
  Database db = Database::createEmpty();
  db.runScript(kSchemaSql);
  seedDefaultUsers(db);
  db.execute(kCustomerBillsIndexSql);
  db.execute(kBillTimesIndexSql);
  makeCoveringIndex(db, kBillPeriodsIndex);
  makeCoveringIndex(db, kBillLineSumsIndex);
  db.execute(kUnpricedBillLinesIndexSql);
  return db;
}

}  // namespace

const Database& getDatabase() {
  if (!openDatabase) throw UserError(std::string(kNotInitialized));
  return *openDatabase;
}

void closeDatabase() { openDatabase.reset(); }

void migrateColumn(const Database& db, std::string_view table, std::string_view statement,
                   std::optional<std::string_view> column, std::string_view backfill) {
  try {
    if (column && hasColumn(db, table, *column)) return;
    db.inTransaction([&] {
      db.execute(statement);
      if (!backfill.empty()) db.execute(backfill);
    });
    logMigration(LogLevel::info,
                 "✓ " + std::string(table) + (column ? "." + std::string(*column) : std::string()));
  } catch (const std::exception& error) {
    logMigration(LogLevel::info,
                 "– " + std::string(table) + " (skipped/error: " + error.what() + ")");
  }
}

namespace {

// The highest bill id of the images refused since start, as far as their bills can be read.
std::int64_t refusedBillCounter = 0;

void noteRefusedBills(const Database& db) {
  try {
    auto row = db.queryOne(
        "SELECT max(COALESCE((SELECT max(id) FROM bills), 0), COALESCE((SELECT seq FROM "
        "sqlite_sequence WHERE name = 'bills'), 0)) AS id");
    if (row && row->at("id").is_number_integer())
      refusedBillCounter = std::max(refusedBillCounter, row->at("id").get<std::int64_t>());
  } catch (const std::exception&) {
    // No bill table to read: nothing to number on from.
  }
}

void loadStoredImage(Database& db, const std::vector<std::uint64_t>& savedDigests);

}  // namespace

void openStoredImage(Database db, const std::vector<std::uint64_t>& savedDigests) {
  try {
    loadStoredImage(db, savedDigests);
  } catch (...) {
    noteRefusedBills(db);
    throw;
  }
  openDatabase = std::move(db);
}

std::int64_t refusedStoreBillCounter() { return refusedBillCounter; }

void createStoreAfterRefusal() {
  Database db = makeBaseDatabase();
  db.execute(kBarcodeIndexSql);
  if (refusedBillCounter > 0)
    db.execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('bills', ?)",
               Json::array({refusedBillCounter}));
  openDatabase = std::move(db);
}

namespace {

void loadStoredImage(Database& db, const std::vector<std::uint64_t>& savedDigests) {
  // Steps that must succeed: a sound image, the schema, the default users.
  ensureSoundImage(db, savedDigests);
  ensureOwnDatabase(db);
  dropForeignObjects(db);
  dropForeignIndexes(db);
  addMissingColumns(db);  // before the script, whose seed rows may name them
  db.execute("PRAGMA foreign_keys = ON");
  db.runScript(kSchemaSql);
  for (const auto& m : kColumnMigrations)
    migrateColumn(db, m.table, m.statement, m.column, m.backfill);
  for (const auto& username : seedDefaultUsers(db))
    platform().log(LogLevel::warn, "[DB]",
                   username.get<std::string>() +
                       " came back without a PIN, as another user has its initial one");

  // Repairs: each logs its own failure and the load goes on.
  repair("unpriced bill lines index", [&] { db.execute(kUnpricedBillLinesIndexSql); });
  migrateColumn(db, "bill_items_backfill",
                "UPDATE bill_items SET purchase_price = COALESCE((SELECT purchase_price FROM "
                "products WHERE products.id = bill_items.product_id), 0) WHERE purchase_price = 0");
  repair("selling_price update", [&] {
    db.execute(
        "UPDATE products SET selling_price = COALESCE(NULLIF(selling_price, 0), selling_price_1, "
        "0) WHERE selling_price = 0");
  });
  repair("barcode index", [&] { clearDuplicateBarcodesAndIndex(db); });
  resetDefaultPins(db);
  for (const auto& m : kLateColumnMigrations) migrateColumn(db, m.table, m.statement, m.column);
  repair("customer bills index", [&] { db.execute(kCustomerBillsIndexSql); });
  repair("bill times index", [&] {
    db.execute(kBillTimesIndexSql);
    makeCoveringIndex(db, kBillPeriodsIndex);
  });
  repair("bill lines index", [&] { makeCoveringIndex(db, kBillLineSumsIndex); });

  ensureCompleteSchema(db);
}

}  // namespace

void createNewDatabase() {
  Database db = makeBaseDatabase();
  db.execute(
      "INSERT INTO products (barcode, name, category, purchase_price, mrp, selling_price, "
      "stock_quantity, gst_rate) VALUES "
      "('8901234567890', 'Classic White T-Shirt', 'Apparel', 200, 499, 399, 50, 5), "
      "('8901234567891', 'Blue Denim Jeans', 'Apparel', 600, 1499, 1299, 30, 5)");
  db.execute(kBarcodeIndexSql);
  openDatabase = std::move(db);
}

void createFreshDatabase() {
  Database db = makeBaseDatabase();
  db.execute(kBarcodeIndexSql);
  openDatabase = std::move(db);
}

std::span<const std::uint8_t> exportDatabaseImage() {
  const Database& db = getDatabase();
  // A save re-opens the connection in the stored format's history; its defaults leave
  // references unenforced, which the rest of the system relies on.
  db.execute("PRAGMA foreign_keys = OFF");
  return db.image();
}

}  // namespace tw
