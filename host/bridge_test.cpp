// The page's calls as the bridge answers them: the caller check, the permission set from the
// manifest, the fs plug-in's scope and the dialog plug-in.
#include "host/bridge.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "host/context.hpp"
#include "host/dialog_plugin.hpp"
#include "host/fs_plugin.hpp"
#include "host/test_responder.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const CallOrigin kMainWindow{"main", true, std::string(kAppOrigin)};

class BridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("tillwick-bridge-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "config");
    fsPlugin = std::make_shared<FsPlugin>(folder / "config", permissions.fsScope);
    bridge.registerPlugin("fs", [this](const std::string& c, const json& a, ResponderPtr r) {
      fsPlugin->handle(c, a, r);
    });
    bridge.registerPlugin("dialog", dialogPlugin([this](const MessageRequest& request,
                                                        std::function<void(bool)> answer) {
                            asked.push_back(request);
                            answer(request.message == "Void this bill?");
                          }));
  }
  void TearDown() override {
    fsPlugin.reset();
    fs::remove_all(folder);
  }

  std::shared_ptr<TestResponder> call(const std::string& command, const json& args,
                                      const CallOrigin& caller = kMainWindow) {
    auto responder = std::make_shared<TestResponder>();
    bridge.call(caller, command, args, responder);
    EXPECT_TRUE(responder->wait()) << command;
    return responder;
  }

  static json file(const json& path, json baseDir = kAppConfigBaseDir) {
    return {{"path", path}, {"options", {{"baseDir", baseDir}}}};
  }
  static json write(const json& path, const std::string& base64, json baseDir = kAppConfigBaseDir) {
    json args = file(path, baseDir);
    args["contents"] = base64;
    return args;
  }

  PermissionSet permissions =
      buildAppContext(generatedSources()).permissions;  // the manifest's set
  std::vector<std::string> printed;
  Bridge bridge{permissions, CommandTable([this](std::string html, ResponderPtr r) {
                  printed.push_back(html);
                  r->resolve(nullptr);
                })};
  fs::path folder;
  std::shared_ptr<FsPlugin> fsPlugin;
  std::vector<MessageRequest> asked;
};

TEST_F(BridgeTest, WritesAndReadsTheDatabaseFileAtomicallyAndPrivately) {
  EXPECT_FALSE(
      call("plugin:fs|read_file", file("tillwick.sqlite"))->error->empty());  // no file yet

  auto written = call("plugin:fs|write_file", write("tillwick.sqlite", "U1FMaXRlAAE="));
  EXPECT_EQ(written->value, json(nullptr)) << written->error.value_or("");
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, json("U1FMaXRlAAE="));

  call("plugin:fs|write_file", write("tillwick.sqlite", ""));  // replaced whole
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, json(""));

  struct stat info {};
  ASSERT_EQ(::stat((folder / "config/tillwick.sqlite").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "config"), fs::directory_iterator()), 1);
}

TEST_F(BridgeTest, RefusesEveryOtherPathOrBaseDirectory) {
  std::ofstream(folder / "config/settings.json") << "{}";
  std::ofstream(folder / "tillwick.sqlite") << "outside";
  const std::pair<json, json> refused[] = {
      {"settings.json", 13},
      {"../tillwick.sqlite", 13},
      {"./tillwick.sqlite", 13},
      {"sub/../tillwick.sqlite", 13},
      {(folder / "config/tillwick.sqlite").string(), 13},  // absolute, even to the right file
      {"tillwick.sqlite", 12},
      {"tillwick.sqlite", "13"},
      {"tillwick.sqlite", nullptr},
      {"", 13},
  };
  for (const auto& [path, baseDir] : refused) {
    auto read = call("plugin:fs|read_file", file(path, baseDir));
    EXPECT_EQ(read->error, "forbidden path: " + path.get<std::string>()) << path << " " << baseDir;
    auto wrote = call("plugin:fs|write_file", write(path, "eA==", baseDir));
    EXPECT_EQ(wrote->error, "forbidden path: " + path.get<std::string>()) << path << " " << baseDir;
  }
  EXPECT_FALSE(fs::exists(folder / "config/tillwick.sqlite"));
  std::string outside;
  std::getline(std::ifstream(folder / "tillwick.sqlite"), outside);
  EXPECT_EQ(outside, "outside");
}

TEST_F(BridgeTest, RefusesBytesThatAreNotBase64AndKeepsTheOldFile) {
  call("plugin:fs|write_file", write("tillwick.sqlite", "b2xk"));
  EXPECT_TRUE(
      call("plugin:fs|write_file", write("tillwick.sqlite", "not base64!"))->error.has_value());
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, json("b2xk"));
}

TEST_F(BridgeTest, AdmitsOnlyTheCommandsThePageUses) {
  const char* refused[] = {
      "plugin:dialog|confirm", "plugin:dialog|open", "plugin:fs|rename",
      "plugin:fs|exists",      "plugin:fs|mkdir",    "plugin:fs|read_text_file",
      "plugin:window|title",   "plugin:shell|open",  "plugin:FS|read_file"};
  for (const char* command : refused) {
    EXPECT_EQ(call(command, file("tillwick.sqlite"))->error,
              std::string(command) + " not allowed by the permission set");
  }
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(call("open_print_html", {{"html", "<p>x</p>"}})->value,
            json(nullptr));  // the app's own command
  EXPECT_EQ(call("Open_Print_Html", {{"html", "<p>x</p>"}})->error,
            "command Open_Print_Html not found");
  EXPECT_EQ(printed.size(), 1u);
}

TEST_F(BridgeTest, AnswersTheYesNoBoxWithTheButtonLabel) {
  json question{{"message", "Void this bill?"},
                {"title", "Void Bill"},
                {"kind", "warning"},
                {"buttons", "YesNo"}};
  EXPECT_EQ(call("plugin:dialog|message", question)->value, json("Yes"));
  question["message"] = "Log out?";
  EXPECT_EQ(call("plugin:dialog|message", question)->value, json("No"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, "Void Bill");
  EXPECT_EQ(asked[0].kind, "warning");
  EXPECT_TRUE(call("plugin:dialog|message", {{"title", "No message"}, {"buttons", "YesNo"}})
                  ->error.has_value());
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(BridgeTest, AnswersOnlyTheMainFrameOfTheMainWindowAtTheAppsOrigin) {
  const CallOrigin strangers[] = {
      {"main", true, "https://example.com"},
      {"main", true, "tillwick://localhost:8080"},
      {"main", true, "http://localhost"},
      {"main", false, std::string(kAppOrigin)},  // a frame inside the page
      {"settings", true, std::string(kAppOrigin)},
  };
  std::ofstream(folder / "config/tillwick.sqlite") << "image";
  for (const auto& caller : strangers) {
    for (const auto& [command, args] : {std::pair{"plugin:fs|read_file", file("tillwick.sqlite")},
                                        std::pair{"open_print_html", json{{"html", "<p></p>"}}}}) {
      auto answer = call(command, args, caller);
      EXPECT_EQ(answer->error, "the desktop host answers only the main frame of its own window")
          << caller.window << " " << caller.origin << " " << command;
    }
  }
  EXPECT_TRUE(printed.empty());
}

}  // namespace
}  // namespace tw
