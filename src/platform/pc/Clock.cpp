// System and virtual clocks.
#include "platform/pc/Clock.h"

#include <ctime>

namespace platform {
namespace {

// Days from 1970-01-01 to year-month-day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to round the
  // 400-year era down and keep yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before each month: 0 for March, 31
  // for April, 61 for May. The -3 is added in unsigned arithmetic, where the wrap still gives the
  // right month.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01, so that
  // 1970-01-01 itself gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void Split(int64_t ms, DosDate& date, DosTime& time) {
  int64_t days = ms / 86400000, rest = ms % 86400000;
  // Before 1970 the remainder is negative: -1 ms becomes day -1 with 86399999 ms, that is
  // 23:59:59.99 on 1969-12-31.
  if (rest < 0) { rest += 86400000; --days; }
  time.hour = static_cast<int>(rest / 3600000);
  time.minute = static_cast<int>(rest / 60000 % 60);
  time.second = static_cast<int>(rest / 1000 % 60);
  time.hundredths = static_cast<int>(rest / 10 % 100);
  // civil_from_days
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of the era before dividing by 365, which undoes the yoe
  // terms of DaysFromCivil.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  date.year = static_cast<int>(y + (m <= 2));
  date.month = static_cast<int>(m);
  date.day = static_cast<int>(d);
  // The remainder lies between -6 and 6, and adding 11 (4 for Thursday plus 7) keeps it positive:
  // day 0 gives 4, day -1 gives 3, and Sunday is 0.
  date.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

}  // namespace

int64_t MsSince1970(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400000 +
         hour * 3600000LL + minute * 60000LL + second * 1000LL;
}

int64_t SystemClock::MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The same count at the kernel's tick, read without the time counter.
int64_t SystemClock::CoarseMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// UTC whatever the computer's time zone: the zone never enters the PC clock.
int64_t SystemClock::RealTimeMs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// RealTimeMs is virtual, so a derived clock replaces the time source and keeps this conversion.
void SystemClock::Now(DosDate& date, DosTime& time) { Split(RealTimeMs() + differenceMs_, date, time); }

StartedClock::StartedClock(int year, int month, int day, int hour, int minute, int second)
    : startWallMs_(MsSince1970(year, month, day, hour, minute, second)), startMonoMs_(system_.MonotonicMs()) {}

void StartedClock::Now(DosDate& date, DosTime& time) {
  Split(startWallMs_ + (system_.MonotonicMs() - startMonoMs_), date, time);
}

bool ParseClockStart(const std::string& t, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  // The length is tested first, so the fixed positions read here and below exist.
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':')
    return false;
  // With digits alone in these places, std::stoi cannot throw or accept a sign or a blank.
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (t[i] < '0' || t[i] > '9') return false;
  auto num = [&t](int at, int n) { return std::stoi(t.substr(at, n)); };
  // The outputs are written before the range checks, so after a false result they may hold
  // rejected values.
  year = num(0, 4);
  month = num(5, 2);
  day = num(8, 2);
  hour = num(11, 2);
  minute = num(14, 2);
  second = num(17, 2);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return false;
  // The month is already known to be 1 to 12, which keeps the index in range. The table allows 29
  // days in February, and the last test refuses them outside leap years: 2001-02-29 fails,
  // 2000-02-29 passes.
  if (day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return false;
  return hour <= 23 && minute <= 59 && second <= 59;
}

VirtualClock::VirtualClock(int year, int month, int day, int hour, int minute, int second, int ms) {
  Set(year, month, day, hour, minute, second, ms);
}

void VirtualClock::Set(int year, int month, int day, int hour, int minute, int second, int ms) {
  // The time already waited is subtracted because Now adds it back. After 5000 ms of waits the
  // start is set 5000 ms early, Now reads exactly the time given, and the monotonic count does not
  // jump.
  startMs_ = MsSince1970(year, month, day, hour, minute, second) + ms - elapsedMs_;
}

void VirtualClock::Now(DosDate& date, DosTime& time) { Split(startMs_ + elapsedMs_, date, time); }

}  // namespace platform
