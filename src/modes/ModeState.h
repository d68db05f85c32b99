// Fields of the transponder mode schedule kept in the program state: the
// schedule of the satellite being tracked, as read from XPMODES.DTA, and the
// values the mode display builds from it.
#pragma once
#include <array>
#include <string>

constexpr int kModeRanges = 6;    // phase ranges of a schedule
constexpr int kModePeriods = 30;  // timed operation periods of a schedule (ORVELA)

struct ModeSchedule {
  std::string scheduleKind = "0";  // "phase", "time" (ORVELA) or "0": no schedule; at most 5 characters
  int phaseRangeCount = 0;
  std::array<std::string, kModeRanges> modeNames;  // at most 2 characters each
  std::array<int, 2 * kModeRanges> phaseLimits{};  // start 1, end 1, start 2, end 2, ...
  int periodCount = 0;
  std::array<std::string, kModePeriods> periodStartText, periodEndText;  // at most 4 characters
  std::array<double, kModePeriods> periodStartDay{}, periodEndDay{};    // day of the year, UTC
  std::array<std::string, kModePeriods> periodMode;                      // at most 1 character
  std::string modeRangeText;  // the overall phase range; at most 30 characters
};

struct ModeState {
  ModeSchedule schedule;
  // Built with the summary of a phase schedule.
  bool wrapsPerigee = false;
  std::string firstStartText, lastEndText;  // at most 10 characters
  // The last DayToDateAndTime (its time text goes to the tracking screen's hhmmText).
  double dateDay = 0, dateMonth = 0, timeHhmm = 0;
};
