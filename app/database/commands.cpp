// The database layer's commands: the query functions, settings rows and audit rows.
#include "app/database/commands.hpp"

#include "app/core/command_args.hpp"
#include "app/core/data_changes.hpp"
#include "app/database/audit.hpp"
#include "app/database/lifecycle.hpp"
#include "app/database/settings.hpp"

namespace tw {

namespace {

struct QueryArgs {
  std::string sql;
  Json params = Json::array();
};
void from_json(const Json& json, QueryArgs& args) {
  field(json, "sql", args.sql);
  optionalField(json, "params", args.params);
  if (!args.params.is_array()) throw ArgumentError("params must be a list");
}

struct TransactionArgs {
  std::vector<QueryArgs> ops;
};
void from_json(const Json& json, TransactionArgs& args) { field(json, "ops", args.ops); }

struct SetSettingArgs {
  JsText key;
  JsText value;
};
void from_json(const Json& json, SetSettingArgs& args) {
  field(json, "key", args.key);
  field(json, "value", args.value);
}

struct AuditArgs {
  JsText user;
  JsText action;
  JsText details;
};
void from_json(const Json& json, AuditArgs& args) {
  field(json, "user", args.user);
  field(json, "action", args.action);
  optionalField(json, "details", args.details);
}

}  // namespace

void registerDatabaseCommands(CommandRegistry& registry) {
  registry.add("db.createNew", [] { createNewDatabase(); });
  registry.add("db.createFresh", [] { createFreshDatabase(); });
  registry.add("db.refusedBillCounter", [] { return refusedStoreBillCounter(); });
  registry.add("db.createAfterRefusal", [] { createStoreAfterRefusal(); });
  // An image opened again holds what the first copy holds: as after the start's save,
  // references are not enforced (a retried sale may name a row the reopening took back).
  registry.add("db.endLoad", [] { getDatabase().execute("PRAGMA foreign_keys = OFF"); });
  // Saves only when its statement wrote (INSERT … RETURNING, say); a read starts no save.
  registry.add<QueryArgs>("db.queryAll", [](const QueryArgs& args) {
    return JsonText{getDatabase().queryAllText(args.sql, args.params)};
  });
  // These two start a save after every success, whether or not a row changed.
  registry.add<QueryArgs>("db.execute", [](const QueryArgs& args) {
    getDatabase().execute(args.sql, args.params);
    markDataChanged();
  });
  registry.add<TransactionArgs>("db.runTransaction", [](const TransactionArgs& args) {
    std::vector<SqlOp> ops;
    ops.reserve(args.ops.size());
    for (const auto& op : args.ops) ops.push_back({op.sql, op.params});
    getDatabase().runTransaction(ops);
    markDataChanged();
  });
  registry.add("settings.load", [] { return loadSettings(getDatabase()); });
  registry.add<SetSettingArgs>("settings.set", [](const SetSettingArgs& args) {
    return setSetting(getDatabase(), args.key.text, args.value.text);
  });
  registry.add<AuditArgs>("audit.log", [](const AuditArgs& args) {
    logAudit(getDatabase(), args.user.text, args.action.text, args.details.text);
  });
}

}  // namespace tw
