// The date range as the two pickers set it, and the reloads each choice asks for.
#include <gtest/gtest.h>

#include "main/date_range.h"

namespace tarnivo {
namespace {

using TLoads = TDateRange::TLoads;

TEST(DateRangeTest, NothingLoadsBeforeTheLogin) {
  int iFrom = 0, iTo = 0;
  TDateRange range(iFrom, iTo);
  EXPECT_TRUE(range.SetDateRange(45000).empty());
  EXPECT_EQ(iFrom, 45000);
  EXPECT_EQ(iTo, 45001);
  EXPECT_EQ(range.PickerFrom(), 45000);
  EXPECT_EQ(range.PickerTo(), 45000);
}

TEST(DateRangeTest, ChoicesAndTheirReloads) {
  struct Case {
    const char* sName;
    bool bFrom;  // the "du" picker, else "au"
    int iDay;
    int iWantFrom, iWantTo, iPickerFrom, iPickerTo;
    TLoads loads;
  };
  // From the range 100..102 (pickers 100 and 102).
  const Case cases[] = {
      {"a later end", false, 104, 100, 105, 100, 104, {{100, 105}}},
      {"an earlier start", true, 98, 98, 103, 98, 102, {{98, 103}}},
      // The end follows and reloads, as a choice in its picker does.
      {"a start after the end", true, 105, 105, 106, 105, 105, {{105, 106}}},
      // The start follows (reloading), then the end's own reload.
      {"an end before the start", false, 95, 95, 96, 95, 95, {{95, 96}, {95, 96}}},
  };
  for (const Case& c : cases) {
    int iFrom = 0, iTo = 0;
    TDateRange range(iFrom, iTo);
    range.SelectFrom(100);
    range.SelectTo(102);
    range.bInitComplete = true;
    const TLoads loads = c.bFrom ? range.SelectFrom(c.iDay) : range.SelectTo(c.iDay);
    EXPECT_EQ(loads, c.loads) << c.sName;
    EXPECT_EQ(iFrom, c.iWantFrom) << c.sName;
    EXPECT_EQ(iTo, c.iWantTo) << c.sName;
    EXPECT_EQ(range.PickerFrom(), c.iPickerFrom) << c.sName;
    EXPECT_EQ(range.PickerTo(), c.iPickerTo) << c.sName;
  }
}

}  // namespace
}  // namespace tarnivo
