// The minutes field shows and reads hours past 23, so that a duration of a day or more and a
// window's end at midnight come back as they were shown.
#include <gtest/gtest.h>

#include <QTest>

#include "gui/c_minutes_edit.h"

namespace tarnivo {
namespace {

TEST(MinutesEdit, ShowsAndReadsHoursPastADay) {
  const struct {
    int iMinutes;
    const char* sText;
  } shown[] = {{0, "00:00"}, {65, "01:05"}, {1440, "24:00"}, {1500, "25:00"}, {35791394, "596523:14"}};
  for (const auto& c : shown) {
    EXPECT_EQ(TMinutesEdit::MinutesText(c.iMinutes), QString(c.sText)) << c.iMinutes;
    EXPECT_EQ(TMinutesEdit::TextMinutes(c.sText), c.iMinutes) << c.sText;
  }
  const struct {
    const char* sText;
    int iMinutes;  // -1: no value
  } typed[] = {{"25", 1500}, {"1:5", 65}, {" 2: ", 120}, {"1:60", -1},
               {":30", -1},  {"", -1},    {"1h30", -1},  {"99999999999:00", -1}};
  for (const auto& c : typed) EXPECT_EQ(TMinutesEdit::TextMinutes(c.sText), c.iMinutes) << c.sText;
}

TEST(MinutesEdit, TypingKeepsToItsRangeAndTheArrowsStepThePartOfTheCursor) {
  TMinutesEdit edit;
  EXPECT_EQ(edit.maximum(), 1440);  // a window's end: 24:00 and no further
  edit.setValue(1440);
  EXPECT_EQ(edit.text(), QString("24:00"));
  edit.setMaximum(100000);
  edit.setValue(1500);
  edit.selectAll();
  QTest::keyClicks(&edit, "7:75");  // the 5 is refused: no minute past 59
  edit.interpretText();
  EXPECT_EQ(edit.value(), 7 * 60 + 7);

  edit.setValue(1500);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.value(), 1560);
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.value(), 1559);
}

}  // namespace
}  // namespace tarnivo
