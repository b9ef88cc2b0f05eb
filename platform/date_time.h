#pragma once
// TDateTime: days since 1899-12-30 00:00 local time as a double; the fraction is the time of day.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarnivo {

using TDateTime = double;

inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinsPerDay = 1440.0;
inline constexpr double kSecsPerDay = 86400.0;
inline constexpr double kMSecsPerDay = 86400000.0;
// 1970-01-01 00:00 as a TDateTime.
inline constexpr TDateTime kUnixDateDelta = 25569.0;

// The moments of the years EncodeDate takes, 0001-01-01 to 9999-12-31 (the days before 1899-12-30
// count back, their fraction forward). A value from outside (a file, an answer) beyond them, or
// not a number, is no date: the routines' day counts would overflow on it.
constexpr bool IsDateTimeInRange(TDateTime dt) noexcept { return dt > -693594.0 && dt < 2958466.0; }

bool IsLeapYear(int iYear);
int DaysInAMonth(int iYear, int iMonth);

// Raise EConvertError on an invalid date or time; the Try forms answer false.
TDateTime EncodeDate(int iYear, int iMonth, int iDay);
TDateTime EncodeTime(int iHour, int iMin, int iSec, int iMSec);
TDateTime EncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMin, int iSec, int iMSec);
bool TryEncodeDate(int iYear, int iMonth, int iDay, TDateTime& dt);
bool TryEncodeTime(int iHour, int iMin, int iSec, int iMSec, TDateTime& dt);
bool TryEncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMin, int iSec, int iMSec, TDateTime& dt);

void DecodeDate(TDateTime dt, int& iYear, int& iMonth, int& iDay);
void DecodeDate(TDateTime dt, std::uint16_t& iYear, std::uint16_t& iMonth, std::uint16_t& iDay);
void DecodeTime(TDateTime dt, int& iHour, int& iMin, int& iSec, int& iMSec);
void DecodeTime(TDateTime dt, std::uint16_t& iHour, std::uint16_t& iMin, std::uint16_t& iSec, std::uint16_t& iMSec);
void DecodeDateTime(TDateTime dt, int& iYear, int& iMonth, int& iDay, int& iHour, int& iMin, int& iSec, int& iMSec);

// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime dt);
// The older convention: 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);

int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
int MilliSecondOf(TDateTime dt);

TDateTime DateOf(TDateTime dt);  // midnight of the day
TDateTime TimeOf(TDateTime dt);  // the time of day only
TDateTime StartOfTheDay(TDateTime dt);
TDateTime EndOfTheDay(TDateTime dt);  // 23:59:59.999

TDateTime IncYear(TDateTime dt, int iYears = 1);
TDateTime IncMonth(TDateTime dt, int iMonths = 1);  // day clamped to the month's length
TDateTime IncWeek(TDateTime dt, int iWeeks = 1);
TDateTime IncDay(TDateTime dt, int iDays = 1);
TDateTime IncHour(TDateTime dt, std::int64_t iHours = 1);
TDateTime IncMinute(TDateTime dt, std::int64_t iMinutes = 1);
TDateTime IncSecond(TDateTime dt, std::int64_t iSeconds = 1);
TDateTime IncMilliSecond(TDateTime dt, std::int64_t iMSecs = 1);

// Whole units between two moments (absolute value, truncated).
std::int64_t DaysBetween(TDateTime a, TDateTime b);
std::int64_t HoursBetween(TDateTime a, TDateTime b);
std::int64_t MinutesBetween(TDateTime a, TDateTime b);
std::int64_t SecondsBetween(TDateTime a, TDateTime b);
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
// Equal to the millisecond.
bool SameDateTime(TDateTime a, TDateTime b);
// -1, 0, 1 at millisecond resolution.
int CompareDateTime(TDateTime a, TDateTime b);

