#include "shell/config.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "description/record_bytes.h"

namespace tarvo::shell {

namespace {

using namespace record_bytes;

constexpr std::size_t kRecordBytes = kConfigRecordBytes;
constexpr std::size_t kFileBytes = kConfigFileBytes;

constexpr std::size_t kMark1 = records::kConfigMark1Offset;

// Highest version and record-2 mark a file may carry and still be read as it stands.
constexpr int kHighestAcceptedVersion = 1108;
// The older 514-byte file: record 1 followed by a single word.
constexpr std::size_t kOldFormBytes = kRecordBytes + 2;

constexpr int kReplacedTraceColour = 7;

bool isColour(int value) { return value >= 0 && value <= 15; }

void repairColour(int& colour, int fallback) {
  if (!isColour(colour)) colour = fallback;
}

// The fallback is not itself tested against the list, so a default must be one of the allowed
// values.
void repairChoice(int& value, std::initializer_list<int> allowed, int fallback) {
  if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) value = fallback;
}

// The values are given by position and must stay in the member order of CfgWorking. Passing the
// result to encodeRecord1 with the same Cfg leaves its three fields unchanged.
CfgWorking workingFrom(const Cfg& cfg) {
  return {cfg.defaultConductivity, cfg.defaultDielectric, cfg.MonoFlag};
}

// Writes the chosen records into the file image and the image to the file, adding
// whatever else the file needs to hold record 1 at 0 and record 2 at 512: record 2 needs
// a record 1 before it, and a file that already reaches into record 2's place gets a
// whole record 2. Bytes of the image that are not rewritten stay as they were.
int writeImage(const platform::Files& files, const std::string& fileName,
               std::vector<std::uint8_t> image, int which, Cfg& cfg, const CfgWorking& working) {
  // 0 selects both records, 1 or 2 a single one; the two tests that follow can add the other.
  bool writeFirst = which == 0 || which == 1;
  bool writeSecond = which == 0 || which == 2;
  // Asking for record 2 with an empty image thus writes both; otherwise record 1 would be left as
  // zeros without its mark, and the next load would reject the file.
  if (writeSecond && image.size() < kRecordBytes) writeFirst = true;
  // An image of 514 bytes, for instance, is neither one record nor two, so writing record 1 alone
  // would leave an odd length behind.
  if (writeFirst && image.size() > kRecordBytes && image.size() < kFileBytes) writeSecond = true;

  const std::size_t needed = writeSecond ? kFileBytes : kRecordBytes;
  // The image grows but is not cut: with record 1 alone chosen, 1024 bytes stay 1024 and record 2
  // is carried over as it was.
  if (image.size() < needed) image.resize(needed, 0);
  if (writeFirst) {
    // Encoding also updates the caller's cfg, which then agrees with the bytes about the working
    // values, version and mark.
    const auto record = encodeRecord1(cfg, working);
    std::copy(record.begin(), record.end(), image.begin());
  }
  if (writeSecond) {
    const auto record = encodeRecord2(cfg);
    std::copy(record.begin(), record.end(), image.begin() + kRecordBytes);
  }
  return files.writeAll(fileName, image);
}

void normaliseLoaded(LoadedConfig& loaded) {
  Cfg& cfg = loaded.cfg;
  for (std::string* path :
       {&cfg.descriptionPath, &cfg.zebuTempPath, &cfg.outputPath, &cfg.microSmithPath}) {
    *path = normalisePath(*path);
  }
  const Cfg defaults;
  for (std::size_t i = 0; i < cfg.viewColours.size(); ++i) {
    if (cfg.viewColours[i] == 0 || !isColour(cfg.viewColours[i])) {
      cfg.viewColours[i] = defaults.viewColours[i];
    }
  }
  // The other colours, as a zero view colour: a value no screen has becomes its default
  // (a trace colour below 1 becomes 7, as an older file's are).
  repairColour(cfg.backgroundColour, defaults.backgroundColour);
  repairColour(cfg.gridColour, defaults.gridColour);
  for (std::size_t i = 0; i < cfg.fieldColours.size(); ++i) {
    repairColour(cfg.fieldColours[i], defaults.fieldColours[i]);
  }
  for (int& colour : cfg.traceColours) {
    if (colour < 1 || !isColour(colour)) colour = kReplacedTraceColour;
  }
  // Ground constants the options prompt would refuse are repaired as zero ones are.
  const bool groundUsable = std::isfinite(cfg.defaultConductivity) && cfg.defaultConductivity > 0 &&
                            std::isfinite(cfg.defaultDielectric) && cfg.defaultDielectric >= 1;
  if (!groundUsable) {
    cfg.defaultConductivity = defaults.defaultConductivity;
    cfg.defaultDielectric = defaults.defaultDielectric;
  }
  repairChoice(cfg.tableUnits, {0, 1, 2}, defaults.tableUnits);
  repairChoice(cfg.MonoFlag, {0, 1, 2}, defaults.MonoFlag);
  if (cfg.printerPortNumber < 0 || cfg.printerPortNumber > 9) {
    cfg.printerPortNumber = defaults.printerPortNumber;
  }
  // The toggles hold one of their two values; anything else is their default.
  repairChoice(cfg.printQuality, {0, 1}, defaults.printQuality);
  repairChoice(cfg.plotStyle, {0, 1}, defaults.plotStyle);
  repairChoice(cfg.lastFileArrays, {0, -1}, defaults.lastFileArrays);
  repairChoice(cfg.outerRingAuto, {0, 1}, defaults.outerRingAuto);
  repairChoice(cfg.abbrevDescUnderPlot, {0, 1}, defaults.abbrevDescUnderPlot);
  repairChoice(cfg.gridStyle, {0, 1}, defaults.gridStyle);
  repairChoice(cfg.parallelWireCorrOff, {0, -1}, defaults.parallelWireCorrOff);
  if (cfg.microSmithDatMax <= 0) cfg.microSmithDatMax = defaults.microSmithDatMax;
  // The working copies take the repaired constants: a zero conductivity must never be
  // the value in force.
  loaded.working = workingFrom(cfg);
}

// Takes the records of a file of a known form, resetting a failing record and writing
// back what was repaired. False when the file is not one the program recognises.
bool readRecognisedFile(const platform::Files& files, const std::string& fileName,
                        const std::vector<std::uint8_t>& bytes, LoadedConfig& loaded) {
  // The length decides the form: 1024 bytes or more, exactly 512, or exactly 514. Other lengths,
  // such as 700, are not recognised. On false the caller throws away whatever was put into loaded.
  Cfg& cfg = loaded.cfg;
  if (bytes.size() >= kFileBytes) {
    // The mark at 510 is tested before anything is decoded; without it the file is refused as a
    // whole, whereas a bad version or second mark costs just the record concerned.
    if (getI16(bytes.data(), kMark1) != kConfigMark) return false;
    decodeRecord1(bytes.data(), cfg);
    decodeRecord2(bytes.data() + kRecordBytes, cfg);
    const bool firstPasses = cfg.version >= 0 && cfg.version <= kHighestAcceptedVersion;
    const bool secondPasses = cfg.mark2 >= kConfigMark && cfg.mark2 <= kHighestAcceptedVersion;
    if (firstPasses && secondPasses) {
      // Set on this path alone, where both records were accepted as they stood; a file that had to
      // be repaired or converted leaves it unset.
      loaded.wasValid = true;
      return true;
    }
    // This reset keeps the failing version number in cfg; it is replaced when encodeRecord1 stamps
    // its own during the write below.
    if (!firstPasses) setRecord1Defaults(cfg);
    if (!secondPasses) setRecord2Defaults(cfg);
    // Names the record that failed: 2 if the first passed, 1 if just the second did, 0 for both.
    // The record that passed keeps its bytes in the file.
    const int which = firstPasses ? 2 : secondPasses ? 1 : 0;
    // A failed write is merely noted in writeStatus; the repaired settings are still used for this
    // session.
    loaded.writeStatus = writeImage(files, fileName, bytes, which, cfg, workingFrom(cfg));
    return true;
  }
  if (bytes.size() == kRecordBytes) {
    if (getI16(bytes.data(), kMark1) != kConfigMark) return false;
    decodeRecord1(bytes.data(), cfg);
    setRecord2Defaults(cfg);
    // Record 1 passes the same version check as in a whole file; otherwise the file it
    // is written back into would lose it at the next start.
    const bool firstPasses = cfg.version >= 0 && cfg.version <= kHighestAcceptedVersion;
    if (!firstPasses) setRecord1Defaults(cfg);
    // Record 2 is missing from such a file, so it is written in either case. With 2 the image
    // grows from 512 to 1024 bytes and record 1 keeps its bytes.
    loaded.writeStatus =
        writeImage(files, fileName, bytes, firstPasses ? 2 : 0, cfg, workingFrom(cfg));
    return true;
  }
  if (bytes.size() == kOldFormBytes) {
    // In this form the mark is the extra word at 512, behind the record, not the one at 510.
    if (getI16(bytes.data(), kRecordBytes) != kConfigMark) return false;
    decodeRecord1(bytes.data(), cfg);
    for (int& colour : cfg.traceColours) {
      // Done before the write so that the new file receives the replaced colours; normaliseLoaded
      // would change them in memory alone.
      if (colour < 1) colour = kReplacedTraceColour;
    }
    setRecord2Defaults(cfg);
    // Rewritten whole; the replacing write leaves the old file as it was if it fails.
    loaded.writeStatus = writeImage(files, fileName, {}, 0, cfg, workingFrom(cfg));
    return true;
  }
  return false;
}

// Reads the configuration file within its bound. A FIFO or socket is not read: nothing
// writes it, and the read would wait for its writer without end.
int readConfigFile(const platform::Files& files, const std::string& fileName,
                   std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (files.isStream(fileName)) return platform::file_status::kDefective;
  return files.readAll(fileName, bytes, kMaxConfigFileBytes);
}

}  // namespace

