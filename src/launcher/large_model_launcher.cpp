/*
 * Alternates between sessions of the program and runs of the large-model child. A session that
 * ends with a hand-over leads to a spawned child whose standard output returns through a pipe; the
 * bytes are cut into lines, parsed as progress and drawn with a time estimate for each phase,
 * while the same loop watches for Escape and for the child's exit. However the child ends, another
 * session follows, and its options carry over the end signal, the end request and the ZB switch.
 * The loop returns when a session ends without a hand-over.
 */
#include "launcher/large_model_launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "description/number_text.h"
#include "shell/zebu_hand_over.h"
#include "ui/console.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/progress_screen.h"
#include "ui/screen_ops.h"

// Handed on to the child, which reads VDCL and TARVO_ZEBU_THREADS from it.
extern char** environ;

namespace tarvo::launcher {

namespace {

// Also bounds how long a silent child can delay the next look at the keyboard.
constexpr int kPollMilliseconds = 50;
constexpr double kSecondsToStop = 10.0;  // after SIGTERM, before SIGKILL

std::string phaseMessage(const std::string& phase) {
  if (phase == "fill") return "Calculating self and mutual Z at all pulses. . .";
  if (phase == "factor") return "Factoring the impedance matrix. . .";
  if (phase == "solve") return "Calculating current at each pulse. . .";
  return "Writing the calculated arrays. . .";
}

// The progress screen of the child: one bar per phase, each with its own estimate.
class ChildScreen {
 public:
  ChildScreen(platform::Backend& backend, const std::string& program)
      : backend_(backend),
        console_{backend.screen(), backend.keyboard(), backend.clock(), backend.sound(), 0},
        progress_(console_, false) {
    backend.graphics().setMode(0);
    console_.screen.setRows(25);
    console_.normal();
    console_.screen.clear();
    console_.screen.setCursorVisible(false);
    console_.printAt(6, 5, "Large-model calculation: " + program);
    progress_.begin("Starting the large-model program. . .");
    backend_.present();
  }

  void show(const ProgressLine& line) {
    if (line.phase != phase_) {
      phase_ = line.phase;
      ui::clearSpan(console_, 10, 1, 80);
      ui::clearSpan(console_, 11, 1, 80);
      progress_.begin(phaseMessage(phase_));
      // Each phase runs at its own pace, so the estimate starts again from the new phase's first
      // line.
      estimate_ = PhaseEstimate{};
    }
    progress_.show(line.fraction, estimate_.add(line.fraction, progress_.elapsed()));
    backend_.present();
  }

  bool escapePressed() { return progress_.escapePressed(); }

  void stopping() {
    ui::clearSpan(console_, 10, 1, 80);
    console_.colour(ui::kWarningColour);
    console_.printAt(10, 1, "Stopping the large-model program. . .");
    console_.normal();
    backend_.present();
  }

  void cannotStart(const std::string& program, const std::string& error) {
    console_.normal();
    console_.screen.clear();
    console_.colour(ui::kWarningColour);
    console_.printAt(10, 5, "The large-model program could not be started:");
    console_.normal();
    // Keeps the last 70 characters of a long path, so the file name stays visible and the text
    // fits the 80 columns.
    console_.printAt(11, 5, program.size() > 70 ? program.substr(program.size() - 70) : program);
    console_.printAt(12, 5, error);
    console_.at(16, 1);
    ui::pressAnyKey(console_, 8, ui::key_prompt::kContinue);
  }

