// Random keyboard sessions: seeded streams of commands and keys drive the whole program,
// which must neither crash, hang nor end by itself, and must hold a sound description
// whenever it is back at the main menu and when it ends.
//
// Every stream comes from its seed alone. Further seeds and longer streams can be run
// without rebuilding:
//   TARVO_MONKEY_SEED=<first seed>  TARVO_MONKEY_SESSIONS=<count>  TARVO_MONKEY_CHUNKS=<keys>
//   TARVO_MONKEY_HANG_SECONDS=<seconds a single key may take before the run is stopped>
//   TARVO_MONKEY_VERBOSE=1 names each seed as it starts
// A failure, an uncaught exception, an AddressSanitizer report or a hang prints the seed
// and the keys typed, as string literals that can go straight into a test's `type` calls.
// (UBSan has a runtime of its own that ends the process without the keys: the verbose
// names tell the seed.)
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "description/description_file.h"
#include "screens/keyboard.h"
#include "session.h"
#include "solver/placement.h"
#include "solver/pulse_layout.h"

// Present only when a sanitizer runtime is linked in: its report then ends with the keys.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace tarvo::testing {
namespace {

namespace keys = platform::keys;
using description::AntennaDescription;

// ---------------------------------------------------------------------------------------
// The keys

// Main-menu commands, the run command "<RET>" among them. QU and EX are typed only at the
// end of a session.
const char* const kCommands[] = {"TI", "FR", "UN", "WL", "GT", "PT", "PA", "PR", "SS", "SZ",
                                 "AR", "RF", "OR", "FI", "WI", "SO", "LO", "GD", "CU", "SD",
                                 "LD", "TA", "AN", "SA", "RE", "DE", "BR", "OP", "*C", "*L",
                                 "*M", "*P", "*S", "*T", "*Z", "VA", "PD", "FS", "RT", "\r"};

// Numbers as users type them, and numbers at the edges of what a single or a double holds.
const char* const kNumbers[] = {
    "0",      "1",      "2",     "3",       "5",      "10",    "127",       "128",  "-1",
    "0.5",    "-0.25",  ".1",    "1.",      "-",      ".",     "1E5",       "2E-3", "1E38",
    "3.5E38", "1E39",   "-1E40", "1E300",   "1E-38",  "1E-45", "1E-50",     "-0",   "32767",
    "32768",  "-32769", "99999", "1E9",     "0.0001", "360",   "-360",      "720",  "180",
    "90",     "1,2",    "0,0,1", "1,2,3,4", ",",      ",,",    "1,,2",      "-,-",  "E",
    "1E",     "E5",     "1.2.3", "--1",     "1-",     "0E0",   "4294967296"};

// Two-letter codes of the options menu.
const char* const kScreenCodes[] = {"AD", "GC", "GS", "LF", "MP", "MS", "OA",
                                    "OF", "PC", "PQ", "PS", "TU", "VD", "ZE"};

const char* const kPunctuation[] = {",", "-", ".", "!", "#", " ", "E", "e"};

const std::string kNavigation[] = {
    keys::kUp,       keys::kDown,    keys::kLeft,     keys::kRight,    keys::kPageUp,
    keys::kPageDown, keys::kHome,    keys::kEnd,      keys::kCtrlLeft, keys::kCtrlRight,
    keys::kCtrlHome, keys::kCtrlEnd, keys::kInsert,   keys::kDelete,   keys::kF1,
    keys::kF2,       keys::kTab,     keys::kBackspace};

// Printable characters of the random texts: no path separators or drive colons, so file
// names typed stay inside the session's directory.
const std::string kTextCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,-.!#E";

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A seeded stream of key chunks. Never forms QU or EX (which end the program) nor ".."
// (which would lead a typed path out of the session's directory).
class MonkeyKeys {
 public:
  explicit MonkeyKeys(std::uint32_t seed) : random_(seed) {}

  std::string next() {
    const int pick = below(100);
    if (pick < 18) return command();
    if (pick < 21) return text(kScreenCodes[below(std::size(kScreenCodes))]);
    if (pick < 27) return plain(keys::kEscape);
    if (pick < 33) return plain(keys::kEnter);
    if (pick < 43) return text(number());
    if (pick < 50) return text(number() + keys::kEnter);
    if (pick < 58) return text(letter());
    if (pick < 60) return text(kPunctuation[below(std::size(kPunctuation))]);
    if (pick < 63) return text(wireEnd());
    if (pick < 70) return text(editorEntry());
    if (pick < 80) return plain(kNavigation[below(std::size(kNavigation))]);
    if (pick < 82) return plain(keys::extended(1 + below(254)));
    if (pick < 85) return plain(std::string(1, char(1 + below(31))));
    if (pick < 87) return text(longText());
    if (pick < 88) return plain(std::string(1, char(128 + below(128))));
    return text(letter() + keys::kEnter);
  }

