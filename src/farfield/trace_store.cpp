/*
 * Keeps all traces in one flat array in which the trace index varies fastest, so adding or
 * removing a trace moves nearly every sample. That is why both go through resize, which rebuilds
 * the array and keeps traceInfos at the same length; offset takes its stride from that length.
 */
#include "farfield/trace_store.h"

#include <algorithm>
#include <cmath>

namespace tarvo::farfield {

void TraceStore::resize(int maxPoints, int traces) {
  std::vector<float> grown(
      static_cast<std::size_t>(maxPoints + 1) * 4 * static_cast<std::size_t>(traces), 0.0f);
  const int oldTraces = traceCount();
  for (int p = 0; p <= std::min(maxPoints, maxPoints_); ++p) {
    for (int f = 0; f < 4; ++f) {
      for (int t = 0; t < std::min(oldTraces, traces); ++t) {
        // The target uses the new stride while sample still reads with the old one, so traceInfos
        // may change only after this loop. Point 1, field 2, trace 1 moves from 13 to 19 when two
        // traces become three.
        grown[(static_cast<std::size_t>(p) * 4 + f) * traces + t] = sample(p, f, t);
      }
    }
  }
  samples_ = std::move(grown);
  maxPoints_ = maxPoints;
  traceInfos.resize(static_cast<std::size_t>(traces));
}

void TraceStore::recreate(int pointCount) {
  const int n = std::max(pointCount, 0);
  traceInfos.clear();
  samples_.clear();
  maxPoints_ = 0;
  resize(n, 1);
  traceInfos[0].pointCountPlusOne = n + 1;
  sample(0, 0, 0) = static_cast<float>(n);
}

int TraceStore::addTrace(int pointCount) {
  const int n = std::max(pointCount, 0);
  const int index = traceCount();
  resize(std::max(n, maxPoints_), index + 1);
  traceInfos[static_cast<std::size_t>(index)] = TraceInfo{};
  traceInfos[static_cast<std::size_t>(index)].pointCountPlusOne = n + 1;
  sample(0, 0, index) = static_cast<float>(n);
  return index;
}

void TraceStore::removeTrace(int k) {
  const int traces = traceCount();
  if (k < 0 || k >= traces) return;
  for (int t = k; t + 1 < traces; ++t) {
    for (int p = 0; p <= maxPoints_; ++p) {
      for (int f = 0; f < 4; ++f) sample(p, f, t) = sample(p, f, t + 1);
    }
  }
  // resize cuts off the last entry, not entry k, so the right list is prepared beforehand and put
  // back afterwards.
  std::vector<TraceInfo> infos = traceInfos;
  infos.erase(infos.begin() + k);
  resize(maxPoints_, traces - 1);
  traceInfos = std::move(infos);
}

int TraceStore::pointCount(int trace) const {
  if (trace < 0 || trace >= traceCount()) return 0;
  const float n = std::nearbyint(sample(0, 0, trace));
  // Written this way round so that a NaN header also counts as 0 points.
  if (!(n > 0)) return 0;
  // Compared as a real first: a header beyond the int range (a damaged trace file) must
  // not reach the conversion.
  if (n >= static_cast<float>(maxPoints_)) return maxPoints_;
  return static_cast<int>(n);
}

}  // namespace tarvo::farfield
