#pragma once
// The small text files of /proc and /sys that the CPU and memory readings look at.
#include <cstddef>
#include <optional>
#include <string>

namespace tarvo::platform {

// The file's text, at most `limit` bytes of it; nothing when it cannot be opened.
std::optional<std::string> readSystemFile(const std::string& path, std::size_t limit = 65536);

}  // namespace tarvo::platform