 private:
  int below(std::size_t count) { return int(random_() % std::uint32_t(count)); }

  std::string command() {
    std::string chosen = kCommands[below(std::size(kCommands))];
    // Commands are read in any case.
    if (below(8) == 0) {
      for (char& c : chosen) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return text(chosen);
  }

  std::string number() { return kNumbers[below(std::size(kNumbers))]; }

  // Whole entries of the item editors (add, delete, open an item, edit a cell, the wires
  // editor's height and units, group actions, tapering), so the random keys get past
  // their first prompts.
  std::string editorEntry() {
    static const char* const kCounts[] = {"1", "2", "3", "4", "10", "127", "200"};
    const std::string count = kCounts[below(std::size(kCounts))];
    const std::string item = std::to_string(1 + below(4));
    switch (below(12)) {
      case 9: return groupEntry();
      case 10: return taperEntry();
      case 11: return "TY" + keys::kEnter;  // save before tapering
      case 0: return "A" + count + keys::kEnter;
      case 1: return "A" + count + "," + std::to_string(below(5)) + keys::kEnter;
      case 2: return "D" + item + keys::kEnter;
      case 3: return "D" + item + "," + std::to_string(1 + below(6)) + keys::kEnter;
      case 4: return item + keys::kEnter;
      case 5: {
        std::string cell = item;
        for (int moves = below(5); moves > 0; --moves) cell += keys::kRight;
        return cell + number() + keys::kEnter;
      }
      case 6: return "H" + number() + keys::kEnter;
      case 7: return "R" + item + "," + std::to_string(below(5)) + keys::kEnter;
      default: return std::string("U") + (below(2) == 0 ? "!" : "") + "MLFIW"[below(5)];
    }
  }

  // "G", an action letter, a range (typed, all, the marker, or anchored with the arrows),
  // then a destination, an answer or a column entry.
  std::string groupEntry() {
    static const char kActions[] = "ACDFMXYZ";
    const char action = kActions[below(std::size(kActions) - 1)];
    std::string entry = std::string("G") + action;
    if (action == 'A') {
      entry += kCountsOfGroup[below(std::size(kCountsOfGroup))] + keys::kEnter;
    } else {
      switch (below(4)) {
        case 0: entry += "a"; break;
        case 1:
          entry += std::to_string(1 + below(6)) + "-" + std::to_string(1 + below(9)) + keys::kEnter;
          break;
        case 2: entry += keys::kEnter; break;
        default: entry += keys::kDown + "." + keys::kDown + keys::kEnter; break;
      }
    }
    switch (action) {
      case 'A':
      case 'C':
      case 'M':
        entry += std::to_string(1 + below(9));
        if (below(2) == 0) entry += keys::kEnter;
        return entry + (below(2) == 0 ? "Y" : "N");
      case 'D': return entry + "Y" + (below(2) == 0 ? "Y" : "N");
      default: {
        for (int moves = below(4); moves > 0; --moves) entry += keys::kRight;
        return entry + number() + keys::kEnter + keys::kEscape;
      }
    }
  }

  // "T", the warning answered "n", a wire and end, the lengths and the confirmation.
  std::string taperEntry() {
    static const char* const kEnds[] = {"1", "2", "B", "b", " 1", "3"};
    static const char* const kLengths[] = {"",    ".01,.1",     ".0025w,.05w", "1e-6,1e-6", "5,1",
                                           "0,1", "1e-30,1e30", ".1w",         "-1,2"};
    return "TN" + std::to_string(1 + below(4)) + "," + kEnds[below(std::size(kEnds))] +
           keys::kEnter + kLengths[below(std::size(kLengths))] + keys::kEnter +
           (below(4) == 0 ? "n" : "y");
  }

  static constexpr const char* kCountsOfGroup[] = {"1", "2", "3", "0", "40000", "-1", "1E9"};

  std::string letter() {
    // Answers to the yes/no questions and the menus' letters come up more often.
    static const char kFrequent[] = "YNYNAEDCPLMSRFITW";
    if (below(3) == 0) return std::string(1, kFrequent[below(std::size(kFrequent) - 1)]);
    const char base = below(5) == 0 ? 'a' : 'A';
    return std::string(1, char(base + below(26)));
  }

  std::string wireEnd() {
    std::string entry = "W" + std::to_string(1 + below(9)) + "E" + std::to_string(1 + below(2));
    if (below(2) == 0) entry += "," + number();
    return entry + (below(2) == 0 ? keys::kEnter : "");
  }

  std::string longText() {
    std::string entry;
    const int length = 40 + below(260);
    for (int i = 0; i < length; ++i) entry += kTextCharacters[below(kTextCharacters.size())];
    return below(2) == 0 ? entry + keys::kEnter : entry;
  }

  // Keys that are typed as they stand; an extended key ends any character pair.
  std::string plain(const std::string& key) {
    last_ = key.size() == 1 ? key[0] : '\0';
    return key;
  }

  // Printable keys: a pair that would end the program or climb out of the directory is
  // broken inside the text, and across the chunk boundary by an Escape in front.
  std::string text(std::string chunk) {
    for (std::size_t i = 1; i < chunk.size(); ++i) {
      if (forbiddenPair(chunk[i - 1], chunk[i])) chunk[i] = chunk[i] == '.' ? '5' : 'V';
    }
    if (!chunk.empty() && forbiddenPair(last_, chunk[0])) chunk = keys::kEscape + chunk;
    last_ = chunk.empty() ? last_ : chunk.back();
    return chunk;
  }

  static bool forbiddenPair(char first, char second) {
    const char a = upper(first), b = upper(second);
    return (a == 'Q' && b == 'U') || (a == 'E' && b == 'X') || (a == '.' && b == '.');
  }

  std::mt19937 random_;
  char last_ = '\0';
};

// ---------------------------------------------------------------------------------------
// The record of what was typed

// Keys as C++ string literals: printable characters as they stand, the others as
// three-digit octal escapes (so a digit after them cannot join them).
std::string literal(const std::string& keys) {
  std::string out = "\"";
  for (const char c : keys) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", unsigned(byte));
      out += escaped;
    }
  }
  return out + "\"";
}

