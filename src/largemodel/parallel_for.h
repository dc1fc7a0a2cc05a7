#pragma once
// The program's names for the solver's thread counts.
#include "solver/parallel_for.h"

namespace tarvo::largemodel {

using solver::availableCores;
using solver::requestedThreads;
using solver::threadsForRun;

}  // namespace tarvo::largemodel
