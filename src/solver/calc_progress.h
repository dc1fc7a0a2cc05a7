#pragma once
// How a long calculation talks to whoever runs it: it asks whether to stop (once per
// element or row, so the answer must be cheap) and reports the fraction done. The
// calculation itself never sees a screen, a key or a clock.
#include <functional>

namespace tarvo::solver {

struct CalcProgress {
  std::function<bool()> abortRequested;         // true: stop now
  std::function<void(double fraction)> report;  // 0..1, called after each row or column

  bool shouldAbort() const { return abortRequested && abortRequested(); }
  void done(double fraction) const {
    if (report) report(fraction);
  }
};

enum class CalcOutcome { Done, Aborted };

}  // namespace tarvo::solver
