#include "Commun/u_conv.h"

#include <gtest/gtest.h>

#include "Commun/u_utc.h"
#include "Commun/u_zyl_conv.h"
#include "test_support.h"

namespace tarnivo {
namespace {

TEST(Hour, SetHourLimits) {
  THour h;
  SetHour(h, 30, 0);
  EXPECT_TRUE(h.bInit);
  EXPECT_EQ(HourToStr(h, ":"), "30:00");
  SetHour(h, 65535, 59);  // the largest hour the 16 bits keep
  EXPECT_EQ(HourToStr(h, ":"), "65535:59");
  // Beyond it the hour would wrap (65545 reading as 9): refused as out of range.
  for (auto [iHour, iMinute] : {std::pair{8, 60}, {-1, 0}, {8, -1}, {65536, 0}, {65545, 30}, {1 << 20, 0}}) {
    SetHour(h, 7, 7);
    try {
      SetHour(h, iHour, iMinute);
      ADD_FAILURE() << iHour << ":" << iMinute;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Format horaire hors limite");
    }
    EXPECT_FALSE(h.bInit);
    EXPECT_EQ(h.iHour, 0);
  }
}

TEST(Hour, HourToStrPadsBelowTenAndIsEmptyWhenNotSet) {
  THour h;
  EXPECT_EQ(HourToStr(h, ":"), "");
  EXPECT_EQ(HourToStr(h, "h"), "");
  SetHour(h, 9, 5);
  EXPECT_EQ(HourToStr(h, ":"), "09:05");
  EXPECT_EQ(HourToStr(h, "h"), "09h05");
  SetHour(h, 125, 0);
  EXPECT_EQ(HourToStr(h, ":"), "125:00");
}

TEST(Hour, StrToHourCases) {
  struct {
    const char* sText;
    const char* sSep;
    const char* sExpected;  // HourToStr with ":"
  } const kCases[] = {
      {"8:30", ":", "08:30"}, {"1:5", ":", "01:05"},   {"45", ":", "00:45"},
      {"", ":", ""},          {"12h30", "h", "12:30"}, {"24:00", ":", "24:00"},
  };
  for (const auto& c : kCases) {
    THour h;
    StrToHour(c.sText, c.sSep, h);
    EXPECT_EQ(HourToStr(h, ":"), c.sExpected) << c.sText;
  }
}

TEST(Hour, StrToHourErrors) {
  THour h;
  EXPECT_THROW(StrToHour("90", ":", h), Exception);
  EXPECT_FALSE(h.bInit);
  EXPECT_THROW(StrToHour("8:3a", ":", h), EConvertError);
  EXPECT_THROW(StrToHour("x:30", ":", h), EConvertError);
  EXPECT_THROW(StrToHour("8:75", ":", h), Exception);
  SetHour(h, 7, 7);
  EXPECT_THROW(StrToHour("65545:30", ":", h), Exception);
  EXPECT_FALSE(h.bInit);
  EXPECT_EQ(h.iHour, 0);
  EXPECT_THROW(MinutesToHour(65536 * 60, h), Exception);
  // The minutes are the last (length - position) characters: a longer separator leaves its
  // tail in them.
  EXPECT_THROW(StrToHour("8::30", "::", h), EConvertError);
  try {
    StrToHour("90", ":", h);
  } catch (const EConvertError&) {
    ADD_FAILURE() << "90 minutes is a range error, not a conversion error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Format horaire hors limite");
  }
}

TEST(Hour, MinutesToHour) {
  THour h;
  MinutesToHour(1440, h);
  EXPECT_EQ(HourToStr(h, ":"), "24:00");
  MinutesToHour(90, h);
  EXPECT_EQ(HourToStr(h, ":"), "01:30");
  try {
    MinutesToHour(-1, h);
    ADD_FAILURE();
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Le nombre de minutes doit être positif");
  }
}

TEST(UnixTime, EpochAndRoundTrips) {
  EXPECT_EQ(DateTimeToUnixTime(EncodeDate(1970, 1, 1)), 0);
  EXPECT_DOUBLE_EQ(UnixTimeToDateTime(86400), EncodeDate(1970, 1, 2));
  for (std::int32_t t : {0, 1, 59, 86399, 1700000000, -86400, 2147483647}) {
    EXPECT_EQ(DateTimeToUnixTime(UnixTimeToDateTime(t)), t) << t;
  }
}

TEST(UnixTime, HalfSecondsGoToTheEvenNeighbour) {
  // 1/256 day is exactly 337.5 s and 3/256 day exactly 1012.5 s.
  EXPECT_EQ(DateTimeToUnixTime(25569.0 + 1.0 / 256), 338);
  EXPECT_EQ(DateTimeToUnixTime(25569.0 + 3.0 / 256), 1012);
  EXPECT_EQ(DateTimeToUnixTime(25569.0 - 1.0 / 256), -338);
}

// Before 1900 the whole part is the day and the fraction the time counted forward, as the date
// encoding has it: 1850-06-15 08:00 UTC is Unix time -3772540800.
TEST(UnixTime, DatesBefore1900FollowTheDateConvention) {
  const TDateTime dt = EncodeDateTime(1850, 6, 15, 8, 0, 0, 0);
  EXPECT_EQ(DateTimeToUnixTime(dt), -3772540800);
  EXPECT_EQ(DateTimeToUnixTime(-1.25), -2209226400);  // 1899-12-29 06:00
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", UtcToLocalTime(dt)), "1850-06-15 10:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", LocalTimeToUtc(EncodeDateTime(1850, 1, 15, 8, 0, 0, 0))),
            "1850-01-15 07:00");
}

