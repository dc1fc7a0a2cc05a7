/*
 * Copies the process environment into a map, so that later lookups never touch the process again.
 */
#include "platform/environment.h"

#include <unistd.h>

namespace tarvo::platform {

Environment Environment::fromProcess() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    // Only the first '=' separates, so "A=b=c" gives "b=c"; of duplicate names the first is kept.
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return Environment(std::move(variables));
}

std::optional<std::string> Environment::get(const std::string& name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tarvo::platform
