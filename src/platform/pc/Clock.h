// The PC clock: local date and time with hundredths, and a monotonic count of
// milliseconds for waits. The virtual clock of the headless platform only
// moves when the platform waits, so a whole run takes no real time.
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
  virtual void Now(DosDate& date, DosTime& time) = 0;  // local time
  virtual void Advance(int64_t) {}                     // virtual clocks only
};

class SystemClock : public Clock {
 public:
  int64_t MonotonicMs() override;
  int64_t CoarseMs() override;
  void Now(DosDate& date, DosTime& time) override;
};

// The PC clock set by the operator: starts at a chosen local wall-clock
// instant and then runs in real time (the waits are real).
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
// "YYYY-MM-DDTHH:MM:SS" (a real date, years 1980-2099 as DOS keeps them);
// false when the text is not one.
bool ParseClockStart(const std::string& text, int& year, int& month, int& day, int& hour, int& minute, int& second);

// Local wall time starting at a chosen instant, advanced by waits.
class VirtualClock : public Clock {
 public:
  // Start at year-month-day hour:minute:second (local wall time) plus ms.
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
