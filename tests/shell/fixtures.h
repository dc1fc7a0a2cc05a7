#pragma once
// Description files for the shell tests, written with the program's own encoder.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/description_file.h"
#include "support/temp_directory.h"

namespace tarvo::testing {

inline description::AntennaDescription defaultDescription() {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  return d;
}

inline description::Wire straightWire(description::Point3 a, description::Point3 b, int segments) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = 0.001f;
  w.gauge = -1;
  w.segments = segments;
  return w;
}

inline void writeDescriptionFile(const std::string& path, description::AntennaDescription d) {
  const std::vector<std::uint8_t> bytes = description::encodeDescription(d, {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A horizontal half-wave dipole along y in free space: an azimuth pattern in 10-degree
// steps (analysed at 10 degrees, automatic outer ring) whose maximum, broadside, is at 0.
inline description::AntennaDescription azimuthDipole() {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  d.wires = {straightWire({0, -0.24f, 0}, {0, 0.24f, 0}, 11)};
  d.sources[0].wireNumber = 1;
  d.sources[0].position = 50;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.fixedAngle = 0;
  d.pattern.rangeMode = 'F';
  d.pattern.rangeStart = 0;
  d.pattern.rangeStop = 360;
  d.pattern.stepSize = 10;
  d.pattern.analysisResolution = 10;
  d.pattern.outerRing = description::kAutomaticOuterRing;
  return d;
}

// A fresh directory whose LAST file holds the description, so a session starts with it.
inline std::shared_ptr<TempDirectory> directoryWith(const description::AntennaDescription& d) {
  auto dir = std::make_shared<TempDirectory>();
  writeDescriptionFile(dir->file("LAST.VD"), d);
  return dir;
}

}  // namespace tarvo::testing
