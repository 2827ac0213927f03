#pragma once
// A fast 64-bit digest of a database image (XXH64, seed 0), so that an image byte for byte the
// same as one this system saved can be recognised without reading its pages.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

std::uint64_t imageDigest(std::span<const std::uint8_t> bytes);

// The same digest taken over the image's bytes handed over in pieces, one after another, so
// that a large image can be digested a little at a time.
class ImageDigester {
 public:
  ImageDigester();
  void update(std::span<const std::uint8_t> bytes);
  std::uint64_t finish() const;

 private:
  std::uint64_t lanes_[4];
  std::uint8_t pending_[32] = {};  // the start of a stripe not yet complete
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

// Sixteen lowercase hexadecimal digits, as the page stores it.
std::string digestText(std::uint64_t digest);
// Nothing unless `text` is exactly such a digest.
std::optional<std::uint64_t> parseDigest(std::string_view text);
// The digests of a space-separated list of them; a word that is not one is passed over.
std::vector<std::uint64_t> parseDigests(std::string_view text);

}  // namespace tw
