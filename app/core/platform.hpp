#pragma once
// What the core asks of whoever runs it: the page in the browser, or the native test harness.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

using Bytes = std::vector<std::uint8_t>;

enum class LogLevel { info, warn, error };

class Platform {
 public:
  virtual ~Platform() = default;
  // Milliseconds since the Unix epoch.
  virtual double now() = 0;
  virtual Bytes randomBytes(std::size_t count) = 0;
  // The money text the page shows for an amount in rupees (display currency applied).
  virtual std::string formatCurrency(double amount, int decimals) = 0;
  virtual Bytes pbkdf2Sha256(std::string_view password, const Bytes& salt, int iterations,
                             std::size_t length) = 0;
  virtual Bytes hmacSha1(const Bytes& key, const Bytes& message) = 0;
  // One diagnostic line: tag such as "[DB]", then the text.
  virtual void log(LogLevel level, std::string_view tag, std::string_view text) = 0;
};

// The installed platform; using the core before one is installed is a programming error.
Platform& platform();
void setPlatform(Platform* platform);

}  // namespace tw
