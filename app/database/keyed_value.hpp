#pragma once
// The SQL function keyed_value(sql, key): the first column of the first row that `sql` (a
// query with one parameter) gives for `key`, or NULL when it gives no row. Within one run of
// the calling statement each key is looked up once, so a read over many rows that point at
// few (a year's bill lines at their products) asks for each of those once, where a join looks
// one up again for every row.
struct sqlite3;

namespace tw {

// Defines the function on the connection; false when the engine refuses it.
bool defineKeyedValue(sqlite3* db);

}  // namespace tw
