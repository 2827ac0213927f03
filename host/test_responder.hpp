#pragma once
// A responder for tests: keeps the answer and lets the test wait for it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "host/responder.hpp"

namespace tw {

class TestResponder final : public Responder {
 public:
  void resolve(nlohmann::json value) override { settle(std::move(value), std::nullopt); }
  void reject(std::string error) override { settle(std::nullopt, std::move(error)); }

  // Waits (bounded) for the answer; false when none came.
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return settled_.wait_for(lock, limit, [this] { return answers_ > 0; });
  }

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
