#pragma once
// The environment variables the program reads, captured once so that tests can give
// their own.
#include <map>
#include <optional>
#include <string>

namespace tarvo::platform {

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string> variables)
      : variables_(std::move(variables)) {}
  static Environment fromProcess();

  std::optional<std::string> get(const std::string& name) const;
  void set(const std::string& name, const std::string& value) { variables_[name] = value; }

 private:
  std::map<std::string, std::string> variables_;
};

}  // namespace tarvo::platform
