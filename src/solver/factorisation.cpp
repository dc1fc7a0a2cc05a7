#include "solver/factorisation.h"

#include <algorithm>
#include <chrono>

#include "platform/cpu_readings.h"
#include "solver/lapack.h"
#include "solver/small_factorisation.h"
#include "solver/thread_policy.h"

namespace tarvo::solver {

namespace {

// Columns per panel: wide enough for zgemm to run at full speed, narrow enough that the
// panel (factorised on fewer cores) stays a small part of the work.
int defaultPanelColumns(int n) { return std::clamp(n / 16, 64, 256); }

// The BLAS threads follow the machine while a factorisation runs: work that starts on the
// other cores after its threads were counted would make them wait for each other at
// every step (a collapse to many times the time), so between panels, a few times a
// second, the threads drop to the cores left free, and come back (never above those it
// started with) when the other work ends. The results do not depend on the count.
class ThreadsFollowingTheLoad {
 public:
  ThreadsFollowingTheLoad() : started_(blasThreads()), now_(started_) {}
  ThreadsFollowingTheLoad(const ThreadsFollowingTheLoad&) = delete;
  ThreadsFollowingTheLoad& operator=(const ThreadsFollowingTheLoad&) = delete;
  ~ThreadsFollowingTheLoad() {
    if (now_ != started_) lapack().setNumThreads(started_);
  }

  bool following() const { return started_ > 1; }

  void check() {
    if (!following()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const int threads = threadsUnderWay(started_, platform::readCpuReadings());
    if (threads == now_) return;
    lapack().setNumThreads(threads);
    now_ = threads;
  }

 private:
  int started_;
  int now_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

std::string lapackProblem() { return lapack().error; }

std::string factorisationProblem(int n) { return solvedWithoutBlas(n) ? "" : lapackProblem(); }

int blasThreadsFor(int threads, int userThreads, int addressLimit) {
  threads = std::max(threads, 1);
  if (userThreads > 0) threads = std::min(threads, userThreads);
  if (addressLimit > 0) threads = std::min(threads, addressLimit);
  return threads;
}

void setBlasThreads(int threads) {
  if (!lapack().loaded()) return;
  lapack().setNumThreads(blasThreadsFor(threads, lapack().userThreads, lapack().threadLimit));
}

int blasThreads() { return lapack().loaded() ? lapack().getNumThreads() : 0; }

FactorOutcome factorise(ComplexMatrix& matrix, Factors& factors, const std::atomic<bool>* stop,
                        const std::function<void(double)>& progress, int panelColumns) {
  const int n = matrix.size;
  const int lda = std::max(n, 1);
  if (solvedWithoutBlas(n)) {
    if (stop && stop->load()) return FactorOutcome::Stopped;
    factors.singularAt = factoriseSmall(matrix, factors.pivots);
    if (progress) progress(1.0);
    return FactorOutcome::Done;
  }
  const int nb = panelColumns > 0 ? panelColumns : defaultPanelColumns(n);
  factors.pivots.assign(static_cast<std::size_t>(n), 0);
  factors.singularAt = 0;
  const Complex one(1, 0), minusOne(-1, 0);
  const int increment = 1;
  const double total = double(n) * n * n;
  ThreadsFollowingTheLoad threads;

  for (int k = 0; k < n; k += nb) {
    if (stop && stop->load()) return FactorOutcome::Stopped;
    threads.check();
    const int jb = std::min(nb, n - k);
    const int rows = n - k;
    const int rest = n - k - jb;
    Complex* panel = matrix.values.data() + static_cast<std::size_t>(k) * lda + k;
    int info = 0;
    lapack().zgetrf(&rows, &jb, panel, &lda, factors.pivots.data() + k, &info);
    if (info > 0 && factors.singularAt == 0) factors.singularAt = info + k;
    for (int p = k; p < k + jb; ++p) factors.pivots[static_cast<std::size_t>(p)] += k;

    // The panel's row exchanges on the columns to its left and to its right.
    const int k1 = k + 1, k2 = k + jb;
    if (k > 0)
      lapack().zlaswp(&k, matrix.values.data(), &lda, &k1, &k2, factors.pivots.data(), &increment);
    if (rest > 0) {
      Complex* right = matrix.values.data() + static_cast<std::size_t>(k + jb) * lda;
      lapack().zlaswp(&rest, right, &lda, &k1, &k2, factors.pivots.data(), &increment);
      // U12 = L11^-1 A12, then A22 -= L21 U12.
      Complex* u12 = right + k;
      lapack().ztrsm("L", "L", "N", "U", &jb, &rest, &one, panel, &lda, u12, &lda, 1, 1, 1, 1);
      Complex* l21 = panel + jb;
      Complex* a22 = u12 + jb;
      // On several threads, in slices of columns, so that the threads follow the load
      // within a long update too (the slices move the elements by rounding only, as the
      // thread count does; on one thread the update stays whole and the factors as
      // they were).
      const int slice = threads.following() ? std::max(512, nb) : rest;
      for (int c = 0; c < rest; c += slice) {
        const int columns = std::min(slice, rest - c);
        const std::size_t offset = static_cast<std::size_t>(c) * lda;
        lapack().zgemm("N", "N", &rest, &columns, &jb, &minusOne, l21, &lda, u12 + offset, &lda,
                       &one, a22 + offset, &lda, 1, 1);
        if (c + slice < rest) threads.check();
      }
    }
    if (progress) {
      const double left = double(rest);
      progress(1.0 - left * left * left / total);
    }
  }
  return FactorOutcome::Done;
}

int factoriseAtOnce(ComplexMatrix& matrix, std::vector<int>& pivots) {
  const int n = matrix.size;
  const int lda = std::max(n, 1);
  pivots.assign(static_cast<std::size_t>(n), 0);
  int info = 0;
  lapack().zgetrf(&n, &n, matrix.values.data(), &lda, pivots.data(), &info);
  return info;
}

void solveFactorised(const ComplexMatrix& factorised, const Factors& factors,
                     std::vector<Complex>& rightHandSide) {
  const int n = factorised.size;
  if (solvedWithoutBlas(n)) {
    solveSmall(factorised, factors.pivots, rightHandSide);
    return;
  }
  const int lda = std::max(n, 1);
  const int columns = 1;
  int info = 0;
  lapack().zgetrs("N", &n, &columns, factorised.values.data(), &lda, factors.pivots.data(),
                  rightHandSide.data(), &lda, &info, 1);
}

}  // namespace tarvo::solver
