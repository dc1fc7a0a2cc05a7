#pragma once
// The search of a plan through NLopt: a local method (BOBYQA, Nelder-Mead, COBYLA) from
// the start, or restarted from several starts, or a global method (DIRECT-L, CRS2,
// ISRES) over the bounds, within the evaluation budget. Every evaluation is recorded.
//
// The result does not depend on the number of threads: one search asks for one point at
// a time, so the threads calculate the frequencies of that point; the starts of a
// restarted search are searches of their own, run side by side, their records kept per
// start and the best chosen in the order of the starts. The random methods draw from the
// plan's seed, and so do the restarts' starting points.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "optimize/evaluation.h"

namespace tarvo::optimize {

struct SearchRecord {
  int start = 0;  // which start (0 for a single search)
  Evaluation evaluation;
};

struct SearchProgress {
  int evaluations = 0;
  int budget = 0;
  const Evaluation* best = nullptr;  // nullptr until one was calculated
};

// What the search from one start found.
struct StartOutcome {
  std::vector<Evaluation> evaluations;  // in the order evaluated
  bool stopped = false;                 // ended by `stop`
  std::string note;                     // NLopt's note when it ended in a failure
};

struct SearchOptions {
  int threads = 1;                          // starts searched at once
  const std::atomic<bool>* stop = nullptr;  // set (by Ctrl-C) to end the search early
  // Called after every evaluation, never from two threads at once.
  std::function<void(const SearchProgress&)> progress;
  // Runs the searches of starts 0 .. `starts` - 1 elsewhere (tarvo-mpi spreads them over
  // its ranks) and returns their outcomes in the order of the starts; none: here, on
  // `threads` threads.
  std::function<std::vector<StartOutcome>(int starts)> spreadStarts = {};
};

struct SearchResult {
  std::vector<SearchRecord> records;  // start after start, each in the order evaluated
  std::size_t best = 0;               // the record of the lowest objective (the first such)
  bool stopped = false;               // ended by `stop`
  std::vector<std::string> notes;     // what NLopt said when it ended otherwise than planned
};

SearchResult search(const Evaluator& evaluator, const SearchOptions& options);

// The searches of the starts `starts` (numbers from 0, of those startingPoints gives) on
// `options.threads` threads, side by side; their outcomes in the order of `starts`. Each
// start's search is the one `search` runs for it, whatever the others.
std::vector<StartOutcome> searchStarts(const Evaluator& evaluator, const SearchOptions& options,
                                       const std::vector<int>& starts);

// The starting points of a restarted search: the plan's start first, then points drawn
// uniformly within the bounds from the seed.
std::vector<std::vector<double>> startingPoints(const Evaluator& evaluator);

}  // namespace tarvo::optimize