struct TSundays {
  int iYear;
  int iMarchDay;
  int iOctoberDay;
};
constexpr TSundays kSundays[] = {
    {2019, 31, 27}, {2021, 28, 31}, {2022, 27, 30}, {2023, 26, 29}, {2024, 31, 27}, {2025, 30, 26},
};

TEST(SummerTime, LastSundaysOverSeveralYears) {
  for (const auto& s : kSundays) {
    const TDateTime dtMid = EncodeDateTime(s.iYear, 7, 14, 13, 45, 0, 0);
    EXPECT_DOUBLE_EQ(LastSundayOfMarch(dtMid), EncodeDate(s.iYear, 3, s.iMarchDay)) << s.iYear;
    EXPECT_DOUBLE_EQ(LastSundayOfOctober(dtMid), EncodeDate(s.iYear, 10, s.iOctoberDay)) << s.iYear;
  }
}

// The fleet server's rule switches at 01:00 UTC: at 02:00 local time in March, 03:00 in October.
TEST(SummerTime, SwitchesAtOneOClockUtcOfTheSundays) {
  for (const auto& s : kSundays) {
    SCOPED_TRACE(s.iYear);
    const TDateTime dtMarch = EncodeDate(s.iYear, 3, s.iMarchDay);
    const TDateTime dtOctober = EncodeDate(s.iYear, 10, s.iOctoberDay);
    struct Case {
      TDateTime dtUtc;
      int iMinutes;  // added to give local time
      bool bReadsBack = true;
    } cases[] = {
        {EncodeDate(s.iYear, 1, 1), 60},    {dtMarch - 1.0 / 1440, 60},       // 23:59 on the Saturday
        {IncMinute(dtMarch, 30), 60},                                         // 00:30: still winter
        {IncMinute(dtMarch, 59), 60},       {IncHour(dtMarch, 1), 120},       // 01:00 UTC, 02:00 winter becomes 03:00
        {EncodeDate(s.iYear, 7, 14), 120},  {IncMinute(dtOctober, 59), 120},  // 02:59 summer time
        {IncHour(dtOctober, 1), 60, false},                                   // 03:00 summer time becomes 02:00 again
        {EncodeDate(s.iYear, 12, 31), 60},
    };
    for (const auto& c : cases) {
      const std::string sUtc = FormatDateTime("yyyy-mm-dd hh:nn", c.dtUtc);
      EXPECT_EQ(MinutesBetween(UtcToLocalTime(c.dtUtc), c.dtUtc), c.iMinutes) << sUtc;
      // The second run of the repeated hour reads back as the first.
      EXPECT_EQ(MinutesBetween(LocalTimeToUtc(UtcToLocalTime(c.dtUtc)), c.dtUtc), c.bReadsBack ? 0 : 60) << sUtc;
    }
  }
}

TEST(SummerTime, LocalTimesAroundTheSwitches) {
  struct Case {
    TDateTime dtLocal;
    const char* sUtc;
  } cases[] = {
      {EncodeDateTime(2024, 3, 31, 0, 30, 0, 0), "2024-03-30 23:30"},
      {EncodeDateTime(2024, 3, 31, 1, 59, 0, 0), "2024-03-31 00:59"},
      {EncodeDateTime(2024, 3, 31, 2, 0, 0, 0), "2024-03-31 01:00"},  // skipped hour: read as winter
      {EncodeDateTime(2024, 3, 31, 2, 30, 0, 0), "2024-03-31 01:30"},
      {EncodeDateTime(2024, 3, 31, 3, 0, 0, 0), "2024-03-31 01:00"},
      {EncodeDateTime(2024, 10, 27, 1, 59, 0, 0), "2024-10-26 23:59"},
      {EncodeDateTime(2024, 10, 27, 2, 0, 0, 0), "2024-10-27 00:00"},  // repeated hour: the first
      {EncodeDateTime(2024, 10, 27, 2, 59, 0, 0), "2024-10-27 00:59"},
      {EncodeDateTime(2024, 10, 27, 3, 0, 0, 0), "2024-10-27 02:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", LocalTimeToUtc(c.dtLocal)), c.sUtc) << c.sUtc;
}

// One rule for a switch: the fixed rule and the platform's conversion under the Paris zone
// agree on every minute of the two nights, both ways.
TEST(SummerTime, AgreesWithThePlatformUnderTheParisZone) {
  test::ScopedTimeZone paris(test::kParisTimeZone);
  for (const TDateTime dtNight : {EncodeDate(2024, 3, 30), EncodeDate(2024, 10, 26), EncodeDate(2025, 3, 29)}) {
    for (int iMinute = 20 * 60; iMinute < 30 * 60; iMinute += 1) {
      const TDateTime dt = IncMinute(dtNight, iMinute);
      ASSERT_TRUE(SameDateTime(UtcToLocalTime(dt), UtcToLocal(dt))) << FormatDateTime("yyyy-mm-dd hh:nn", dt);
      ASSERT_TRUE(SameDateTime(LocalTimeToUtc(dt), LocalToUtc(dt))) << FormatDateTime("yyyy-mm-dd hh:nn", dt);
    }
  }
}

}  // namespace
}  // namespace tarnivo
