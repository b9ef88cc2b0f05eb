/*
 * Runs one table of latitude and longitude pairs through the position predicates, so that they
 * cannot drift apart. The limits 90 and 180 count as inside; the sentinels, NaN and the infinities
 * do not.
 */
#include "Commun/position.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarnivo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Position, OneRuleForHavingAPosition) {
  struct Case {
    double dLati, dLongi;
    // bNonZero is the stricter answer: a single coordinate at 0 clears it, as in 0, 2.3.
    bool bPosition, bNonZero;
  };
  const Case cases[] = {
      {48.85571, 2.35422, true, true},
      {90, 180, true, true},
      {-90, -180, true, true},
      {0, 0, true, false},  // a place, though a device without a fix reports it
      {0, 2.3, true, false},
      {48.5, 0, true, false},
      {kNoLatitude, kNoLongitude, false, false},
      {48.5, kNoLongitude, false, false},  // half set
      {kNoLatitude, 2.3, false, false},
      {90.00001, 2.3, false, false},
      {48.5, -180.00001, false, false},
      {95, 200, false, false},
      {kNaN, 2.3, false, false},
      {48.5, kNaN, false, false},
      {kInf, 2.3, false, false},
      {48.5, -kInf, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dLati << ", " << c.dLongi);
    EXPECT_EQ(HasPosition(c.dLati, c.dLongi), c.bPosition);
    EXPECT_EQ(HasNonZeroPosition(c.dLati, c.dLongi), c.bNonZero);
    // The pair test must equal both axis tests joined, so one bad axis spoils the pair.
    EXPECT_EQ(IsLatitude(c.dLati) && IsLongitude(c.dLongi), c.bPosition);
  }
}

}  // namespace
}  // namespace tarnivo
