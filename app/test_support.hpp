#pragma once
// Shared fixtures of the core's tests: a fixed clock, seeded random sources, a readable log,
// no database left open between tests (or a new one open for each), and commands called
// through the registry as the page calls them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "app/core/command_registry.hpp"
#include "app/core/native_platform.hpp"
#include "app/core/random.hpp"
#include "app/database/lifecycle.hpp"

namespace tw::test {

// 2026-03-05 01:30:00 in India, 2026-03-04 20:00:00 UTC.
inline constexpr double kFixedNowMs = 1772654400000.0;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&platform);
    seedOrdinaryRandom(1);
  }
  void TearDown() override {
    closeDatabase();
    setPlatform(nullptr);
  }
  NativePlatform platform{kFixedNowMs};
};

// A test over a new database: the schema, the default settings and the seeded users.
class DatabaseTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    createNewDatabase();
  }
  static const Database& db() { return getDatabase(); }
};

// A command's whole answer as one document: {"ok": value, "committed": bool} or
// {"error": message}, with "committed": true beside the error after a committed write.
inline Json answerOf(const CommandRegistry& registry, std::string_view name,
                     std::string_view argsJson) {
  std::string json;
  const CommandRegistry::Status status = registry.run(name, argsJson, json);
  Json answer = Json::object();
  answer[status.refused ? "error" : "ok"] = Json::parse(json);
  if (!status.refused || status.committed) answer["committed"] = status.committed;
  return answer;
}

inline Json callAnswer(std::string_view name, const Json& args = Json::object()) {
  return answerOf(commands(), name, args.dump());
}

// The value of a command that must succeed; a refusal fails the test with its message.
inline Json callCommand(std::string_view name, const Json& args = Json::object()) {
  Json answer = callAnswer(name, args);
  if (answer.contains("error")) {
    ADD_FAILURE() << name << " refused: " << answer["error"].get<std::string>();
    return nullptr;
  }
  return answer["ok"];
}

// The message of a command that must be refused; a success fails the test.
inline std::string callError(std::string_view name, const Json& args = Json::object()) {
  Json answer = callAnswer(name, args);
  if (!answer.contains("error")) {
    ADD_FAILURE() << name << " succeeded: " << answer.dump();
    return {};
  }
  return answer["error"].get<std::string>();
}

// Switches the process's zone for one scope (POSIX forms need no zone files).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", previous_.c_str(), 1);
    tzset();
  }

 private:
  std::string previous_;
};

}  // namespace tw::test
