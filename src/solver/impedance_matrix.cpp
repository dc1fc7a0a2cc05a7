/*
 * Estimates the memory of a calculation and runs the matrix fill with progress and abort wired
 * into it; fillDoubleMatrix computes the elements.
 */
#include "solver/impedance_matrix.h"

#include <algorithm>
#include <atomic>

#include "solver/double_fill.h"

namespace tarvo::solver {

std::int64_t fillMemoryNeed(int wireCount, int pulseCount, int sourceCount, bool overGround) {
  // Widened before multiplying, since 12000 pulses already make 16 N^2 = 2,304,000,000, beyond a
  // 32-bit int.
  const std::int64_t w = wireCount;
  const std::int64_t n = pulseCount;
  const std::int64_t s = sourceCount;
  const std::int64_t matrix = 16 * n * n;
  const std::int64_t imageBlock = doubleFillBytes(pulseCount, overGround) - matrix;
  return std::max(2 * w * w, 18 * n + 8 * s) + 2 * matrix + imageBlock + 1000;
}

CalcOutcome fillImpedanceMatrix(const FillInputs& inputs, ImpedanceMatrix& matrix,
                                const CalcProgress& progress, int threads) {
  // The fill gets a pointer to this local, so it must not use it past the call.
  std::atomic<bool> stop{false};
  FillControl control;
  control.threads = std::max(threads, 1);
  control.stop = &stop;
  // With neither member set, the fill gets no progress callback.
  if (progress.abortRequested || progress.report) {
    control.progress = [&progress, &stop](double fraction) {
      if (progress.shouldAbort()) stop = true;
      progress.done(fraction);
    };
  }
  if (progress.shouldAbort()) {
    matrix.release();
    return CalcOutcome::Aborted;
  }
  return fillDoubleMatrix(inputs, control, matrix) ? CalcOutcome::Done : CalcOutcome::Aborted;
}

}  // namespace tarvo::solver
