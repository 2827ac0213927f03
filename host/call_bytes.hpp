#pragma once
// The bytes a page call carries apart from its message, so that an image is never text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tw {

// Bytes that the caller's side writes itself into a file the host opened for them (the page's
// extension, from the page's own array): `write` is handed the file's descriptor and returns once
// all `length` bytes are in it, or with the failure text. It may be called from any thread.
struct BytesWriter {
  uint64_t length = 0;
  std::function<std::optional<std::string>(int fd)> write;
};

}  // namespace tw
