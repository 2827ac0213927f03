/*
 * Keeps a borrowed pointer to the running platform; the caller keeps the object alive while
 * installed.
 */
#include "app/core/platform.hpp"

#include <stdexcept>

namespace tw {

namespace {
Platform* installed = nullptr;
}

Platform& platform() {
  if (installed == nullptr) throw std::logic_error("no platform installed");
  return *installed;
}

void setPlatform(Platform* platform) { installed = platform; }

}  // namespace tw