// Copies field by field instead of assigning a fresh Cfg, because the record 2 fields live in the
// same struct and may just have been decoded from a good record. A new record 1 field needs a line
// here, in encodeRecord1 and in decodeRecord1.
void setRecord1Defaults(Cfg& cfg) {
  const Cfg defaults;
  cfg.printerType = defaults.printerType;
  cfg.reservedSingle = defaults.reservedSingle;
  cfg.descriptionPath = defaults.descriptionPath;
  cfg.backgroundColour = defaults.backgroundColour;
  cfg.gridColour = defaults.gridColour;
  cfg.fieldColours = defaults.fieldColours;
  cfg.traceColours = defaults.traceColours;
  cfg.dateFormat = defaults.dateFormat;
  cfg.zebuTempPath = defaults.zebuTempPath;
  cfg.printQuality = defaults.printQuality;
  cfg.plotStyle = defaults.plotStyle;
  cfg.lastFileArrays = defaults.lastFileArrays;
  cfg.outerRingAuto = defaults.outerRingAuto;
  cfg.abbrevDescUnderPlot = defaults.abbrevDescUnderPlot;
  cfg.gridStyle = defaults.gridStyle;
  cfg.defaultConductivity = defaults.defaultConductivity;
  cfg.defaultDielectric = defaults.defaultDielectric;
  cfg.MonoFlag = defaults.MonoFlag;
  cfg.outputPath = defaults.outputPath;
  cfg.microSmithPath = defaults.microSmithPath;
  cfg.microSmithDatMax = defaults.microSmithDatMax;
  // tableUnits, parallelWireCorrOff, printerPortNumber and version keep their values.
}

