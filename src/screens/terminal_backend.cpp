// The terminal backend: the text screen painted with ANSI sequences on the controlling
// terminal (/dev/tty), keys from its escape sequences, the real clock, BEL for tones.
// No graphics modes: the program runs in its tables-only mode here.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <string_view>

#include "platform/fatal_signal.h"
#include "platform/local_time.h"
#include "screens/backend.h"
#include "screens/key_translation.h"
#include "screens/screen_rendering.h"

namespace tarvo::platform {

namespace {

// Signal handlers can only reach static storage; these flags are all they touch.
// SIGHUP/SIGTERM ask the program to end (it saves first), SIGWINCH asks for a redraw.
std::atomic<bool> endSignalled{false};
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free, "flags must be safe in a signal handler");

void onEndSignal(int) { endSignalled.store(true); }
void onResize(int) { resized.store(true); }

// Colours reset, autowrap back, cursor shown, the user's screen back.
constexpr std::string_view kResetSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kMinimumColumns = 80;
constexpr int kMinimumRows = 25;
constexpr int kWaitSliceMilliseconds = 250;
// Tones closer together than this share one bell (the error beep is a pair).
constexpr double kBellGapSeconds = 0.2;

using SteadyClock = std::chrono::steady_clock;

// The terminal size, or 0 x 0 when the terminal does not tell.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

class TerminalBackend final : public Backend, private Keyboard, private Clock, private Sound {
 public:
  TerminalBackend() : graphics_(std::set<int>{}) {}
  ~TerminalBackend() override { shutdown(); }

  // Opens /dev/tty and sets it up; false with `error` set when it cannot be used.
  bool open(std::string& error);

  TextScreen& screen() override { return screen_; }
  Graphics& graphics() override { return graphics_; }
  Keyboard& keyboard() override { return *this; }
  Clock& clock() override { return *this; }
  Sound& sound() override { return *this; }
  void present() override;
  void shutdown() override;

 private:
  // Keyboard
  std::string waitKey() override;
  std::string pollKey() override;
  void discardTypeAhead() override;
  // Clock
  double secondsSinceMidnight() override { return localSecondsSinceMidnight(); }
  void sleep(double seconds) override;
  std::string dateText() override { return localDateText(); }
  std::string timeText() override { return localTimeText(); }
  // Sound
  void tone(double hertz, double seconds) override;
  void startTone(double hertz, double seconds) override;

  // Throws EndRequest after SIGHUP/SIGTERM or when the terminal has gone.
  void throwIfEnding();
  // Reads what the terminal sent, waiting up to `timeoutMilliseconds`, and turns it
  // into keys.
  void readInput(int timeoutMilliseconds);
  // How long an unfinished escape sequence may still wait for its rest; -1 when none.
  int escapeWaitLeft() const;
  std::string takeKey();
  void write(const std::string& text);
  void installSignalHandlers();
  void restoreSignalHandlers();

  TextScreen screen_;
  Graphics graphics_;
  TerminalPainter painter_;

  int fd_ = -1;
  termios savedModes_{};
  bool modesSaved_ = false;
  bool screenSetUp_ = false;
  bool handlersInstalled_ = false;
  struct sigaction savedHup_ {
  }, savedTerm_{}, savedWinch_{};
  int terminalRows_ = 0;

  std::string pendingInput_;
  SteadyClock::time_point lastInput_{};
  std::deque<std::string> keys_;
  bool hungUp_ = false;
  bool endReported_ = false;
  SteadyClock::time_point lastToneEnd_{};
};

bool TerminalBackend::open(std::string& error) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("No terminal to run in (/dev/tty: ") + std::strerror(errno) + ").";
    return false;
  }
  const TerminalSize size = terminalSize(fd_);
  // A terminal that does not tell its size (0 x 0) is taken as it is.
  if ((size.columns > 0 || size.rows > 0) &&
      (size.columns < kMinimumColumns || size.rows < kMinimumRows)) {
    error = "The terminal is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
            "; TARVO needs at least 80 x 25.";
    return false;
  }
  terminalRows_ = size.rows;
  if (tcgetattr(fd_, &savedModes_) != 0) {
    error = std::string("The terminal cannot be set up: ") + std::strerror(errno) + ".";
    return false;
  }
  modesSaved_ = true;

  termios raw = savedModes_;
  // Every key arrives as it is typed: no echo, no line editing, and Ctrl+C, Ctrl+S,
  // Ctrl+Z, Ctrl+V come as bytes instead of signals or flow control. Output processing
  // stays as it was.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    error = std::string("The terminal cannot be set up: ") + std::strerror(errno) + ".";
    return false;
  }
  installSignalHandlers();
  armTerminalRestore(fd_, savedModes_, kResetSequence);

  // Alternate screen, no autowrap (so the bottom-right cell can be written without a
  // scroll), cursor hidden until the program shows it.
  write("\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J");
  screenSetUp_ = true;
  present();
  return true;
}

void TerminalBackend::installSignalHandlers() {
  endSignalled.store(false);
  resized.store(false);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal ends the wait in poll() at once
  action.sa_handler = onEndSignal;
  sigaction(SIGHUP, &action, &savedHup_);
  sigaction(SIGTERM, &action, &savedTerm_);
  action.sa_handler = onResize;
  sigaction(SIGWINCH, &action, &savedWinch_);
  handlersInstalled_ = true;
}

