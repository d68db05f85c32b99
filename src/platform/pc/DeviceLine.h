// The line of the attached devices' state that front ends show beside the
// emulated screen (below it in a terminal, as the title of a window). Each
// device gives its state in full and in a compact form with the same facts;
// the line is put together for the room there is.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct DeviceLine {
  struct Part {
    std::string full, compact;
    bool yieldsFirst = false;  // loses its words before the devices do (a notice of the run)
  };
  std::vector<Part> parts;  // in port order, devices with nothing to show left out

  // Every part in full.
  std::string Full() const;
  // The line in at most `columns` characters: in full when it fits; else
  // the parts that save most given compact, one by one, until it fits, then
  // narrower separators; only when even that is too long are whole words
  // left off the end of the longest parts, those that yield first before the
  // others (each part keeps its first word, the device's name), marked with
  // an ellipsis. Never a word cut in two.
  std::string Fit(int columns) const;
};

// Characters of a UTF-8 text (what a terminal cell holds one of).
int Utf8Width(const std::string& s);

}  // namespace platform
