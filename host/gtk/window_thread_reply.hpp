#pragma once
// Work handed to the window's thread, where every engine call must run, from any thread.
#include <glib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/responder.hpp"

namespace tw {

// Runs `job` on the window's thread, soon.
inline void onWindowThread(std::function<void()> job) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
        (*job)();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(job)), nullptr);
}

// Answers one page call on the window's thread, once, whichever thread gives the answer.
class WindowThreadReply : public Responder, public std::enable_shared_from_this<WindowThreadReply> {
 public:
  void resolve(nlohmann::json value) override { settle(std::move(value), std::nullopt); }
  void reject(std::string error) override { settle(nullptr, std::move(error)); }

 protected:
  virtual void deliver(const nlohmann::json& value, const std::optional<std::string>& error) = 0;
  // Whether this is the call's first answer, which only it then gives.
  bool claim() { return !answered_.exchange(true); }

 private:
  void settle(nlohmann::json value, std::optional<std::string> error) {
    if (!claim()) return;
    onWindowThread([self = shared_from_this(), value = std::move(value), error = std::move(error)] {
      self->deliver(value, error);
    });
  }

  std::atomic<bool> answered_ = false;
};

}  // namespace tw
