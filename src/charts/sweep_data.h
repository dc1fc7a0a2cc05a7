#pragma once
// What a sweep leaves for its summary and charts: per frequency the impedance of source
// 1 and, when a pattern was computed, the forward gain and the front/back ratio.
#include <optional>
#include <string>
#include <vector>

namespace tarvo::charts {

// The resistance the source tables give an open circuit (no current at the source).
inline constexpr float kOpenCircuitOhms = 1e20f;
// Resistances from here up are an infinite impedance, as the source table says.
inline constexpr float kInfiniteImpedanceOhms = 1e15f;

struct SweepPoint {
  float frequencyMHz = 0;
  float resistance = 0, reactance = 0;  // ohms, source 1
  std::optional<float> gainDb;          // forward gain (dBi or dBref), when known
  std::optional<float> frontBackDb;     // front/back ratio, when known
};

struct SweepData {
  std::string title;  // the description's title
  float z0 = 50;      // the description's SWR Z0
  std::string gainUnit = "dBi";
  std::vector<SweepPoint> points;  // in frequency order
  std::vector<std::string> notes;  // what the summary adds about the sweep itself

  bool empty() const { return points.empty(); }
};

// True when the point's impedance is infinite (an open circuit).
inline bool infiniteImpedance(const SweepPoint& point) {
  return !(point.resistance < kInfiniteImpedanceOhms);
}

}  // namespace tarvo::charts
