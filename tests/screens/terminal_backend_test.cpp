// The terminal backend on a pseudo terminal: the child process runs the backend with the
// pseudo terminal as its controlling terminal, the test plays the user at the other end.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screens/backend.h"

namespace tarvo::platform {
namespace {

// Hex text of a key, so reports are printable lines.
std::string hex(const std::string& key) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps bytes from 0x80 up from turning into negative indexes: 0xC3 0xA9 gives "C3
  // A9". The NUL of an extended key becomes 00, so Up is reported as "00 48".
  for (unsigned char c : key) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Lines the child sends back to the test.
class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  void operator()(const std::string& line) const {
    const std::string text = line + "\n";
    std::size_t done = 0;
    // write may take just part of the text, so the rest is sent in further rounds. On an error the
    // line is dropped, and the test notices through a missing report.
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  // Not owned: copies of the Reporter share it and none closes it.
  int fd_;
};

// A child process on a new pseudo terminal of a given size.
class PtyChild {
 public:
  // Runs body in the child and exits with its result. The parent keeps the master side of the
  // terminal and the reading end of the report pipe. If the pipe or the fork fails, pid_ stays at
  // or below 0 and started() is false, so tests check that first.
  PtyChild(int columns, int rows, const std::function<int(const Reporter&)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // Returns in both processes: 0 in the child, whose standard input, output and error are now
    // the pseudo terminal, and the child's id in the parent.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      alarm(30);  // never outlive a broken test
      const int status = body(Reporter(pipeFds[1]));
      // _exit rather than exit: the child is a copy of the test process and must not run its exit
      // handlers or flush its buffered output.
      _exit(status);
    }
    ::close(pipeFds[1]);
    // The parent has just closed its copy of the writing end; while that stayed open, the pipe
    // would not report its end when the child is gone.
    reports_ = pipeFds[0];
  }

