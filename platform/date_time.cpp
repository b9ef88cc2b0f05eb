/*
 * Converts between TDateTime values and calendar fields, Unix time, UTC and text, and supplies a
 * clock, sleep and tick count that tests can replace. Decoding and comparing start from
 * SplitDateTime, which rounds to a whole millisecond and yields a day number and a forward time of
 * day. Join is its reverse, and arithmetic that may cross 1899-12-30 goes through the linear count
 * of ToUnixMs and FromUnixMs. The three clock providers are shared by all threads behind one
 * mutex, and the scoped classes install them and put the former ones back. Formatting decodes a
 * value once and walks the format string; parsing moves an index through trimmed text that has to
 * be used up entirely.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// An integer twin of kMSecsPerDay, so that millisecond counts are divided and multiplied exactly
// in 64 bits.
constexpr std::int64_t kMSecsPerDayI = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The day of the March-based year; (153 * months + 2) / 5 gives the days before a month. For 1
  // April that is 155 / 5 = 31, the length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years always have 146097 days, and 719468 is the number of days from 0000-03-01
  // to 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it peels off the 400-year block, the year within it, then the
// month counted from March.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On the last day of a block, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Turns a day of the year back into a month: day 30 gives 152 / 153 = 0, March, and day 31 gives
  // 157 / 153 = 1, April.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted in the year before, so they get their calendar year back
  // here.
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The design's split of a TDateTime: whole milliseconds, day toward zero, time of day positive.
struct Split {
  std::int64_t day;  // days since 1899-12-30
  std::int64_t ms;   // 0 .. 86399999
};

Split SplitDateTime(TDateTime dt) {
  double whole = 0;
  // modf gives both parts the sign of dt, so -1.25 becomes -1 and -0.25; the fabs below then reads
  // 06:00 of day -1.
  const double frac = std::modf(dt, &whole);
  Split s;
  s.day = Trunc(whole);
  s.ms = Round(std::fabs(frac) * static_cast<double>(kMSecsPerDayI));
  // A time of day that rounds to 24:00 is midnight of the next day, before 1899-12-30 too.
  if (s.ms >= kMSecsPerDayI) {
    s.ms -= kMSecsPerDayI;
    ++s.day;
  }
  return s;
}

// Joins a day number and a positive time of day the design's way (negative days count back).
TDateTime Join(std::int64_t day, double timeOfDay) {
  const double d = static_cast<double>(day);
  // Day -1 at 06:00 must become -1.25. Adding would give -0.75, which reads as 18:00 of day 0.
  return d < 0 ? d - timeOfDay : d + timeOfDay;
}

// Division in C++ drops toward zero, while a moment before 1970 needs the day below: -1 ms must
// fall on day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Milliseconds since 1970-01-01 00:00, and back, the time of day counting forward from its day.
std::int64_t ToUnixMs(TDateTime dt) {
  const Split s = SplitDateTime(dt);
  // These counts rise steadily with time, which raw TDateTime values do not before 1899-12-30:
  // -1.75 is twelve hours later than -1.25.
  return (s.day - 25569) * kMSecsPerDayI + s.ms;
}

TDateTime FromUnixMs(std::int64_t iMs) {
  const std::int64_t day = FloorDiv(iMs, kMSecsPerDayI);
  // Because the day was floored, this remainder stays within 0 to 86399999, the forward time of
  // day that Join expects.
  const std::int64_t ms = iMs - day * kMSecsPerDayI;
  return Join(day + 25569, static_cast<double>(ms) / static_cast<double>(kMSecsPerDayI));
}

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  // tm_year counts from 1900 and tm_mon from 0. Nanoseconds are cut, not rounded, so the
  // milliseconds cannot reach 1000.
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1000000));
}

// The tests' loopback peers read the clock on their server threads (the WEBFLEET fake stamps its
// messages with Now()) while the test on the program's thread may install another clock.
std::mutex gClockMutex;
// An empty provider means the real clock, sleep or tick count. Go through Get and Swap for these
// three, as they hold the mutex.
NowProvider gNowProvider;
SleepProvider gSleepProvider;
TickProvider gTickProvider;

// Hands the old provider to the caller, who can restore it later by passing it back.
template <typename T>
T Swap(T& slot, T provider) {
  std::lock_guard lock(gClockMutex);
  T previous = std::move(slot);
  slot = std::move(provider);
  return previous;
}

// Returns a copy so that the provider runs with the mutex released. A provider that itself calls
// Now or Sleep would otherwise lock the mutex twice, and a swap during the call could replace the
// function being run.
template <typename T>
T Get(const T& slot) {
  std::lock_guard lock(gClockMutex);
  return slot;
}

}  // namespace

bool IsLeapYear(int iYear) { return (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0; }

int DaysInAMonth(int iYear, int iMonth) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // TryEncodeDate and IncMonth rely on 0 rather than an exception for a month that does not exist.
  if (iMonth < 1 || iMonth > 12) return 0;
  return iMonth == 2 && IsLeapYear(iYear) ? 29 : kDays[iMonth - 1];
}

bool TryEncodeDate(int iYear, int iMonth, int iDay, TDateTime& dt) {
  // Nothing is written to dt on a refusal. The month is tested before DaysInAMonth is asked for
  // its length.
  if (iYear < 1 || iYear > 9999 || iMonth < 1 || iMonth > 12 || iDay < 1 || iDay > DaysInAMonth(iYear, iMonth))
    return false;
  dt = static_cast<double>(DaysFromCivil(iYear, static_cast<unsigned>(iMonth), static_cast<unsigned>(iDay)) + 25569);
  return true;
}

bool TryEncodeTime(int iHour, int iMin, int iSec, int iMSec, TDateTime& dt) {
  if (iHour < 0 || iHour > 23 || iMin < 0 || iMin > 59 || iSec < 0 || iSec > 59 || iMSec < 0 || iMSec > 999)
    return false;
  // The sum is at most 86399999, so it fits an int and the result stays below 1; 06:00 gives
  // 21600000 / 86400000 = 0.25.
  dt = static_cast<double>(((iHour * 60 + iMin) * 60 + iSec) * 1000 + iMSec) / static_cast<double>(kMSecsPerDayI);
  return true;
}

bool TryEncodeDateTime(int iYear, int iMonth, int iDay, int iHour, int iMin, int iSec, int iMSec, TDateTime& dt) {
  // Locals keep dt unchanged when the date is good but the time is not.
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
  // Narrowing keeps the low 16 bits, so a year has to lie within 0 to 65535 to survive.
  iYear = static_cast<std::uint16_t>(y);
  iMonth = static_cast<std::uint16_t>(m);
  iDay = static_cast<std::uint16_t>(d);
}

void DecodeTime(TDateTime dt, int& iHour, int& iMin, int& iSec, int& iMSec) {
  // Units are peeled off from the smallest up: 45296789 ms leaves 789 ms, then 56 s, then 34 min,
  // then 12 h.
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
  // Both calls round in the same way, so they agree near midnight: a value 0.2 ms before it
  // decodes as the next day at 00:00, not as the old day at 00:00.
  DecodeDate(dt, iYear, iMonth, iDay);
  DecodeTime(dt, iHour, iMin, iSec, iMSec);
}

int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday (7).
  const std::int64_t r = (SplitDateTime(dt).day + 6) % 7;
  // A negative day number leaves a negative remainder: day -7 gives -1, which becomes 6 and then
  // 7, Saturday. Day 1 gives 0 and so 1, Sunday.
  return static_cast<int>((r < 0 ? r + 7 : r) + 1);
}

int DayOfTheWeek(TDateTime dt) {
  const int d = DayOfWeek(dt);
  // Moves Sunday from first to last: 1 becomes 7, and Monday's 2 becomes 1.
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
// The value is rounded to the millisecond before the hour is taken, so 09:59:59.9996 has hour 10
// and minute 0.
int HourOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 3600000); }
int MinuteOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 60000 % 60); }
int SecondOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms / 1000 % 60); }
int MilliSecondOf(TDateTime dt) { return static_cast<int>(SplitDateTime(dt).ms % 1000); }

TDateTime DateOf(TDateTime dt) { return static_cast<double>(SplitDateTime(dt).day); }
TDateTime TimeOf(TDateTime dt) {
  // The answer is positive for early dates too: -1.25 gives 0.25. Recombine it with a day through
  // Join, not with a plus sign.
  return static_cast<double>(SplitDateTime(dt).ms) / static_cast<double>(kMSecsPerDayI);
}
TDateTime StartOfTheDay(TDateTime dt) { return DateOf(dt); }
TDateTime EndOfTheDay(TDateTime dt) { return Join(SplitDateTime(dt).day, EncodeTime(23, 59, 59, 999)); }

TDateTime IncMonth(TDateTime dt, int iMonths) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Counting months from year 0 lets the year carry in both directions. For 2024-01-31 plus one
  // month this is 24289, that is year 2024, month 2, and the day is then cut to 29.
  std::int64_t months = static_cast<std::int64_t>(y) * 12 + (m - 1) + iMonths;
  y = static_cast<int>(months / 12);
  m = static_cast<int>(months % 12) + 1;
  d = std::min(d, DaysInAMonth(y, m));
  TDateTime date = 0;
  // Reached when the result leaves the years 1 to 9999; a negative month count ends up here too.
  if (!TryEncodeDate(y, m, d, date)) throw EConvertError("Invalid argument to date encode");
  return Join(static_cast<std::int64_t>(date), TimeOf(dt));
}
// The clamp of IncMonth applies, so 29 February 2024 plus one year is 28 February 2025.
TDateTime IncYear(TDateTime dt, int iYears) { return IncMonth(dt, iYears * 12); }
TDateTime IncDay(TDateTime dt, int iDays) {
  const TDateTime r = dt + iDays;
  // Whole days add plainly on either side of 1899-12-30, not across it (-0.25 is 06:00 of day 0).
  if ((dt < 0) == (r < 0)) return r;
  // 1899-12-29 06:00 is -1.25. Two days on, plain addition gives 0.75, 18:00 of 1899-12-30; the
  // linear count gives 1.25, 06:00 of 1899-12-31.
  return FromUnixMs(ToUnixMs(dt) + iDays * kMSecsPerDayI);
}
TDateTime IncWeek(TDateTime dt, int iWeeks) { return IncDay(dt, 7 * iWeeks); }
// Through whole milliseconds so that sums of many steps stay exact to the millisecond.
TDateTime IncMilliSecond(TDateTime dt, std::int64_t iMSecs) { return FromUnixMs(ToUnixMs(dt) + iMSecs); }
TDateTime IncSecond(TDateTime dt, std::int64_t iSeconds) { return IncMilliSecond(dt, iSeconds * 1000); }
TDateTime IncMinute(TDateTime dt, std::int64_t iMinutes) { return IncMilliSecond(dt, iMinutes * 60000); }
// An hour is a fixed 3600000 ms of the value's own time; no time zone switch is taken into
// account.
TDateTime IncHour(TDateTime dt, std::int64_t iHours) { return IncMilliSecond(dt, iHours * 3600000); }

std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
  // Subtracting the doubles themselves would go wrong before 1899-12-30, where the fraction counts
  // forward from a negative day.
  const std::int64_t d = ToUnixMs(a) - ToUnixMs(b);
  return d < 0 ? -d : d;
}
std::int64_t SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }
std::int64_t MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }
std::int64_t HoursBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 3600000; }
// Counts full 24-hour spans, not calendar days: 23:00 to 01:00 the next morning is 0, although
// SameDate answers false.
std::int64_t DaysBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / kMSecsPerDayI; }

bool SameDate(TDateTime a, TDateTime b) { return SplitDateTime(a).day == SplitDateTime(b).day; }
int CompareDateTime(TDateTime a, TDateTime b) {
  const std::int64_t x = ToUnixMs(a);
  const std::int64_t y = ToUnixMs(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
bool SameDateTime(TDateTime a, TDateTime b) { return CompareDateTime(a, b) == 0; }

// ---- The clock ----

TDateTime Now() {
  const NowProvider provider = Get(gNowProvider);
  return provider ? provider() : SystemNow();
}
// Date and Time each read the clock anew. Code that needs both from one moment should call Now
// once and split it, or midnight may fall between the two reads.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

NowProvider SetNowProvider(NowProvider provider) { return Swap(gNowProvider, std::move(provider)); }
SleepProvider SetSleepProvider(SleepProvider provider) { return Swap(gSleepProvider, std::move(provider)); }
TickProvider SetTickProvider(TickProvider provider) { return Swap(gTickProvider, std::move(provider)); }

void Sleep(std::uint32_t iMilliseconds) {
  const SleepProvider provider = Get(gSleepProvider);
  if (provider)
    provider(iMilliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(iMilliseconds));
}

std::uint64_t GetTickCount64() {
  const TickProvider provider = Get(gTickProvider);
  if (provider) return provider();
  // A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
  // only differences between ticks mean anything.
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Keeps the low 32 bits. An unsigned 32-bit subtraction still gives the right span across the
// wrap, as long as the span is under 2^32 ms, about 49.7 days.
std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(GetTickCount64()); }

// The installed providers capture this, so the object has to stay at its address while they are in
// place.
ScopedFakeClock::ScopedFakeClock(TDateTime dtStart) : start_(dtStart) {
  previousNow_ = SetNowProvider([this] { return Current(); });
  previousSleep_ = SetSleepProvider([this](std::uint32_t ms) {
    // Only sleeps add to slept_; a direct Advance moves the time and the ticks but leaves this sum
    // alone.
    slept_ += ms;
    Advance(ms);
  });
  // Ticks start high enough that a caller's "now - start" never sees zero by accident.
  previousTick_ = SetTickProvider([this] { return static_cast<std::uint64_t>(1000000 + elapsed_); });
}

ScopedFakeClock::~ScopedFakeClock() {
  // Puts back what the constructor found, so nested scopes have to end in the reverse order of
  // their creation.
  SetTickProvider(std::move(previousTick_));
  SetSleepProvider(std::move(previousSleep_));
  SetNowProvider(std::move(previousNow_));
}

void ScopedFakeClock::Advance(std::int64_t iMilliseconds) { elapsed_ += iMilliseconds; }
// Computed afresh from the start and a whole millisecond count, so many small advances do not pile
// up rounding errors.
TDateTime ScopedFakeClock::Current() const { return IncMilliSecond(start_, elapsed_); }

ScopedNow::ScopedNow(TDateTime dtFixed) : previous_(SetNowProvider([dtFixed] { return dtFixed; })) {}
// An empty provider here means the system clock for the length of the scope, even inside another
// fake clock.
ScopedNow::ScopedNow(NowProvider provider) : previous_(SetNowProvider(std::move(provider))) {}
ScopedNow::~ScopedNow() { SetNowProvider(std::move(previous_)); }

// ---- Unix time and UTC ----

namespace {

std::int64_t OffsetMs(const UtcOffsetRule& offsetAt, std::int64_t iUtcMs) {
  // The rule takes whole seconds, and flooring puts -1 ms into second -1, where it belongs, rather
  // than into second 0.
  return offsetAt(FloorDiv(iUtcMs, 1000)) * 1000;
}

std::int64_t SystemOffset(std::int64_t iUtcSeconds) {
  const auto t = static_cast<std::time_t>(iUtcSeconds);
  std::tm tm{};
  // A time the library cannot break down is treated as having no offset from UTC.
  if (localtime_r(&t, &tm) == nullptr) return 0;
  // Seconds east of UTC, with daylight saving time included when it is in force at that instant.
  return tm.tm_gmtoff;
}

}  // namespace

std::int64_t DateTimeToUnix(TDateTime dt) {
  double whole = 0;
  // Rounded straight to the second below. Going through SplitDateTime would round twice, first to
  // the millisecond and then to the second.
  const double frac = std::modf(dt, &whole);
  // The whole days are exact in a double; the time of day is rounded once.
  return Round((whole - kUnixDateDelta) * kSecsPerDay + static_cast<double>(Round(std::fabs(frac) * kSecsPerDay)));
}

TDateTime UnixToDateTime(std::int64_t iSeconds) { return FromUnixMs(iSeconds * 1000); }

TDateTime UtcToLocalWith(TDateTime dtUtc, const UtcOffsetRule& offsetAt) {
  const std::int64_t utc = ToUnixMs(dtUtc);
  return FromUnixMs(utc + OffsetMs(offsetAt, utc));
}

TDateTime LocalToUtcWith(TDateTime dtLocal, const UtcOffsetRule& offsetAt) {
  // The local reading counted as if it were UTC; taking away the right offset gives the true
  // instant. The rule can only be asked about UTC instants, so the offset has to be found by
  // trial.
  const std::int64_t local = ToUnixMs(dtLocal);
  // The offsets a day either side; a switch near the local time lies between them.
  const std::int64_t before = OffsetMs(offsetAt, local - kMSecsPerDayI);
  const std::int64_t after = OffsetMs(offsetAt, local + kMSecsPerDayI);
  // The earlier offset when it reads the time back (also the first of a repeated hour), the
  // later one when only it does, and the earlier one again for a skipped hour.
  std::int64_t offset = before;
  // Say the offset goes from 1 h to 2 h at 01:00 UTC. Local 03:30 fails with 1 h (02:30 UTC has 2
  // h) but fits 2 h, giving 01:30 UTC. The skipped 02:30 fits neither, keeps 1 h and also gives
  // 01:30 UTC, which reads back as 03:30.
  if (OffsetMs(offsetAt, local - before) != before && OffsetMs(offsetAt, local - after) == after) offset = after;
  return FromUnixMs(local - offset);
}

TDateTime LocalToUtc(TDateTime dtLocal) { return LocalToUtcWith(dtLocal, SystemOffset); }

TDateTime UtcToLocal(TDateTime dtUtc) { return UtcToLocalWith(dtUtc, SystemOffset); }

// Starts from Now, so an installed provider governs the UTC time as well.
TDateTime NowUtc() { return LocalToUtc(Now()); }

// ---- Text ----

namespace {

// French names, Sunday first as the older weekday convention counts.
constexpr const char* kShortDayNames[7] = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
constexpr const char* kLongDayNames[7] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
constexpr const char* kShortMonthNames[12] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                              "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
constexpr const char* kLongMonthNames[12] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                             "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
// These four are formats themselves, run through AppendFormatted again for ddddd, dddddd, t, tt
// and c.
constexpr std::string_view kShortDateFormat = "dd/mm/yyyy";
constexpr std::string_view kLongDateFormat = "dddd d mmmm yyyy";
constexpr std::string_view kShortTimeFormat = "hh:nn";
constexpr std::string_view kLongTimeFormat = "hh:nn:ss";

// Touches ASCII letters only, so the bytes of accented UTF-8 characters pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The width is a minimum: 5 at width 2 gives "05", while 123 at width 2 stays "123".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = IntToStr(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

struct Parts {
  int year, month, day, hour, min, sec, msec, dow;  // dow: 1 = Sunday
};

// Whether the rest of the format holds an AM/PM marker, which makes hours 12-hour ones.
bool HasAmPm(std::string_view rest) {
  char quote = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // Quoted text is skipped, so the letters a/p inside a literal do not switch the hours to
    // 12-hour ones. An unclosed quote hides the rest of the format.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (StartsText("am/pm", rest.substr(i)) || StartsText("a/p", rest.substr(i)) || StartsText("ampm", rest.substr(i)))
      return true;
  }
  return false;
}

// Appends to out, so nested formats write in place. The depth starts at 0, and tokens standing for
// a whole format expand only below 2, which bounds the recursion.
void AppendFormatted(std::string& out, std::string_view f, const Parts& p, TDateTime dt, int depth) {
  char lastToken = ' ';
  bool use12Hour = false;
  bool use12HourKnown = false;
  for (std::size_t i = 0; i < f.size();) {
    const char starter = f[i];
    char token = Upper(starter);
    // How many times the letter repeats here.
    std::size_t count = 1;
    while (i + count < f.size() && Upper(f[i + count]) == token && token >= 'A' && token <= 'Z') ++count;
    if (token >= 'A' && token <= 'Z') {
      // Only letters change lastToken, so the colon in "hh:mm" does not hide the hour and mm means
      // minutes. It is then stored as N, so a later mm in the same format is the month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case '"':
      case '\'': {
        const std::size_t close = f.find(starter, i + 1);
        // Without a closing quote the literal runs to the end of the format. The index is moved
        // here, hence the continue past the common step below.
        const std::size_t stop = close == std::string_view::npos ? f.size() : close;
        out.append(f.substr(i + 1, stop - i - 1));
        i = close == std::string_view::npos ? f.size() : close + 1;
        continue;
      }
      case 'Y':
        if (count <= 2)
          AppendNumber(out, p.year % 100, 2);
        else
          AppendNumber(out, p.year, 4);
        break;
      case 'M':
        if (count == 1)
          AppendNumber(out, p.month, 1);
        else if (count == 2)
          AppendNumber(out, p.month, 2);
        else if (count == 3)
          out += kShortMonthNames[p.month - 1];
        else
          out += kLongMonthNames[p.month - 1];
        break;
      case 'D':
        // For one or two letters the count is also the width: the 5th prints as "5" or "05".
        if (count <= 2)
          AppendNumber(out, p.day, static_cast<int>(count));
        else if (count == 3)
          out += kShortDayNames[p.dow - 1];
        else if (count == 4)
          out += kLongDayNames[p.dow - 1];
        else if (depth < 2)
          AppendFormatted(out, count == 5 ? kShortDateFormat : kLongDateFormat, p, dt, depth + 1);
        break;
      case 'H': {
        // The marker is looked for once, at the first hour token, and the answer holds for the
        // later hours of this format.
        if (!use12HourKnown) {
          use12Hour = HasAmPm(f.substr(i));
          use12HourKnown = true;
        }
        int h = p.hour;
        if (use12Hour) {
          // Midnight and noon both become 12, and 15 becomes 3.
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'N': AppendNumber(out, p.min, count >= 2 ? 2 : 1); break;
      case 'S': AppendNumber(out, p.sec, count >= 2 ? 2 : 1); break;
      // Fewer than three letters give no padding: 7 ms is "7" for z or zz and "007" for zzz.
      case 'Z': AppendNumber(out, p.msec, count >= 3 ? 3 : 1); break;
      case 'T':
        if (depth < 2) AppendFormatted(out, count == 1 ? kShortTimeFormat : kLongTimeFormat, p, dt, depth + 1);
        break;
      case 'C':
        if (depth < 2) {
          AppendFormatted(out, kShortDateFormat, p, dt, depth + 1);
          // The time is left out only at exact midnight; half a second past it still prints
          // 00:00:00.
          if (p.hour != 0 || p.min != 0 || p.sec != 0 || p.msec != 0) {
            out += ' ';
            AppendFormatted(out, kLongTimeFormat, p, dt, depth + 1);
          }
        }
        // Each c expands on its own, so a run of them is taken one letter at a time.
        count = 1;
        break;
      case 'A': {
        const std::string_view rest = f.substr(i);
        const bool pm = p.hour >= 12;
        if (StartsText("am/pm", rest)) {
          // The letters are copied from the format, so "am/pm" prints "pm" and "AM/PM" prints
          // "PM". The ampm form below always prints capitals.
          out.append(rest.substr(pm ? 3 : 0, 2));
          i += 5;
        } else if (StartsText("a/p", rest)) {
          out += rest[pm ? 2 : 0];
          i += 3;
        } else if (StartsText("ampm", rest)) {
          out += pm ? "PM" : "AM";
          i += 4;
        } else {
          out += starter;
          i += 1;
        }
        continue;
      }
      case '/': out += '/'; break;
      case ':': out += ':'; break;
      // Unknown letters are copied as a whole run in their own case; other characters come here
      // one byte at a time.
      default: out.append(f.substr(i, count)); break;
    }
    i += count;
  }
}

}  // namespace

std::string FormatDateTime(std::string_view sFormat, TDateTime dt) {
  Parts p{};
  DecodeDateTime(dt, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
  p.dow = DayOfWeek(dt);
  std::string out;
  // An empty format stands for "c", the date followed by the time unless it is midnight.
  AppendFormatted(out, sFormat.empty() ? std::string_view("c") : sFormat, p, dt, 0);
  return out;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(kShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(kLongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

namespace {

// Reads 1..maxDigits digits at s[i].
bool ReadNumber(std::string_view s, std::size_t& i, int maxDigits, int& value, int& digits) {
  value = 0;
  digits = 0;
  // Stops at maxDigits and leaves further digits unread: "123/" with a limit of 2 gives 12, and
  // the caller then fails on the 3 where it wants a slash. The small limits also keep the value
  // from overflowing.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < maxDigits) {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  return digits > 0;
}

bool ParseDate(std::string_view s, std::size_t& i, TDateTime& dt) {
  int d, m, y, digits;
  // On failure the index may already have moved, so a caller that wants to try another reading has
  // to reset it.
  if (!ReadNumber(s, i, 2, d, digits) || i >= s.size() || s[i] != '/') return false;
  ++i;
  if (!ReadNumber(s, i, 2, m, digits)) return false;
  if (i < s.size() && s[i] == '/') {
    ++i;
    if (!ReadNumber(s, i, 4, y, digits)) return false;
    // The number of digits typed decides, not the value: "24" gets a century, while "0024" is the
    // year 24.
    if (digits <= 2) {
      // The hundred years starting 50 years before the current one.
      const int base = YearOf(Now()) - 50;
      // With 2025 as the current year the base is 1975: 75 becomes 1975, while 74 becomes 1974,
      // falls below the base and moves to 2074.
      y += base / 100 * 100;
      if (y < base) y += 100;
    }
  } else {
    y = YearOf(Now());
  }
  return TryEncodeDate(y, m, d, dt);
}

bool ParseTime(std::string_view s, std::size_t& i, TDateTime& dt) {
  int h, n, sec = 0, ms = 0, digits;
  if (!ReadNumber(s, i, 2, h, digits) || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!ReadNumber(s, i, 2, n, digits)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadNumber(s, i, 2, sec, digits)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!ReadNumber(s, i, 3, ms, digits)) return false;
      // Scales the digits to milliseconds by their place: ".5" is 500 and ".05" is 50. A fourth
      // digit stays unread and fails the callers' end-of-text test.
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  return TryEncodeTime(h, n, sec, ms, dt);
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& dt) {
  const std::string t = Trim(s);
  std::size_t i = 0;
  // Text left over after the date is refused. By then dt may already hold the date that was read,
  // so use it only when the answer is true.
  return ParseDate(t, i, dt) && i == t.size();
}

bool TryStrToTime(std::string_view s, TDateTime& dt) {
  const std::string t = Trim(s);
  std::size_t i = 0;
  return ParseTime(t, i, dt) && i == t.size();
}

bool TryStrToDateTime(std::string_view s, TDateTime& dt) {
  const std::string t = Trim(s);
  std::size_t i = 0;
  TDateTime date = 0, time = 0;
  if (!ParseDate(t, i, date)) {
    // A time alone is a time on day 0.
    i = 0;
    // "12:30" is first tried as a date, which reads the 12 and stops at the colon, so this second
    // reading has to start again from the front.
    if (!ParseTime(t, i, time) || i != t.size()) return false;
    dt = time;
    return true;
  }
  if (i < t.size()) {
    // At least one blank has to part the date from the time. Trim has removed trailing blanks, so
    // a blank here is followed by more text, which must be a time.
    if (t[i] != ' ') return false;
    while (i < t.size() && t[i] == ' ') ++i;
    if (!ParseTime(t, i, time) || i != t.size()) return false;
  }
  // With no time given, time is still 0 and the result is midnight. Join keeps dates before
  // 1899-12-30 right.
  dt = Join(static_cast<std::int64_t>(date), time);
  return true;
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
