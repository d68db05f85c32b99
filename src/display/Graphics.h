// The graphics screen: which adapter the station has, the screen values
// that follow from it, and the start of the graphics mode.
#pragma once

struct Program;

// Start values of the screen and map fields, set once at program start: the
// latitude limit, the horizontal scale, and MIRVALO's fixed vertical scale
// and colour roles (the station set-up must be loaded).
void InitialiseScreenValues(Program& p);
// The graphics step of the start-up: detects the adapter, tells the operator
// (ORVELA), sets the screen type, colour roles and scale values; ends the run
// (exit code 1) when the adapter is not one the program runs on.
void DetectGraphicsAdapter(Program& p);
// Starts the graphics mode of the screen type with its drawing colour and
// background setting. Called once, by ShowWorldMap.
void StartGraphics(Program& p);