 private:
  // Declaration order matters: progress_ is built from console_, which must therefore be
  // initialised before it.
  platform::Backend& backend_;
  ui::Console console_;
  ui::ProgressScreen progress_;
  std::string phase_;
  PhaseEstimate estimate_;
};

// Splits what the child wrote into lines and hands each complete one on.
class LineReader {
 public:
  // A read may end in the middle of a line. "progress fill 0.2" stays in the buffer until "500\n"
  // arrives, then goes on as one line without its newline.
  template <class OnLine>
  void add(const char* data, std::size_t size, OnLine onLine) {
    buffer_.append(data, size);
    for (std::size_t end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n')) {
      onLine(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
    }
    // A child that never ends its line must not grow the buffer without bound.
    if (buffer_.size() > 4096) buffer_.clear();
  }

 private:
  std::string buffer_;
};

// Polls every 50 ms, about 200 times for 10 seconds. True means there is nothing left to wait for,
// including when waitpid fails for a reason other than an interruption. False means the child
// still runs and has not been reaped, so the caller must kill it and wait again.
bool waitForExit(pid_t pid, double seconds, int& status) {
  for (double waited = 0; waited < seconds; waited += 0.05) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return true;
    usleep(50000);
  }
  return false;
}

// Finds ZB anywhere in the command line, in either case; this keeps runSessions from adding the
// switch again on every hand-over.
bool hasZebuSwitch(const std::string& commandLine) {
  return upperCase(commandLine).find("ZB") != std::string::npos;
}

}  // namespace

// Accepts exactly three words: "progress fill 0.2500" gives fill and 0.25, while a fourth word, an
// unknown phase or a fraction outside 0 to 1 gives nothing. Other text on the same pipe, such as
// the child's refusal message, is dropped this way.
std::optional<ProgressLine> parseProgressLine(const std::string& line) {
  std::istringstream in(line);
  std::string word, phase, fraction, rest;
  if (!(in >> word >> phase >> fraction) || (in >> rest) || word != "progress") return std::nullopt;
  if (phase != "fill" && phase != "factor" && phase != "solve" && phase != "write")
    return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(fraction.c_str(), &end);
  // strtod also reads "nan" and "inf", hence the finite test beside the range.
  if (end == fraction.c_str() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1) {
    return std::nullopt;
  }
  return ProgressLine{phase, value};
}

// Extrapolates from the pace since the phase's first line, which serves only as the baseline. With
// 0.2 at 1 s and 0.6 at 5 s, 4 s went on 0.4 of the work, so the remaining 0.4 is put at 4 s. No
// estimate is given while either the fraction or the time has not advanced.
std::optional<double> PhaseEstimate::add(double fraction, double seconds) {
  if (first_) {
    first_ = false;
    firstFraction_ = fraction;
    firstSeconds_ = seconds;
    return std::nullopt;
  }
  const double done = fraction - firstFraction_;
  const double spent = seconds - firstSeconds_;
  if (!(done > 0) || !(spent > 0)) return std::nullopt;
  const double remaining = spent / done * (1 - fraction);
  if (!std::isfinite(remaining)) return std::nullopt;
  return std::max(remaining, 0.0);
}

ChildRun runLargeModelProgram(platform::Backend& backend, const std::string& program,
                              const std::string& stem, const std::filesystem::path& directory) {
  ChildRun run;
  ChildScreen screen(backend, program);
  int output[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 below does
  // not carry the flag and stays open.
  if (pipe2(output, O_CLOEXEC) != 0) {
    run.error = std::strerror(errno);
    screen.cannotStart(program, run.error);
    return run;
  }
  posix_spawn_file_actions_t actions;
  // These actions run in the child in the order added, before the program is executed. The log is
  // thus opened from the current directory, and a relative program path is looked up in the new
  // one.
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  const std::string log = stem + ".LOG";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(stem.c_str()),
                          nullptr};
  // The child starts with the default signal actions and nothing blocked, whatever this
  // program ignores (SIGPIPE for printer pipes) or handles.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so the failure text below comes from this value
  // and not from errno.
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read below would never see the end of the
  // output.
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    run.error = std::strerror(spawned);
    screen.cannotStart(program, run.error);
    return run;
  }
  run.started = true;
  // Lets the inner loop drain everything available and then leave with an error instead of
  // blocking, which would hold up the Escape check.
  fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);

  LineReader lines;
  bool reading = true;
  int status = 0;
  bool exited = false;
  try {
    while (!exited) {
      // Once the output is closed, poll would return immediately every time; sleeping instead
      // keeps the loop from spinning until the child exits.
      if (reading) {
        pollfd ready{output[0], POLLIN, 0};
        poll(&ready, 1, kPollMilliseconds);
        char chunk[512];
        for (;;) {
          const ssize_t got = read(output[0], chunk, sizeof chunk);
          if (got > 0) {
            lines.add(chunk, std::size_t(got), [&](const std::string& line) {
              if (const auto progress = parseProgressLine(line)) screen.show(*progress);
            });
            continue;
          }
          if (got == 0) reading = false;  // the child closed its output
          break;
        }
      } else {
        usleep(kPollMilliseconds * 1000);
      }
      if (!run.stopped && screen.escapePressed()) {
        run.stopped = true;
        screen.stopping();
        kill(pid, SIGTERM);
        // A child that ignores SIGTERM for ten seconds is killed; the blocking wait then reaps it
        // and fills the status used below.
        if (!waitForExit(pid, kSecondsToStop, status)) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
        }
        exited = true;
        break;
      }
      const pid_t done = waitpid(pid, &status, WNOHANG);
      exited = done == pid || (done < 0 && errno != EINTR);
    }
  } catch (const platform::EndRequest& request) {
    // The window was closed or the terminal is going away: the child goes too, and the
    // restarted program ends as that request says.
    run.stopped = true;
    run.endRequest = request.reason;
    kill(pid, SIGTERM);
    if (!waitForExit(pid, kSecondsToStop, status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  close(output[0]);
  // An exit code of -1 goes with death by signal, whose number is kept separately; a normal exit
  // leaves the signal at 0.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

shell::RunResult runSessions(platform::Backend& backend, const std::filesystem::path& directory,
                             const platform::Environment& environment,
                             shell::ProgramOptions options) {
  // The exchange claim outlives each program: from a hand-over to the restarted program.
  if (!options.exchange) options.exchange = std::make_shared<shell::ExchangeClaim>();
  for (;;) {
    shell::RunResult result;
    {
      // The inner scope destroys the program before the child is started, so the two never hold
      // the screen or memory together.
      shell::Program program(backend, directory, environment, options);
      result = shell::runProgram(program);
    }
    if (!result.handOver) return result;
    const ChildRun run =
        runLargeModelProgram(backend, result.zebuProgram, result.zebuStem, directory);
    // Ended from outside (the out-of-memory killer sends SIGKILL): the restart says so.
    if (run.started && !run.stopped && run.signal != 0) options.exchange->endSignal = run.signal;
    if (run.stopped) {
      const auto sizeCheck = environment.get("VDCL");
      // Reads VDCL as the child does: the size check is on unless the value is OFF.
      shell::markLargeModelRunStopped(platform::Files(directory), result.zebuStem,
                                      !(sizeCheck && upperTrim(*sizeCheck) == "OFF"));
    }
    if (!hasZebuSwitch(options.commandLine)) options.commandLine += " ZB";
    // Assigned on every pass, so a run without an end request also clears an earlier value.
    options.endAtStart = run.endRequest;
  }
}

}  // namespace tarvo::launcher
