// The pulse limit of a batch calculation: one process's, or the one its settings raise it
// to when every rank of an MPI job solves the antenna together.
#include <gtest/gtest.h>

#include "batch/frequency_run.h"

namespace tarvo::batch {
namespace {

// A centre-fed dipole in free space of `segments` segments (segments - 1 pulses).
description::AntennaDescription dipoleOf(int segments) {
  description::AntennaDescription d;
  d.groundType = description::GroundType::FreeSpace;
  d.frequencyMHz = 14.2f;
  description::Wire w;
  w.end1 = {0, -300, 10};
  w.end2 = {0, 300, 10};
  w.diameter = 0.002f;
  w.segments = segments;
  d.wires.push_back(w);
  description::Source s;
  s.wireNumber = 1;
  s.position = 50;
  s.amplitude = 1;
  s.type = 'V';
  d.sources.push_back(s);
  return d;
}

TEST(PrepareAntenna, ThePulseLimitIsOneProcesssUnlessTheSettingsRaiseIt) {
  const description::AntennaDescription d = dipoleOf(8999);
  RunSettings settings;
  PreparedAntenna prepared;
  EXPECT_EQ(prepareAntenna(d, settings, prepared),
            "the antenna has 8998 pulses; at most 8191 can be calculated");
  settings.maxPulses = 32767;
  EXPECT_EQ(prepareAntenna(d, settings, prepared), "");
  EXPECT_EQ(prepared.layout.pulseCount, 8998);
  settings.maxPulses = 8997;
  EXPECT_EQ(prepareAntenna(d, settings, prepared),
            "the antenna has 8998 pulses; at most 8997 can be calculated");
}

}  // namespace
}  // namespace tarvo::batch
