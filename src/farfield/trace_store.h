#pragma once
// The pattern store: samples per point, field and trace. Trace 0 is the current pattern,
// traces 1..T are traces recalled from files. Point 0 of each trace is a header: field 0
// holds its point count n (as a real), field 1 its maximum total gain in dBi or exactly
// 0 while that is not known. Fields of points 1..n: 0 the angle, 1 total, 2 horizontal,
// 3 vertical, in dBi. A trace with fewer points than the longest has zeros beyond.
#include <cstddef>
#include <string>
#include <vector>

namespace tarvo::farfield {

inline constexpr int kFieldAngle = 0;
inline constexpr int kFieldTotal = 1;
inline constexpr int kFieldHorizontal = 2;
inline constexpr int kFieldVertical = 3;

struct TraceInfo {
  int pointCountPlusOne = 1;
  std::string title;       // 30 characters
  std::string fileName;    // 32 characters
  float frequencyMHz = 0;  // 0 for trace 0 until it is saved
};

class TraceStore {
 public:
  // No traces at all (as at the start of TraceView).
  bool empty() const { return traceInfos.empty(); }
  int traceCount() const { return static_cast<int>(traceInfos.size()); }  // T + 1
  int maxPoints() const { return maxPoints_; }                            // N

  // Drops every trace and makes trace 0 with n points, n stored in its header.
  void recreate(int pointCount);
  // Adds a trace of n points at index T + 1 (0 when empty); the store grows to fit.
  int addTrace(int pointCount);
  // Removes trace k; the traces above move down by one.
  void removeTrace(int k);

  // traceSamples[p][f][t], p = 0..N, f = 0..3, t = 0..T.
  float& sample(int point, int field, int trace) { return samples_[offset(point, field, trace)]; }
  float sample(int point, int field, int trace) const {
    return samples_[offset(point, field, trace)];
  }
  // Point count n of trace t, from its header.
  int pointCount(int trace) const;

  std::vector<TraceInfo> traceInfos;

 private:
  std::size_t offset(int point, int field, int trace) const {
    return (static_cast<std::size_t>(point) * 4 + static_cast<std::size_t>(field)) *
               static_cast<std::size_t>(traceCount()) +
           static_cast<std::size_t>(trace);
  }
  void resize(int maxPoints, int traces);

  int maxPoints_ = 0;
  std::vector<float> samples_;
};

}  // namespace tarvo::farfield
