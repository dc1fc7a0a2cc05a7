#pragma once
// The configuration file "TARVO.CFG": loading (with repair) and writing its two records,
// whose layout is records/config_record.h.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/config_record.h"

namespace tarvo::shell {

// The records and their layout; the names are the shell's as well.
using records::Cfg;
using records::CfgWorking;
using records::decodeRecord1;
using records::decodeRecord2;
using records::encodeRecord1;
using records::encodeRecord2;
using records::kConfigFileBytes;
using records::kConfigFileName;
using records::kConfigMark;
using records::kConfigRecordBytes;
using records::kConfigVersion;
using records::kMaxConfigFileBytes;

void setRecord1Defaults(Cfg& cfg);
void setRecord2Defaults(Cfg& cfg);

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
  int fileStatus = 0;      // the read's status when Unreadable
  std::string problem;     // what is wrong when Damaged
  bool olderForm = false;  // a 512- or 514-byte file: both records are written back
  Cfg cfg;                 // when Usable (else the defaults), normalised as loading does
  CfgWorking working;
};
StoredConfig readStoredConfig(const platform::Files& files, const std::string& fileName);

// Writes the antenna view colours (record 2) and nothing of the options in force. A
// file without a valid record 1 (missing, short or damaged) gets the stored record 1
// with it, so the next start keeps the user's standing choices. Returns a file status.
int writeViewColours(const platform::Files& files, const std::string& fileName,
                     const std::array<int, 11>& colours, const StoredRecord1& stored);

}  // namespace tarvo::shell