// The keys of one seed, by program run (a run that ends by QU or EX is followed by a new
// one in the same directory). Read from the crash handlers too, hence the lock.
class KeyLog {
 public:
  void startSeed(std::uint32_t seed) {
    std::lock_guard lock(mutex_);
    seed_ = seed;
    runs_.clear();
  }
  void startRun() {
    std::lock_guard lock(mutex_);
    runs_.emplace_back();
  }
  void add(const std::string& chunk) {
    std::lock_guard lock(mutex_);
    if (runs_.empty()) runs_.emplace_back();
    runs_.back().push_back(chunk);
  }

  std::string report() {
    // A crash may come while the test thread holds the lock: print what there is.
    std::unique_lock lock(mutex_, std::try_to_lock);
    std::ostringstream out;
    out << "seed " << seed_ << " (rerun: TARVO_MONKEY_SEED=" << seed_
        << " TARVO_MONKEY_SESSIONS=1 --gtest_filter=RandomKeys.*)\n";
    for (std::size_t run = 0; run < runs_.size(); ++run) {
      out << "run " << run + 1 << " (" << runs_[run].size() << " chunks, as typed):\n";
      std::string line;
      for (const std::string& chunk : runs_[run]) {
        const std::string shown = literal(chunk);
        if (line.size() + shown.size() > 96) {
          out << "  " << line << "\n";
          line.clear();
        }
        line += (line.empty() ? "" : " ") + shown;
      }
      if (!line.empty()) out << "  " << line << "\n";
    }
    return out.str();
  }

 private:
  std::mutex mutex_;
  std::uint32_t seed_ = 0;
  std::vector<std::vector<std::string>> runs_;
};

// The one log the crash handlers can reach (they take no arguments).
KeyLog& crashLog() {
  static KeyLog log;
  return log;
}

void printKeysAndAbort(const char* what) {
  std::fprintf(stderr, "\n*** random keys: %s\n%s", what, crashLog().report().c_str());
  std::fflush(stderr);
  std::abort();
}

// While it lives, an uncaught exception or a sanitizer report ends with the keys typed.
class CrashReports {
 public:
  CrashReports() : previous_(std::set_terminate([] { printKeysAndAbort("uncaught exception"); })) {
    if (__sanitizer_set_death_callback != nullptr) {
      __sanitizer_set_death_callback([] {
        std::fprintf(stderr, "\n*** random keys: sanitizer report\n%s",
                     crashLog().report().c_str());
      });
    }
  }
  ~CrashReports() {
    std::set_terminate(previous_);
    if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(nullptr);
  }
  CrashReports(const CrashReports&) = delete;
  CrashReports& operator=(const CrashReports&) = delete;

 private:
  std::terminate_handler previous_;
};

// Stops the whole run when one `type` call does not return: the program is in a loop
// that waits for no key.
class HangWatch {
 public:
  explicit HangWatch(double limitSeconds) : limit_(limitSeconds), thread_([this] { watch(); }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void typing(bool busy) {
    std::lock_guard lock(mutex_);
    busy_ = busy;
    since_ = std::chrono::steady_clock::now();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      changed_.wait_for(lock, std::chrono::milliseconds(200));
      const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - since_;
      if (busy_ && waited.count() > limit_) printKeysAndAbort("the program did not wait for a key");
    }
  }

