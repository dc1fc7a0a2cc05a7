/*
 * Fills, resizes and classifies the description that the rest of the program shares. The defaults
 * describe a complete small antenna, with wires, a source and ground, while the resize functions
 * only change a list's length and leave derived values and calculated results to the caller.
 */
#include "description/antenna_description.h"

#include <algorithm>
#include <cmath>

#include "description/derived_values.h"

namespace tarvo::description {

namespace {

Wire defaultWire(Point3 end1, Point3 end2) {
  Wire wire;
  wire.end1 = end1;
  wire.end2 = end2;
  wire.diameter = 0.0005f;
  wire.gauge = -1;
  wire.segments = 5;
  return wire;
}

}  // namespace

void setNewDescriptionDefaults(AntennaDescription& d) {
  AntennaDescription fresh;
  // What a new description does not reset.
  fresh.loadForm = d.loadForm;
  // Copied before the assignment at the end replaces d; a field not copied here is lost, the
  // networks included.
  fresh.wavelengthDiameterUnits = d.wavelengthDiameterUnits;
  fresh.radials.wireDiameter = d.radials.wireDiameter;
  fresh.arrayFormat = d.arrayFormat;
  fresh.arrayCheckZ = d.arrayCheckZ;
  fresh.arrayCheckCurrents = d.arrayCheckCurrents;
  fresh.arrayCheckPattern = d.arrayCheckPattern;

  fresh.title = "Default";
  fresh.frequencyMHz = 299.7925f;
  fresh.units = 'M';
  fresh.groundType = GroundType::Real;
  fresh.boundaryType = 'R';
  fresh.radials.count = 0;
  fresh.radials.gauge = -1;
  fresh.resistivity = 0;
  fresh.relativePermeability = 1.0f;
  fresh.swrZ0 = 75.0f;
  fresh.savedArrayBlocks = 0;

  // The wires meet at (0, 0, 0.5). The source at 0 percent of wire 2 sits on that junction.
  fresh.wires = {defaultWire({0, 0, 0.25f}, {0, 0, 0.5f}),
                 defaultWire({0, 0, 0.5f}, {0, -0.25f, 0.5f})};

  Source source;
  source.wireNumber = 2;
  source.position = 0;
  source.amplitude = 1.0f;
  source.phaseDeg = 0;
  source.type = 'I';
  fresh.sources = {source};

  Medium ground;
  ground.conductivity = 0.005f;
  ground.dielectricConstant = 13.0f;
  fresh.media = {ground};

  fresh.pattern = PatternSpec{};
  applyFullRange(fresh.pattern, fresh.groundType);

  d = std::move(fresh);
}

void resizeWires(AntennaDescription& d, int count) {
  // A negative count becomes 0, because its cast to size_t would ask for an enormous list.
  d.wires.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void resizeSources(AntennaDescription& d, int count) {
  d.sources.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void resizeLoads(AntennaDescription& d, int count) {
  d.loads.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void resizeMedia(AntennaDescription& d, int count) {
  d.media.resize(static_cast<std::size_t>(std::max(count, 0)));
}

int recordCount(const AntennaDescription& d) {
  // An empty media list still counts as one, so the result is at least 1; no media, 2 wires and 1
  // source give 2.
  const int media = std::max(static_cast<int>(d.media.size()), 1);
  return std::max({media, static_cast<int>(d.wires.size()), static_cast<int>(d.sources.size()),
                   static_cast<int>(d.loads.size())});
}

std::string wireLossName(const AntennaDescription& d) {
  if (d.resistivity == 0) return "Zero";
  if (d.relativePermeability == 1.0f) {
    if (d.resistivity == kCopperResistivity) return "Copper";
    if (d.resistivity == kAluminumResistivity) return "Aluminum";
  }
  return "User defined";
}

float gaugeToDiameter(int gauge) {
  // Exponential fit: gauge 12 gives 0.00824992 * exp(-1.391) = about 0.00205 m, and a higher gauge
  // is a thinner wire.
  return 0.00824992f * std::exp(-0.115932f * static_cast<float>(gauge));
}

}  // namespace tarvo::description
