#pragma once
// The antenna view's settings as the hand-over record carries them, bytes 245-286
// (`HandOverRecord::antennaView`), offsets here from 245:
//    0  2  switches: bit 0 menu shown, 1 currents shown, 2 segment dots, 3 unconnected-end
//           marks, 4 phasor display, 5 phase indicator, 6 centred; bits 8-9 pattern
//           display (0 off, 1 solid, 2 with spokes); bit 15 set when settings are stored
//    2  4  elevation theta, radians
//    6  4  azimuth phi, radians
//   10  4  current zoom
//   14 24  the placement in use (centred or not): world offset x, y, z (metres),
//           screen offset x, y, zoom, six singles
//   38  4  zoom of the other placement (its offsets come back as 0)
// The shell maps them onto the view's state (shell/view_settings_record.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/field_extent.h"

namespace tarvo::records {

inline constexpr std::size_t kViewSettingsBytes = 42;
inline constexpr int kViewSettingsStored = 1 << 15;
inline constexpr int kViewPatternShift = 8;

struct ViewSettings {
  int switches = 0;  // as stored: a 16-bit signed word
  float elevation = 0;
  float azimuth = 0;
  float currentZoom = 0;
  std::array<float, 6> placement{};  // px, py, pz, ox, oy, zoom
  float otherZoom = 0;
};

std::array<std::uint8_t, kViewSettingsBytes> encodeViewSettings(const ViewSettings& settings);
ViewSettings decodeViewSettings(const std::array<std::uint8_t, kViewSettingsBytes>& bytes);

// The fields of the layout's table, in its order.
std::vector<FieldExtent> viewSettingsExtents();

}  // namespace tarvo::records