  const double limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool busy_ = false;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
  std::thread thread_;
};

// ---------------------------------------------------------------------------------------
// The checks

// The name of a checked value ("frequency", "wire[3] end 1"), made into a text only for a
// problem: the lists may hold thousands of items.
struct FieldName {
  FieldName(const char* whole) : list(whole) {}
  FieldName(const char* listName, std::size_t index, const char* fieldName)
      : list(listName), number(index + 1), field(fieldName) {}
  std::string text(const char* suffix = "") const {
    if (number == 0) return std::string(list) + suffix;
    return std::string(list) + "[" + std::to_string(number) + "] " + field + suffix;
  }
  const char* list;
  std::size_t number = 0;  // 1-based; 0 for a single value
  const char* field = "";
};

void checkFinite(std::vector<std::string>& problems, const FieldName& name, float value,
                 const char* suffix = "") {
  if (!std::isfinite(value)) problems.push_back(name.text(suffix) + " is not finite");
}

void checkFinite(std::vector<std::string>& problems, const FieldName& name,
                 const description::Point3& p) {
  checkFinite(problems, name, p.x, ".x");
  checkFinite(problems, name, p.y, ".y");
  checkFinite(problems, name, p.z, ".z");
}

void finiteValues(std::vector<std::string>& problems, const shell::Program& program) {
  const AntennaDescription& d = program.description;
  checkFinite(problems, "frequency", d.frequencyMHz);
  checkFinite(problems, "resistivity", d.resistivity);
  checkFinite(problems, "permeability", d.relativePermeability);
  checkFinite(problems, "SWR Z0", d.swrZ0);
  checkFinite(problems, "radial diameter", d.radials.wireDiameter);
  checkFinite(problems, "array check Z", d.arrayCheckZ);
  checkFinite(problems, "array check currents", d.arrayCheckCurrents);
  checkFinite(problems, "array check pattern", d.arrayCheckPattern);
  const description::PatternSpec& p = d.pattern;
  for (const auto& [what, value] : {std::pair{"fixed angle", p.fixedAngle},
                                    {"range start", p.rangeStart},
                                    {"range stop", p.rangeStop},
                                    {"step size", p.stepSize},
                                    {"analysis resolution", p.analysisResolution},
                                    {"reference", p.referenceDb},
                                    {"outer ring", p.outerRing}}) {
    checkFinite(problems, what, value);
  }
  for (std::size_t i = 0; i < d.wires.size(); ++i) {
    checkFinite(problems, {"wire", i, "end 1"}, d.wires[i].end1);
    checkFinite(problems, {"wire", i, "end 2"}, d.wires[i].end2);
    checkFinite(problems, {"wire", i, "diameter"}, d.wires[i].diameter);
  }
  for (std::size_t i = 0; i < d.sources.size(); ++i) {
    const description::Source& s = d.sources[i];
    checkFinite(problems, {"source", i, "position"}, s.position);
    checkFinite(problems, {"source", i, "amplitude"}, s.amplitude);
    checkFinite(problems, {"source", i, "phase"}, s.phaseDeg);
  }
  for (std::size_t i = 0; i < d.loads.size(); ++i) {
    const description::Load& l = d.loads[i];
    checkFinite(problems, {"load", i, "position"}, l.position);
    checkFinite(problems, {"load", i, "resistance"}, l.resistance);
    checkFinite(problems, {"load", i, "reactance"}, l.reactance);
    for (std::size_t k = 0; k < 6; ++k) {
      checkFinite(problems, {"load", i, "numerator"}, l.numerator[k]);
      checkFinite(problems, {"load", i, "denominator"}, l.denominator[k]);
    }
  }
  for (std::size_t i = 0; i < d.media.size(); ++i) {
    const description::Medium& m = d.media[i];
    checkFinite(problems, {"medium", i, "conductivity"}, m.conductivity);
    checkFinite(problems, {"medium", i, "dielectric"}, m.dielectricConstant);
    checkFinite(problems, {"medium", i, "boundary"}, m.boundaryCoord);
    checkFinite(problems, {"medium", i, "height"}, m.height);
    checkFinite(problems, {"medium", i, "permittivity (real)"}, m.invSqrtPermittivity.real());
    checkFinite(problems, {"medium", i, "permittivity (imaginary)"}, m.invSqrtPermittivity.imag());
  }
  checkFinite(problems, "working frequency", program.state.workingFrequency);
  checkFinite(problems, "wavelength", program.frequency.wavelength);
  checkFinite(problems, "omega", program.frequency.omega);
  checkFinite(problems, "wave number", program.frequency.waveNumber);
  checkFinite(problems, "coordinate factor", program.units.coordinate);
  checkFinite(problems, "diameter factor", program.units.diameter);
}

