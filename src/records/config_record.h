#pragma once
// The configuration record "TARVO.CFG": two 512-byte records of standing choices, and
// their byte layout. Loading, repairing and writing the file are the shell's
// (shell/config.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/field_extent.h"

namespace tarvo::records {

inline constexpr int kConfigRecordBytes = 512;
// The configuration file: record 1 and record 2.
inline constexpr std::size_t kConfigFileBytes = 2 * kConfigRecordBytes;
// Records after the second are kept as read; a file of more than 128 records is not one
// this program or its predecessors wrote, and is read as unreadable.
inline constexpr std::size_t kMaxConfigFileBytes = 128 * kConfigRecordBytes;
inline constexpr int kConfigMark = 1010;
inline constexpr int kConfigVersion = 1011;
inline constexpr const char* kConfigFileName = "TARVO.CFG";
// Where record 1 keeps its mark 1010.
inline constexpr std::size_t kConfigMark1Offset = 510;

struct Cfg {
  // Record 1.
  int printerType = 1;
  float reservedSingle = 1.0f;
  std::string descriptionPath;  // "" = current directory; else ends with "/"
  int backgroundColour = 0;
  int gridColour = 7;
  std::array<int, 3> fieldColours{7, 2, 4};  // total, horizontal, vertical
  std::array<int, 5> traceColours{14, 13, 3, 9, 6};
  int dateFormat = 0;
  std::string zebuTempPath;
  int printQuality = 0;
  int plotStyle = 0;
  int lastFileArrays = 0;  // -1 save arrays with the LAST file
  int outerRingAuto = 0;
  int abbrevDescUnderPlot = 0;
  int gridStyle = 0;
  float defaultConductivity = 0.005f;
  float defaultDielectric = 13.0f;
  int tableUnits = 0;
  int MonoFlag = 0;
  int version = kConfigVersion;
  int parallelWireCorrOff = 0;  // -1 off
  std::string outputPath;
  std::string microSmithPath;
  int printerPortNumber = 0;
  int microSmithDatMax = 8;
  int mark1 = kConfigMark;
  // Record 2.
  std::array<int, 11> viewColours{7, 12, 5, 15, 10, 15, 12, 14, 9, 15, 14};
  std::array<int, 5> reserved2{};
  int mark2 = kConfigMark;
};

// The working copies of the ground constants and monitor flag: the values in force,
// copied into record 1 whenever it is written.
struct CfgWorking {
  float conductivity = 0.005f;
  float dielectric = 13.0f;
  int monoFlag = 0;
};

// Byte images of the two records. Encoding record 1 copies in the working values and
// writes version 1011, the reserved single 1.0, zero reserved bytes and mark 1010.
std::vector<std::uint8_t> encodeRecord1(Cfg& cfg, const CfgWorking& working);
std::vector<std::uint8_t> encodeRecord2(Cfg& cfg);
// Each reads the 512 bytes of its record at `bytes`.
void decodeRecord1(const std::uint8_t* bytes, Cfg& cfg);
void decodeRecord2(const std::uint8_t* bytes, Cfg& cfg);

// The fields of each record, in their table's order.
std::vector<FieldExtent> configRecord1Extents();
std::vector<FieldExtent> configRecord2Extents();

}  // namespace tarvo::records