// mark2 is left alone, since encodeRecord2 sets it whenever the record is written.
void setRecord2Defaults(Cfg& cfg) {
  const Cfg defaults;
  cfg.viewColours = defaults.viewColours;
  cfg.reserved2 = {};
}

// Gives a path to which a file name can be appended directly: " A/ANT " becomes "A/ANT/". A path
// that is empty, all blanks or contains a zero byte becomes empty and gets no slash, which would
// turn it into the root directory.
std::string normalisePath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return "";
  const auto first = path.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // A non-blank character is known to exist here, so the search from the end succeeds and the
  // result has a last character to look at.
  std::string trimmed = path.substr(first, path.find_last_not_of(' ') - first + 1);
  if (trimmed.back() != '/') trimmed += '/';
  return trimmed;
}

LoadedConfig loadConfig(const platform::Files& files, const std::string& fileName) {
  LoadedConfig loaded;
  // A FIFO or socket is not read (the start would wait for its writer): unreadable.
  const int existence =
      files.isStream(fileName) ? platform::file_status::kDefective : files.exists(fileName);
  if (existence == platform::file_status::kOk) {
    std::vector<std::uint8_t> bytes;
    if (files.readAll(fileName, bytes, kMaxConfigFileBytes) == platform::file_status::kOk &&
        readRecognisedFile(files, fileName, bytes, loaded)) {
      normaliseLoaded(loaded);
      return loaded;
    }
    files.remove(fileName);
  }
  // Missing, unreadable, unrecognised, or not even to be looked for: a fresh file.
  loaded = LoadedConfig{};
  setRecord1Defaults(loaded.cfg);
  setRecord2Defaults(loaded.cfg);
  loaded.writeStatus = writeImage(files, fileName, {}, 0, loaded.cfg, workingFrom(loaded.cfg));
  normaliseLoaded(loaded);
  return loaded;
}

