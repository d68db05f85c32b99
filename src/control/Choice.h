// Satellite choice and preparation.
#pragma once

struct Program;

// The per-satellite tracking state cleared for a new or switched satellite.
void ResetTrackState(Program& p);
// The satellite choice dialogue: one satellite, or two that alternate.
void ChooseSatellites(Program& p);
// Prepares p.tracking.currentSatName for tracking: from the element set (after
// a choice) or from the frequencies (after an alternation switch).
void PrepareSatellite(Program& p, bool afterSwitch = false);
