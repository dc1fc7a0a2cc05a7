/*
 * Shows text a window at a time and lets the user scroll through it until <ESC>. viewTextFile()
 * checks and reads a file, splitLines() turns its bytes into lines, and pageText() hands lines to
 * a Pager, whose run() loop reads a key, changes the position and redraws. Positions count from 1
 * and stay within limits computed once in the Pager's constructor. For a file, "*" opens an info
 * screen that can switch the line numbers by changing the Pager's own copy of the options.
 */
#include "ui/text_viewer.h"

#include <algorithm>

#include "description/number_text.h"
#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace tarvo::ui {

namespace keys = platform::keys;

namespace {

// The viewer keeps positions of 100 blocks of 200 lines: lines beyond are counted but
// cannot be reached.
constexpr int kReachableLines = 20000;
constexpr int kWindowColumns = 80;
constexpr int kWideLineLimit = 256;
constexpr char kFormFeed = 12;
constexpr char kFormFeedMark = static_cast<char>(254);

// Extended keys as readKey returns them (the Ctrl keys are upper-cased: 115 -> 83 ...).
const std::string kCtrlLeftKey = upperKey(keys::kCtrlLeft);
const std::string kCtrlRightKey = upperKey(keys::kCtrlRight);
const std::string kCtrlHomeKey = upperKey(keys::kCtrlHome);
const std::string kCtrlEndKey = upperKey(keys::kCtrlEnd);

// A printed number (blank, digits, blank) at a column near the right edge; a long number
// drops its trailing blank and moves left rather than run past column 80.
void printNumberAt(Console& console, int row, int column, long number) {
  // At column 77, 42 becomes " 42 " and just fits. 123 would end in column 81, so it loses its
  // trailing blank and stays at 77; 12345 is still six characters long without that blank and
  // moves left to column 75.
  std::string text = " " + countText(number) + " ";
  if (column + static_cast<int>(text.size()) - 1 > kWindowColumns) text.pop_back();
  const int fitColumn = kWindowColumns + 1 - static_cast<int>(text.size());
  console.printAt(row, std::max(1, std::min(column, fitColumn)), text);
}

// Holds the scroll position and draws the window. The console and the lines are kept by reference,
// so both must outlive the Pager, and the lines must not change while it runs because the limits
// are derived from them.
class Pager {
 public:
  Pager(Console& console, const std::vector<std::string>& lines, PageOptions options)
      : console_(console), lines_(lines), options_(options) {
    reachable_ = std::min(static_cast<int>(lines.size()), kReachableLines);
    height_ = std::max(1, 25 - options.reservedTop - options.reservedBottom);
    maxTop_ = std::max(1, reachable_ - height_ + 1);
    bool wide = false;
    for (int i = 0; i < reachable_ && !wide; ++i) {
      wide = static_cast<int>(lines[static_cast<std::size_t>(i)].size()) > kWindowColumns;
    }
    // One reachable line over 80 characters allows offsets up to 256 - 80 + 1 = 177, which shows
    // columns 76 + 101 to 256; otherwise the limit is 1 and sideways keys have no effect.
    maxOffset_ = (wide ? kWideLineLimit : kWindowColumns) - kWindowColumns + 1;
  }

  void run(const std::function<void(PageOptions&)>& infoScreen,
           const std::function<bool(const std::string&)>& otherKey) {
    draw();
    while (true) {
      const std::string key = readKey(console_);
      if (key == keys::kEscape) return;
      // Without an info screen "*" is passed on like other keys. Movement keys are tried before
      // otherKey, so that callback does not receive them; it returns true when the window has to
      // be drawn again. The window height is not recomputed after the info screen.
      if (key == "*" && infoScreen) {
        infoScreen(options_);
      } else if (!move(key) && !(otherKey && otherKey(key))) {
        continue;
      }
      draw();
    }
  }

 private:
  // Applies a movement key; false for keys the viewer ignores.
  bool move(const std::string& key) {
    // Each step is clamped to its limits, so a key pressed at the edge leaves the position as it
    // is but still counts as handled and causes a redraw.
    if (key == keys::kDown) {
      top_ = std::min(top_ + 1, maxTop_);
    } else if (key == keys::kUp) {
      top_ = std::max(top_ - 1, 1);
    } else if (key == keys::kPageDown) {
      top_ = std::min(top_ + height_, maxTop_);
    } else if (key == keys::kPageUp) {
      top_ = std::max(top_ - height_, 1);
    } else if (key == keys::kHome || key == kCtrlHomeKey) {
      top_ = 1;
    } else if (key == keys::kEnd || key == kCtrlEndKey) {
      top_ = maxTop_;
    } else if (key == keys::kRight) {
      offset_ = std::min(offset_ + 1, maxOffset_);
    } else if (key == keys::kLeft) {
      offset_ = std::max(offset_ - 1, 1);
    } else if (key == kCtrlRightKey) {
      offset_ = std::min(offset_ + kWindowColumns, maxOffset_);
    } else if (key == kCtrlLeftKey) {
      offset_ = std::max(offset_ - kWindowColumns, 1);
    } else {
      return false;
    }
    return true;
  }