template <typename T>
void checkSame(std::vector<std::string>& problems, const FieldName& name, const T& held,
               const T& read, const char* suffix = "") {
  if (held == read) return;
  std::ostringstream out;
  out << name.text(suffix) << ": held " << held << ", read back " << read;
  problems.push_back(out.str());
}

void checkSame(std::vector<std::string>& problems, const FieldName& name,
               const description::Point3& held, const description::Point3& read) {
  checkSame(problems, name, held.x, read.x, ".x");
  checkSame(problems, name, held.y, read.y, ".y");
  checkSame(problems, name, held.z, read.z, ".z");
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The fields the description file keeps, as held and as read back from a file.
void sameStoredFields(std::vector<std::string>& problems, const AntennaDescription& held,
                      const AntennaDescription& read) {
  if (held.title.size() > 30) problems.push_back("title longer than 30 characters");
  checkSame(problems, "title", withoutTrailingBlanks(held.title), read.title);
  checkSame(problems, "frequency", held.frequencyMHz, read.frequencyMHz);
  checkSame(problems, "units", int(held.units), int(read.units));
  checkSame(problems, "diameter units", int(held.wavelengthDiameterUnits),
            int(read.wavelengthDiameterUnits));
  checkSame(problems, "load form", int(held.loadForm), int(read.loadForm));
  checkSame(problems, "ground type", int(held.groundType), int(read.groundType));
  checkSame(problems, "boundary type", int(held.boundaryType), int(read.boundaryType));
  checkSame(problems, "resistivity", held.resistivity, read.resistivity);
  checkSame(problems, "permeability", held.relativePermeability, read.relativePermeability);
  checkSame(problems, "SWR Z0", held.swrZ0, read.swrZ0);
  checkSame(problems, "pulse count", held.pulseCount, read.pulseCount);
  checkSame(problems, "radial count", held.radials.count, read.radials.count);
  checkSame(problems, "radial diameter", held.radials.wireDiameter, read.radials.wireDiameter);
  checkSame(problems, "radial gauge", held.radials.gauge, read.radials.gauge);

  const description::PatternSpec& hp = held.pattern;
  const description::PatternSpec& rp = read.pattern;
  checkSame(problems, "plot type", int(hp.plotType), int(rp.plotType));
  checkSame(problems, "range mode", int(hp.rangeMode), int(rp.rangeMode));
  checkSame(problems, "fields to plot", int(hp.fieldsToPlot), int(rp.fieldsToPlot));
  checkSame(problems, "fixed angle", hp.fixedAngle, rp.fixedAngle);
  checkSame(problems, "range start", hp.rangeStart, rp.rangeStart);
  checkSame(problems, "range stop", hp.rangeStop, rp.rangeStop);
  checkSame(problems, "step size", hp.stepSize, rp.stepSize);
  checkSame(problems, "analysis resolution", hp.analysisResolution, rp.analysisResolution);
  checkSame(problems, "reference", hp.referenceDb, rp.referenceDb);
  checkSame(problems, "outer ring", hp.outerRing, rp.outerRing);

  checkSame(problems, "wire count", held.wires.size(), read.wires.size());
  for (std::size_t i = 0; i < std::min(held.wires.size(), read.wires.size()); ++i) {
    const description::Wire& h = held.wires[i];
    const description::Wire& r = read.wires[i];
    checkSame(problems, {"wire", i, "end 1"}, h.end1, r.end1);
    checkSame(problems, {"wire", i, "end 2"}, h.end2, r.end2);
    checkSame(problems, {"wire", i, "diameter"}, h.diameter, r.diameter);
    checkSame(problems, {"wire", i, "gauge"}, h.gauge, r.gauge);
    checkSame(problems, {"wire", i, "segments"}, h.segments, r.segments);
  }
  checkSame(problems, "source count", held.sources.size(), read.sources.size());
  for (std::size_t i = 0; i < std::min(held.sources.size(), read.sources.size()); ++i) {
    const description::Source& h = held.sources[i];
    const description::Source& r = read.sources[i];
    checkSame(problems, {"source", i, "wire"}, h.wireNumber, r.wireNumber);
    checkSame(problems, {"source", i, "position"}, h.position, r.position);
    checkSame(problems, {"source", i, "amplitude"}, h.amplitude, r.amplitude);
    checkSame(problems, {"source", i, "phase"}, h.phaseDeg, r.phaseDeg);
    checkSame(problems, {"source", i, "type"}, int(h.type), int(r.type));
  }
  checkSame(problems, "load count", held.loads.size(), read.loads.size());
  for (std::size_t i = 0; i < std::min(held.loads.size(), read.loads.size()); ++i) {
    const description::Load& h = held.loads[i];
    const description::Load& r = read.loads[i];
    checkSame(problems, {"load", i, "wire"}, h.wireNumber, r.wireNumber);
    checkSame(problems, {"load", i, "position"}, h.position, r.position);
    if (held.loadForm == 'S') {
      for (std::size_t k = 0; k < 6; ++k) {
        checkSame(problems, {"load", i, "numerator"}, h.numerator[k], r.numerator[k]);
        checkSame(problems, {"load", i, "denominator"}, h.denominator[k], r.denominator[k]);
      }
    } else {
      checkSame(problems, {"load", i, "resistance"}, h.resistance, r.resistance);
      checkSame(problems, {"load", i, "reactance"}, h.reactance, r.reactance);
    }
  }
  // Only real ground keeps its media in the file.
  if (held.groundType == description::GroundType::Real) {
    checkSame(problems, "medium count", held.media.size(), read.media.size());
    for (std::size_t i = 0; i < std::min(held.media.size(), read.media.size()); ++i) {
      const description::Medium& h = held.media[i];
      const description::Medium& r = read.media[i];
      checkSame(problems, {"medium", i, "conductivity"}, h.conductivity, r.conductivity);
      checkSame(problems, {"medium", i, "dielectric"}, h.dielectricConstant, r.dielectricConstant);
      checkSame(problems, {"medium", i, "boundary"}, h.boundaryCoord, r.boundaryCoord);
      checkSame(problems, {"medium", i, "height"}, h.height, r.height);
    }
  }
}

void survivesTheFile(std::vector<std::string>& problems, const AntennaDescription& held) {
  AntennaDescription copy = held;
  const std::vector<std::uint8_t> bytes = description::encodeDescription(copy, {});
  AntennaDescription read;
  if (description::decodeDescription(bytes, read) != description::DecodeResult::Loaded) {
    problems.push_back("the encoded description does not decode");
    return;
  }
  sameStoredFields(problems, held, read);
}

// The bounds the prompts ask for hold for what they stored.
void withinPromptBounds(std::vector<std::string>& problems, const AntennaDescription& d) {
  if (!(d.frequencyMHz > 0)) problems.push_back("frequency not above 0");
  if (!(d.swrZ0 > 0)) problems.push_back("SWR Z0 not above 0");
  if (!(d.pattern.stepSize > 0)) problems.push_back("step size not above 0");
  if (!(d.pattern.analysisResolution > 0)) problems.push_back("analysis resolution not above 0");
  if (!(d.relativePermeability > 0)) problems.push_back("permeability not above 0");
  if (!(d.resistivity >= 0)) problems.push_back("resistivity below 0");
  if (d.groundType != description::GroundType::Real) return;
  for (std::size_t i = 0; i < d.media.size(); ++i) {
    const description::Medium& m = d.media[i];
    if (!(m.conductivity > 0)) {
      problems.push_back(FieldName("medium", i, "conductivity not above 0").text());
    }
    if (!(m.dielectricConstant >= 1)) {
      problems.push_back(FieldName("medium", i, "dielectric below 1").text());
    }
  }
}

// The pulse layout and the placements the program holds are those of its wires.
void layoutMatches(std::vector<std::string>& problems, const shell::Program& program) {
  const AntennaDescription& d = program.description;
  if (d.wires.empty()) problems.push_back("no wires");
  if (d.sources.empty()) problems.push_back("no sources");
  for (std::size_t i = 0; i < d.wires.size(); ++i) {
    if (d.wires[i].segments < 1) problems.push_back(FieldName("wire", i, "has no segments").text());
  }
  AntennaDescription rebuilt = d;
  const solver::PulseLayout fresh = solver::buildPulseLayout(rebuilt);
  solver::placeAll(rebuilt, fresh);
  const solver::PulseLayout& held = program.layout;
  checkSame(problems, "pulse count of the description and of the layout", d.pulseCount,
            held.pulseCount);
  checkSame(problems, "pulse count of the layout and of the wires", held.pulseCount,
            fresh.pulseCount);
  checkSame(problems, "wires of the layout", held.endPulse.size(), fresh.endPulse.size());
  if (held.pulses.size() == fresh.pulses.size()) {
    for (std::size_t p = 1; p < fresh.pulses.size(); ++p) {
      const solver::Pulse& h = held.pulses[p];
      const solver::Pulse& f = fresh.pulses[p];
      if (h.wire != f.wire || h.halfWire1 != f.halfWire1 || h.halfWire2 != f.halfWire2 ||
          h.kind != f.kind) {
        problems.push_back("pulse " + std::to_string(p) + " differs from the wires' layout");
        break;
      }
    }
  }
  for (std::size_t i = 0; i < d.sources.size() && i < rebuilt.sources.size(); ++i) {
    checkSame(problems, {"source", i, "pulse"}, d.sources[i].pulse, rebuilt.sources[i].pulse);
  }
  for (std::size_t i = 0; i < d.loads.size() && i < rebuilt.loads.size(); ++i) {
    checkSame(problems, {"load", i, "pulse"}, d.loads[i].pulse, rebuilt.loads[i].pulse);
  }
}

// The main menu waits for a command at the bottom right.
bool atMainMenu(Session& s) {
  const platform::TextScreen& screen = s.screen();
  return screen.cursorVisible() && screen.cursorRow() == 24 && screen.cursorColumn() == 76 &&
         s.text(24, 68, 4) == "QUit" && s.text(6, 3, 3) == "TI ";
}

std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& problem : problems) out += "  " + problem + "\n";
  return out;
}

