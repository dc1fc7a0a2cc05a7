// The configuration file: any bytes as "TARVO.CFG" load without undefined behaviour into
// values every screen can use (repaired where they are not), and what loading wrote back
// loads again to the same values.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculation_check.h"
#include "shell/config.h"

namespace {

using namespace tarvo;
using fuzzing::require;

// One directory for the whole run, removed at exit.
const std::filesystem::path& directory() {
  // The lambda runs once, on the first call, so mkdtemp makes a single directory and each later
  // input writes its file into the same one.
  static const std::filesystem::path path = [] {
    // mkdtemp replaces the six X characters in place, so the text has to be a writable string;
    // after the call it holds the real path that is returned.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarvo-config-fuzz-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr, "temporary directory");
    std::atexit([] { std::filesystem::remove_all(directory()); });
    return std::filesystem::path(pattern);
  }();
  return path;
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }
// A switch is stored as 0 or as one particular "on" value, which differs by field: toggle(-1, -1)
// passes, but toggle(-1, 1) fails.
bool toggle(int value, int on) { return value == 0 || value == on; }

void requireUsable(const shell::LoadedConfig& loaded) {
  const shell::Cfg& cfg = loaded.cfg;
  // Both tests are needed: infinity is above 0, and only isfinite turns it away.
  require(std::isfinite(loaded.working.conductivity) && loaded.working.conductivity > 0,
          "ground conductivity");
  require(std::isfinite(loaded.working.dielectric) && loaded.working.dielectric >= 1,
          "ground dielectric constant");
  require(inRange(cfg.tableUnits, 0, 2), "table units");
  require(inRange(loaded.working.monoFlag, 0, 2), "monitor flag");
  require(inRange(cfg.printerPortNumber, 0, 9), "printer port");
  require(cfg.microSmithDatMax > 0, "MicroSmith limit");
  for (int colour : {cfg.backgroundColour, cfg.gridColour})
    require(inRange(colour, 0, 15), "colour");
  for (int colour : cfg.fieldColours) require(inRange(colour, 0, 15), "field colour");
  // Trace and view colours start at 1, whereas the background, grid and field colours above may
  // also be 0.
  for (int colour : cfg.traceColours) require(inRange(colour, 1, 15), "trace colour");
  for (int colour : cfg.viewColours) require(inRange(colour, 1, 15), "view colour");
  require(toggle(cfg.printQuality, 1) && toggle(cfg.plotStyle, 1) && toggle(cfg.outerRingAuto, 1) &&
              toggle(cfg.abbrevDescUnderPlot, 1) && toggle(cfg.gridStyle, 1) &&
              toggle(cfg.lastFileArrays, -1) && toggle(cfg.parallelWireCorrOff, -1),
          "toggle");
  for (const std::string* path :
       {&cfg.descriptionPath, &cfg.zebuTempPath, &cfg.outputPath, &cfg.microSmithPath}) {
    // An empty path is allowed. It is tested first because back() on an empty string is undefined.
    require(path->empty() || path->back() == '/', "path ends with its separator");
    require(path->find('\0') == std::string::npos, "path without a zero byte");
  }
}

// The image of record 1 and record 2 as the program would write them.
std::vector<std::uint8_t> image(shell::LoadedConfig loaded) {
  // Comparing the encoded bytes of both records covers whatever the encoders write, without a list
  // of fields to keep up to date here.
  std::vector<std::uint8_t> bytes = shell::encodeRecord1(loaded.cfg, loaded.working);
  const std::vector<std::uint8_t> second = shell::encodeRecord2(loaded.cfg);
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Files files(directory());
  {
    // The inner block closes the stream, so the bytes are in the file before loadConfig opens it.
    // Truncating matters because the name is reused: a short input would otherwise keep the tail
    // of a longer one before it.
    std::ofstream out(directory() / shell::kConfigFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const shell::LoadedConfig first = shell::loadConfig(files, shell::kConfigFileName);
  require(first.writeStatus == 0, "repair write");
  requireUsable(first);
  // This reads the file as the first load left it, so one repair has to be enough: a file that
  // needed a second one would fail wasValid.
  const shell::LoadedConfig second = shell::loadConfig(files, shell::kConfigFileName);
  require(second.wasValid, "the file left behind is valid");
  require(image(first) == image(second), "loading again gives the same values");
  return 0;
}
