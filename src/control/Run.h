// The one place where a run ends: options, platform, the start-up sequence,
// and the exit code.
#pragma once

struct Variant;

int RunProgram(const Variant& variant, int argc, char** argv);