// ---------------------------------------------------------------------------------------
// The sessions

struct MonkeyPlan {
  std::uint32_t firstSeed = 1;
  int sessions = 40;
  int chunksPerSession = 400;
  double hangSeconds = 120;
  bool verbose = false;
};

int environmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::atoi(text);
}

MonkeyPlan planFromEnvironment() {
  MonkeyPlan plan;
  plan.firstSeed = std::uint32_t(environmentNumber("TARVO_MONKEY_SEED", int(plan.firstSeed)));
  plan.sessions = environmentNumber("TARVO_MONKEY_SESSIONS", plan.sessions);
  plan.chunksPerSession = environmentNumber("TARVO_MONKEY_CHUNKS", plan.chunksPerSession);
  plan.hangSeconds = environmentNumber("TARVO_MONKEY_HANG_SECONDS", int(plan.hangSeconds));
  plan.verbose = environmentNumber("TARVO_MONKEY_VERBOSE", 0) != 0;
  return plan;
}

// One program run of a seed, in the seed's directory.
class MonkeyRun {
 public:
  MonkeyRun(std::shared_ptr<TempDirectory> directory, HangWatch& watch) : watch_(watch) {
    crashLog().startRun();
    watch_.typing(true);  // the start-up must reach its first key wait too
    session_ = std::make_unique<Session>(std::move(directory), SessionOptions{});
    watch_.typing(false);
  }

