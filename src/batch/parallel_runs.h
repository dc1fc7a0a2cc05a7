#pragma once
// The frequencies of a batch run computed on several threads: each thread takes the next
// frequency not yet taken and calculates it with its own solver state; the results come
// back in frequency order, the same whatever the number of threads.
#include <functional>
#include <vector>

#include "batch/frequency_run.h"

namespace tarvo::batch {

// Called after each frequency with the number done so far, under a lock (never from two
// threads at once).
using RunProgress = std::function<void(int done, int total)>;

std::vector<FrequencyResult> runFrequencies(const PreparedAntenna& antenna,
                                            const std::vector<float>& frequencies,
                                            const RunSettings& settings, int jobs,
                                            const RunProgress& progress = {});

}  // namespace tarvo::batch
