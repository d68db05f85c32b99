// The notices of a run.
#include "platform/pc/Notices.h"

#include <cstdio>

#include "platform/pc/Text.h"

namespace platform {

// The line is kept even when printed at once, and flushed_ marks how far printing has come.
void NoticeBoard::Tell(const std::string& line) {
  told_.push_back(text::OneLine(line));
  if (immediate_) Flush();
}

void NoticeBoard::TellStanding(const std::string& line, const std::string& compact) {
  standing_.push_back({text::OneLine(line), text::OneLine(compact.empty() ? line : compact), true});
  Tell(line);
}

void NoticeBoard::Flush() {
  // flushed_ lasts between calls, so a second Flush prints only lines told since the first.
  for (; flushed_ < told_.size(); ++flushed_) std::fprintf(stderr, "%s\n", told_[flushed_].c_str());
  std::fflush(stderr);
}

}  // namespace platform
