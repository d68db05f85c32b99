// The front of the program: from the first screen to the satellite choice.
#pragma once

struct Program;

// The start-up sequence; ends the run by throwing ProgramExit.
[[noreturn]] void ProgramStart(Program& p);
// The start-up sequence up to the first satellite prepared for tracking.
void StartUpToTracking(Program& p);
// The title screen with the station settings (start-up steps 3 and 4).
void ShowTitleAndSettings(Program& p);
// The test-mode question and the time step.
void AskTestMode(Program& p);
