#pragma once
// The large-model exchange of a Zebu temp path ("$ZBTEMP" and its companions) belongs to
// one program at a time: the one that handed over holds a lock on "$ZBTEMP.LCK" from
// the hand-over through the large-model run and the take-back until it ends (its matrix
// stays in the exchange files, and its end removes them). Another program is told, and
// touches nothing of that exchange. The claim also keeps the description handed over,
// so that results are taken back only for it, and how the large-model program ended.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_lock.h"

namespace tarvo::shell {

struct Program;

// Kept by the launcher across the programs it starts one after the other.
struct ExchangeClaim {
  platform::FileLock lock;
  // The bytes of "$ZBTEMP" as the hand-over wrote them.
  std::optional<std::vector<std::uint8_t>> handedOver;
  // The large-model program ended by this signal (not one this system sent).
  std::optional<int> endSignal;
};

std::string exchangeLockFile(const std::string& zebuTempBase);

enum class ClaimOutcome { Held, Busy, Failed };

// Takes the exchange of the program's Zebu temp path, or keeps it when it holds it.
// Failed when the lock file cannot be made or locked (the exchange is then used as
// before, unguarded).
ClaimOutcome claimExchange(Program& program);
// Lets the exchange go, with what was kept of it.
void releaseExchange(Program& program);

inline constexpr const char* kExchangeBusy =
    "Another TARVO is using the large-model program in this directory.";
// The one line above, on a cleared screen, until a key.
void showExchangeBusy(Program& program);

// "ended by signal 9 (killed; out of memory?)"
std::string signalEndText(int signal);

}  // namespace tarvo::shell