std::string printerTypeName(int code) {
  switch (code) {
    case 2: return "EPS24";
    case 3: return "HPLJ";
    case 4: return "EPSMX";
    case 5: return "HPDJ";
    default: return "EPS8";
  }
}

int printerTypeCode(const std::string& name) {
  if (name == "EPS8") return 1;
  for (int code = 2; code <= 5; ++code) {
    if (printerTypeName(code) == name) return code;
  }
  return -1;
}

std::string printerTypeTitle(const std::string& name, bool highResolution) {
  if (name == "EPS24") return highResolution ? "Epson 24-pin high res." : "Epson 24-pin draft";
  if (name == "EPSMX") return "Epson MX";
  if (name == "HPLJ") return "HP LaserJet";
  if (name == "HPDJ") return "HP DeskJet";
  return "Epson 8-pin";
}

StoredConfig readStoredConfig(const platform::Files& files, const std::string& fileName) {
  StoredConfig stored;
  const int existence = files.exists(fileName);
  if (existence == platform::file_status::kNotFound) return stored;
  std::vector<std::uint8_t> bytes;
  const int status =
      existence == platform::file_status::kOk ? readConfigFile(files, fileName, bytes) : existence;
  if (status != platform::file_status::kOk) {
    stored.state = StoredConfig::State::Unreadable;
    stored.fileStatus = status;
    return stored;
  }
  const auto damaged = [&stored](std::string problem) {
    stored.state = StoredConfig::State::Damaged;
    stored.problem = std::move(problem);
    return stored;
  };
  LoadedConfig loaded;
  Cfg& cfg = loaded.cfg;
  const auto versionPasses = [&cfg] {
    return cfg.version >= 0 && cfg.version <= kHighestAcceptedVersion;
  };
  if (bytes.size() >= kFileBytes || bytes.size() == kRecordBytes) {
    if (getI16(bytes.data(), kMark1) != kConfigMark) {
      return damaged("record 1 does not end with the mark 1010");
    }
    decodeRecord1(bytes.data(), cfg);
    if (!versionPasses())
      return damaged("record 1 has the unknown version " + std::to_string(cfg.version));
    if (bytes.size() >= kFileBytes) {
      decodeRecord2(bytes.data() + kRecordBytes, cfg);
      if (cfg.mark2 < kConfigMark || cfg.mark2 > kHighestAcceptedVersion) {
        return damaged("record 2 has the unknown mark " + std::to_string(cfg.mark2));
      }
    } else {
      setRecord2Defaults(cfg);
      stored.olderForm = true;
    }
  } else if (bytes.size() == kOldFormBytes) {
    if (getI16(bytes.data(), kRecordBytes) != kConfigMark) {
      return damaged("its last word is not the mark 1010");
    }
    decodeRecord1(bytes.data(), cfg);
    for (int& colour : cfg.traceColours) {
      if (colour < 1) colour = kReplacedTraceColour;
    }
    setRecord2Defaults(cfg);
    stored.olderForm = true;
  } else {
    return damaged(std::to_string(bytes.size()) + " bytes long instead of 1024");
  }
  normaliseLoaded(loaded);
  stored.state = StoredConfig::State::Usable;
  stored.cfg = loaded.cfg;
  stored.working = loaded.working;
  return stored;
}

int writeConfig(const platform::Files& files, const std::string& fileName, int which, Cfg& cfg,
                const CfgWorking& working) {
  std::vector<std::uint8_t> image;
  if (which != 0 && files.exists(fileName) == platform::file_status::kOk) {
    // Writing one record keeps the other as it is in the file; a file that cannot be
    // read is left alone rather than replaced.
    const int status = readConfigFile(files, fileName, image);
    if (status != platform::file_status::kOk) return status;
  }
  return writeImage(files, fileName, std::move(image), which, cfg, working);
}

int writeViewColours(const platform::Files& files, const std::string& fileName,
                     const std::array<int, 11>& colours, const StoredRecord1& stored) {
  std::vector<std::uint8_t> image;
  if (files.exists(fileName) == platform::file_status::kOk) {
    const int status = readConfigFile(files, fileName, image);
    if (status != platform::file_status::kOk) return status;
  }
  const bool record1Valid =
      image.size() >= kRecordBytes && getI16(image.data(), kMark1) == kConfigMark;
  if (!record1Valid) image.clear();  // record 1 is written from what was stored
  Cfg cfg = stored.cfg;
  cfg.viewColours = colours;
  return writeImage(files, fileName, std::move(image), 2, cfg, stored.working);
}

}  // namespace tarvo::shell
