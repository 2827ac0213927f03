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

// Sixteen lowercase hexadecimal digits, as the page stores it.
std::string digestText(std::uint64_t digest);
// Nothing unless `text` is exactly such a digest.
std::optional<std::uint64_t> parseDigest(std::string_view text);
// The digests of a space-separated list of them; a word that is not one is passed over.
std::vector<std::uint64_t> parseDigests(std::string_view text);

}  // namespace tw
