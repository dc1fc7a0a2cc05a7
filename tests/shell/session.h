#pragma once
// A whole program run in a fresh directory on the headless backend, driven from the test
// thread like a user at the keyboard: `type` returns when the program waits for the next
// key.
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screens/headless_backend.h"
#include "shell/program.h"
#include "support/temp_directory.h"

namespace tarvo::testing {

using description::CalcState;

struct SessionOptions {
  std::map<std::string, std::string> environment;
  std::string commandLine;
  std::set<int> graphicsModes{2, 3, 9, 12};
  bool terminalChosen = false;
};

class Session {
 public:
  explicit Session(SessionOptions options = {})
      : Session(std::make_shared<TempDirectory>(), options) {}
  Session(std::shared_ptr<TempDirectory> directory, SessionOptions options)
      : directory_(std::move(directory)),
        backend_(options.graphicsModes),
        program_(backend_, directory_->path(), platform::Environment(options.environment),
                 shell::ProgramOptions{options.commandLine, options.terminalChosen}) {
    backend_.attachDriver();
    thread_ = std::thread([this] {
      result_ = shell::runProgram(program_);
      backend_.markEnded();
    });
    backend_.waitUntilIdle();
  }
  ~Session() {
    backend_.finish();
    if (thread_.joinable()) thread_.join();
  }

  void type(const std::string& keys) { backend_.type(keys); }
  bool ended() const { return backend_.ended(); }
  // Waits for the program to end (after the last keys typed).
  shell::RunResult finish() {
    backend_.finish();
    if (thread_.joinable()) thread_.join();
    return result_;
  }

  platform::TextScreen& screen() { return backend_.screen(); }
  std::string text(int row, int column, int length) { return screen().text(row, column, length); }
  std::string row(int r) { return screen().rowText(r); }
  shell::Program& program() { return program_; }
  platform::HeadlessBackend& backend() { return backend_; }
  const TempDirectory& directory() const { return *directory_; }
  std::shared_ptr<TempDirectory> sharedDirectory() const { return directory_; }

  std::vector<std::uint8_t> fileBytes(const std::string& name) const {
    std::ifstream in(directory_->file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::shared_ptr<TempDirectory> directory_;
  platform::HeadlessBackend backend_;
  shell::Program program_;
  shell::RunResult result_;
  std::thread thread_;
};

// A screen row without its trailing blanks.
inline std::string trimmedRow(Session& s, int row) {
  std::string text = s.row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// True when some row of the screen holds the text.
inline bool screenHas(Session& s, const std::string& text) {
  for (int r = 1; r <= s.screen().rows(); ++r) {
    if (s.row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// A timed notice is gone when the program waits for a key again; these look at the
// screens seen during the delays.
inline bool shownDuringDelay(Session& s, const std::string& text) {
  for (const std::string& screen : s.backend().screensAtDelays()) {
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

inline bool shownDuringDelayAt(Session& s, int row, int column, const std::string& text) {
  for (const std::string& screen : s.backend().screensAtDelays()) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
    if (screen.compare(start + std::size_t(column - 1), text.size(), text) == 0) return true;
  }
  return false;
}

}  // namespace tarvo::testing
