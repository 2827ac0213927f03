/*
 * Pins the generator's output for a fixed seed, the range and spread of bounded draws, and the
 * restart of the shared source when it is seeded again.
 */
#include "app/core/random.hpp"

#include <gtest/gtest.h>

#include <array>

#include "app/test_support.hpp"

namespace tw {
namespace {

TEST(SplitMix64, FollowsThePublishedSequenceForSeedZero) {
  SplitMix64 random(0);
  EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(random.next(), 0x06C45D188009454FULL);
}

TEST(SplitMix64, BelowStaysInRangeAndReachesEveryValue) {
  SplitMix64 random(7);
  std::array<int, 10> seen{};
  for (int i = 0; i < 10000; ++i) {
    auto value = random.below(10);
    ASSERT_LT(value, 10u);
    ++seen[value];
  }
  // The seed is fixed, so the counts are the same in every run; 850 is five standard deviations
  // (30 each) below the mean.
  for (int count : seen) EXPECT_GT(count, 850);  // about 1000 each
}

class OrdinaryRandomTest : public test::CoreTest {};

TEST_F(OrdinaryRandomTest, ASeedRestartsTheSameSequence) {
  seedOrdinaryRandom(42);
  auto first = ordinaryRandom().next();
  auto second = ordinaryRandom().next();
  seedOrdinaryRandom(42);
  EXPECT_EQ(ordinaryRandom().next(), first);
  EXPECT_EQ(ordinaryRandom().next(), second);
  seedOrdinaryRandom(43);
  EXPECT_NE(ordinaryRandom().next(), first);
}

}  // namespace
}  // namespace tw
