// One host per store: the lock a start takes, and what a second start on the same store finds.
#include "host/store_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tw {
namespace {

class StoreLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "store-lock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Whether another process could take the lock now: a lock is the process's, not a thread's.
  bool otherProcessGetsIt() const {
    pid_t child = ::fork();
    if (child == 0) std::_Exit(StoreLock::take(folder) ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::filesystem::path folder;
};

TEST_F(StoreLockTest, OneProcessHoldsTheStoreUntilItLetsGo) {
  {
    auto held = StoreLock::take(folder);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(otherProcessGetsIt());
    // A second open in the same process is refused too: two windows never share a store.
    EXPECT_FALSE(StoreLock::take(folder).has_value());
  }
  EXPECT_TRUE(otherProcessGetsIt());
}

TEST_F(StoreLockTest, AHolderThatDiesLetsGoAndAProgramItStartedHoldsNothing) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    auto held = StoreLock::take(folder);
    if (!held) std::_Exit(2);
    // A program the holder starts (as the engine starts its helpers) outlives it here.
    if (::fork() == 0) {
      ::execl("/bin/sleep", "sleep", "5", nullptr);
      std::_Exit(3);
    }
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) std::_Exit(4);
    ::pause();
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(otherProcessGetsIt());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The started program's copy of the holder lets go at its exec, within moments; a lock it
  // inherited would last its five seconds.
  bool free = false;
  for (int tries = 0; !free && tries < 200; ++tries) {
    free = otherProcessGetsIt();
    if (!free) ::usleep(10'000);
  }
  EXPECT_TRUE(free);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace tw
