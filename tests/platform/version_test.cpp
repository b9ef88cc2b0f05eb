/*
 * Fails when the program's version string is empty.
 */
#include <gtest/gtest.h>

#include "platform/version.h"

// STRNE compares characters, not pointers.
TEST(Version, IsSetByTheBuild) { EXPECT_STRNE(tarnivo::kProgramVersion, ""); }