  void draw() {
    const int firstRow = 1 + options_.reservedTop;
    for (int i = 0; i < height_; ++i) {
      const int row = firstRow + i;
      // Cleared even when no line follows, so that nothing of the previous window remains behind
      // shorter lines or below the end of the text.
      console_.screen.clearSpan(row, 1, kWindowColumns);
      const int index = top_ - 1 + i;
      if (index >= reachable_) continue;
      const std::string& line = lines_[static_cast<std::size_t>(index)];
      // A line that ends left of the window leaves its row blank. The test also keeps substr from
      // starting past the end of the string, which would throw.
      if (static_cast<int>(line.size()) >= offset_) {
        console_.printAt(
            row, 1,
            std::string_view(line).substr(static_cast<std::size_t>(offset_ - 1), kWindowColumns));
      }
    }
    if (options_.lineNumbers) {
      // Ten lines in a window of 25 give 10 here, not 25; an empty text gives 1.
      const int lastShown = std::min(top_ + height_ - 1, std::max(reachable_, 1));
      console_.colour(kKeyColour);
      printNumberAt(console_, firstRow, 77, top_);
      printNumberAt(console_, 25 - options_.reservedBottom, 77, lastShown);
      printNumberAt(console_, 25, 77, offset_);
      // Bits 4 to 6 of an attribute are the background, so 31 gives 1. Taking it from the middle
      // of the screen keeps the present background when the text colour goes back to normal.
      const int background = (console_.screen.attributeAt(12, 40) >> 4) & 7;
      console_.screen.setColour(kNormalColour, background);
    }
  }

  Console& console_;
  const std::vector<std::string>& lines_;
  PageOptions options_;
  int reachable_ = 0;
  int height_ = 25;
  int maxTop_ = 1;
  int maxOffset_ = 1;
  int top_ = 1;
  int offset_ = 1;
};

// length counts the bytes of the file, line ends included, so it is more than the sum of the line
// sizes whenever the file has line ends.
struct LoadedText {
  std::vector<std::string> lines;
  long nonBlankLines = 0;
  std::int64_t length = 0;
};

// Splits the bytes into lines ending in CR LF, LF or CR; form feeds are shown as 254.
LoadedText splitLines(const std::vector<std::uint8_t>& bytes) {
  LoadedText text;
  text.length = static_cast<std::int64_t>(bytes.size());
  std::string line;
  bool open = false;
  const auto finish = [&] {
    if (!trimText(line).empty()) ++text.nonBlankLines;
    std::replace(line.begin(), line.end(), kFormFeed, kFormFeedMark);
    text.lines.push_back(std::move(line));
    // A moved-from string has an unspecified value, so it is cleared before the next line is
    // collected.
    line.clear();
    open = false;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == '\n') {
      finish();
    } else if (c == '\r') {
      // Skips the LF of a CR LF pair, which would otherwise add an empty line after each line.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      finish();
    } else {
      line.push_back(c);
      open = true;
    }
  }
  // Only a last line without a line end is still open here: "a" and "a" with a LF both give one
  // line, and an empty file gives none.
  if (open) finish();
  return text;
}

void showInfoScreen(Console& console, const std::string& name, const LoadedText& text,
                    PageOptions& options) {
  platform::TextScreen& screen = console.screen;
  console.normal();
  screen.clear();
  const auto printed = [](std::int64_t n) { return " " + std::to_string(n) + " "; };
  screen.printLine();
  screen.printLine(name);
  screen.printLine();
  screen.printLine("File length =" + printed(text.length) + "bytes");
  screen.printLine();
  screen.printLine(printed(static_cast<std::int64_t>(text.lines.size())) + "total lines");
  screen.printLine(printed(text.nonBlankLines) + "non-blank lines");
  screen.printLine();
  screen.printLine();
  screen.printLine("Memory remaining:" + printed(platform::freeMemory()) + "bytes");
  screen.printLine();
  screen.printLine();
  screen.printLine();
  screen.print(std::string("      Press '*' to turn line numbers ") +
               (options.lineNumbers ? "off" : "on"));
  // Any key leaves the info screen, but only "*" switches the numbers. options refers to the
  // Pager's copy, so the next draw() already follows the change.
  if (readKey(console) == "*") options.lineNumbers = !options.lineNumbers;
  screen.clear();
}

}  // namespace

void pageText(Console& console, const std::vector<std::string>& lines, PageOptions options,
              const std::function<void(PageOptions&)>& infoScreen) {
  Pager pager(console, lines, options);
  // The empty otherKey makes run() ignore keys other than movement, <ESC> and, with an info
  // screen, "*".
  pager.run(infoScreen, {});
}

void pageText(Console& console, const std::vector<std::string>& lines, PageOptions options,
              const std::function<void(PageOptions&)>& infoScreen,
              const std::function<bool(const std::string& key)>& otherKey) {
  Pager pager(console, lines, options);
  pager.run(infoScreen, otherKey);
}

int viewTextFile(Console& console, const platform::Files& files, const std::string& name) {
  // Failures return their status before the screen is touched, and no message is shown here, so
  // the caller has to report them. kOk comes back only after the user has left the viewer.
  const int status = checkFile(files, name, true);
  if (status != platform::file_status::kOk) return status;
  // A FIFO or socket is not read: the screen would wait for its writer without end.
  if (files.isStream(name)) return platform::file_status::kDefective;
  std::vector<std::uint8_t> bytes;
  const int readStatus = files.readAll(name, bytes, kMaxViewedFileBytes);
  if (readStatus != platform::file_status::kOk) return readStatus;
  console.normal();
  console.screen.clear();
  console.screen.setCursorVisible(false);
  const LoadedText text = splitLines(bytes);
  // The lambda refers to local variables, which works because pageText() returns only after <ESC>,
  // while they still exist.
  pageText(console, text.lines, PageOptions{},
           [&](PageOptions& options) { showInfoScreen(console, name, text, options); });
  return platform::file_status::kOk;
}

}  // namespace tarvo::ui
