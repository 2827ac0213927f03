// The page's calls as the bridge answers them: the caller check, the permission set from the
// manifest, the fs plug-in's scope and the dialog plug-in.
#include "host/bridge.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <tuple>

#include "host/context.hpp"
#include "host/dialog_plugin.hpp"
#include "host/fs_plugin.hpp"
#include "host/test_responder.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Goes straight to call, so the top-frame flag is given here; for kMainPage, receive derives it
// from the token instead.
const CallOrigin kMainWindow{"main", true, std::string(kAppOrigin)};
const MessageSource kMainPage{"main", std::string(kAppOrigin)};
const std::string kToken = "run-token";

// Puts a real bridge and fs plug-in over a temporary folder, with the manifest's permissions,
// while the dialog box and the printer are replaced by recorders. The tests can thus tell from
// asked and printed whether a call got past the checks.
class BridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart, and clearing the folder
    // first drops what an earlier run with the same id left.
    folder = fs::temp_directory_path() / ("tillwick-bridge-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The plug-in gets the subfolder, so that ../ leads to a place the tests can fill and watch.
    fs::create_directories(folder / "config");
    fsPlugin = std::make_shared<FsPlugin>(folder / "config", permissions.fsScope);
    bridge.registerPlugin(
        "fs", [this](const std::string& c, const json& a, ResponderPtr r,
                     std::optional<BytesWriter> w) { fsPlugin->handle(c, a, r, std::move(w)); });
    bridge.registerPlugin("dialog", dialogPlugin([this](const MessageRequest& request,
                                                        std::function<void(bool)> answer) {
                            // Answers at once, and with yes for this one question only, so a test
                            // chooses the button by the message.
                            asked.push_back(request);
                            answer(request.message == "Void this bill?");
                          }));
  }
  void TearDown() override {
    fsPlugin.reset();
    fs::remove_all(folder);
  }

  // Sends a whole message through the field and token checks and waits for the answer. The failure
  // text is cut at 200 characters because some messages carry 4 MiB of text.
  std::shared_ptr<TestResponder> receive(const json& message,
                                         std::optional<BytesWriter> writer = std::nullopt,
                                         const MessageSource& source = kMainPage) {
    auto responder = std::make_shared<TestResponder>();
    bridge.receive(source, message, responder, std::move(writer));
    EXPECT_TRUE(responder->wait()) << message.dump().substr(0, 200);
    return responder;
  }

  // Enters behind the token check with a ready caller, so a test can set window, frame and origin
  // freely.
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
  static json write(const json& path, const std::string& bytes, json baseDir = kAppConfigBaseDir) {
    json args = file(path, baseDir);
    // Stored as a JSON binary value, the one form in which write_file takes contents; a text or a
    // list of numbers is refused.
    args["contents"] = json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return args;
  }
  // A file read's answer: the bytes themselves.
  static json bytesOf(const std::string& bytes) {
    return json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // Declared before bridge, which copies it while the members are initialised in order; SetUp adds
  // the plug-ins later.
  PermissionSet permissions =
      buildAppContext(generatedSources()).permissions;  // the manifest's set
  std::vector<std::string> printed;
  Bridge bridge{permissions, CommandTable([this](std::string html, ResponderPtr r) {
                  printed.push_back(html);
                  r->resolve(nullptr);
                }),
                kToken};
  fs::path folder;
  std::shared_ptr<FsPlugin> fsPlugin;
  std::vector<MessageRequest> asked;
};