  Session& session() { return *session_; }

  void type(const std::string& keys) {
    crashLog().add(keys);
    watch_.typing(true);
    session_->type(keys);
    watch_.typing(false);
  }

  // Ends the run (if it has not ended) and returns whether the farewell was shown.
  bool finish() {
    watch_.typing(true);
    const bool farewell = session_->finish().farewell;
    watch_.typing(false);
    return farewell;
  }

 private:
  HangWatch& watch_;
  std::unique_ptr<Session> session_;
};

// Problems of the description at the main menu: its values, its file form, its layout.
std::vector<std::string> mainMenuProblems(const shell::Program& program) {
  std::vector<std::string> problems;
  finiteValues(problems, program);
  survivesTheFile(problems, program.description);
  withinPromptBounds(problems, program.description);
  layoutMatches(problems, program);
  return problems;
}

// The LAST file written on leaving holds the description the program held.
std::vector<std::string> lastFileProblems(shell::Program& program) {
  std::vector<std::string> problems;
  std::vector<std::uint8_t> bytes;
  const int status = program.files.readAll(program.state.lastFileName, bytes,
                                           description::kMaxDescriptionFileBytes);
  if (status != 0) return {"the LAST file cannot be read (status " + std::to_string(status) + ")"};
  AntennaDescription read;
  if (description::decodeDescription(bytes, read) != description::DecodeResult::Loaded) {
    return {"the LAST file does not decode"};
  }
  sameStoredFields(problems, program.description, read);
  return problems;
}

// One seed: a run of random keys with checks whenever the main menu is back, QU at the
// end, then a restart in the same directory (which must find the description saved in
// the LAST file) and a shorter run. A run that ends early by QU or EX is followed by a
// restart as well.
class SeedRun {
 public:
  SeedRun(std::uint32_t seed, HangWatch& watch)
      : keys_(seed), directory_(std::make_shared<TempDirectory>()), watch_(watch) {
    crashLog().startSeed(seed);
  }

  // The problems found, empty when the seed passed.
  std::string run(int chunks) {
    std::string failure = start();
    if (failure.empty()) failure = typeChunks(chunks);
    if (failure.empty()) failure = quit();
    // No restart when no LAST file could be written (its directory may be missing).
    if (!failure.empty() || !saved_) return failure;
    failure = start();
    if (failure.empty()) failure = typeChunks(std::max(1, chunks / 5));
    if (failure.empty()) failure = quit();
    return failure;
  }

 private:
  shell::Program& program() { return run_->session().program(); }

