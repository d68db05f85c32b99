// Typed input: bytes from a terminal or a pipe through the key decoder into
// the line input, the line's number and its number fields. A number is taken
// only when all of the line (or of its field) is that number.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/frontends/StreamFrontEnd.h"
#include "platform/pc/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::KeyDecoder decoder;
  std::deque<uint8_t> keys;
  for (size_t i = 0; i < size; ++i) decoder.Feed(data[i], keys);
  decoder.Flush(keys);
  // The keys as the script of the headless keyboard (which takes UTF-8).
  platform::HeadlessRig rig = platform::MakeHeadless(".");
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0 && i + 1 < keys.size()) {
      // F12 belongs to the platform (a screenshot file), not to the line.
      if (keys[++i] != platform::scan::F12) rig.keys->Press(keys[i]);
    } else {
      rig.keys->Type(text::ToUtf8(std::string(1, static_cast<char>(keys[i]))));
    }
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
    // An integer is also a real, the same value where a double holds it exactly.
    if (in.isInteger && in.isReal && std::fabs(in.real) < 9e15 && static_cast<double>(in.integer) != in.real)
      fuzz::Fault("the integer and the real of \"" + in.text + "\" differ");
    for (unsigned char c : in.text)
      if (c < 0x20) fuzz::Fault("a control character in a line");
    // A line of several numbers is taken field by field to its end.
    std::string rest = in.text;
    for (size_t fields = 0; !rest.empty(); ++fields) {
      const size_t before = rest.size();
      platform::LineInput field = platform::TakeNumberField(rest);
      if (rest.size() >= before && !rest.empty()) fuzz::Fault("a number field that takes nothing from \"" + rest + "\"");
      if (field.text.find(' ') != std::string::npos) fuzz::Fault("a number field with a blank in it");
    }
  }
}