// A caller that reads files itself (the page's extension) is handed the file open, and only a
// file that passed every check; no file is still answered null.
TEST_F(BridgeTest, HandsAReadersCallerTheOpenFileOnlyAfterItsChecks) {
  const auto readBy = [&](const json& message) {
    auto responder = std::make_shared<TestResponder>();
    // Marks the caller as one that takes an open file; the bytes then show up in taken, and value
    // stays empty.
    responder->takesFiles = true;
    bridge.receive(kMainPage, message, responder);
    EXPECT_TRUE(responder->wait());
    return responder;
  };
  const auto read = [&](const json& args) {
    return readBy({{"token", kToken}, {"command", "plugin:fs|read_file"}, {"args", args}});
  };
  auto missing = read(file("tillwick.sqlite"));
  EXPECT_EQ(missing->value, json(nullptr));
  EXPECT_FALSE(missing->taken);

  // The length is spelled out because the text holds a zero byte, and 0xff is never valid UTF-8,
  // so the image has to be carried as bytes throughout.
  const std::string image("SQLite\0\1\xff", 9);
  call("plugin:fs|write_file", write("tillwick.sqlite", image));
  auto found = read(file("tillwick.sqlite"));
  EXPECT_EQ(found->taken, image);
  EXPECT_FALSE(found->value);

  // One refusal by path, one by base directory and one by token, all while the file exists, so
  // that an open file could have been handed over.
  for (const auto& refused : {read(file("../tillwick.sqlite")), read(file("tillwick.sqlite", 12)),
                              readBy({{"token", "not-the-token"},
                                      {"command", "plugin:fs|read_file"},
                                      {"args", file("tillwick.sqlite")}})}) {
    EXPECT_TRUE(refused->error);
    EXPECT_FALSE(refused->taken);
  }
}

TEST_F(BridgeTest, WritesAndReadsTheDatabaseFileAtomicallyAndPrivately) {
  auto missing = call("plugin:fs|read_file", file("tillwick.sqlite"));
  EXPECT_EQ(missing->value, json(nullptr)) << missing->error.value_or("");  // no file yet

  const std::string image("SQLite\0\1\xff", 9);
  auto written = call("plugin:fs|write_file", write("tillwick.sqlite", image));
  EXPECT_EQ(written->value, json(nullptr)) << written->error.value_or("");
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, bytesOf(image));

  // An empty image is still a file: it reads back as no bytes, not as the null of a missing one.
  call("plugin:fs|write_file", write("tillwick.sqlite", ""));  // replaced whole
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, bytesOf(""));

  struct stat info {};
  ASSERT_EQ(::stat((folder / "config/tillwick.sqlite").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "config"), fs::directory_iterator()), 1);
}

