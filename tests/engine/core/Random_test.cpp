/*
 * Checks that engine::Random repeats its draws for equal seeds and keeps integer, float and sphere
 * draws inside their bounds.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::Random;

TEST(Random, SameSeedSameDraws) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.Range(0, 50);
    EXPECT_EQ(x, b.Range(0, 50));
    // Two seeds may agree on single draws, so one mismatch in 100 is enough.
    differs |= x != c.Range(0, 50);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInBounds) {
  Random r(7);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 5000; ++i) {
    // The upper bound is exclusive for integers.
    int n = r.Range(0, 7);  // colour numbers 0..6
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
    sawMin |= n == 0;
    sawMax |= n == 6;
    float f = r.Range(0.8f, 1.2f);
    ASSERT_GE(f, 0.8f);
    ASSERT_LE(f, 1.2f);
    auto p = r.InsideUnitSphere();
    ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(r.Range(3, 3), 3);  // empty range
}
