// The description file reader: any bytes decode without reading past their end, without
// undefined behaviour and without a number that is not finite in the description; what
// was accepted then goes through the calculation as the program would run it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculation_check.h"
#include "description/description_file.h"

namespace {

using namespace tarvo;

void requireFiniteDescription(const description::AntennaDescription& d) {
  const auto& p = d.pattern;
  for (float value : {d.frequencyMHz, p.fixedAngle, p.stepSize, p.outerRing, p.rangeStart,
                      p.rangeStop, p.analysisResolution, p.referenceDb, d.resistivity,
                      d.relativePermeability, d.swrZ0, d.radials.wireDiameter}) {
    fuzzing::requireFinite(value, "header value");
  }
  for (const auto& w : d.wires) {
    for (float value : {w.end1.x, w.end1.y, w.end1.z, w.end2.x, w.end2.y, w.end2.z, w.diameter}) {
      fuzzing::requireFinite(value, "wire value");
    }
  }
  for (const auto& m : d.media) {
    for (float value : {m.conductivity, m.dielectricConstant, m.boundaryCoord, m.height}) {
      fuzzing::requireFinite(value, "medium value");
    }
  }
  for (const auto& s : d.sources) {
    for (float value : {s.position, s.amplitude, s.phaseDeg})
      fuzzing::requireFinite(value, "source value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  const description::DecodeResult result = description::decodeDescription(bytes, d);
  requireFiniteDescription(d);
  long wiresPlusSegments = static_cast<long>(d.wires.size());
  for (const auto& w : d.wires) wiresPlusSegments += std::max(w.segments, 1);
  fuzzing::require(wiresPlusSegments <= description::kMaxWiresPlusSegments,
                   "no more wires and segments than the editors allow");
  if (result != description::DecodeResult::Loaded) {
    fuzzing::require(d.title == "Default", "a refused file gives the default description");
  }
  fuzzing::calculateAndCheck(d);
  return 0;
}
