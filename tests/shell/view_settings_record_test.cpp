/*
 * Checks that antenna view settings survive the trip from view state to hand-over record to bytes
 * and back, and that they land at fixed byte offsets. Both tests store the state built by
 * changedState, encode the record, decode it and restore into a fresh view state. The first
 * expects the settings back; the second makes them unusable and expects the fresh state to keep
 * its defaults. A true result from restoreViewSettings means the view is reset, a false one that
 * the stored settings were taken.
 */
#include "shell/view_settings_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tarvo::shell {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies through memcpy because the singles sit at odd offsets such as 247, where a float pointer
// could be misaligned.
float getFloat(const Bytes& b, std::size_t at) {
  float v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
// The cast brings back the sign: bytes FF FF give -1, and a word with bit 15 set comes out
// negative, so the switch word is masked with 0xFFFF before it is compared.
int get16(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

plot::AntennaViewState changedState() {
  plot::AntennaViewState s;
  s.elevation = 0.25f;
  s.azimuth = -1.5f;
  s.centred = true;
  s.placements[0].zoom = 3;
  s.placements[1] = {0.5f, -0.25f, 2, 0.125f, -0.0625f, 1.21f};
  s.currentZoom = 7;
  s.menuShown = false;
  s.segmentDots = false;
  s.unconnectedEnds = true;
  s.phasor = true;
  s.pattern = plot::PatternDisplay::Spokes;
  s.noFlash = true;
  return s;
}

TEST(ViewSettingsRecord, RoundTripAtTheDocumentedOffsets) {
  HandOverRecord record;
  const plot::AntennaViewState state = changedState();
  storeViewSettings(state, false, record);
  const Bytes bytes = encodeHandOver(record);
  ASSERT_EQ(bytes.size(), 1028u);
  // Switches: currents shown (bit 1), unconnected ends (3), phasor (4), centred (6),
  // spokes (2 in bits 8-9), stored (bit 15).
  EXPECT_EQ(get16(bytes, 245) & 0xFFFF, 0x8000 | 0x0200 | 64 | 16 | 8 | 2);
  EXPECT_EQ(getFloat(bytes, 247), 0.25f);
  EXPECT_EQ(getFloat(bytes, 251), -1.5f);
  EXPECT_EQ(getFloat(bytes, 255), 7.0f);
  const float placement[] = {0.5f, -0.25f, 2, 0.125f, -0.0625f, 1.21f};
  // The six singles run from 259 to 279, zoom last; offset 279 is the one the next test sets to 0.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(getFloat(bytes, 259 + 4 * i), placement[i]);
  EXPECT_EQ(getFloat(bytes, 283), 3.0f);  // the other placement's zoom
  EXPECT_EQ(get16(bytes, 295), 0);
  EXPECT_EQ(get16(bytes, 299), -1);
  EXPECT_EQ(getFloat(bytes, 287), record.closeWireConst);  // its neighbour is untouched

  HandOverRecord read;
  ASSERT_TRUE(decodeHandOver(bytes, read));
  plot::AntennaViewState restored;
  EXPECT_FALSE(restoreViewSettings(read, restored));
  EXPECT_EQ(restored.elevation, state.elevation);
  EXPECT_EQ(restored.azimuth, state.azimuth);
  EXPECT_EQ(restored.placements[1], state.placements[1]);
  EXPECT_EQ(restored.placements[0], (plot::Placement{0, 0, 0, 0, 0, 3}));
  EXPECT_EQ(restored.currentZoom, 7);
  EXPECT_EQ(restored.centred, true);
  EXPECT_EQ(restored.menuShown, false);
  EXPECT_EQ(restored.currentsShown, true);
  EXPECT_EQ(restored.segmentDots, false);
  EXPECT_EQ(restored.unconnectedEnds, true);
  EXPECT_EQ(restored.phasor, true);
  EXPECT_EQ(restored.phaseIndicator, false);
  EXPECT_EQ(restored.pattern, plot::PatternDisplay::Spokes);
  EXPECT_EQ(restored.noFlash, true);
}

TEST(ViewSettingsRecord, ResetWhenDueNotStoredOrNotSound) {
  const plot::AntennaViewState state = changedState();
  struct Case {
    const char* what;
    std::size_t offset;  // a single to spoil, or 0
    float value;
    bool resetDue;
    bool stored;
  };
  const Case cases[] = {
      {"reset due", 0, 0, true, true},      {"never stored", 0, 0, false, false},
      {"NaN angle", 247, NAN, false, true}, {"infinite offset", 263, INFINITY, false, true},
      {"zoom 0", 279, 0, false, true},      {"zoom above 100", 255, 1000, false, true}};
  for (const Case& c : cases) {
    HandOverRecord record;
    if (c.stored) storeViewSettings(state, c.resetDue, record);
    Bytes bytes = encodeHandOver(record);
    if (c.offset != 0) std::memcpy(&bytes[c.offset], &c.value, 4);
    HandOverRecord read;
    ASSERT_TRUE(decodeHandOver(bytes, read));
    plot::AntennaViewState restored;
    EXPECT_TRUE(restoreViewSettings(read, restored)) << c.what;
    // The stored elevation is 0.25, so a restore that copied fields before checking all of them
    // would show here in the zoom cases.
    EXPECT_EQ(restored.elevation, plot::kThirtyDegrees) << c.what;  // left alone
  }
}

}  // namespace
}  // namespace tarvo::shell
