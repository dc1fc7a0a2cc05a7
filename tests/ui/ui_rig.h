#pragma once
// A console on the headless backend, a scratch directory, and a keyboard that keeps a
// copy of the screen each time the code under test waits for a key (so a screen that is
// cleared after its key can still be read).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "screens/headless_backend.h"
#include "support/temp_directory.h"
#include "ui/console.h"

namespace tarvo::ui::testing {

class SnapshotKeyboard : public platform::Keyboard {
 public:
  SnapshotKeyboard(platform::Keyboard& keys, const platform::TextScreen& screen)
      : keys_(keys), screen_(screen) {}
  std::string waitKey() override {
    snapshots.push_back(screen_);
    return keys_.waitKey();
  }
  std::string pollKey() override { return keys_.pollKey(); }
  void discardTypeAhead() override { keys_.discardTypeAhead(); }

  std::vector<platform::TextScreen> snapshots;  // the screen at each key wait

 private:
  platform::Keyboard& keys_;
  const platform::TextScreen& screen_;
};

// A fresh directory for one test, with a way to put a file in it.
class ScratchDirectory : public tarvo::testing::TempDirectory {
 public:
  std::string write(const std::string& name, const std::string& contents) const {
    std::filesystem::create_directories((path() / name).parent_path());
    std::ofstream out(path() / name, std::ios::binary);
    out << contents;
    return file(name);
  }
};

struct Rig {
  platform::HeadlessBackend backend;
  SnapshotKeyboard keyboard{backend.keyboard(), backend.screen()};
  Console console{backend.screen(), keyboard, backend.clock(), backend.sound()};
  ScratchDirectory directory;
  platform::Files files{directory.path()};

  platform::TextScreen& screen() { return backend.screen(); }
  void keys(const std::string& keys) { backend.pushKeys(keys); }
  // The row as it was shown at the last key wait.
  std::string shownRow(int row) const { return keyboard.snapshots.back().rowText(row); }
  std::string shownText(int row, int column, int length) const {
    return keyboard.snapshots.back().text(row, column, length);
  }
};

// A row without its trailing blanks.
inline std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace tarvo::ui::testing