  std::string start() {
    run_ = std::make_unique<MonkeyRun>(directory_, watch_);
    lastFileAtStart_ = program().state.lastFileName;
    lastFileTimeAtStart_ = lastFileTime();
    if (!saved_ || program().state.lastFileName != savedLastFile_) return {};
    std::vector<std::string> problems;
    sameStoredFields(problems, *saved_, program().description);
    saved_.reset();
    return problems.empty() ? std::string() : "after the restart:\n" + joined(problems);
  }

  std::string typeChunks(int count) {
    for (int typed = 0; typed < count; ++typed) {
      run_->type(keys_.next());
      if (run_->session().ended()) {
        std::string failure = ended();
        if (failure.empty()) failure = start();
        if (!failure.empty()) return failure;
        continue;
      }
      if (atMainMenu(run_->session())) {
        const std::vector<std::string> problems = mainMenuProblems(program());
        if (!problems.empty()) return "at the main menu:\n" + joined(problems);
      }
    }
    return {};
  }

  // Back to the main menu and out by QU. The editors keep the user until the items are
  // sound, so the way out also deletes items and answers questions.
  std::string quit() {
    const std::string wayOut[] = {
        keys::kEscape, keys::kEnter,  keys::kEscape, "D1,32767" + keys::kEnter,
        "Y",           keys::kEscape, "D",           keys::kEscape,
        "N",           keys::kEscape};
    for (int attempt = 0; attempt < 6 && !run_->session().ended(); ++attempt) {
      for (const std::string& key : wayOut) {
        if (atMainMenu(run_->session()) || run_->session().ended()) break;
        run_->type(key);
      }
      if (run_->session().ended()) break;
      if (atMainMenu(run_->session())) {
        const std::vector<std::string> problems = mainMenuProblems(program());
        if (!problems.empty()) return "at the main menu:\n" + joined(problems);
      }
      run_->type("QU");
    }
    if (run_->session().ended()) return ended();
    // Still in some screen: the end of the script ends the program. The next start then
    // reads the description as it was held, written here in the LAST file's place.
    run_->finish();
    std::vector<std::string> problems;
    finiteValues(problems, program());
    if (!problems.empty()) return "at the end:\n" + joined(problems);
    AntennaDescription held = program().description;
    // The pulse count of the wires, as the program's own save at the main menu has it
    // (an editor may hold a stale one).
    solver::buildPulseLayout(held);
    const std::vector<std::uint8_t> bytes = description::encodeDescription(held, {});
    if (program().files.writeAll(program().state.lastFileName, bytes) == 0) {
      saved_ = held;
      savedLastFile_ = program().state.lastFileName;
    }
    return {};
  }

  // The program has ended: only QU and EX end it, with the farewell. After QU the LAST
  // file holds the description, and the next start must find it there.
  std::string ended() {
    if (!run_->finish()) return "the program ended by itself\n";
    std::vector<std::string> problems;
    finiteValues(problems, program());
    // EX leaves without saving: a LAST file from before this run is not compared.
    const auto written = lastFileTime();
    const bool savedOnQuit = written && (program().state.lastFileName != lastFileAtStart_ ||
                                         written != lastFileTimeAtStart_);
    if (savedOnQuit) {
      for (const std::string& problem : lastFileProblems(program())) problems.push_back(problem);
    }
    if (!problems.empty()) return "after the end:\n" + joined(problems);
    if (savedOnQuit) {
      saved_ = program().description;
      savedLastFile_ = program().state.lastFileName;
    }
    return {};
  }

  std::optional<std::filesystem::file_time_type> lastFileTime() {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(
        program().files.resolve(program().state.lastFileName), error);
    if (error) return std::nullopt;
    return time;
  }

  MonkeyKeys keys_;
  std::shared_ptr<TempDirectory> directory_;
  HangWatch& watch_;
  std::unique_ptr<MonkeyRun> run_;
  std::string lastFileAtStart_;
  std::optional<std::filesystem::file_time_type> lastFileTimeAtStart_;
  std::optional<AntennaDescription> saved_;
  std::string savedLastFile_;
};

TEST(RandomKeys, SeededSessionsNeitherCrashNorCorruptTheDescription) {
  const CrashReports crashReports;
  const MonkeyPlan plan = planFromEnvironment();
  HangWatch watch(plan.hangSeconds);
  for (int i = 0; i < plan.sessions; ++i) {
    const std::uint32_t seed = plan.firstSeed + std::uint32_t(i);
    if (plan.verbose) std::fprintf(stderr, "random keys: seed %u\n", unsigned(seed));
    const std::string failure = SeedRun(seed, watch).run(plan.chunksPerSession);
    if (!failure.empty()) ADD_FAILURE() << failure << crashLog().report();
  }
}

}  // namespace
}  // namespace tarvo::testing
