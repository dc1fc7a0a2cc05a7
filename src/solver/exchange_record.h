#pragma once
// The fields of the hand-over record the large-model program reads and sets: the layout
// is the records library's.
#include "records/exchange_record.h"

namespace tarvo::solver {

namespace exchange = records::exchange;

}  // namespace tarvo::solver
