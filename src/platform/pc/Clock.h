// The PC clock: the station's date and time with hundredths, and a monotonic
// count of milliseconds for waits. The virtual clock of the headless platform
// only moves when the platform waits, so a whole run takes no real time.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct DosDate { int year, month, day, dayOfWeek; };
struct DosTime { int hour, minute, second, hundredths; };

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t MonotonicMs() = 0;
  // The monotonic count read more cheaply and a few milliseconds late at
  // most: for deciding whether to look at the keyboard again, which a loop
  // that runs flat out (the next-pass search) asks at every step.
  virtual int64_t CoarseMs() { return MonotonicMs(); }
  // The PC clock: the date and time the operator keeps it at, the station's
  // time (UTC plus the set-up's difference).
  virtual void Now(DosDate& date, DosTime& time) = 0;
  virtual void Advance(int64_t) {}                     // virtual clocks only
  // The station's difference from UTC in hours, as its set-up holds it: a
  // PC clock kept from the computer's real-time clock shows UTC plus this
  // many hours. A clock set at the station's time itself (--clock, the
  // virtual clock of tests) keeps the time it was set to.
  virtual void SetUtcDifference(int) {}
};

// Milliseconds from 1970-01-01 00:00 to a date and time of the same clock.
int64_t MsSince1970(int year, int month, int day, int hour, int minute, int second);

// The PC clock of a Linux computer: the computer keeps UTC in its real-time
// clock (its time zone and summer time only change how it shows the time),
// so the PC clock is that UTC plus the station's difference, as the operator
// of the DOS PC kept it, whatever zone the computer is set to. The computer's
// clock must be right (kept by NTP); a step of it (an NTP step, a hand
// correction) moves the PC clock with it.
class SystemClock : public Clock {
 public:
  int64_t MonotonicMs() override;
  int64_t CoarseMs() override;
  void Now(DosDate& date, DosTime& time) override;
  void SetUtcDifference(int hours) override { differenceMs_ = hours * 3600000LL; }

 protected:
  // The computer's real-time clock: UTC milliseconds since 1970.
  virtual int64_t RealTimeMs();

 private:
  int64_t differenceMs_ = 0;
};

// The computer's clocks in a headless run: the real-time clock keeps UTC from
// a chosen instant and can be stepped as NTP or a hand correction steps it;
// the monotonic count only moves when the platform waits. The PC clock is
// read from it as from the computer's own.
class VirtualHostClock : public SystemClock {
 public:
  // The real-time clock at year-month-day hour:minute:second UTC.
  VirtualHostClock(int year, int month, int day, int hour, int minute, int second)
      : utcMs_(MsSince1970(year, month, day, hour, minute, second)) {}
  int64_t MonotonicMs() override { return elapsedMs_; }
  int64_t CoarseMs() override { return elapsedMs_; }
  void Advance(int64_t ms) override { if (ms > 0) elapsedMs_ += ms; }
  // The real-time clock alone moves by ms (negative: back).
  void Step(int64_t ms) { utcMs_ += ms; }

 protected:
  int64_t RealTimeMs() override { return utcMs_ + elapsedMs_; }

 private:
  int64_t utcMs_;
  int64_t elapsedMs_ = 0;
};

// The PC clock set by the operator: starts at a chosen date and time of the
// station and then runs in real time (the waits are real), whatever the
// computer's own clock does.
class StartedClock : public Clock {
 public:
  StartedClock(int year, int month, int day, int hour, int minute, int second);
  int64_t MonotonicMs() override { return system_.MonotonicMs(); }
  int64_t CoarseMs() override { return system_.CoarseMs(); }
  void Now(DosDate& date, DosTime& time) override;

 private:
  SystemClock system_;
  int64_t startWallMs_, startMonoMs_;
};
// The years a date of the programs can name: they keep two digits of the
// year, 86-99 for 1986-1999 and 00-85 for 2000-2085.
constexpr int kFirstYear = 1986, kLastYear = 2085;
// "YYYY-MM-DDTHH:MM:SS" (a real date, years kFirstYear-kLastYear); false when
// the text is not one.
bool ParseClockStart(const std::string& text, int& year, int& month, int& day, int& hour, int& minute, int& second);

// The PC clock set at the station's time from a chosen instant, advanced by
// waits.
class VirtualClock : public Clock {
 public:
  // Start at year-month-day hour:minute:second (the station's time) plus ms.
  VirtualClock(int year, int month, int day, int hour, int minute, int second, int ms = 0);
  int64_t MonotonicMs() override { return elapsedMs_; }
  int64_t CoarseMs() override { return elapsedMs_; }
  void Now(DosDate& date, DosTime& time) override;
  void Advance(int64_t ms) override { if (ms > 0) elapsedMs_ += ms; }
  void Set(int year, int month, int day, int hour, int minute, int second, int ms = 0);

 private:
  int64_t startMs_ = 0;  // milliseconds since 1970-01-01 00:00 of the wall clock
  int64_t elapsedMs_ = 0;
};

}  // namespace platform
