// The image digest is XXH64: the reference library's values for every path through it (empty,
// the byte, word and stripe tails, several stripes), so the native and the wasm build agree.
#include "app/database/image_digest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

TEST(ImageDigestTest, MatchesTheReferenceValues) {
  std::vector<std::uint8_t> pattern(1000);
  // The expected digests belong to exactly these bytes; changing the formula invalidates all of
  // them but the empty and abc ones.
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto prefix = [&](std::size_t size) { return std::span(pattern).first(size); };

  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(digestText(imageDigest({})), "ef46db3751d8e999");
  EXPECT_EQ(digestText(imageDigest(abc)), "44bc2cf5ad770999");
  // The sizes sit around the borders where finish changes its path: 7 is a 4-byte word and three
  // single bytes, 31 uses every tail step without a stripe, 33 is one stripe and one byte, and
  // 1000 is 31 stripes and one 8-byte word.
  const std::pair<std::size_t, std::string_view> expected[] = {
      {1, "1f25c8d0bc1f4bb6"},   {4, "9bb64b7d66ee9fda"},    {7, "9a7b149959ce60d8"},
      {8, "dab99d95c6f90092"},   {31, "a2aa5f33cc4a6119"},   {32, "23c3c17ef790fd97"},
      {33, "50a7cfc7ba588784"},  {63, "5e3e54b431c7493c"},   {64, "0eb64b3ef6eeb01f"},
      {100, "a61f8d4c170fe531"}, {1000, "5f235fa033f1a3fb"},
  };
  for (auto [size, digest] : expected)
    EXPECT_EQ(digestText(imageDigest(prefix(size))), digest) << size;
}

TEST(ImageDigestTest, GivesTheSameDigestForTheBytesInPiecesOfAnySize) {
  std::vector<std::uint8_t> image(10'000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 5);
  // Sizes 3 and 10 never fill a stripe, however they are cut; 100 makes three stripes with 4 bytes
  // over.
  for (std::size_t size : {std::size_t{3}, std::size_t{10}, std::size_t{100}}) {
    const auto bytes = std::span(image).first(size);
    // Pieces of 31 leave the buffer one byte short, so the next call takes a single byte to
    // complete it and buffers the rest.
    for (std::size_t piece : {1, 7, 31, 32, 33, 64, 4096}) {
      ImageDigester digester;
      for (std::size_t at = 0; at < size; at += piece)
        digester.update(bytes.subspan(at, std::min(piece, size - at)));
      EXPECT_EQ(digester.finish(), imageDigest(bytes)) << size << " in pieces of " << piece;
    }
  }
  ImageDigester digester;
  for (std::size_t at = 0; at < image.size(); at += 4096)
    digester.update(std::span(image).subspan(at, std::min<std::size_t>(4096, image.size() - at)));
  // The last piece, 1808 bytes, leaves 16 waiting; an empty update must neither drop them nor
  // change the total.
  digester.update({});
  EXPECT_EQ(digester.finish(), imageDigest(image));
}

TEST(ImageDigestTest, TextRoundTripsAndOnlyExactDigestsParse) {
  EXPECT_EQ(digestText(0x0123), "0000000000000123");
  EXPECT_EQ(parseDigest("0000000000000123"), 0x0123u);
  EXPECT_EQ(parseDigest(digestText(0xfedcba9876543210ULL)), 0xfedcba9876543210ULL);
  // These fail by length (0, 3 or 17 characters) or, at the right length, by a character outside
  // the lowercase digits: G, capitals or a plus sign.
  for (std::string_view bad : {"", "123", "0000000000000123 ", "000000000000012G",
                               "FEDCBA9876543210", "+000000000000123", "00000000000000123"})
    EXPECT_EQ(parseDigest(bad), std::nullopt) << bad;
  EXPECT_EQ(parseDigests("0000000000000123 fedcba9876543210"),
            (std::vector<std::uint64_t>{0x0123, 0xfedcba9876543210ULL}));
  // The doubled space, the short word and the capitals are each passed over without ending the
  // list.
  EXPECT_EQ(parseDigests("0000000000000123  123 FEDCBA9876543210"),
            std::vector<std::uint64_t>{0x0123});
  EXPECT_TRUE(parseDigests("").empty());
}

}  // namespace
}  // namespace tw
