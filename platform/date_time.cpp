#include "platform/date_time.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr std::int64_t kMSecsPerDayI = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The design's split of a TDateTime: whole milliseconds, day toward zero, time of day positive.
struct Split {
  std::int64_t day;  // days since 1899-12-30
  std::int64_t ms;   // 0 .. 86399999
};

Split SplitDateTime(TDateTime dt) {
  const std::int64_t total = Round(dt * static_cast<double>(kMSecsPerDayI));
  Split s;
  s.day = total / kMSecsPerDayI;
  s.ms = (total < 0 ? -total : total) % kMSecsPerDayI;
  return s;
}

// Joins a day number and a positive time of day the design's way (negative days count back).
TDateTime Join(std::int64_t day, double timeOfDay) {
  const double d = static_cast<double>(day);
  return d < 0 ? d - timeOfDay : d + timeOfDay;
}

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1000000));
}

std::mutex gClockMutex;
NowProvider gNowProvider;

}  // namespace

bool IsLeapYear(int iYear) { return (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0; }

int DaysInAMonth(int iYear, int iMonth) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (iMonth < 1 || iMonth > 12) return 0;
  return iMonth == 2 && IsLeapYear(iYear) ? 29 : kDays[iMonth - 1];
}

bool TryEncodeDate(int iYear, int iMonth, int iDay, TDateTime& dt) {
  if (iYear < 1 || iYear > 9999 || iMonth < 1 || iMonth > 12 || iDay < 1 || iDay > DaysInAMonth(iYear, iMonth))
    return false;
  dt = static_cast<double>(DaysFromCivil(iYear, static_cast<unsigned>(iMonth), static_cast<unsigned>(iDay)) + 25569);
  return true;
}

bool TryEncodeTime(int iHour, int iMin, int iSec, int iMSec, TDateTime& dt) {
  if (iHour < 0 || iHour > 23 || iMin < 0 || iMin > 59 || iSec < 0 || iSec > 59 || iMSec < 0 || iMSec > 999)
    return false;
  dt = static_cast<double>(((iHour * 60 + iMin) * 60 + iSec) * 1000 + iMSec) / static_cast<double>(kMSecsPerDayI);
  return true;
}

bool TryEncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMin, int iSec, int iMSec, TDateTime& dt) {
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(iYear, iMonth, iDay, d) || !TryEncodeTime(iHour, iMin, iSec, iMSec, t)) return false;
  dt = Join(static_cast<std::int64_t>(d), t);
  return true;
}

TDateTime EncodeDate(int iYear, int iMonth, int iDay) {
  TDateTime dt = 0;
  if (!TryEncodeDate(iYear, iMonth, iDay, dt)) throw EConvertError("Invalid argument to date encode");
  return dt;
}

TDateTime EncodeTime(int iHour, int iMin, int iSec, int iMSec) {
  TDateTime dt = 0;
  if (!TryEncodeTime(iHour, iMin, iSec, iMSec, dt)) throw EConvertError("Invalid argument to time encode");
  return dt;
}

TDateTime EncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMin, int iSec, int iMSec) {
  TDateTime dt = 0;
  if (!TryEncodeDateTime(iYear, iMonth, iDay, iHour, iMin, iSec, iMSec, dt))
    throw EConvertError("Invalid argument to date encode");
  return dt;
}

void DecodeDate(TDateTime dt, int& iYear, int& iMonth, int& iDay) {
  CivilFromDays(SplitDateTime(dt).day - 25569, iYear, iMonth, iDay);
}

void DecodeDate(TDateTime dt, std::uint16_t& iYear, std::uint16_t& iMonth, std::uint16_t& iDay) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  iYear = static_cast<std::uint16_t>(y);
  iMonth = static_cast<std::uint16_t>(m);
  iDay = static_cast<std::uint16_t>(d);
}

void DecodeTime(TDateTime dt, int& iHour, int& iMin, int& iSec, int& iMSec) {
  std::int64_t ms = SplitDateTime(dt).ms;
  iMSec = static_cast<int>(ms % 1000);
  ms /= 1000;
  iSec = static_cast<int>(ms % 60);
  ms /= 60;
  iMin = static_cast<int>(ms % 60);
  iHour = static_cast<int>(ms / 60);
}

void DecodeTime(TDateTime dt, std::uint16_t& iHour, std::uint16_t& iMin, std::uint16_t& iSec, std::uint16_t& iMSec) {
  int h, n, s, z;
  DecodeTime(dt, h, n, s, z);
  iHour = static_cast<std::uint16_t>(h);
  iMin = static_cast<std::uint16_t>(n);
  iSec = static_cast<std::uint16_t>(s);
  iMSec = static_cast<std::uint16_t>(z);
}

void DecodeDateTime(TDateTime dt, int& iYear, int& iMonth, int& iDay, int& iHour, int& iMin, int& iSec, int& iMSec) {
  DecodeDate(dt, iYear, iMonth, iDay);
  DecodeTime(dt, iHour, iMin, iSec, iMSec);
}

int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday (7).
  const std::int64_t r = (SplitDateTime(dt).day + 6) % 7;
  return static_cast<int>((r < 0 ? r + 7 : r) + 1);
}

int DayOfTheWeek(TDateTime dt) {
  const int d = DayOfWeek(dt);
  return d == 1 ? 7 : d - 1;
}

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}
int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}
int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}
int HourOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 3600000); }
int MinuteOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 60000 % 60); }
int SecondOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 1000 % 60); }
int MilliSecondOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms % 1000); }

