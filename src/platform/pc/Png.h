// PNG files of the emulated display (screenshots).
#pragma once
#include <string>

#include "platform/pc/Frame.h"

namespace platform {

// Writes the frame as a palette PNG (bit depth 1 for two colours, else 4).
// False, with the reason in error, when the file cannot be written.
bool WritePng(const Frame& frame, const std::string& path, std::string& error);

}  // namespace platform
