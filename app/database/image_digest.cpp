/*
 * Mixes an image's bytes into four running lanes, one 32-byte stripe at a time, buffering an
 * incomplete stripe between update calls. finish folds the lanes, the total length and the
 * buffered tail into one number without changing the digester; the one-shot function is a single
 * update followed by finish. The text helpers write a digest at a fixed width and read back that
 * form alone.
 */
#include "app/database/image_digest.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace tw {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Little-endian words, as both the native and the wasm build store them.
std::uint64_t word64(const std::uint8_t* at) {
  // Copied rather than read through a cast pointer, as the bytes may start at any alignment.
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t word32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t round(std::uint64_t accumulator, std::uint64_t input) {
  return std::rotl(accumulator + input * kPrime2, 31) * kPrime1;
}

std::uint64_t merge(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t imageDigest(std::span<const std::uint8_t> bytes) {
  ImageDigester digester;
  digester.update(bytes);
  return digester.finish();
}

// 0 - kPrime1 wraps modulo 2^64, as unsigned arithmetic defines.
ImageDigester::ImageDigester() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

// Four independent lanes over 32-byte stripes; what is left of the last stripe waits.
void ImageDigester::update(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* end = at + bytes.size();
  total_ += bytes.size();
  auto stripe = [this](const std::uint8_t* from) {
    for (int lane = 0; lane < 4; ++lane)
      lanes_[lane] = round(lanes_[lane], word64(from + 8 * lane));
  };
  // With 20 bytes waiting and 50 arriving, 12 complete the stripe, 32 go straight into the lanes
  // and 6 wait for the next call.
  if (pendingSize_ > 0 && at != end) {
    const std::size_t taken = std::min<std::size_t>(32 - pendingSize_, end - at);
    std::memcpy(pending_ + pendingSize_, at, taken);
    pendingSize_ += taken;
    at += taken;
    if (pendingSize_ < 32) return;
    stripe(pending_);
    pendingSize_ = 0;
  }
  for (; end - at >= 32; at += 32) stripe(at);
  if (at == end) return;  // an empty span may have no data pointer, which memcpy may not take
  std::memcpy(pending_, at, end - at);
  // Set, not added to: any earlier pending bytes were used up above, so fewer than 32 wait between
  // calls.
  pendingSize_ = end - at;
}

std::uint64_t ImageDigester::finish() const {
  std::uint64_t hash;
  // Below 32 bytes no stripe has run and the lanes hold just their starting values, so they are
  // left out.
  if (total_ >= 32) {
    hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
           std::rotl(lanes_[3], 18);
    for (std::uint64_t lane : lanes_) hash = merge(hash, lane);
  } else {
    hash = kPrime5;
  }
  hash += total_;
  const std::uint8_t* at = pending_;
  const std::uint8_t* end = pending_ + pendingSize_;
  // The tail is at most 31 bytes: three 8-byte words, one 4-byte word and three single bytes.
  for (; end - at >= 8; at += 8)
    hash = std::rotl(hash ^ round(0, word64(at)), 27) * kPrime1 + kPrime4;
  if (end - at >= 4) {
    hash = std::rotl(hash ^ word32(at) * kPrime1, 23) * kPrime2 + kPrime3;
    at += 4;
  }
  for (; at < end; ++at) hash = std::rotl(hash ^ *at * kPrime5, 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  return hash ^ (hash >> 32);
}

std::string digestText(std::uint64_t digest) {
  char text[17];
  // Sixteen digits hold any 64-bit value, so this cannot fail. It writes no leading zeros: 0x0123
  // gives "123", which is padded with thirteen.
  auto [end, error] = std::to_chars(text, text + 16, digest, 16);
  std::string digits(text, end);
  return std::string(16 - digits.size(), '0') + digits;
}

std::optional<std::uint64_t> parseDigest(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  // from_chars would also take capitals and stop quietly at the first other character, so each
  // character is checked beforehand.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  std::uint64_t digest = 0;
  std::from_chars(text.data(), text.data() + text.size(), digest, 16);
  return digest;
}

std::vector<std::uint64_t> parseDigests(std::string_view text) {
  std::vector<std::uint64_t> digests;
  while (!text.empty()) {
    std::size_t end = std::min(text.find(' '), text.size());
    if (auto digest = parseDigest(text.substr(0, end))) digests.push_back(*digest);
    // The last word has no space after it, so the step is capped at what remains. Doubled spaces
    // give an empty word, which parseDigest refuses.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return digests;
}

}  // namespace tw
