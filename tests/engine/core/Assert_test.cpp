/*
 * Checks that ENGINE_ASSERT lets a true condition through, and that a false one aborts with the
 * rule's text and the condition as written.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

int Halve(int even) {
  ENGINE_ASSERT(even % 2 == 0, "Halve must not be given an odd number");
  return even / 2;
}

TEST(EngineAssert, AKeptRuleLetsTheCallThrough) { EXPECT_EQ(Halve(8), 4); }

TEST(EngineAssertDeathTest, ABrokenRuleAbortsNamingTheRuleAndTheCondition) {
  EXPECT_DEATH(Halve(3), "engine rule broken: Halve must not be given an odd number \\(even % 2 == 0\\)");
}

}  // namespace
