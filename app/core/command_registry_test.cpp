#include "app/core/command_registry.hpp"

#include <gtest/gtest.h>

#include "app/core/errors.hpp"

namespace tw {
namespace {

TEST(CommandRegistry, AnswersValuesErrorsAndWhetherDataChanged) {
  CommandRegistry registry;
  registry.add("echo", Effect::reads, [](const Json& args) { return args.value("x", Json()); });
  registry.add("write", Effect::writes, [](const Json&) { return Json(nullptr); });
  registry.add("refuse", Effect::writes,
               [](const Json&) -> Json { throw UserError("PIN must be exactly 4 digits"); });

  EXPECT_EQ(registry.call("echo", R"({"x": 5})"), Json::parse(R"({"ok": 5, "changed": false})"));
  EXPECT_EQ(registry.call("echo", ""), Json::parse(R"({"ok": null, "changed": false})"));
  EXPECT_EQ(registry.call("write", "{}"), Json::parse(R"({"ok": null, "changed": true})"));
  EXPECT_EQ(registry.call("refuse", "{}"),
            Json::parse(R"({"error": "PIN must be exactly 4 digits"})"));
  EXPECT_EQ(registry.call("Echo", "{}"), Json::parse(R"({"error": "Unknown command: Echo"})"));
  EXPECT_TRUE(registry.call("echo", "{not json").contains("error"));
  EXPECT_THROW(registry.add("echo", Effect::reads, nullptr), std::logic_error);
}

}  // namespace
}  // namespace tw
