#pragma once
// `tarvo config`: lists the configuration file TARVO.CFG of the current directory, field
// by field, and sets fields by NAME=VALUE, writing the file with the program's own codec.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tarvo::cli {

// Exit status 0 done, 1 the file is damaged or could not be read or written, 2 wrong usage
// (an unknown name or a value out of range: nothing is written then).
int configCommand(const platform::Files& files, const std::vector<std::string>& arguments,
                  std::ostream& out, std::ostream& err);

}  // namespace tarvo::cli
