#pragma once
// LU factorisation with partial pivoting and its solution for small systems, in this
// program's own loops: a system of up to kSmallSystemSize unknowns factorises in under a
// millisecond (measured: 0.04 ms at 60, 0.4 ms at 127, 0.8 ms at 160, 1.5 ms at 200),
// less than loading OpenBLAS takes (its load and start-up are about 1.5 ms, most of a
// one-frequency run of a small antenna). The factors and pivots are
// those LAPACK's zgetrf gives (L unit lower, U upper, in place; pivots from 1, the pivot
// the element of largest |re| + |im|, the first of equals), so either solution reads
// either factorisation.
#include <vector>

#include "solver/complex_matrix.h"

namespace tarvo::solver {

// Up to here the own loops take less time than OpenBLAS's load (measured on 15 cores with
// AVX-512: 0.8 ms at 160); above, OpenBLAS factorises in panels, with progress between.
inline constexpr int kSmallSystemSize = 160;

// Whether a system of `n` unknowns is factorised and solved without OpenBLAS.
constexpr bool solvedWithoutBlas(int n) { return n <= kSmallSystemSize; }

// Factorises `matrix` in place; returns 0, or the first column (from 1) whose pivot is
// exactly zero (the factorisation goes on past it, as zgetrf's does).
int factoriseSmall(ComplexMatrix& matrix, std::vector<int>& pivots);

// Solves the factorised system for `rightHandSide` (N values), in place.
void solveSmall(const ComplexMatrix& factorised, const std::vector<int>& pivots,
                std::vector<Complex>& rightHandSide);

}  // namespace tarvo::solver