TEST_F(BridgeTest, RefusesEveryOtherPathOrBaseDirectory) {
  // Both files exist, so a refusal cannot be a mere failure to find them.
  std::ofstream(folder / "config/settings.json") << "{}";
  std::ofstream(folder / "tillwick.sqlite") << "outside";
  // The spelling counts, not where it leads: ./tillwick.sqlite and the absolute path both reach
  // the permitted file and are refused all the same. The base directory has to match in type too,
  // so the text form of the number fails.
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

TEST_F(BridgeTest, TakesTheImageOnlyAsBytesAndKeepsTheOldFileOtherwise) {
  call("plugin:fs|write_file", write("tillwick.sqlite", "old"));
  // None of these is a binary value, not even the list of byte-sized numbers; the last is a text
  // of 4 << 20, or 4,194,304, characters.
  for (const json& contents : {json("bmV3"), json::array({110, 101, 119}), json(nullptr), json(5),
                               json::object(), json(std::string(4 << 20, 'A'))}) {
    json args = file("tillwick.sqlite");
    args["contents"] = contents;
    EXPECT_EQ(call("plugin:fs|write_file", args)->error,
              "invalid args `contents` for command `write_file`: expected the bytes of a "
              "Uint8Array")
        << contents.dump().substr(0, 40);
  }
  EXPECT_EQ(call("plugin:fs|read_file", file("tillwick.sqlite"))->value, bytesOf("old"));
}

TEST_F(BridgeTest, AdmitsOnlyTheCommandsThePageUses) {
  // No plug-in is registered for window or shell, yet the expected answer is a refused permission
  // and not an unknown command, since call asks the permission set before it looks for the
  // plug-in.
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
  // A name without the plugin: prefix skips the permission set, so this one gets as far as the
  // command table, which tells upper and lower case apart.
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
  // Without its message the question is refused before the box is shown, so the count stays at 2.
  EXPECT_TRUE(call("plugin:dialog|message", {{"title", "No message"}, {"buttons", "YesNo"}})
                  ->error.has_value());
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(BridgeTest, AnswersOnlyTheMainFrameOfTheMainWindowAtTheAppsOrigin) {
  // Each entry departs from kMainWindow in a single field, which shows that one wrong field is
  // enough.
  const CallOrigin strangers[] = {
      {"main", true, "https://example.com"},
      {"main", true, "tillwick://localhost:8080"},
      {"main", true, "http://localhost"},
      {"main", false, std::string(kAppOrigin)},  // a frame inside the page
      {"settings", true, std::string(kAppOrigin)},
  };
  std::ofstream(folder / "config/tillwick.sqlite") << "image";
  for (const auto& caller : strangers) {
    // A plug-in command and one of the application's own, since the caller check stands before
    // both routes.
    for (const auto& [command, args] : {std::pair{"plugin:fs|read_file", file("tillwick.sqlite")},
                                        std::pair{"open_print_html", json{{"html", "<p></p>"}}}}) {
      auto answer = call(command, args, caller);
      EXPECT_EQ(answer->error, "the desktop host answers only the main frame of its own window")
          << caller.window << " " << caller.origin << " " << command;
    }
  }
  EXPECT_TRUE(printed.empty());
}

// Replaces the field at `path` ("args/options/baseDir") with `shape`; a discarded shape removes it.
json reshaped(json message, const json::json_pointer& path, const json& shape) {
  // A discarded value stands for removal because null is itself one of the shapes to be put in.
  if (shape.is_discarded()) {
    // For /args/path this erases path from the object at /args; for /token the parent is the
    // message itself.
    message[path.parent_pointer()].erase(path.back());
  } else {
    message[path] = shape;
  }
  return message;
}

// Puts each of 6 shapes in each of 11 fields, one at a time, which makes 66 altered messages; the
// 6 pairs in valid must still be answered and the other 60 refused without a question or a print.
TEST_F(BridgeTest, AnswersAMessageOfAnyShapeWithAnErrorAndDoesNothing) {
  const json kMissing(json::value_t::discarded);
  const std::string huge(4 << 20, 'x');
  const json shapes[] = {kMissing, nullptr, 5, json::array({1, 2}), json::object(), huge};
  const json read{
      {"token", kToken}, {"command", "plugin:fs|read_file"}, {"args", file("tillwick.sqlite")}};
  json question{{"token", kToken},
                {"command", "plugin:dialog|message"},
                {"args",
                 {{"message", "Void this bill?"},
                  {"title", "Void Bill"},
                  {"kind", "warning"},
                  {"buttons", "YesNo"}}}};
  const json print{{"token", kToken}, {"command", "open_print_html"}, {"args", {{"html", "<p>"}}}};
  std::ofstream(folder / "config/tillwick.sqlite") << "image";
  // Fields where a text of any length, or nothing, is a valid call.
  const std::set<std::pair<std::string, std::string>> valid = {
      {"/args/html", "text"}, {"/args/message", "text"},  {"/args/title", "text"},
      {"/args/kind", "text"}, {"/args/title", "missing"}, {"/args/kind", "missing"},
  };
  const std::pair<json, std::vector<std::string>> messages[] = {
      {read,
       {"/token", "/command", "/args", "/args/path", "/args/options", "/args/options/baseDir"}},
      {question, {"/args/message", "/args/title", "/args/kind", "/args/buttons"}},
      {print, {"/args/html"}},
  };
  for (const auto& [message, fields] : messages) {
    // Stops the test if the good message fails, since a refusal of its altered copies would then
    // prove nothing.
    ASSERT_FALSE(receive(message)->error) << message;  // the unaltered message is answered
    for (const auto& field : fields) {
      for (const auto& shape : shapes) {
        // Only missing and text occur in valid; the other type names serve the failure output and
        // never match.
        const std::string kind = shape.is_discarded() ? "missing"
                                 : shape.is_string()  ? "text"
                                                      : shape.type_name();
        const size_t answeredBefore = asked.size() + printed.size();
        auto answer = receive(reshaped(message, json::json_pointer(field), shape));
        if (valid.contains({field, kind})) {
          EXPECT_FALSE(answer->error) << field << " " << kind;
        } else {
          EXPECT_TRUE(answer->error && !answer->error->empty()) << field << " " << kind;
          EXPECT_EQ(asked.size() + printed.size(), answeredBefore) << field << " " << kind;
        }
      }
    }
  }
  for (const json& message : {json(nullptr), json(5), json("text"), json::array({read})}) {
    EXPECT_EQ(receive(message)->error, "a host call is an object") << message;
  }
  std::string kept;
  std::getline(std::ifstream(folder / "config/tillwick.sqlite"), kept);
  EXPECT_EQ(kept, "image");
}

TEST_F(BridgeTest, HandsAWriterTheFileOnlyForACallThatPassesEveryCheck) {
  std::ofstream(folder / "config/tillwick.sqlite") << "old image";
  int handed = 0;
  const std::string image = "new image";
  const BytesWriter writer{image.size(), [&](int fd) -> std::optional<std::string> {
                             ++handed;
                             // Both sides are signed, as write reports failure with -1; a count
                             // below the 9 bytes of the image is a failure too.
                             if (::write(fd, image.data(), image.size()) != ssize_t(image.size()))
                               return "short write";
                             return std::nullopt;
                           }};
  // Hides the fixture's call, which is why the end of the test reaches it through this. There is
  // no contents field: the writer supplies the bytes.
  const json call = {
      {"token", kToken}, {"command", "plugin:fs|write_file"}, {"args", file("tillwick.sqlite")}};
  auto with = [&](const char* pointer, json value) {
    json changed = call;
    changed[json::json_pointer(pointer)] = std::move(value);
    return changed;
  };
  // The rows fail at different stages: token, origin and window, then the permission set, the
  // plug-in's path and base directory, and the shape of args. Each is sent with a writer that
  // would work.
  const std::tuple<json, MessageSource, std::string> refused[] = {
      {with("/token", "guessed"), kMainPage,
       "the desktop host answers only the main frame of its own window"},
      {call,
       {"main", "https://example.com"},
       "the desktop host answers only the main frame of its own window"},
      {call,
       {"other", std::string(kAppOrigin)},
       "the desktop host answers only the main frame of its own window"},
      {with("/command", "plugin:fs|remove"), kMainPage,
       "plugin:fs|remove not allowed by the permission set"},
      {with("/args/path", "settings.json"), kMainPage, "forbidden path: settings.json"},
      {with("/args/options/baseDir", 12), kMainPage, "forbidden path: tillwick.sqlite"},
      {with("/args", "tillwick.sqlite"), kMainPage, "the args of a host call are an object"},
  };
  for (const auto& [message, source, error] : refused) {
    EXPECT_EQ(receive(message, writer, source)->error, error) << message;
    EXPECT_EQ(handed, 0) << message;
  }
  std::string kept;
  std::getline(std::ifstream(folder / "config/tillwick.sqlite"), kept);
  EXPECT_EQ(kept, "old image");

  auto written = receive(call, writer);
  EXPECT_EQ(written->value, json(nullptr)) << written->error.value_or("");
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(this->call("plugin:fs|read_file", file("tillwick.sqlite"))->value, bytesOf(image));
}

}  // namespace
}  // namespace tw
