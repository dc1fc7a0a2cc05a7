#pragma once
// The program's names for the solver's LAPACK routines it sets up before a run.
#include "solver/factorisation.h"

namespace tarvo::largemodel {

using solver::lapackProblem;
using solver::setBlasThreads;

}  // namespace tarvo::largemodel
