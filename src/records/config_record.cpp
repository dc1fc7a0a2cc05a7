/*
 * Maps the configuration structure to and from its two 512-byte records. Each record has its own
 * field table, used for encoding, decoding and the list of extents, and both tables fill the same
 * structure. Decoding only copies values: marks and version are stored as found, for the caller to
 * judge.
 */
#include "records/config_record.h"

#include <span>
#include <tuple>

#include "records/field_table.h"

namespace tarvo::records {

namespace {

// A path fills its whole width, as from byte 6 to 69 with the next field at 70. Being read as
// stored, it comes back with its padding.
constexpr std::size_t kPathWidth = 64;
constexpr std::size_t kRecordBytes = kConfigRecordBytes;

// Record 1; the bytes between the fields stay zero.
constexpr auto kRecord1Fields = std::tuple{
    i16(0, &Cfg::printerType),
    f32(2, &Cfg::reservedSingle),
    text(6, kPathWidth, &Cfg::descriptionPath, TextForm::AsStored),
    i16(70, &Cfg::backgroundColour),
    i16(72, &Cfg::gridColour),
    i16(74, &Cfg::fieldColours),
    i16(80, &Cfg::traceColours),
    i16(90, &Cfg::dateFormat),
    text(92, kPathWidth, &Cfg::zebuTempPath, TextForm::AsStored),
    i16(156, &Cfg::printQuality),
    i16(158, &Cfg::plotStyle),
    i16(160, &Cfg::lastFileArrays),
    i16(162, &Cfg::outerRingAuto),
    i16(164, &Cfg::abbrevDescUnderPlot),
    i16(166, &Cfg::gridStyle),
    f32(168, &Cfg::defaultConductivity),
    f32(172, &Cfg::defaultDielectric),
    i16(176, &Cfg::tableUnits),
    i16(178, &Cfg::MonoFlag),
    i16(180, &Cfg::version),
    i16(182, &Cfg::parallelWireCorrOff),
    text(184, kPathWidth, &Cfg::outputPath, TextForm::AsStored),
    text(248, kPathWidth, &Cfg::microSmithPath, TextForm::AsStored),
    i16(312, &Cfg::printerPortNumber),
    i16(314, &Cfg::microSmithDatMax),
    i16(kConfigMark1Offset, &Cfg::mark1),
};

// Record 2.
constexpr auto kRecord2Fields = std::tuple{
    i16(0, &Cfg::viewColours),
    i16(22, &Cfg::reserved2),
    i16(32, &Cfg::mark2),
};

}  // namespace

// Changes `cfg` as well as returning bytes: the working values and fixed marks are set first, so
// that the structure and the image agree afterwards.
std::vector<std::uint8_t> encodeRecord1(Cfg& cfg, const CfgWorking& working) {
  cfg.defaultConductivity = working.conductivity;
  cfg.defaultDielectric = working.dielectric;
  cfg.MonoFlag = working.monoFlag;
  cfg.version = kConfigVersion;
  cfg.reservedSingle = 1.0f;
  cfg.mark1 = kConfigMark;
  std::vector<std::uint8_t> bytes(kRecordBytes, 0);
  encodeFields(kRecord1Fields, cfg, bytes);
  return bytes;
}

std::vector<std::uint8_t> encodeRecord2(Cfg& cfg) {
  cfg.mark2 = kConfigMark;
  // The fields end at byte 33 (22 bytes of colours, 10 reserved, 2 of mark); the rest stays zero.
  std::vector<std::uint8_t> bytes(kRecordBytes, 0);
  encodeFields(kRecord2Fields, cfg, bytes);
  return bytes;
}

// The caller must supply a full 512 bytes, as the pointer carries no length. The working copies
// are not updated from here.
void decodeRecord1(const std::uint8_t* bytes, Cfg& cfg) {
  decodeFields(kRecord1Fields, std::span(bytes, kRecordBytes), cfg);
}

void decodeRecord2(const std::uint8_t* bytes, Cfg& cfg) {
  decodeFields(kRecord2Fields, std::span(bytes, kRecordBytes), cfg);
}

std::vector<FieldExtent> configRecord1Extents() { return fieldExtents<Cfg>(kRecord1Fields); }
std::vector<FieldExtent> configRecord2Extents() { return fieldExtents<Cfg>(kRecord2Fields); }

}  // namespace tarvo::records
