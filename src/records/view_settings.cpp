/*
 * Converts the antenna view's settings to their fixed block of bytes and back through one field
 * table, without checking the values.
 */
#include "records/view_settings.h"

#include <tuple>

#include "records/field_table.h"

namespace tarvo::records {

namespace {

// The six placement singles fill offsets 14 to 37, so otherZoom follows at 38 and ends the block
// at 42.
constexpr auto kFields = std::tuple{
    i16(0, &ViewSettings::switches),   f32(2, &ViewSettings::elevation),
    f32(6, &ViewSettings::azimuth),    f32(10, &ViewSettings::currentZoom),
    f32(14, &ViewSettings::placement), f32(38, &ViewSettings::otherZoom),
};

}  // namespace

std::array<std::uint8_t, kViewSettingsBytes> encodeViewSettings(const ViewSettings& settings) {
  std::array<std::uint8_t, kViewSettingsBytes> bytes{};
  encodeFields(kFields, settings, bytes);
  return bytes;
}

ViewSettings decodeViewSettings(const std::array<std::uint8_t, kViewSettingsBytes>& bytes) {
  ViewSettings settings;
  decodeFields(kFields, bytes, settings);
  return settings;
}

std::vector<FieldExtent> viewSettingsExtents() { return fieldExtents<ViewSettings>(kFields); }

}  // namespace tarvo::records
