// The rotator decisions: when and where the axes are sent, the two status
// rows of each axis, the position of an axis under manual control, and the
// start-up check of the controllers.
#pragma once

struct Program;

// The start-up check: fills p.start.axesFound ("", "AZ", "EL" or "AZEL").
void RotatorCheck(Program& p);
// Once per loop pass: decides which axes to command, then RotatorControl.
// Does nothing while antenna control is off.
void RotatorPassStep(Program& p);
// Sends the targets and updates the status rows of both axes (the start-up
// check while p.start.rotatorCheckMode is set).
void RotatorControl(Program& p);
// The rotator part of a new satellite: threshold re-armed, both axes forced,
// no elevation seen yet.
void ResetRotatorTrack(Program& p);
