#include "platform/system_file.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace tarvo::platform {

std::optional<std::string> readSystemFile(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // In pieces: the files are small, and a buffer of the limit's size was cleared and
  // faulted in for each (a megabyte for /proc/stat).
  std::string text;
  std::array<char, 4096> piece;
  while (text.size() < limit) {
    in.read(piece.data(), std::streamsize(std::min(piece.size(), limit - text.size())));
    const auto got = std::size_t(in.gcount());
    text.append(piece.data(), got);
    if (got == 0 || !in) break;
  }
  return text;
}

}  // namespace tarvo::platform
