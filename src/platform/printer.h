#pragma once
// Printer devices "LPT1:" ... "LPT9:". Each maps to the environment variable TARVO_LPTn:
// a file path (appended to, job by job, as paper would be), or "|" and a command that
// gets the job on its standard input. Without the variable, the file LPTn.PRN in the
// current directory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"

namespace tarvo::platform {

// True for "LPT1:" ... "LPT9:" (any case, colon optional).
bool isPrinterDevice(const std::string& name);

class Printer {
 public:
  Printer(const Environment& environment, const Files& files);

  // The device's target: a path, or "|" + command.
  std::string target(const std::string& device) const;
  // The target as the user knows it: TARVO_LPTn as it was given, else "LPTn.PRN".
  std::string shownTarget(const std::string& device) const;
  // Ready when the file can be opened for appending (a pipe is always ready).
  bool ready(const std::string& device) const;
  // Sends one whole job; 0 when it was delivered, else a file status (a pipe whose
  // command failed gives 3).
  int print(const std::string& device, const std::vector<std::uint8_t>& job) const;

 private:
  const Environment& environment_;
  const Files& files_;
};

}  // namespace tarvo::platform