void TerminalBackend::restoreSignalHandlers() {
  if (!handlersInstalled_) return;
  sigaction(SIGHUP, &savedHup_, nullptr);
  sigaction(SIGTERM, &savedTerm_, nullptr);
  sigaction(SIGWINCH, &savedWinch_, nullptr);
  handlersInstalled_ = false;
}

void TerminalBackend::shutdown() {
  if (fd_ < 0) return;
  disarmTerminalRestore();
  if (screenSetUp_) {
    write(std::string(kResetSequence));
    screenSetUp_ = false;
  }
  if (modesSaved_) {
    tcsetattr(fd_, TCSANOW, &savedModes_);
    modesSaved_ = false;
  }
  restoreSignalHandlers();
  ::close(fd_);
  fd_ = -1;
}

void TerminalBackend::write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size() && fd_ >= 0) {
    const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      hungUp_ = true;  // the terminal is gone; nothing more can be shown
      return;
    }
    done += static_cast<std::size_t>(written);
  }
}

void TerminalBackend::present() {
  if (fd_ < 0 || hungUp_) return;
  if (resized.exchange(false)) {
    terminalRows_ = terminalSize(fd_).rows;
    painter_.invalidate();
  }
  const std::string output = painter_.paint(screen_, terminalRows_);
  if (!output.empty()) write(output);
}

void TerminalBackend::throwIfEnding() {
  if (endSignalled.load() || hungUp_) {
    endReported_ = true;
    throw EndRequest{EndRequest::Reason::Signal};
  }
}

int TerminalBackend::escapeWaitLeft() const {
  if (pendingInput_.empty()) return -1;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - lastInput_)
          .count();
  return static_cast<int>(std::max<long long>(0, kEscapeTimeoutMilliseconds - waited));
}

void TerminalBackend::readInput(int timeoutMilliseconds) {
  if (fd_ < 0 || hungUp_) return;
  const int escapeLeft = escapeWaitLeft();
  if (escapeLeft >= 0) timeoutMilliseconds = std::min(timeoutMilliseconds, escapeLeft);
  pollfd request{fd_, POLLIN, 0};
  const int ready = ::poll(&request, 1, std::max(timeoutMilliseconds, 0));
  if (ready > 0) {
    if (request.revents & POLLIN) {
      char buffer[256];
      const ssize_t count = ::read(fd_, buffer, sizeof buffer);
      if (count > 0) {
        pendingInput_.append(buffer, static_cast<std::size_t>(count));
        lastInput_ = SteadyClock::now();
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        hungUp_ = true;
      }
    } else if (request.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      hungUp_ = true;
    }
  }
  if (pendingInput_.empty()) return;
  const bool timeoutExpired = escapeWaitLeft() == 0;
  ParsedTerminalInput parsed = parseTerminalInput(pendingInput_, timeoutExpired);
  pendingInput_.erase(0, parsed.consumed);
  for (std::string& key : parsed.keys) keys_.push_back(std::move(key));
}

std::string TerminalBackend::takeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string TerminalBackend::waitKey() {
  for (;;) {
    throwIfEnding();
    if (!keys_.empty()) return takeKey();
    present();
    readInput(kWaitSliceMilliseconds);
  }
}

std::string TerminalBackend::pollKey() {
  throwIfEnding();
  present();
  readInput(0);
  throwIfEnding();
  return keys_.empty() ? std::string() : takeKey();
}

void TerminalBackend::discardTypeAhead() {
  readInput(0);
  keys_.clear();
}

void TerminalBackend::sleep(double seconds) {
  // The end is reported once here; after that, waits go on normally so that the save
  // which follows can still show its messages.
  if (!endReported_) throwIfEnding();
  present();
  if (!(seconds > 0)) return;
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(std::min(seconds, 86400.0)));
  // Keys typed meanwhile are kept for the next wait.
  for (auto now = SteadyClock::now(); now < deadline; now = SteadyClock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    const int slice = static_cast<int>(std::clamp<long long>(left, 1, kWaitSliceMilliseconds));
    if (hungUp_ || fd_ < 0) {
      ::poll(nullptr, 0, slice);
    } else {
      readInput(slice);
    }
    if (!endReported_) throwIfEnding();
    present();
  }
}

void TerminalBackend::tone(double hertz, double seconds) {
  startTone(hertz, seconds);
  sleep(seconds);
  lastToneEnd_ = SteadyClock::now();
}

// One bell for tones close together; the tone's end is counted from now, as if it sounded.
void TerminalBackend::startTone(double hertz, double seconds) {
  const auto now = SteadyClock::now();
  const bool apart = lastToneEnd_ == SteadyClock::time_point{} ||
                     now - lastToneEnd_ >= std::chrono::duration<double>(kBellGapSeconds);
  if (hertz > 0 && apart && !hungUp_) write("\a");
  const double length = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 10.0) : 0.0;
  lastToneEnd_ = std::max(lastToneEnd_, now) + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(length));
}

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(std::string& error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->open(error)) return nullptr;  // the destructor undoes what was done
  error.clear();
  return backend;
}

}  // namespace tarvo::platform
