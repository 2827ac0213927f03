#pragma once
// One host per store: an exclusive lock on the store's folder, held for the life of the process
// and let go by the system however it ends.
#include <filesystem>
#include <optional>
#include <string>

namespace tw {

inline constexpr std::string_view kAlreadyRunning = "Tillwick is already running";

class StoreLock {
 public:
  // The lock on `folder`'s store, or nothing while another process holds it. Throws
  // std::runtime_error when the folder cannot be opened or locked for another reason.
  static std::optional<StoreLock> take(const std::filesystem::path& folder);

  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&&) = delete;
  StoreLock(const StoreLock&) = delete;
  ~StoreLock();

 private:
  explicit StoreLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tw