  // Kills and reaps a child that finish() has not collected, for example after a failed ASSERT
  // left the test early.
  ~PtyChild() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (reports_ >= 0) ::close(reports_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  const std::string& output() const { return output_; }

  void type(const std::string& bytes) {
    // A failed ASSERT returns from type but not from the test that called it.
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The next line the child reports, or none when it has not come in 10 seconds.
  std::optional<std::string> nextReport() {
    // Serves lines already buffered before reading more. One read can bring several lines, and the
    // surplus stays in reportText_ for later calls.
    for (;;) {
      const std::size_t end = reportText_.find('\n');
      if (end != std::string::npos) {
        std::string line = reportText_.substr(0, end);
        reportText_.erase(0, end + 1);
        return line;
      }
      // The time limit applies to one pump, so terminal output that arrives in between starts it
      // again.
      if (!pump()) return std::nullopt;
    }
  }

  // Waits until the terminal output from `from` on contains `text`.
  bool waitForOutput(const std::string& text, std::size_t from = 0) {
    // The position counts from the start of all output gathered, so a caller can note
    // output().size() and look just at what is painted after that.
    while (output_.find(text, from) == std::string::npos) {
      if (!pump()) return false;
    }
    return true;
  }

  // Reads the rest of the output and returns the child's exit code (-1 when killed).
  int finish() {
    // The output is drained before waitpid, because a child blocked on writing to a full terminal
    // would not get to its exit.
    while (pump()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling an id that is already reaped and may belong to another
    // process.
    finished_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Reads what is there within 10 seconds; false on time-out or when both ends closed.
  bool pump() {
    // Watches both channels together, so a child busy painting cannot block while the test waits
    // for a report, or the other way round.
    pollfd fds[2] = {{master_, POLLIN, 0}, {reports_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, 10000);
    if (ready <= 0) return false;
    bool any = false;
    char buffer[4096];
    // A hang-up is read as well, since output written before the child left may still be waiting.
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        any = true;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(reports_, buffer, sizeof buffer);
      if (n > 0) {
        reportText_.append(buffer, static_cast<std::size_t>(n));
        any = true;
      }
    }
    // After both ends close, poll returns at once but the reads give nothing; this false is what
    // ends the callers' loops.
    return any;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int reports_ = -1;
  bool finished_ = false;
  // Grows without being trimmed, which keeps positions noted by a test valid.
  std::string output_;
  // Report bytes not yet handed out; may end in the middle of a line.
  std::string reportText_;
};

TEST(TerminalBackend, RefusesATerminalSmallerThan80By25) {
  struct Case {
    int columns, rows;
    const char* report;
  };
  // One side too small is enough to be refused, and the message names the actual size. Exactly 80
  // x 25 is accepted.
  const Case cases[] = {
      {70, 20, "The terminal is 70 x 20; TARVO needs at least 80 x 25."},
      {79, 40, "The terminal is 79 x 40; TARVO needs at least 80 x 25."},
      {132, 24, "The terminal is 132 x 24; TARVO needs at least 80 x 25."},
      {80, 25, "opened"},
  };
  for (const Case& c : cases) {
    PtyChild child(c.columns, c.rows, [](const Reporter& report) {
      std::string error;
      std::unique_ptr<Backend> backend = makeTerminalBackend(error);
      report(backend ? "opened" : error);
      if (backend) backend->shutdown();
      return 0;
    });
    ASSERT_TRUE(child.started());
    // A report that does not come is an empty optional, which compares unequal to any text.
    EXPECT_EQ(child.nextReport(), c.report) << c.columns << " x " << c.rows;
    EXPECT_EQ(child.finish(), 0);
  }
}

TEST(TerminalBackend, PaintsReadsKeysAndRestoresTheTerminal) {
  PtyChild child(80, 25, [](const Reporter& report) {
    termios before{};
    // Taken before the backend touches the terminal, to compare with the settings after shutdown.
    tcgetattr(STDIN_FILENO, &before);
    std::string error;
    std::unique_ptr<Backend> backend = makeTerminalBackend(error);
    if (!backend) {
      report("error " + error);
      return 1;
    }
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    // Echo, line editing, signal keys and extended input must be off, and so must flow control;
    // the control keys typed further down reach waitKey as ordinary bytes because of that.
    const bool isRaw =
        (raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (raw.c_iflag & IXON) == 0;
    report(isRaw ? "raw" : "not raw");
    backend->screen().setColour(14, 1);
    backend->screen().locate(2, 3);
    // 0xC9 is a double-line corner in code page 437; the test expects it on the terminal as the
    // UTF-8 bytes E2 95 94.
    backend->screen().print("Hello \xC9");
    backend->present();
    report("ready");
    try {
      // Has no exit of its own: the loop runs until the signal makes waitKey throw.
      for (;;) report(hex(backend->keyboard().waitKey()));
    } catch (const EndRequest& end) {
      report(end.reason == EndRequest::Reason::Signal ? "ended by signal" : "ended otherwise");
    }
    backend->shutdown();
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    const bool restored = after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag;
    report(restored ? "restored" : "not restored");
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.nextReport(), "raw");
  ASSERT_EQ(child.nextReport(), "ready");
  EXPECT_TRUE(child.waitForOutput("\x1b[?1049h"));
  // The cursor goes to row 2, column 3, and colours 14 on 1 become bright yellow (93) on blue
  // (44).
  EXPECT_TRUE(child.waitForOutput("\x1b[2;3H\x1b[0;93;44mHello \xE2\x95\x94"));

  struct Step {
    std::string typed;
    std::vector<std::string> keys;
  };
  // Typed bytes and the keys they must give. ESC x is Alt+X, extended code 45. The unknown
  // sequence ESC [99~ gives no key, but the q behind it does. The UTF-8 letter C3 A9 arrives as
  // the single code page 437 byte 82.
  const Step steps[] = {
      {"\x1b[A", {keys::kUp}},
      {"\x1bOP", {keys::kF1}},
      {"\x1b[1;5C", {keys::kCtrlRight}},
      {"\x1b", {keys::kEscape}},  // alone: Escape once the short wait is over
      {"\x1bx", {keys::extended(45)}},
      {"\x13", {"\x13"}},  // Ctrl+S: no flow control
      {"\x1a", {"\x1a"}},  // Ctrl+Z: no suspend
      {"\x03", {"\x03"}},  // Ctrl+C: no interrupt
      {"\x16", {"\x16"}},  // Ctrl+V: no literal-next
      {"\x7f\r", {keys::kBackspace, keys::kEnter}},
      {"\x1b[99~q", {"q"}},
      {"\xC3\xA9", {"\x82"}},
  };
  for (const Step& step : steps) {
    child.type(step.typed);
    for (const std::string& key : step.keys) {
      // Waiting for the reports before typing on matters for the lone Escape: bytes sent right
      // behind it could be taken for one sequence.
      EXPECT_EQ(child.nextReport(), hex(key)) << hex(step.typed);
    }
  }

  // A new size makes it paint everything again.
  const std::size_t mark = child.output().size();
  winsize larger{};
  larger.ws_col = 100;
  larger.ws_row = 30;
  // Setting the size on the master side makes the kernel send SIGWINCH to the child, as a resized
  // window would.
  ASSERT_EQ(ioctl(child.master(), TIOCSWINSZ, &larger), 0);
  // Searching from mark leaves out the first painting, which contained the same text.
  EXPECT_TRUE(child.waitForOutput("\x1b[2J", mark));
  EXPECT_TRUE(child.waitForOutput("Hello \xE2\x95\x94", mark));

  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.nextReport(), "ended by signal");
  EXPECT_EQ(child.nextReport(), "restored");
  EXPECT_EQ(child.finish(), 0);
  const std::string& output = child.output();
  // The last switch back from the alternate screen must come after the switch to it.
  const std::size_t left = output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, output.find("\x1b[?1049h"));
  // Looks behind the last painted text: the cursor must be shown again there, and the check below
  // wants the colours reset.
  EXPECT_NE(output.find("\x1b[?25h", output.rfind("Hello")), std::string::npos);
  EXPECT_NE(output.find("\x1b[0m", output.rfind("Hello")), std::string::npos);
}

TEST(TerminalBackend, HangUpAndTerminateEndEveryWait) {
  for (int signalNumber : {SIGHUP, SIGTERM}) {
    PtyChild child(80, 25, [](const Reporter& report) {
      std::string error;
      std::unique_ptr<Backend> backend = makeTerminalBackend(error);
      if (!backend) {
        report("error " + error);
        return 1;
      }
      report("ready");
      try {
        // Longer than the 10 seconds a report is waited for, so a sleep the signal does not cut
        // short fails the test.
        backend->clock().sleep(20);
        report("slept");
      } catch (const EndRequest& end) {
        report(end.reason == EndRequest::Reason::Signal ? "sleep ended" : "sleep ended otherwise");
      }
      // Once told, polls and waits keep ending: the program must not wait for keys.
      try {
        backend->keyboard().pollKey();
        report("polled");
      } catch (const EndRequest&) {
        report("poll ended");
      }
      try {
        backend->keyboard().waitKey();
        report("got a key");
      } catch (const EndRequest&) {
        report("wait ended");
      }
      backend->shutdown();
      return 0;
    });
    ASSERT_TRUE(child.started());
    // The signal must not be sent before this report: without the backend in place it would simply
    // kill the child.
    ASSERT_EQ(child.nextReport(), "ready");
    ::kill(child.pid(), signalNumber);
    EXPECT_EQ(child.nextReport(), "sleep ended") << signalNumber;
    EXPECT_EQ(child.nextReport(), "poll ended") << signalNumber;
    EXPECT_EQ(child.nextReport(), "wait ended") << signalNumber;
    EXPECT_EQ(child.finish(), 0) << signalNumber;
  }
}

TEST(TerminalBackend, HasNoGraphicsModes) {
  PtyChild child(80, 25, [](const Reporter& report) {
    std::string error;
    std::unique_ptr<Backend> backend = makeTerminalBackend(error);
    if (!backend) {
      report("error " + error);
      return 1;
    }
    Graphics& graphics = backend->graphics();
    // Refusing a mode must also leave the current one at 0, so a program that ignores the result
    // is still on the text screen.
    report(graphics.supportedModes().empty() && !graphics.setMode(12) && graphics.mode() == 0
               ? "text only"
               : "has graphics");
    backend->shutdown();
    return 0;
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.nextReport(), "text only");
  EXPECT_EQ(child.finish(), 0);
}

}  // namespace
}  // namespace tarvo::platform
