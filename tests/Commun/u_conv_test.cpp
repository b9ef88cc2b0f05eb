#include "Commun/u_conv.h"

#include <gtest/gtest.h>

#include "Commun/u_utc.h"
#include "Commun/u_zyl_conv.h"

namespace tarnivo {
namespace {

TEST(Hour, SetHourLimits) {
  THour h;
  SetHour(h, 30, 0);
  EXPECT_TRUE(h.bInit);
  EXPECT_EQ(HourToStr(h, ":"), "30:00");
  for (auto [iHour, iMinute] : {std::pair{8, 60}, {-1, 0}, {8, -1}}) {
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
      {"8:30", ":", "08:30"}, {"1:5", ":", "01:05"}, {"45", ":", "00:45"}, {"", ":", ""},
      {"12h30", "h", "12:30"}, {"24:00", ":", "24:00"},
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

TEST(SummerTime, SwitchesAtMidnightOfTheSundays) {
  const double kMinute = 1.0 / 1440;
  for (const auto& s : kSundays) {
    const TDateTime dtMarch = EncodeDate(s.iYear, 3, s.iMarchDay);
    const TDateTime dtOctober = EncodeDate(s.iYear, 10, s.iOctoberDay);
    const TDateTime dtBeforeMarch = dtMarch - kMinute;  // 23:59 on the Saturday
    const TDateTime dtBeforeOctober = dtOctober - kMinute;
    EXPECT_NEAR(UtcToLocalTime(dtBeforeMarch) - dtBeforeMarch, 60 * kMinute, 1e-9) << s.iYear;
    EXPECT_NEAR(UtcToLocalTime(dtMarch) - dtMarch, 120 * kMinute, 1e-9) << s.iYear;
    EXPECT_NEAR(UtcToLocalTime(dtBeforeOctober) - dtBeforeOctober, 120 * kMinute, 1e-9) << s.iYear;
    EXPECT_NEAR(UtcToLocalTime(dtOctober) - dtOctober, 60 * kMinute, 1e-9) << s.iYear;
    EXPECT_NEAR(UtcToLocalTime(EncodeDate(s.iYear, 1, 1)) - EncodeDate(s.iYear, 1, 1), 60 * kMinute, 1e-9);
    EXPECT_NEAR(UtcToLocalTime(EncodeDate(s.iYear, 12, 31)) - EncodeDate(s.iYear, 12, 31), 60 * kMinute, 1e-9);
    // The local value is compared itself: 01:00 local on the March Sunday is already summer.
    const TDateTime dtLocal = dtMarch + 60 * kMinute;
    EXPECT_NEAR(dtLocal - LocalTimeToUtc(dtLocal), 120 * kMinute, 1e-9) << s.iYear;
    EXPECT_NEAR(dtBeforeMarch - LocalTimeToUtc(dtBeforeMarch), 60 * kMinute, 1e-9) << s.iYear;
  }
}

}  // namespace
}  // namespace tarnivo