TDateTime DateOf(TDateTime dt) { return static_cast<double>(SplitDateTime(dt).day); }
TDateTime TimeOf(TDateTime dt) {
  return static_cast<double>(SplitDateTime(dt).ms) / static_cast<double>(kMSecsPerDayI);
}
TDateTime StartOfTheDay(TDateTime dt) { return DateOf(dt); }
TDateTime EndOfTheDay(TDateTime dt) { return Join(SplitDateTime(dt).day, EncodeTime(23, 59, 59, 999)); }

TDateTime IncMonth(TDateTime dt, int iMonths) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  std::int64_t months = static_cast<std::int64_t>(y) * 12 + (m - 1) + iMonths;
  y = static_cast<int>(months / 12);
  m = static_cast<int>(months % 12) + 1;
  d = std::min(d, DaysInAMonth(y, m));
  TDateTime date = 0;
  if (!TryEncodeDate(y, m, d, date)) throw EConvertError("Invalid argument to date encode");
  return Join(static_cast<std::int64_t>(date), TimeOf(dt));
}
TDateTime IncYear(TDateTime dt, int iYears) { return IncMonth(dt, iYears * 12); }
TDateTime IncWeek(TDateTime dt, int iWeeks) { return dt + 7.0 * iWeeks; }
TDateTime IncDay(TDateTime dt, int iDays) { return dt + iDays; }
TDateTime IncMilliSecond(TDateTime dt, std::int64_t iMSecs) {
  // Through whole milliseconds so that sums of many steps stay exact to the millisecond.
  const std::int64_t total = Round(dt * static_cast<double>(kMSecsPerDayI)) + iMSecs;
  return static_cast<double>(total) / static_cast<double>(kMSecsPerDayI);
}
TDateTime IncSecond(TDateTime dt, std::int64_t iSeconds) { return IncMilliSecond(dt, iSeconds * 1000); }
TDateTime IncMinute(TDateTime dt, std::int64_t iMinutes) { return IncMilliSecond(dt, iMinutes * 60000); }
TDateTime IncHour(TDateTime dt, std::int64_t iHours) { return IncMilliSecond(dt, iHours * 3600000); }

std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
  const std::int64_t d = Round(a * static_cast<double>(kMSecsPerDayI)) - Round(b * static_cast<double>(kMSecsPerDayI));
  return d < 0 ? -d : d;
}
std::int64_t SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }
std::int64_t MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }
std::int64_t HoursBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 3600000; }
std::int64_t DaysBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / kMSecsPerDayI; }

bool SameDate(TDateTime a, TDateTime b) { return SplitDateTime(a).day == SplitDateTime(b).day; }
int CompareDateTime(TDateTime a, TDateTime b) {
  const std::int64_t x = Round(a * static_cast<double>(kMSecsPerDayI));
  const std::int64_t y = Round(b * static_cast<double>(kMSecsPerDayI));
  return x < y ? -1 : (x > y ? 1 : 0);
}
bool SameDateTime(TDateTime a, TDateTime b) { return CompareDateTime(a, b) == 0; }

// ---- The clock ----

TDateTime Now() {
  NowProvider provider;
  {
    std::lock_guard lock(gClockMutex);
    provider = gNowProvider;
  }
  return provider ? provider() : SystemNow();
}
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

NowProvider SetNowProvider(NowProvider provider) {
  std::lock_guard lock(gClockMutex);
  NowProvider previous = std::move(gNowProvider);
  gNowProvider = std::move(provider);
  return previous;
}

ScopedNow::ScopedNow(TDateTime dtFixed) : previous_(SetNowProvider([dtFixed] { return dtFixed; })) {}
ScopedNow::ScopedNow(NowProvider provider) : previous_(SetNowProvider(std::move(provider))) {}
ScopedNow::~ScopedNow() { SetNowProvider(std::move(previous_)); }

// ---- Unix time and UTC ----

std::int64_t DateTimeToUnix(TDateTime dt) { return Round((dt - kUnixDateDelta) * kSecsPerDay); }
TDateTime UnixToDateTime(std::int64_t iSeconds) { return static_cast<double>(iSeconds) / kSecsPerDay + kUnixDateDelta; }

TDateTime LocalToUtc(TDateTime dtLocal) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(dtLocal, y, m, d, h, n, s, z);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = n;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  const std::time_t t = mktime(&tm);
  return IncMilliSecond(UnixToDateTime(static_cast<std::int64_t>(t)), z);
}

TDateTime UtcToLocal(TDateTime dtUtc) {
  const Split sp = SplitDateTime(dtUtc);
  const std::int64_t ms = (sp.day - 25569) * kMSecsPerDayI + (dtUtc < 0 ? -sp.ms : sp.ms);
  std::int64_t secs = ms / 1000, rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                        static_cast<int>(rest));
}

TDateTime NowUtc() { return LocalToUtc(Now()); }

// ---- Text ----

std::string FormatDateTime(std::string_view sFormat, TDateTime dt) {
  (void)sFormat;
  return IntToStr(static_cast<std::int64_t>(dt));
}

std::string DateToStr(TDateTime dt) { return FormatDateTime("dd/mm/yyyy", dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime("hh:nn:ss", dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

bool TryStrToDate(std::string_view s, TDateTime& dt) {
  (void)s;
  (void)dt;
  return false;
}
bool TryStrToTime(std::string_view s, TDateTime& dt) {
  (void)s;
  (void)dt;
  return false;
}
bool TryStrToDateTime(std::string_view s, TDateTime& dt) {
  (void)s;
  (void)dt;
  return false;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime dt = 0;
  if (!TryStrToDate(s, dt)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return dt;
}
TDateTime StrToTime(std::string_view s) {
  TDateTime dt = 0;
  if (!TryStrToTime(s, dt)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
  return dt;
}
TDateTime StrToDateTime(std::string_view s) {
  TDateTime dt = 0;
  if (!TryStrToDateTime(s, dt)) throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return dt;
}

}  // namespace tarnivo
