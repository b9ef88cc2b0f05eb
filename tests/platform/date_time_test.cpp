/*
 * Pins down date and time values held as a double: whole days from 1899-12-30, with the time of
 * day as the fraction. Below zero the fraction still counts forward, so plain addition or
 * subtraction goes wrong there, and several tests cover that case. Results are mostly read through
 * FormatDateTime, so a formatting change can fail tests of other routines. Where a known current
 * time or zone is needed, a replacement is installed before the calls that read it.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/sysutils.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(DateTimeEncode, KnownDayNumbers) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},  {1900, 1, 1, 2},    {1970, 1, 1, 25569},     {2000, 2, 29, 36585},
      {2024, 1, 15, 45306}, {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    // Folding the parts into one number, 2024-01-15 into 20240115, compares all three at once and
    // shows the decoded date on failure.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
  }
}

TEST(DateTimeEncode, InvalidDatesAndTimes) {
  struct Case {
    int y, m, d;
  } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1}};
  for (const auto& c : bad) {
    TDateTime dt = 0;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, dt)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  TDateTime dt = 0;
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, dt));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, dt));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, dt));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, dt));
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

// The dates a value from outside may hold: those of the years EncodeDate takes, each of which the
// routines read and write; beyond them, and what is not a number, is no date.
TEST(DateTimeRange, TheYearsOneToNineThousandNineHundredNinetyNine) {
  const struct {
    TDateTime dt;
    bool bInRange;
    const char* sText;
  } cases[] = {
      {-693593.999, true, "0001-01-01 23:58:33"},
      {-693593, true, "0001-01-01 00:00:00"},
      {0, true, "1899-12-30 00:00:00"},
      {2958465.9999, true, "9999-12-31 23:59:51"},
      {-693594, false, nullptr},
      {2958466, false, nullptr},
      {1e308, false, nullptr},
      {-1e308, false, nullptr},
      {std::numeric_limits<double>::infinity(), false, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), false, nullptr},
  };
  // The first row is below -693593 yet in range: its day is still -693593, and .999 of a day is
  // 86313.6 seconds, shown as 23:58:33. A plain comparison with the first day would refuse it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(IsDateTimeInRange(c.dt), c.bInRange);
    if (c.sText) {
      EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", c.dt), c.sText);
    }
  }
}

TEST(DateTimeDecode, TimeOfDayToTheMillisecond) {
  struct Case {
    int h, n, s, z;
  } cases[] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {12, 30, 15, 500}, {23, 59, 59, 999}, {8, 20, 0, 1}};
  for (const auto& c : cases) {
    int h, n, s, z;
    DecodeTime(EncodeDate(2024, 3, 1) + EncodeTime(c.h, c.n, c.s, c.z), h, n, s, z);
    EXPECT_EQ((((h * 60 + n) * 60) + s) * 1000 + z, (((c.h * 60 + c.n) * 60) + c.s) * 1000 + c.z) << c.h << ":" << c.n;
  }
  // Sums of minutes that are not exact in binary still decode to whole minutes.
  TDateTime t = EncodeDate(2024, 3, 1);
  // Seven steps of ten minutes make 70 minutes. Cutting off a sum that falls a hair short would
  // show 01:09:59.999, so decoding has to round to the millisecond.
  for (int i = 0; i < 7; ++i) t += 10.0 / 1440.0;
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", t), "01:10:00.000");
  // 23:59:59.9996 rounds into the next day.
  int y, m, d;
  // The time is 0.4 ms short of midnight, so the date alone also has to be taken after rounding;
  // otherwise d would be 1.
  DecodeDate(EncodeDate(2024, 3, 1) + (kMSecsPerDay - 0.4) / kMSecsPerDay, y, m, d);
  EXPECT_EQ(d, 2);
}

TEST(DateTimeDecode, NegativeValuesCountDaysBackWithAPositiveTime) {
  // -1.25 is 1899-12-29 06:00.
  int y, m, d, h, n, s, z;
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // A time of day that rounds to 24:00 carries into the next day on both sides of day 0.
  struct Case {
    TDateTime value;
    const char* text;
  } cases[] = {
      {-1.9999999999, "1899-12-30 00:00:00.000"},
      {-0.9999999999, "1899-12-31 00:00:00.000"},
      {-0.25, "1899-12-30 06:00:00.000"},
      {1.9999999999, "1900-01-01 00:00:00.000"},
  };
  // In the first row day -1 with almost 24 hours carries to day 0, and in the second day 0 carries
  // to day 1. The carry adds a day even though the value is negative.
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", c.value), c.text) << c.value;
}

TEST(DateTimeDecode, ArithmeticBefore1900KeepsTheConvention) {
  const TDateTime dt = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);  // -1.25
  // Adding 90 minutes, 0.0625, straight to -1.25 gives -1.1875, which reads 04:30. The right
  // result is -1.3125, 07:30, so the step must be made on a forward-counting scale.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", IncMinute(dt, 90)), "1899-12-29 07:30:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", IncSecond(dt, -1)), "1899-12-29 05:59:59");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncHour(dt, 24)), "1899-12-30 06:00");
  // Crossing day 0 changes the sign of the fraction too: -1.25 + 2 is 0.75, or 18:00 on
  // 1899-12-30, while the expected value is 1.25.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncDay(dt, 2)), "1899-12-31 06:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncDay(EncodeDateTime(1899, 12, 31, 6, 0, 0, 0), -2)),
            "1899-12-29 06:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncWeek(EncodeDateTime(1850, 6, 15, 8, 0, 0, 0))), "1850-06-22 08:00");
  // 06:00 comes before 12:00 of the same day, though -1.25 > -1.5.
  const TDateTime noon = EncodeDateTime(1899, 12, 29, 12, 0, 0, 0);
  EXPECT_EQ(CompareDateTime(dt, noon), -1);
  EXPECT_EQ(MinutesBetween(dt, noon), 360);
  // The raw difference 2.25 - (-1.25) is 3.5 days, or 5040 minutes; the true distance is 3 days,
  // 4320 minutes.
  EXPECT_EQ(MinutesBetween(dt, EncodeDateTime(1900, 1, 1, 6, 0, 0, 0)), 3 * 1440);
}

TEST(DateTimeParts, WeekdaysRunMondayToSunday) {
  // 2024-01-15 is a Monday.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 1, 15 + i) + 0.75), i + 1);
    // DayOfWeek counts from Sunday as 1: Monday, i = 0, gives 2, and Sunday, i = 6, gives 7 % 7 +
    // 1 = 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 15 + i)), (i + 1) % 7 + 1);
  }
  EXPECT_EQ(DayOfTheWeek(0), 6);   // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfTheWeek(-1), 5);  // the Friday before
}

TEST(DateTimeParts, IncrementsAndDifferences) {
  // Shorter months must clamp the 31st: one month on is 29 February, two back is 30 November,
  // thirteen on is 28 February 2025. The time of day stays.
  const TDateTime t = EncodeDateTime(2024, 1, 31, 10, 30, 0, 0);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncMonth(t)), "2024-02-29 10:30");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(t, -2)), "2023-11-30");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncMonth(t, 13)), "2025-02-28");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncYear(EncodeDate(2024, 2, 29))), "2025-02-28");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", IncDay(t, 1)), "2024-02-01 10:30");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", IncWeek(t, -1)), "2024-01-24");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", IncMinute(t, 45)), "11:15:00");
  EXPECT_EQ(FormatDateTime("dd hh:nn", IncHour(t, 14)), "01 00:30");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", IncSecond(t, -1)), "10:29:59.000");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", IncMilliSecond(t, 1)), "10:30:00.001");

  EXPECT_EQ(MinutesBetween(t, IncMinute(t, 90)), 90);
  EXPECT_EQ(MinutesBetween(IncMinute(t, 90), t), 90);
  // Differences count completed units, so 119 minutes are 1 hour and 47 hours are 1 day.
  EXPECT_EQ(HoursBetween(t, IncMinute(t, 119)), 1);
  EXPECT_EQ(DaysBetween(t, IncHour(t, 47)), 1);
  EXPECT_EQ(SecondsBetween(t, IncSecond(t, 61)), 61);
  EXPECT_TRUE(SameDate(t, DateOf(t) + 0.99));
  EXPECT_FALSE(SameDate(t, DateOf(t) + 1));
  EXPECT_TRUE(SameDateTime(t, t + 0.0001 / kMSecsPerDay));
  EXPECT_EQ(CompareDateTime(t, IncMilliSecond(t, 1)), -1);
  EXPECT_EQ(DateOf(t), EncodeDate(2024, 1, 31));
  EXPECT_EQ(FormatDateTime("hh:nn", TimeOf(t)), "10:30");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", EndOfTheDay(t)), "23:59:59.999");
  EXPECT_EQ(YearOf(t) * 100 + MonthOf(t), 202401);
  EXPECT_EQ(DayOf(t), 31);
  EXPECT_EQ(HourOf(t) * 100 + MinuteOf(t), 1030);
  EXPECT_EQ(SecondOf(t) + MilliSecondOf(t), 0);
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_TRUE(IsLeapYear(2000));
}

TEST(DateTimeFormat, Letters) {
  // Day 5, month 3, hour 8, minute 7 and second 6 all differ, so a letter taken for another shows
  // in the text; each has one digit, so padding shows too.
  const TDateTime t = EncodeDateTime(2024, 3, 5, 8, 7, 6, 45);  // a Tuesday
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"d/m/yy", "5/3/24"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"yyyy-mm-dd", "2024-03-05"},
      {"yyyymmddhhnnsszzz", "20240305080706045"},
      {"h:n:s.z", "8:7:6.45"},
      {"hh:nn:ss", "08:07:06"},
      {"hh:mm", "08:07"},  // "mm" right after hours is minutes
      {"hh:mm:ss", "08:07:06"},
      {"dd/mm/yyyy hh:mm:ss", "05/03/2024 08:07:06"},
      {"dd/MM/yyyy HH:mm:ss ", "05/03/2024 08:07:06 "},
      {"mm hh mm", "03 08 07"},
      {"hh nn mm", "08 07 03"},  // after minutes, months again
      {"HH:NN", "08:07"},
      {"yymmddHHnnss", "240305080706"},
      {"mmdd", "0305"},
      {"ddd dddd", "mar. mardi"},
      {"mmm mmmm", "mars mars"},
      {"ddddd", "05/03/2024"},
      {"dddddd", "mardi 5 mars 2024"},
      {"t", "08:07"},
      {"tt", "08:07:06"},
      {"c", "05/03/2024 08:07:06"},
      {"'le' dd \"à\" hh'h'nn", "le 05 à 08h07"},
      {"hh:nn am/pm", "08:07 am"},
      {"h AMPM", "8 AM"},
      {"h a/p", "8 a"},
      {"zzz", "045"},
      {"yyy", "2024"},
      {"x-y", "x-24"},
      {"", "05/03/2024 08:07:06"},
  };
  // An empty format gives the same text as "c", a lone y gives two digits where yyy gives four,
  // and a letter with no meaning, such as x, is copied.
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
  // Half a day added to 00:05 gives 12:05, so noon keeps hour 12 with pm, while hour 0 in the next
  // case is shown as 12 with AM.
  const TDateTime pm = EncodeDateTime(2024, 8, 1, 0, 5, 0, 0) + 0.5;  // 12:05
  EXPECT_EQ(FormatDateTime("h:nn am/pm", pm), "12:05 pm");
  EXPECT_EQ(FormatDateTime("hh:nn AM/PM", EncodeDateTime(2024, 8, 1, 0, 5, 0, 0)), "12:05 AM");
  EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2024, 8, 1)), "août");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 8, 1)), "01/08/2024");  // no time at midnight
  EXPECT_EQ(DateToStr(t), "05/03/2024");
  EXPECT_EQ(TimeToStr(t), "08:07:06");
  EXPECT_EQ(DateTimeToStr(t), "05/03/2024 08:07:06");
}

TEST(DateTimeParse, DatesAndTimes) {
  // The year is fixed because the parser completes dates from the current one: "05/03" takes 2026,
  // and 75 becomes 2075 while 76 becomes 1976, a window from 50 years back to 49 ahead.
  ScopedNow clock(EncodeDate(2026, 6, 1));
  struct Case {
    const char* text;
    bool ok;
    const char* shown;
  } cases[] = {
      {"05/03/2024", true, "2024-03-05 00:00:00.000"},
      {"5/3/2024 8:07", true, "2024-03-05 08:07:00.000"},
      {" 05/03/24 08:07:06 ", true, "2024-03-05 08:07:06.000"},
      {"05/03/75", true, "2075-03-05 00:00:00.000"},
      {"05/03/76", true, "1976-03-05 00:00:00.000"},
      {"05/03", true, "2026-03-05 00:00:00.000"},
      {"01/02/2024 10:00:00.5", true, "2024-02-01 10:00:00.500"},
      {"12:30", true, "1899-12-30 12:30:00.000"},
      {"31/02/2024", false, ""},
      {"2024-03-05", false, ""},
      {"05/03/2024 25:00", false, ""},
      {"05/03/2024x", false, ""},
      {"", false, ""},
  };
  // Texts are read day first, so 01/02/2024 is 1 February, and a time with no date lands on day 0.
  // Rejected rows check only the return value, not what dt holds.
  for (const auto& c : cases) {
    TDateTime dt = -1;
    EXPECT_EQ(TryStrToDateTime(c.text, dt), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt), c.shown) << c.text;
    }
  }
  TDateTime dt = 0;
  EXPECT_TRUE(TryStrToDate("29/02/2024", dt));
  EXPECT_FALSE(TryStrToDate("29/02/2024 10:00", dt));
  EXPECT_TRUE(TryStrToTime("23:59:59", dt));
  EXPECT_FALSE(TryStrToTime("24:00", dt));
  EXPECT_THROW(StrToDate("x"), EConvertError);
  EXPECT_THROW(StrToTime("x"), EConvertError);
  EXPECT_THROW(StrToDateTime("x"), EConvertError);
  EXPECT_EQ(StrToDate(DateToStr(EncodeDate(2024, 12, 24))), EncodeDate(2024, 12, 24));
}

TEST(DateTimeClock, ReplaceableNow) {
  const TDateTime fixed = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  {
    ScopedNow clock(fixed);
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2024, 5, 6));
    EXPECT_EQ(FormatDateTime("hh:nn:ss", Time()), "07:08:09");
    {
      TDateTime ticking = fixed;
      // The provider adds a second before each return, so the expected 1 and 2 also show that
      // Now() asks it once per call. ticking is captured by reference and must outlive inner,
      // hence its place above.
      ScopedNow inner([&ticking] { return ticking += 1.0 / kSecsPerDay; });
      EXPECT_EQ(SecondsBetween(Now(), fixed), 1);
      EXPECT_EQ(SecondsBetween(Now(), fixed), 2);
    }
    EXPECT_EQ(Now(), fixed);  // the outer clock is back
  }
  // The system clock again.
  const TDateTime sys = Now();
  EXPECT_GT(sys, EncodeDate(2020, 1, 1));
  // Now() is local time and time() is UTC, so they may differ by the zone's offset, which stays
  // under a day.
  EXPECT_LT(std::abs(sys - (static_cast<double>(std::time(nullptr)) / kSecsPerDay + kUnixDateDelta)), 1.0);
  // The returned provider has to be put back by hand, or later tests would go on reading 1.5.
  NowProvider previous = SetNowProvider([] { return 1.5; });
  EXPECT_EQ(Now(), 1.5);
  SetNowProvider(previous);
}

TEST(DateTimeClock, FakeClockTiesSleepsTicksAndNow) {
  const TDateTime start = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  const std::uint64_t realTicks = GetTickCount64();
  {
    ScopedFakeClock clock(start);
    const std::uint32_t t0 = GetTickCount();
    // A 90-second wait in 100 ms steps, as a polling loop does, runs at once.
    int passes = 0;
    // The loop ends only because Sleep moves the fake Now(): 90000 / 100 gives 900 passes.
    while (MilliSecondsBetween(Now(), start) < 90000) {
      Sleep(100);
      ++passes;
    }
    EXPECT_EQ(passes, 900);
    EXPECT_EQ(clock.SleptMilliseconds(), 90000);
    EXPECT_EQ(GetTickCount() - t0, 90000u);
    clock.Advance(500);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now()), "07:09:39.500");
  }
  // The real ones again: ticks go forward, a sleep waits.
  const std::uint64_t before = GetTickCount64();
  EXPECT_GE(before, realTicks);
  Sleep(20);
  EXPECT_GE(GetTickCount64() - before, 20u);
  EXPECT_NE(Now(), EncodeDateTime(2024, 5, 6, 7, 9, 39, 500));
}

TEST(DateTimeUtc, UnixTimeBefore1970And1900) {
  struct Case {
    TDateTime value;
    std::int64_t seconds;
  } cases[] = {
      {EncodeDate(1970, 1, 2), 86400},
      {EncodeDateTime(2023, 11, 14, 22, 13, 20, 0), 1700000000},
      {EncodeDateTime(1969, 12, 31, 20, 34, 15, 0), -12345},
      {EncodeDate(1899, 12, 30), -2209161600},
      {EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -2209226400},  // -1.25
      {EncodeDateTime(1850, 6, 15, 8, 0, 0, 0), -3772540800},
  };
  // For -1.25 the elapsed days from 1970 are -25569.75, since 06:00 counts forward from day -1,
  // which gives -2209226400 seconds. Using -1.25 as it stands would give -2209269600.
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeToUnix(c.value), c.seconds) << c.value;
    EXPECT_EQ(UnixToDateTime(c.seconds), c.value) << c.seconds;
  }
  // Halves of a second go to the even neighbour, counted forward from the day before 1900 too.
  EXPECT_EQ(DateTimeToUnix(kUnixDateDelta + 1.0 / 256), 338);  // 337.5 s
  // 1899-12-29 begins at -2209248000, and 1/256 of a day after it is again 337.5 s, which goes to
  // 338.
  EXPECT_EQ(DateTimeToUnix(-1 - 1.0 / 256), -2209248000 + 338);
}

TEST(DateTimeUtc, ZoneRulesAndTheirSwitches) {
  test::ScopedTimeZone paris(test::kParisTimeZone);
  struct Case {
    TDateTime local;
    const char* utc;
  } cases[] = {
      {EncodeDateTime(2024, 1, 15, 12, 0, 0, 250), "2024-01-15 11:00:00.250"},  // winter +1
      {EncodeDateTime(2024, 7, 15, 12, 0, 0, 0), "2024-07-15 10:00:00.000"},    // summer +2
      {EncodeDateTime(2024, 3, 31, 1, 59, 0, 0), "2024-03-31 00:59:00.000"},    // before the change
      {EncodeDateTime(2024, 3, 31, 2, 30, 0, 0), "2024-03-31 01:30:00.000"},    // skipped: read as winter
      {EncodeDateTime(2024, 3, 31, 3, 0, 0, 0), "2024-03-31 01:00:00.000"},     // after it
      {EncodeDateTime(2024, 10, 27, 1, 59, 0, 0), "2024-10-26 23:59:00.000"},
      {EncodeDateTime(2024, 10, 27, 2, 30, 0, 0), "2024-10-27 00:30:00.000"},  // repeated: the first
      {EncodeDateTime(2024, 10, 27, 3, 0, 0, 0), "2024-10-27 02:00:00.000"},
      {EncodeDateTime(2024, 10, 27, 2, 30, 0, 0), "2024-10-27 00:30:00.000"},  // whatever came before
      {EncodeDateTime(1850, 1, 15, 8, 0, 0, 0), "1850-01-15 07:00:00.000"},
  };
  for (const auto& c : cases) {
    // The 02:30 row of 27 October appears twice, once after a summer time and once after a winter
    // one, to show that the answer doesn't depend on the previous conversion.
    const TDateTime utc = LocalToUtc(c.local);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", utc), c.utc);
    // Back to local time, but for the skipped hour, which reads as the hour after.
    const double back = c.local == EncodeDateTime(2024, 3, 31, 2, 30, 0, 0) ? IncHour(c.local, 1) : c.local;
    EXPECT_TRUE(SameDateTime(UtcToLocal(utc), back)) << c.utc;
  }
  // Before 1899-12-30 the time of day still counts forward: -1.25 is 1899-12-29 06:00.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", UtcToLocal(-1.25)), "1899-12-29 07:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", LocalToUtc(-1.25)), "1899-12-29 05:00");
  // The replaced Now() is taken as local time, so NowUtc() subtracts the summer offset of two
  // hours.
  ScopedNow clock(EncodeDateTime(2024, 7, 15, 12, 0, 0, 0));
  EXPECT_EQ(FormatDateTime("hh:nn", NowUtc()), "10:00");
}

}  // namespace
}  // namespace tarnivo
