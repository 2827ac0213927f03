/*
 * Checks the registry through small commands registered on the spot: one that reads arguments, one
 * that marks a change, and two that refuse, before and after a change. A table pairs argument
 * texts with the whole expected answer, so the wording of refusals is fixed here as well. A second
 * test compares text answers with the JSON library's own output.
 */
#include "app/core/command_registry.hpp"

#include <gtest/gtest.h>

#include "app/core/data_changes.hpp"
#include "app/core/errors.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

// One field for each way of reading: a required whole number, an optional that stays without a
// value, and a list that stays empty.
struct EchoArgs {
  std::int64_t count = 0;
  std::optional<std::string> label;
  std::vector<double> amounts;
};
void from_json(const Json& json, EchoArgs& args) {
  field(json, "count", args.count);
  optionalField(json, "label", args.label);
  optionalField(json, "amounts", args.amounts);
}

TEST(CommandRegistry, AnswersValuesErrorsAndWhetherDataChanged) {
  CommandRegistry registry;
  registry.add<EchoArgs>("echo", [](const EchoArgs& args) {
    return Json{{"count", args.count},
                {"label", args.label.value_or("none")},
                {"lines", args.amounts.size()}};
  });
  // A handler that returns nothing answers null.
  registry.add("write", [] { markDataChanged(); });
  // The stated Json return type sends this through the branch for JSON values; a lambda that only
  // throws would otherwise count as returning nothing.
  registry.add("refuse", []() -> Json { throw UserError("PIN must be exactly 4 digits"); });
  // The mark comes before the throw, so the refusal must still report a committed change.
  registry.add("writeThenRefuse", []() -> Json {
    markDataChanged();
    throw UserError("Bill saved, receipt not written");
  });

  // The pairs sit on either side of a rule: 5.0 is taken as 5 but 2.5 is refused, as truncating it
  // changes it. The text "5" is no number, so readValue puts 0.5 in its place, which fails the
  // same test. In [1, "x"] the first item passes and the second is refused under its own index,
  // amounts[1].
  struct Case {
    const char* name;
    const char* args;
    const char* answer;
  } cases[] = {
      {"echo", R"({"count": 5})",
       R"({"ok": {"count": 5, "label": "none", "lines": 0}, "committed": false})"},
      {"echo", R"({"count": 5.0, "label": "x", "amounts": [1, 2.5]})",
       R"({"ok": {"count": 5, "label": "x", "lines": 2}, "committed": false})"},
      {"write", "", R"({"ok": null, "committed": true})"},
      {"write", "null", R"({"ok": null, "committed": true})"},
      {"refuse", "{}", R"({"error": "PIN must be exactly 4 digits"})"},
      {"writeThenRefuse", "{}",
       R"({"error": "Bill saved, receipt not written", "committed": true})"},
      {"Echo", "{}", R"({"error": "Unknown command: Echo"})"},
      {"echo", "{not json", R"({"error": "Invalid arguments for echo: not JSON"})"},
      {"echo", "[1]", R"({"error": "Invalid arguments for echo: not an object"})"},
      {"echo", "{}", R"({"error": "Invalid arguments for echo: count is missing"})"},
      {"echo", R"({"count": null})",
       R"({"error": "Invalid arguments for echo: count is missing"})"},
      {"echo", R"({"count": "5"})",
       R"({"error": "Invalid arguments for echo: count must be a whole number"})"},
      {"echo", R"({"count": 2.5})",
       R"({"error": "Invalid arguments for echo: count must be a whole number"})"},
      {"echo", R"({"count": 1, "label": 7})",
       R"({"error": "Invalid arguments for echo: label must be text"})"},
      {"echo", R"({"count": 1, "amounts": {}})",
       R"({"error": "Invalid arguments for echo: amounts must be a list"})"},
      {"echo", R"({"count": 1, "amounts": [1, "x"]})",
       R"({"error": "Invalid arguments for echo: amounts[1] must be a number"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(test::answerOf(registry, c.name, c.args), Json::parse(c.answer))
        << c.name << " " << c.args;

  EXPECT_EQ(registry.names(),
            (std::vector<std::string>{"echo", "refuse", "write", "writeThenRefuse"}));
  // A taken name fails at registration, whatever the new handler does.
  EXPECT_THROW(registry.add("write", [] {}), std::logic_error);
}

// A command's text goes out as the document's dump writes it, whatever it holds.
TEST(CommandRegistry, ATextAnswerIsTheDumpOfTheText) {
  // The length 10 keeps the leading NUL, where a C string would end; it counts nine written
  // characters and the literal's closing NUL. "a\xff" and "b" are separate literals because b
  // would be read as another hex digit. The last two texts are not valid UTF-8.
  const std::string texts[] = {"",
                               "plain",
                               "{\n  \"say\": \"hi\" \\ there\n}",
                               std::string("\0\x01\b\t\n\f\r\x1f\x7f", 10),
                               "Caf\xC3\xA9 \xE0\xA4\xB0\xF0\x9F\x9B\x92",
                               "a\xff"
                               "b",
                               "\xc0\x80"};
  CommandRegistry registry;
  // Returns a std::string, so `add` escapes it directly without building a Json value. The count
  // argument picks the text, and the loop keeps it within the array.
  registry.add<EchoArgs>("text", [&](const EchoArgs& args) { return texts[args.count]; });
  for (std::int64_t i = 0; i < std::ssize(texts); ++i) {
    std::string answer;
    registry.run("text", R"({"count": )" + std::to_string(i) + "}", answer);
    // With the replace handler, invalid bytes become the replacement character; the default
    // handler would throw on them.
    EXPECT_EQ(answer, Json(texts[i]).dump(-1, ' ', false, Json::error_handler_t::replace)) << i;
  }
}

}  // namespace
}  // namespace tw
