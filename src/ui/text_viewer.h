#pragma once
// The scrolling text viewer and the paging primitive the result tables use.
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "ui/console.h"

namespace tarvo::ui {

struct PageOptions {
  int reservedTop = 0;
  int reservedBottom = 0;
  bool lineNumbers = false;
};

// Shows lines in the window between the reserved rows with the viewer's keys until ESC.
// `infoScreen`, when given, is opened by "*" (it may toggle line numbers).
void pageText(Console& console, const std::vector<std::string>& lines, PageOptions options,
              const std::function<void(PageOptions&)>& infoScreen = {});
// The same; every key the viewer does not use goes to `otherKey` (upper-cased), and the
// window is drawn again when it returns true.
void pageText(Console& console, const std::vector<std::string>& lines, PageOptions options,
              const std::function<void(PageOptions&)>& infoScreen,
              const std::function<bool(const std::string& key)>& otherKey);

// The largest file the viewer loads (its lines are held in memory); a larger one is a
// defective file.
inline constexpr std::size_t kMaxViewedFileBytes = 64u << 20;
// Shows a text file; returns the file status (0 when it was shown).
int viewTextFile(Console& console, const platform::Files& files, const std::string& name);

}  // namespace tarvo::ui
