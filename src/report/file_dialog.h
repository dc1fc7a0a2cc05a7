#pragma once
// The full-screen file dialog every named file goes through: it lists the files of a
// kind, takes a typed name or wildcard pattern, applies the kind's directory and
// extension rules, refuses the wrong kind of file, asks before overwriting or deleting
// and checks the free disk space. Reading and writing the file is the caller's job.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "ui/console.h"

namespace tarvo::report {

// Disk space the calculated arrays need beside a description file.
struct ArraySpaceAnswer {
  bool ok = false;
  std::int64_t need = 0;
  std::int64_t free = 0;
};

struct FileDialogRequest {
  char mode = 'R';                 // 'R' recall, 'S' save, 'D' delete, 'B' browse
  std::string kind = "D";          // "D", "T", "O", "F", "FT", "M"
  std::string directory;           // "" is the current directory; otherwise ends with "/"
  std::string defaultName;         // offered in the prompt; Enter alone takes it
  std::int64_t requiredBytes = 0;  // saving: the space the file needs
  // Saving a description while calculated arrays are valid: the space they need beside
  // the chosen name. Unset when there are none (the arrays question is not asked).
  std::function<ArraySpaceAnswer(const std::string& name)> arraySpace = nullptr;
};

struct FileDialogResult {
  std::string name;         // with its directory; empty when nothing was chosen
  bool saveArrays = false;  // descriptions: save the calculated arrays too
  int status = 0;           // of the last file check: 0 exists, 1 not found, 2+ error
};

FileDialogResult fileDialog(ui::Console& console, const platform::Files& files,
                            const FileDialogRequest& request);

}  // namespace tarvo::report
