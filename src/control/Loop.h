// The tracking loop and its keyboard commands.
#pragma once
#include <string>

struct Program;

enum class LoopExit { NewChoice, Switch };
enum class PassResult { Continue, NewChoice, Switch };

// Runs passes until F5 (NewChoice) or an alternation switch (Switch); F10
// ends the run through EndScreen.
LoopExit TrackingLoop(Program& p);
// One pass of the loop (a search step while a search runs).
PassResult TrackingPass(Program& p);
void PollKeys(Program& p);
// The countdown text of the next-pass lines for instant t.
std::string TimeToEventText(const Program& p, double t);
[[noreturn]] void EndScreen(Program& p);
// The F1 direction corrections.
void AskCorrections(Program& p);
// The satellite-name line, the table header and the line pair of the waiting satellite.
void AlternationLines(Program& p);
// The fixed panel labels, set once at start.
void SetPanelLabels(Program& p);
