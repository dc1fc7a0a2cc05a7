/*
 * Guards the large-model exchange with a file lock and words what the user is told about it.
 * claimExchange takes the lock or keeps the one held, and releaseExchange drops it together with
 * the handed-over bytes and the end signal, so nothing kept outlives the claim.
 */
#include "shell/exchange_claim.h"

#include <signal.h>

#include <cctype>
#include <cstring>

#include "shell/program.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

std::string exchangeLockFile(const std::string& zebuTempBase) { return zebuTempBase + ".LCK"; }

ClaimOutcome claimExchange(Program& program) {
  ExchangeClaim& claim = *program.exchange;
  const std::string path =
      program.files.resolve(exchangeLockFile(program.state.zebuTempBase)).string();
  // A held lock counts only for this very path; after a change of the temp path, the lock file of
  // the new path is acquired.
  if (claim.lock.held() && claim.lock.path() == path) return ClaimOutcome::Held;
  switch (claim.lock.acquire(path)) {
    case platform::FileLock::Outcome::Acquired: return ClaimOutcome::Held;
    case platform::FileLock::Outcome::Busy: return ClaimOutcome::Busy;
    case platform::FileLock::Outcome::Failed: break;
  }
  return ClaimOutcome::Failed;
}

void releaseExchange(Program& program) {
  ExchangeClaim& claim = *program.exchange;
  claim.lock.release();
  claim.handedOver.reset();
  claim.endSignal.reset();
}

void showExchangeBusy(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.colour(ui::kWarningColour);
  c.printAt(10, 5, kExchangeBusy);
  c.normal();
  c.at(16, 1);
  ui::pressAnyKey(c, 8, ui::key_prompt::kGoToMainMenu);
}

std::string signalEndText(int signal) {
  std::string name;
  switch (signal) {
    case SIGKILL: name = "killed; out of memory?"; break;
    case SIGSEGV: name = "segmentation fault"; break;
    case SIGABRT: name = "aborted"; break;
    default: {
      const char* text = strsignal(signal);
      name = text != nullptr ? text : "unknown signal";
      // The cast to unsigned char is needed because std::tolower is undefined for negative values
      // other than EOF, which a plain char can hold.
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
  }
  return "ended by signal " + std::to_string(signal) + " (" + name + ")";
}

}  // namespace tarvo::shell