// ---- The clock ----
// Now comes from a replaceable provider (local time). Tests install a fixed clock.
using NowProvider = std::function<TDateTime()>;
TDateTime Now();
TDateTime Date();  // Now without the time
TDateTime Time();  // the time of day of Now
// Installs a provider; an empty one restores the system clock. Answers the previous provider.
NowProvider SetNowProvider(NowProvider provider);
// Replaces the clock for a scope: a fixed moment, or a provider.
class ScopedNow {
public:
  explicit ScopedNow(TDateTime dtFixed);
  explicit ScopedNow(NowProvider provider);
  ~ScopedNow();
  ScopedNow(const ScopedNow&) = delete;
  ScopedNow& operator=(const ScopedNow&) = delete;

private:
  NowProvider previous_;
};

// Waits and elapsed time, replaceable like the clock: a test's sleep returns at once.
using SleepProvider = std::function<void(std::uint32_t iMilliseconds)>;
using TickProvider = std::function<std::uint64_t()>;
void Sleep(std::uint32_t iMilliseconds);
// Milliseconds of a monotonic clock (not the time of day); GetTickCount wraps at 2^32.
std::uint64_t GetTickCount64();
std::uint32_t GetTickCount();
SleepProvider SetSleepProvider(SleepProvider provider);  // empty: the real sleep
TickProvider SetTickProvider(TickProvider provider);     // empty: the real monotonic clock

// A test clock for a scope: Now starts at dtStart, Sleep and Advance move it (and the tick
// count) forward without waiting.
class ScopedFakeClock {
public:
  explicit ScopedFakeClock(TDateTime dtStart);
  ~ScopedFakeClock();
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  void Advance(std::int64_t iMilliseconds);
  TDateTime Current() const;
  // Sum of the sleeps asked for in the scope.
  std::int64_t SleptMilliseconds() const { return slept_; }

private:
  TDateTime start_;
  std::int64_t elapsed_ = 0;
  std::int64_t slept_ = 0;
  NowProvider previousNow_;
  SleepProvider previousSleep_;
  TickProvider previousTick_;
};

// ---- Unix time and UTC ----
// Before 1899-12-30 a TDateTime keeps its convention here too: the whole part is the day, the
// fraction the time of day counted forward (-1.25 is 1899-12-29 06:00, Unix time -2209226400).
// dt taken as UTC; to the nearest second, halves to the even neighbour.
std::int64_t DateTimeToUnix(TDateTime dt);
TDateTime UnixToDateTime(std::int64_t iSeconds);

// A zone's rule: its offset from UTC, in seconds, in force at a UTC instant (Unix seconds).
using UtcOffsetRule = std::function<std::int64_t(std::int64_t iUtcSeconds)>;
// Conversions under a rule, to the millisecond. Where the offset switches, a local time that
// does not exist (the hour skipped in spring) or exists twice (the hour repeated in autumn) is
// read with the offset in force just before the switch: in spring it lands the length of the
// switch later in local time, in autumn it is the first of the two moments.
TDateTime UtcToLocalWith(TDateTime dtUtc, const UtcOffsetRule& offsetAt);
TDateTime LocalToUtcWith(TDateTime dtLocal, const UtcOffsetRule& offsetAt);
// The same under the system's time zone rules.
TDateTime LocalToUtc(TDateTime dtLocal);
TDateTime UtcToLocal(TDateTime dtUtc);
TDateTime NowUtc();  // LocalToUtc(Now())

// ---- Text ----
// Letters (any case): d dd ddd dddd, m mm mmm mmmm (minutes right after h/hh), yy yyyy, h hh,
// n nn, s ss, z zzz, am/pm, a/p, ampm, c, t, tt, ddddd, dddddd, "/" and ":", '...' "..." literals.
// Day and month names are French.
std::string FormatDateTime(std::string_view sFormat, TDateTime dt);
// "dd/mm/yyyy", "hh:nn:ss", and both (the time left out at midnight).
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
// Reads "d/m/yy[yy]" with an optional "h:n[:s[.z]]" after a blank; a 2-digit year is the one
// from 50 years before the current year to 49 after it.
// StrToDate/StrToDateTime/StrToTime raise EConvertError.
bool TryStrToDate(std::string_view s, TDateTime& dt);
bool TryStrToTime(std::string_view s, TDateTime& dt);
bool TryStrToDateTime(std::string_view s, TDateTime& dt);
TDateTime StrToDate(std::string_view s);
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);

}  // namespace tarnivo
