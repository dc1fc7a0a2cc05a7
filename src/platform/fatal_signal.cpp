#include "platform/fatal_signal.h"

#include <unistd.h>

#include <csignal>
#include <iterator>

namespace tarvo::platform {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);

// A signal handler reaches only static storage. Written while no handler can run (before
// the handlers go in, after they are out); the handler only reads it.
struct RestoreState {
  int fd = -1;
  termios modes{};
  std::string_view reset;
  struct sigaction previous[kSignalCount] {};
  bool installed = false;
};
RestoreState state;

void putPreviousHandlersBack() {
  for (std::size_t i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], &state.previous[i], nullptr);
}

// Only async-signal-safe calls: write, tcsetattr, sigaction, raise.
void onFatalSignal(int signal, siginfo_t* info, void*) {
  if (state.fd >= 0) {
    const ssize_t ignored = ::write(state.fd, state.reset.data(), state.reset.size());
    (void)ignored;
    tcsetattr(state.fd, TCSANOW, &state.modes);
  }
  putPreviousHandlersBack();
  // A fault of the program itself happens again at the same instruction when the
  // handler returns, now with the previous handler (a sanitizer's report or the core
  // dump then shows where). A signal sent by kill or raise is raised once more.
  const bool sent = info == nullptr || info->si_code <= 0;
  if (sent) raise(signal);
}

}  // namespace

void armTerminalRestore(int fd, const termios& modes, std::string_view reset) {
  if (state.installed) disarmTerminalRestore();
  state.fd = fd;
  state.modes = modes;
  state.reset = reset;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  action.sa_sigaction = onFatalSignal;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], &action, &state.previous[i]);
  state.installed = true;
}

void disarmTerminalRestore() {
  if (!state.installed) return;
  putPreviousHandlersBack();
  state.installed = false;
  state.fd = -1;
}

}  // namespace tarvo::platform
