#pragma once
// A responder for tests: keeps the answer and lets the test wait for it.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "host/responder.hpp"

namespace tw {

class TestResponder final : public Responder {
 public:
  void resolve(nlohmann::json value) override { settle(std::move(value), std::nullopt); }
  void reject(std::string error) override { settle(std::nullopt, std::move(error)); }
  // With `takesFiles`, a file handed over is read whole into `taken` as the answer.
  bool takeFile(int fd) override {
    if (!takesFiles) return false;
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
    ::close(fd);
    taken = std::move(bytes);
    settle(std::nullopt, std::nullopt);
    return true;
  }

  // Waits (bounded) for the answer; false when none came.
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return settled_.wait_for(lock, limit, [this] { return answers_ > 0; });
  }

  bool takesFiles = false;
  std::optional<std::string> taken;
  std::optional<nlohmann::json> value;
  std::optional<std::string> error;
  int answers_ = 0;

 private:
  void settle(std::optional<nlohmann::json> v, std::optional<std::string> e) {
    std::lock_guard lock(mutex_);
    value = std::move(v);
    error = std::move(e);
    ++answers_;
    settled_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable settled_;
};

}  // namespace tw
