// Typed input: bytes from a terminal or a pipe through the key decoder into
// the line input, and the line's number. A number is taken only when all of
// the line is that number.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/StreamFrontEnd.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::KeyDecoder decoder;
  std::deque<uint8_t> keys;
  for (size_t i = 0; i < size; ++i) decoder.Feed(data[i], keys);
  decoder.Flush(keys);
  // The keys as the script of the headless keyboard (which takes UTF-8).
  platform::HeadlessRig rig = platform::MakeHeadless(".");
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0 && i + 1 < keys.size()) rig.keys->Press(keys[++i]);
    else rig.keys->Type(text::ToUtf8(std::string(1, static_cast<char>(keys[i]))));
  }
  for (;;) {
    platform::LineInput in;
    try {
      in = rig.platform->ReadLine();
    } catch (const ProgramExit& e) {
      if (e.code != 1) fuzz::Fault("exit code " + std::to_string(e.code));
      return 0;  // the input ended
    }
    if (in.text.size() > 127) fuzz::Fault("a line longer than its limit");
    if (in.isReal && !std::isfinite(in.real)) fuzz::Fault("a line read as a real that is not finite: " + in.text);
    if (in.isInteger && (!in.isReal || static_cast<double>(in.integer) != in.real))
      fuzz::Fault("the integer and the real of \"" + in.text + "\" differ");
    for (unsigned char c : in.text)
      if (c < 0x20) fuzz::Fault("a control character in a line");
  }
}
