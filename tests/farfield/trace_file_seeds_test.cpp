// The small trace files kept in tests/fuzz/corpus/trace_file (seeds of the reader's fuzz
// target, and the saved trace of the TraceView terminal test) are what the encoder
// writes: the test compares them, and with TARVO_WRITE_TRACE_SEEDS=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/description_file.h"
#include "farfield/trace_file.h"

namespace tarvo::farfield {
namespace {

struct Seed {
  const char* file;
  const char* title;
  float designMHz;   // of the description header
  float patternMHz;  // offset 40 of the summary
  float step;
  int points;
};

// DIPOLE.VDT: an azimuth pattern in 10-degree steps, total -0.05 dB per degree from
// 0 dBi at 0 degrees, horizontal 3 dB and vertical 6 dB below the total.
const Seed kSeeds[] = {
    {"DIPOLE.VDT", "Seed dipole", 14.2f, 14.2f, 10.0f, 37},
    {"SWEEP.F2", "Seed sweep step 2", 7.0f, 7.15f, 45.0f, 9},
    {"FINE.VDT", "Seed fine steps", 28.5f, 28.5f, 1.0f, 361},
};

std::vector<std::uint8_t> seedBytes(const Seed& seed) {
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.title = seed.title;
  d.frequencyMHz = seed.designMHz;
  d.pattern.plotType = description::PlotType::Azimuth;
  d.pattern.stepSize = seed.step;
  d.pattern.analysisResolution = seed.step;
  d.pattern.rangeMode = 'F';
  d.pattern.rangeStart = 0;
  d.pattern.rangeStop = 360;
  std::vector<std::uint8_t> header = description::encodeDescription(d, {});
  header.resize(kTraceRecordBytes);

  TraceStore store;
  store.recreate(seed.points);
  for (int p = 1; p <= seed.points; ++p) {
    const float angle = static_cast<float>(p - 1) * seed.step;
    const float total = -0.05f * angle;
    store.sample(p, kFieldAngle, 0) = angle;
    store.sample(p, kFieldTotal, 0) = total;
    store.sample(p, kFieldHorizontal, 0) = total - 3;
    store.sample(p, kFieldVertical, 0) = total - 6;
  }
  store.sample(0, kFieldTotal, 0) = 0.0f;

  TraceSummary summary;
  summary.stamp = {"09:30:00", "12-24-2026"};
  summary.wire1Segments = 11;
  summary.wire1Length = 10.2f;
  summary.peakHeight = 12.0f;
  summary.maxGain = 0.0f;  // not known: the reader finds it from the samples
  summary.frequencyMHz = seed.patternMHz;
  summary.source1Resistance = 72.5f;
  summary.source1Reactance = 12.25f;
  summary.swr50 = 1.5f;
  summary.swrZ0 = 1.125f;
  // Assigned as strings: GCC 12 at -O3 takes the copy of a short literal into the
  // default-constructed string for a read of uninitialised bytes.
  summary.coordinateUnit = std::string("m");
  summary.diameterUnit = std::string("mm");
  summary.firstAngle = 0;
  summary.lastAngle = 360;
  summary.fileName = seed.file;
  return encodeTraceFile(header, summary, store, 0);
}

std::filesystem::path seedDirectory() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" /
         "trace_file";
}

TEST(TraceFileSeeds, CommittedSeedsAreWhatTheEncoderWrites) {
  const char* write = std::getenv("TARVO_WRITE_TRACE_SEEDS");
  for (const Seed& seed : kSeeds) {
    SCOPED_TRACE(seed.file);
    const std::vector<std::uint8_t> bytes = seedBytes(seed);
    ASSERT_EQ(decodeTraceFile(bytes).error, TraceFileError::None);
    const std::filesystem::path path = seedDirectory() / seed.file;
    if (write != nullptr && std::string(write) == "1") {
      std::filesystem::create_directories(seedDirectory());
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(committed, bytes);
  }
}

}  // namespace
}  // namespace tarvo::farfield
