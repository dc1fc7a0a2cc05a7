#pragma once
// The configuration record "TARVO.CFG": two 512-byte records of standing choices, with
// its encoder, decoder, loading (with repair) and writing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tarvo::shell {

inline constexpr int kConfigRecordBytes = 512;
// The configuration file: record 1 and record 2.
inline constexpr std::size_t kConfigFileBytes = 2 * kConfigRecordBytes;
// Records after the second are kept as read; a file of more than 128 records is not one
// this program or its predecessors wrote, and is read as unreadable.
inline constexpr std::size_t kMaxConfigFileBytes = 128 * kConfigRecordBytes;
inline constexpr int kConfigMark = 1010;
inline constexpr int kConfigVersion = 1011;
inline constexpr const char* kConfigFileName = "TARVO.CFG";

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

void setRecord1Defaults(Cfg& cfg);
void setRecord2Defaults(Cfg& cfg);

// Byte images of the two records. Encoding record 1 copies in the working values and
// writes version 1011, the reserved single 1.0, zero reserved bytes and mark 1010.
std::vector<std::uint8_t> encodeRecord1(Cfg& cfg, const CfgWorking& working);
std::vector<std::uint8_t> encodeRecord2(Cfg& cfg);
void decodeRecord1(const std::uint8_t* bytes, Cfg& cfg);
void decodeRecord2(const std::uint8_t* bytes, Cfg& cfg);

// A path as stored: trimmed, a zero byte makes it empty, given a trailing "/" unless
// empty. Case is kept.
std::string normalisePath(const std::string& path);

struct LoadedConfig {
  Cfg cfg;
  CfgWorking working;
  bool wasValid = false;  // both records present and unchanged by the checks
  int writeStatus = 0;    // status of a repair write (0 when none or it worked)
};
// Loads, repairs and normalises; writes back repaired records as the rules say.
LoadedConfig loadConfig(const platform::Files& files, const std::string& fileName);

// which: 0 both records, 1 record 1 only, 2 record 2 only. Returns a file status.
int writeConfig(const platform::Files& files, const std::string& fileName, int which, Cfg& cfg,
                const CfgWorking& working);

// Record 1 as the file holds it: read at start-up, rewritten by "make permanent".
struct StoredRecord1 {
  Cfg cfg;
  CfgWorking working;
};

// The printer types by their code in record 1: 2 "EPS24", 3 "HPLJ", 4 "EPSMX", 5 "HPDJ",
// any other code "EPS8".
std::string printerTypeName(int code);
// The code of a type name ("EPS8" is 1); -1 for a name that is none of the five.
int printerTypeCode(const std::string& name);
// The type as a user knows it ("Epson 8-pin", "HP LaserJet"); "EPS24" says its quality.
std::string printerTypeTitle(const std::string& name, bool highResolution);

// The configuration file as it stands, read without repairing or writing anything.
struct StoredConfig {
  enum class State { Missing, Usable, Damaged, Unreadable };
  State state = State::Missing;
  int fileStatus = 0;    // the read's status when Unreadable
  std::string problem;   // what is wrong when Damaged
  bool olderForm = false;  // a 512- or 514-byte file: both records are written back
  Cfg cfg;               // when Usable (else the defaults), normalised as loading does
  CfgWorking working;
};
StoredConfig readStoredConfig(const platform::Files& files, const std::string& fileName);

// Writes the antenna view colours (record 2) and nothing of the options in force. A
// file without a valid record 1 (missing, short or damaged) gets the stored record 1
// with it, so the next start keeps the user's standing choices. Returns a file status.
int writeViewColours(const platform::Files& files, const std::string& fileName,
                     const std::array<int, 11>& colours, const StoredRecord1& stored);

}  // namespace tarvo::shell
