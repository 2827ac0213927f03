// The database layer's commands: the query functions, settings rows and audit rows.
#include "app/database/commands.hpp"

#include "app/core/numbers.hpp"
#include "app/database/audit.hpp"
#include "app/database/lifecycle.hpp"
#include "app/database/settings.hpp"

namespace tw {

namespace {

const Json& paramsOf(const Json& args) {
  static const Json none = Json::array();
  auto found = args.find("params");
  return found == args.end() || found->is_null() ? none : *found;
}

std::string sqlOf(const Json& args) { return args.at("sql").get<std::string>(); }

// The page passes values as JavaScript would turn them into text.
std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return jsNumberText(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "";
  return value.dump();
}

}  // namespace

void registerDatabaseCommands(CommandRegistry& registry) {
  registry.add("db.createNew", Effect::writes, [](const Json&) {
    createNewDatabase();
    return Json(nullptr);
  });
  registry.add("db.createFresh", Effect::writes, [](const Json&) {
    createFreshDatabase();
    return Json(nullptr);
  });
  registry.add("db.queryAll", Effect::reads, [](const Json& args) {
    return getDatabase().queryAll(sqlOf(args), paramsOf(args));
  });
  registry.add("db.execute", Effect::writes, [](const Json& args) {
    getDatabase().execute(sqlOf(args), paramsOf(args));
    return Json(nullptr);
  });
  registry.add("db.runTransaction", Effect::writes, [](const Json& args) {
    std::vector<SqlOp> ops;
    for (const auto& op : args.at("ops")) ops.push_back({sqlOf(op), paramsOf(op)});
    getDatabase().runTransaction(ops);
    return Json(nullptr);
  });
  registry.add("settings.load", Effect::reads,
               [](const Json&) { return loadSettings(getDatabase()); });
  registry.add("settings.set", Effect::writes, [](const Json& args) {
    return Json(setSetting(getDatabase(), textOf(args.at("key")), textOf(args.at("value"))));
  });
  registry.add("audit.log", Effect::writes, [](const Json& args) {
    logAudit(getDatabase(), textOf(args.at("user")), textOf(args.at("action")),
             args.contains("details") ? textOf(args.at("details")) : "");
    return Json(nullptr);
  });
}

}  // namespace tw
