/*
 * Drives CommandTable through invokeHandler and checks both ends of a call: what reached the print
 * callback and what reached the responder. Each case starts from a fresh Dispatch, whose callback
 * records the text and resolves with null. The return value is checked apart from the answer,
 * because a refused call still counts as handled, while an unknown name returns false and gets no
 * answer.
 */
#include "host/commands.hpp"

#include <gtest/gtest.h>

#include "host/test_responder.hpp"

namespace tw {
namespace {

struct Dispatch {
  std::vector<std::string> printed;
  // The callback holds this Dispatch's address, so a copied or moved Dispatch would still record
  // into the first one.
  CommandTable table{[this](std::string html, ResponderPtr responder) {
    printed.push_back(html);
    responder->resolve(nullptr);
  }};
};

TEST(CommandTable, RejectsAMissingOrNonTextHtmlWithoutPrinting) {
  // An absent key, a null and arguments that are not an object must give the same error as a
  // number.
  for (const auto& args : {nlohmann::json{{"html", 5}}, nlohmann::json::object(),
                           nlohmann::json{{"html", nullptr}}, nlohmann::json::array()}) {
    Dispatch dispatch;
    auto responder = std::make_shared<TestResponder>();
    EXPECT_TRUE(dispatch.table.invokeHandler("open_print_html", args, responder)) << args;
    EXPECT_EQ(responder->error,
              "invalid args `html` for command `open_print_html`: expected a text")
        << args;
    EXPECT_TRUE(dispatch.printed.empty()) << args;
  }
}

TEST(CommandTable, PrintsTheHtmlAndResolvesWithNull) {
  Dispatch dispatch;
  auto responder = std::make_shared<TestResponder>();
  EXPECT_TRUE(
      dispatch.table.invokeHandler("open_print_html", {{"html", "<p>bill</p>"}}, responder));
  EXPECT_EQ(dispatch.printed, std::vector<std::string>{"<p>bill</p>"});
  EXPECT_EQ(responder->value, nlohmann::json(nullptr));
}

TEST(CommandTable, LeavesOtherNamesUnhandledAndUnanswered) {
  // The near misses in case and the trailing space show that a name is matched exactly, without
  // folding or trimming.
  for (const char* name : {"Open_Print_Html", "open_print_htmL", "open_print_html ", "print", ""}) {
    Dispatch dispatch;
    auto responder = std::make_shared<TestResponder>();
    EXPECT_FALSE(dispatch.table.invokeHandler(name, {{"html", "<p></p>"}}, responder)) << name;
    EXPECT_EQ(responder->answers_, 0) << name;
    EXPECT_TRUE(dispatch.printed.empty()) << name;
  }
}

TEST(CommandTable, HandsAnAddedCommandItsArgsAndLeavesPrintAsItWas) {
  Dispatch dispatch;
  nlohmann::json seen;
  dispatch.table.add("copy_file_to_indexeddb",
                     [&](const nlohmann::json& args, const ResponderPtr& responder) {
                       seen = args;
                       responder->reject("no keeper");
                     });
  auto responder = std::make_shared<TestResponder>();
  EXPECT_TRUE(dispatch.table.invokeHandler("copy_file_to_indexeddb", {{"length", 3}}, responder));
  EXPECT_EQ(seen, (nlohmann::json{{"length", 3}}));
  EXPECT_EQ(responder->error, "no keeper");

  auto printed = std::make_shared<TestResponder>();
  EXPECT_TRUE(dispatch.table.invokeHandler("open_print_html", {{"html", "<p></p>"}}, printed));
  EXPECT_EQ(dispatch.printed, std::vector<std::string>{"<p></p>"});
}

}  // namespace
}  // namespace tw
