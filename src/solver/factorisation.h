#pragma once
// LU factorisation with partial pivoting and the solution, through LAPACK (OpenBLAS,
// multi-threaded); a small system (small_factorisation.h) in this program's own loops,
// without loading OpenBLAS. The factorisation goes panel by panel (zgetrf on a panel of columns,
// the row exchanges, the triangular solve and the update of the rest by zgemm), so it
// can report progress and stop between panels; the solution is zgetrs.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "solver/complex_matrix.h"

namespace tarvo::solver {

// Why the LAPACK routines cannot be used (OpenBLAS missing), or "" when they can; the
// functions below need them.
std::string lapackProblem();
// The same for a system of `n` unknowns: "" for a small one, which needs no OpenBLAS.
std::string factorisationProblem(int n);

// Threads the BLAS routines use from now on: `threads`, but never more than the count
// the user set for OpenBLAS (OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS)
// nor than an address-space limit holds (more would not find room for their buffers).
void setBlasThreads(int threads);
// The count setBlasThreads gives OpenBLAS (0: no such bound).
int blasThreadsFor(int threads, int userThreads, int addressLimit);
// The threads the BLAS routines use now (0 when OpenBLAS cannot be loaded).
int blasThreads();

struct Factors {
  std::vector<int> pivots;  // LAPACK's: row i was exchanged with row pivots[i - 1]
  int singularAt = 0;       // 0, or the first column whose pivot is exactly 0
};

enum class FactorOutcome { Done, Stopped };

// Factorises `matrix` in place into L and U. `progress` gets the fraction of the work
// done after each panel; `stop` is looked at between panels.
FactorOutcome factorise(ComplexMatrix& matrix, Factors& factors, const std::atomic<bool>* stop,
                        const std::function<void(double)>& progress, int panelColumns = 0);

// One zgetrf call on the whole matrix (the reference for the speed of the above).
int factoriseAtOnce(ComplexMatrix& matrix, std::vector<int>& pivots);

// Solves the factorised system for `rightHandSide` (N values), in place.
void solveFactorised(const ComplexMatrix& factorised, const Factors& factors,
                     std::vector<Complex>& rightHandSide);

}  // namespace tarvo::solver
