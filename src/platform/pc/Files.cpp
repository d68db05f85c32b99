// Plain-name file access in the station directory.
#include "platform/pc/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

namespace platform {

bool Files::PlainName(std::string_view name) {
  if (name.empty() || name == "." || name.substr(0, 2) == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  return true;
}

std::string Files::Resolve(std::string_view name) const {
  if (!PlainName(name)) return "";
  std::string wanted(name);
  std::string path = dir_ + "/" + wanted;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? path : "";
  DIR* d = opendir(dir_.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, wanted.c_str()) == 0) { found = dir_ + "/" + e->d_name; break; }
  }
  closedir(d);
  if (found.empty() || stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return found;
}

bool Files::Read(std::string_view name, std::vector<uint8_t>& content) const {
  return Load(name, content) == ReadStatus::Ok;
}

Files::ReadStatus Files::Load(std::string_view name, std::vector<uint8_t>& content) const {
  content.clear();
  std::string path = Resolve(name);
  if (path.empty()) return ReadStatus::Missing;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ReadStatus::Missing;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.insert(content.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok ? ReadStatus::Ok : ReadStatus::Failed;
}

}  // namespace platform
