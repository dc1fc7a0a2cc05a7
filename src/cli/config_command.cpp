/*
 * Lists the settings of TARVO.CFG or changes them from NAME=VALUE arguments. The table kSettings
 * pairs a name with a function that shows the value and, where the setting may be changed, one
 * that checks and stores a new value, so listing, help and setting run from the same rows.
 * configCommand reads the stored configuration into a Values copy, applies the arguments to that
 * copy in order and returns at the first refusal, before anything is written. Then it judges the
 * state of the stored file, and either lists the settings or writes the changed records and prints
 * the changed lines.
 */
#include "cli/config_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <span>

#include "cli/file_messages.h"
#include "description/number_text.h"
#include "shell/config.h"

namespace tarvo::cli {

namespace {

using shell::Cfg;
using shell::CfgWorking;

// Record 1 and the working copies its writing takes the ground constants and the monitor
// type from.
struct Values {
  Cfg cfg;
  CfgWorking working;
};

// A value word of a setting, the number the file holds for it, and what it means.
struct Word {
  const char* text;
  int value;
  const char* meaning;
};

// The stored codes don't follow the order of the rows: HPLJ is 3 but stands after EPSMX, which is
// 4. Lookups compare the value, not the position.
constexpr Word kPrinters[] = {{"EPS8", 1, "Epson 8-pin"},
                              {"EPS24", 2, "Epson 24-pin"},
                              {"EPSMX", 4, "Epson MX"},
                              {"HPLJ", 3, "HP LaserJet"},
                              {"HPDJ", 5, "HP DeskJet"}};
constexpr Word kQualities[] = {{"draft", 0, "Draft"}, {"high", 1, "High Res."}};
constexpr Word kDateFormats[] = {
    {"mdy", 0, "month-day-year"}, {"dmy", 1, "day-month-year"}, {"ymd", 2, "year-month-day"}};
constexpr Word kPlotStyles[] = {{"standard", 0, "Standard"}, {"plain", 1, "Plain"}};
constexpr Word kLastFile[] = {{"description", 0, "Save description only"},
                              {"arrays", -1, "Save all calculated arrays"}};
constexpr Word kOuterRing[] = {{"whole", 0, "Whole number"}, {"max", 1, "Pattern max"}};
constexpr Word kYesNo[] = {{"no", 0, "No"}, {"yes", 1, "Yes"}};
constexpr Word kGridStyles[] = {{"arrl", 0, "ARRL"}, {"linear", 1, "Linear dB"}};
constexpr Word kTableUnits[] = {{"dbref", 0, "dBref"},
                                {"mile", 1, "mV/m for 1 kW at 1 mile"},
                                {"km", 2, "mV/m for 1 kW at 1 km"}};
// The field behind these words records that the correction is off, so the sense is turned round:
// on stores 0 and off stores -1. kYesNo in its place would reverse the meaning and write 1 instead
// of -1.
constexpr Word kOnOff[] = {{"on", 0, "ON"}, {"off", -1, "OFF"}};
constexpr Word kMonitors[] = {
    {"colour", 0, "colour"}, {"mono", 1, "monochrome"}, {"lcd", 2, "LCD"}};

constexpr const char* kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                          "red",       "magenta",       "brown",       "light grey",
                                          "dark grey", "light blue",    "light green", "light cyan",
                                          "light red", "light magenta", "yellow",      "white"};

constexpr std::size_t kPathWidth = 64;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string joinWords(std::span<const Word> words) {
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += k + 1 == words.size() ? " or " : ", ";
    text += words[k].text;
  }
  return text;
}

std::string wordText(std::span<const Word> words, int value) {
  for (const Word& word : words) {
    if (word.value == value) return std::string(word.text) + " (" + word.meaning + ")";
  }
  // A file can hold a number that no word stands for, so the number itself is shown then: 7 as the
  // date format reads '7 (not a known value)'.
  return std::to_string(value) + " (not a known value)";
}

// The value of a word in any case; nothing for another text.
std::optional<int> wordValue(std::span<const Word> words, const std::string& text) {
  const std::string wanted = lower(text);
  for (const Word& word : words) {
    if (lower(word.text) == wanted) return word.value;
  }
  // The monitor list is recognised by the address of its array, so this spelling counts for the
  // monitor setting and stays an unknown word elsewhere. The 0 repeats the value of 'colour' in
  // kMonitors and must follow that row if its number changes.
  if (wanted == "color" && words.data() == kMonitors) return 0;
  return std::nullopt;
}

std::string invalid(const std::string& text, const std::string& expected) {
  return "invalid value '" + printable(text) + "': expected " + expected;
}

// Accepts the text if the whole of it is a decimal integer within the limits, both included.
// std::from_chars skips no spaces and takes no plus sign, so ' 2' and '+2' are refused. '2x' stops
// before the end and is refused too, and a number too large for int comes back as an error, not as
// a wrapped value.
std::optional<int> wholeNumber(const std::string& text, int lowest, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// As strict as wholeNumber, and independent of the locale, so the decimal sign is a point
// everywhere. The isfinite test is needed because std::from_chars reads 'inf' and 'nan' as
// numbers.
std::optional<float> finiteNumber(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string colourText(int colour) {
  // The test guards the index into kColourNames, since a stored colour may be any int: 14 gives
  // '14 (yellow)', 20 gives just '20'.
  const bool named = colour >= 0 && colour < 16;
  return std::to_string(colour) + (named ? std::string(" (") + kColourNames[colour] + ")" : "");
}

std::string coloursText(std::span<const int> colours) {
  std::string text;
  for (std::size_t k = 0; k < colours.size(); ++k)
    text += (k > 0 ? "," : "") + std::to_string(colours[k]);
  return text;
}

// `count` colour numbers from `lowest` to 15 separated by commas.
std::string readColours(const std::string& text, std::span<int> colours, int lowest) {
  const std::string expected = std::to_string(colours.size()) + " colour numbers " +
                               std::to_string(lowest) + "-15 separated by commas";
  // The numbers gather here and reach the setting after the whole text has passed, so a refused
  // list leaves the earlier colours as they were.
  std::vector<int> read;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // With no comma left, comma is npos and the length comma - start exceeds what remains, so
    // substr takes the rest of the text. An empty part, as in '1,,3' or after a closing comma,
    // fails wholeNumber and refuses the whole list.
    const auto colour = wholeNumber(text.substr(start, comma - start), lowest, 15);
    if (!colour) return invalid(text, expected);
    read.push_back(*colour);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (read.size() != colours.size()) return invalid(text, expected);
  std::copy(read.begin(), read.end(), colours.begin());
  return {};
}

// --- the settings ---

using Show = std::string (*)(const Values&);
using Set = std::string (*)(const std::string&, Values&);  // the refusal, or ""

// One row of kSettings. Show and Set are plain function pointers that can carry no data of their
// own, which is why the templates below take the field, word list or limits as template arguments.
// A Set that refuses returns the text for the user and leaves Values as it was.
struct Setting {
  const char* name;
  int record;        // the record that holds it
  const char* menu;  // where the program itself changes it, or ""
  const char* meaning;
  const char* values;  // the values it takes, for the help ("\n" between its lines)
  Show show;
  Set set;  // nullptr: not to be set
};

template <int Cfg::*field, const auto& words>
std::string showChoice(const Values& v) {
  return wordText(words, v.cfg.*field);
}

// Stores the number of the word, not its text: quality=HIGH puts 1 in printQuality. A bare
// quality=1 is refused, because wordValue compares words alone.
template <int Cfg::*field, const auto& words>
std::string setChoice(const std::string& text, Values& v) {
  const auto value = wordValue(words, text);
  if (!value) return invalid(text, joinWords(words));
  v.cfg.*field = *value;
  return {};
}

template <std::string Cfg::*field>
std::string showPath(const Values& v) {
  const std::string& path = v.cfg.*field;
  return path.empty() ? "(current directory)" : printable(path);
}

template <std::string Cfg::*field>
std::string setPath(const std::string& text, Values& v) {
  const std::string path = shell::normalisePath(text);
  if (path.size() > kPathWidth) {
    return "the path '" + printable(text) + "' is longer than the " +
           std::to_string(kPathWidth - 1) + " characters the file holds";
  }
  v.cfg.*field = path;
  return {};
}

template <int Cfg::*field>
std::string showColour(const Values& v) {
  return colourText(v.cfg.*field);
}

// The limits differ by setting: the background takes 0-7, the grid 0-15. The refusal text is built
// from the same limits, so the two cannot drift apart.
template <int Cfg::*field, int lowest, int highest>
std::string setColour(const std::string& text, Values& v) {
  const auto colour = wholeNumber(text, lowest, highest);
  if (!colour) {
    return invalid(text,
                   "a colour number " + std::to_string(lowest) + "-" + std::to_string(highest));
  }
  v.cfg.*field = *colour;
  return {};
}

template <std::size_t index>
std::string showFieldColour(const Values& v) {
  return colourText(v.cfg.fieldColours[index]);
}

template <std::size_t index>
std::string setFieldColour(const std::string& text, Values& v) {
  const auto colour = wholeNumber(text, 0, 15);
  if (!colour) return invalid(text, "a colour number 0-15");
  v.cfg.fieldColours[index] = *colour;
  return {};
}

// Any code but those of the other four types is an Epson 8-pin.
std::string showPrinter(const Values& v) {
  return wordText(kPrinters, shell::printerTypeCode(shell::printerTypeName(v.cfg.printerType)));
}

std::string showPort(const Values& v) {
  const int port =
      v.cfg.printerPortNumber >= 1 && v.cfg.printerPortNumber <= 9 ? v.cfg.printerPortNumber : 1;
  return std::to_string(port) + " (LPT" + std::to_string(port) + ":)";
}

std::string setPort(const std::string& text, Values& v) {
  // Reduces 'LPT2:' to '2' in two steps: the colon goes first, when the text has five characters,
  // then the 'lpt' in front of a four-character text. A plain '2' passes both steps untouched,
  // while '2:' keeps its colon and is refused. The refusal quotes the text as typed, not the
  // shortened one.
  std::string number = lower(text);
  if (number.size() == 5 && number.back() == ':') number.pop_back();
  if (number.size() == 4 && number.compare(0, 3, "lpt") == 0) number.erase(0, 3);
  const auto port = wholeNumber(number, 1, 9);
  if (!port) return invalid(text, "a port number 1-9 (or LPT1 ... LPT9)");
  v.cfg.printerPortNumber = *port;
  return {};
}

std::string showTraceColours(const Values& v) { return coloursText(v.cfg.traceColours); }
std::string setTraceColours(const std::string& text, Values& v) {
  return readColours(text, v.cfg.traceColours, 1);
}
std::string showViewColours(const Values& v) { return coloursText(v.cfg.viewColours); }
std::string setViewColours(const std::string& text, Values& v) {
  return readColours(text, v.cfg.viewColours, 1);
}

// Conductivity, dielectric constant and monitor type go to the working copy, not to cfg, because
// writing takes them from there. Their rows still name record 1, so changing one of them marks
// that record for writing.
std::string showConductivity(const Values& v) { return exactText(v.working.conductivity) + " S/m"; }
std::string setConductivity(const std::string& text, Values& v) {
  const auto value = finiteNumber(text);
  if (!value || !(*value > 0)) return invalid(text, "a conductivity above 0 (S/m)");
  v.working.conductivity = *value;
  return {};
}

std::string showDielectric(const Values& v) { return exactText(v.working.dielectric); }
std::string setDielectric(const std::string& text, Values& v) {
  const auto value = finiteNumber(text);
  if (!value || !(*value >= 1)) return invalid(text, "a dielectric constant of at least 1");
  v.working.dielectric = *value;
  return {};
}

std::string showMonitor(const Values& v) { return wordText(kMonitors, v.working.monoFlag); }
std::string setMonitor(const std::string& text, Values& v) {
  const auto value = wordValue(kMonitors, text);
  if (!value) return invalid(text, joinWords(kMonitors));
  v.working.monoFlag = *value;
  return {};
}

std::string showDatMax(const Values& v) { return std::to_string(v.cfg.microSmithDatMax); }
std::string setDatMax(const std::string& text, Values& v) {
  const auto value = wholeNumber(text, 1, 32767);
  if (!value) return invalid(text, "a whole number 1-32767");
  v.cfg.microSmithDatMax = *value;
  return {};
}

std::string showVersion(const Values& v) { return std::to_string(v.cfg.version); }

// The order of the rows is the order of the listing and of the help. view-colours is the one row
// in record 2. The accepted values are typed by hand beside the functions that check them, so a
// changed word list, limit or number of colours has to be changed here too, or the help will
// promise values that are refused.
const Setting kSettings[] = {
    {"printer", 1, "", "printer type of printed plots",
     "EPS8 (Epson 8-pin), EPS24 (Epson 24-pin),\nEPSMX (Epson MX), HPLJ (HP LaserJet), HPDJ (HP "
     "DeskJet)",
     showPrinter, setChoice<&Cfg::printerType, kPrinters>},
    {"port", 1, "", "port: TARVO_LPTn, else LPTn.PRN", "1-9 (or LPT1 ... LPT9)", showPort, setPort},
    {"quality", 1, "OP PQ", "print quality of EPS24", "draft, high",
     showChoice<&Cfg::printQuality, kQualities>, setChoice<&Cfg::printQuality, kQualities>},
    {"description-path", 1, "OP VD", "path of .VD files and LAST.VD",
     "a directory; empty for the current directory", showPath<&Cfg::descriptionPath>,
     setPath<&Cfg::descriptionPath>},
    {"background", 1, "", "text background colour", "a colour number 0-7",
     showColour<&Cfg::backgroundColour>, setColour<&Cfg::backgroundColour, 0, 7>},
    {"grid-colour", 1, "", "colour of the plot's grid", "a colour number 0-15",
     showColour<&Cfg::gridColour>, setColour<&Cfg::gridColour, 0, 15>},
    {"total-colour", 1, "", "colour of the total field", "a colour number 0-15", showFieldColour<0>,
     setFieldColour<0>},
    {"horizontal-colour", 1, "", "colour of the horizontal field", "a colour number 0-15",
     showFieldColour<1>, setFieldColour<1>},
    {"vertical-colour", 1, "", "colour of the vertical field", "a colour number 0-15",
     showFieldColour<2>, setFieldColour<2>},
    {"trace-colours", 1, "", "colours of recalled traces",
     "5 colour numbers 1-15 separated by commas", showTraceColours, setTraceColours},
    {"date-format", 1, "", "date in table headers", "mdy, dmy, ymd",
     showChoice<&Cfg::dateFormat, kDateFormats>, setChoice<&Cfg::dateFormat, kDateFormats>},
    {"zebu-path", 1, "OP ZE", "path of large-model files",
     "a directory; empty for the current directory", showPath<&Cfg::zebuTempPath>,
     setPath<&Cfg::zebuTempPath>},
    {"plot-style", 1, "OP PS", "style of the plot", "standard, plain",
     showChoice<&Cfg::plotStyle, kPlotStyles>, setChoice<&Cfg::plotStyle, kPlotStyles>},
    {"last-file", 1, "OP LF", "LAST.VD keeps", "description, arrays",
     showChoice<&Cfg::lastFileArrays, kLastFile>, setChoice<&Cfg::lastFileArrays, kLastFile>},
    {"outer-ring", 1, "OP OA", "automatic outer ring", "whole, max",
     showChoice<&Cfg::outerRingAuto, kOuterRing>, setChoice<&Cfg::outerRingAuto, kOuterRing>},
    {"abbrev-desc", 1, "OP AD", "description under plots", "yes, no",
     showChoice<&Cfg::abbrevDescUnderPlot, kYesNo>, setChoice<&Cfg::abbrevDescUnderPlot, kYesNo>},
    {"grid-style", 1, "OP GS", "grid of the plot", "arrl, linear",
     showChoice<&Cfg::gridStyle, kGridStyles>, setChoice<&Cfg::gridStyle, kGridStyles>},
    {"conductivity", 1, "OP GC", "default ground S/m", "a number above 0 (S/m)", showConductivity,
     setConductivity},
    {"dielectric", 1, "OP GC", "default ground dielectric", "a number of at least 1",
     showDielectric, setDielectric},
    {"table-units", 1, "OP TU", "table field values", "dbref, mile, km",
     showChoice<&Cfg::tableUnits, kTableUnits>, setChoice<&Cfg::tableUnits, kTableUnits>},
    {"monitor", 1, "*L *S", "monitor type", "colour, mono, lcd", showMonitor, setMonitor},
    {"version", 1, "", "layout version (written as 1011)", "(not to be set)", showVersion, nullptr},
    {"parallel-wire-corr", 1, "OP PC", "parallel-wire correction", "on, off",
     showChoice<&Cfg::parallelWireCorrOff, kOnOff>, setChoice<&Cfg::parallelWireCorrOff, kOnOff>},
    {"output-path", 1, "OP OF", "path of output files",
     "a directory; empty for the current directory", showPath<&Cfg::outputPath>,
     setPath<&Cfg::outputPath>},
    {"microsmith-path", 1, "OP MS", "path of MicroSmith files",
     "a directory; empty for the current directory", showPath<&Cfg::microSmithPath>,
     setPath<&Cfg::microSmithPath>},
    {"microsmith-max", 1, "", "most frequencies in a .DAT file", "a whole number 1-32767",
     showDatMax, setDatMax},
    {"view-colours", 2, "VA", "antenna view colours", "11 colour numbers 1-15 separated by commas",
     showViewColours, setViewColours},
};

const Setting* settingNamed(const std::string& name) {
  // The typed name is lowered but the table's is not, so names in kSettings must be written in
  // lower case to be found.
  const std::string wanted = lower(name);
  for (const Setting& setting : kSettings) {
    if (wanted == setting.name) return &setting;
  }
  return nullptr;
}

// Fills the text up to the column width, or adds two spaces when it is that long already, so that
// columns never touch. With width 20, 'port' gets 16 spaces, while a text of 20 characters or more
// pushes the rest of the line to the right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width)
    text.resize(width, ' ');
  else
    text += "  ";
  return text;
}

// A setting's line: its name, its value and its meaning, within 80 columns for every
// value but a long path.
std::string listingLine(const Setting& setting, const Values& values) {
  std::string meaning = setting.meaning;
  if (*setting.menu) meaning += std::string(" (") + setting.menu + ")";
  return padded(setting.name, 20) + padded(setting.show(values), 22) + meaning + "\n";
}

int usageError(std::ostream& err, const std::string& message) {
  err << "tarvo config: " << message << "\n"
      << "Try 'tarvo config --help' for more information.\n";
  return 2;
}

int written(std::ostream& out, std::ostream& err) {
  // Output may sit in a buffer, so a full disk can show up as late as the flush. A stream stays
  // failed once an insertion fails, so this single test also covers the lines written before.
  out.flush();
  if (out) return 0;
  err << "tarvo: write error\n";
  return 1;
}

std::string helpText() {
  std::string text =
      "Usage: tarvo config [NAME=VALUE]...\n"
      "Without arguments, list the configuration file TARVO.CFG of the current\n"
      "directory: each setting's name, value and meaning. With NAME=VALUE arguments,\n"
      "set those settings and write TARVO.CFG as the program does (a missing file is\n"
      "created with the program's defaults). Names and value words may be written in\n"
      "any case.\n"
      "\n"
      "Settings, each with the values it takes (and, in brackets, the program's own\n"
      "command that changes it):\n";
  // 22 is the two leading spaces plus the name column of 20, so the values stand under the
  // meaning. A line break inside a values text gets the same indent.
  const std::string indent(22, ' ');
  for (const Setting& setting : kSettings) {
    text += "  " + padded(setting.name, 20) + setting.meaning;
    if (*setting.menu) text += std::string(" [") + setting.menu + "]";
    text += "\n" + indent;
    for (const char* c = setting.values; *c != 0; ++c) {
      text += *c == '\n' ? "\n" + indent : std::string(1, *c);
    }
    text += "\n";
  }
  text +=
      "\n"
      "Examples:\n"
      "  tarvo config printer=HPLJ port=2\n"
      "  tarvo config quality=high date-format=ymd\n"
      "\n"
      "A file the program would not read as it stands (damaged, of another length,\n"
      "of an unknown version) is neither listed nor changed; the program sets what is\n"
      "damaged to its defaults when it starts.\n"
      "\n"
      "      --help     display this help and exit\n"
      "\n"
      "Exit status: 0 done, 1 TARVO.CFG is damaged or could not be read or written,\n"
      "2 wrong usage (an unknown name or a value it does not take: nothing is\n"
      "written then).\n";
  return text;
}

}  // namespace

int configCommand(const platform::Files& files, const std::vector<std::string>& arguments,
                  std::ostream& out, std::ostream& err) {
  // A first pass looks for --help, so help is given even when an earlier argument is wrong, and
  // without reading the configuration file. It stops at '--', after which '--help' is an ordinary
  // argument.
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a == "--help") {
      out << helpText();
      return written(out, err);
    }
  }

  // The state of what was read is judged after the arguments, so wrong usage gives status 2 even
  // beside a damaged file. The setters work on the copy before that, and it is dropped if the
  // state turns out bad.
  const shell::StoredConfig stored = shell::readStoredConfig(files, shell::kConfigFileName);
  Values values{stored.cfg, stored.working};
  bool record1Changed = false, record2Changed = false;
  std::vector<const Setting*> changed;
  bool optionsEnded = false;
  for (const std::string& a : arguments) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return usageError(err, (a[1] == '-' ? "unrecognized option '" + printable(a)
                                          : "invalid option -- '" + printable(a.substr(1, 1))) +
                                 "'");
    }
    // The first equals sign splits the argument, so the value may hold more of them:
    // 'output-path=a=b' passes 'a=b' to the setter.
    const std::size_t equals = a.find('=');
    if (equals == std::string::npos) {
      return usageError(err, "expected NAME=VALUE, not '" + printable(a) + "'");
    }
    const std::string name = a.substr(0, equals);
    const Setting* setting = settingNamed(name);
    if (setting == nullptr) return usageError(err, "no setting is named '" + printable(name) + "'");
    if (setting->set == nullptr)
      return usageError(err, "'" + std::string(setting->name) + "' cannot be set");
    if (const std::string refusal = setting->set(a.substr(equals + 1), values); !refusal.empty()) {
      return usageError(err, std::string(setting->name) + ": " + refusal);
    }
    (setting->record == 2 ? record2Changed : record1Changed) = true;
    // Keeps one entry per setting, in the order of first mention. 'port=1 port=2' applies both,
    // the last one wins, and one line showing 2 is printed.
    if (std::find(changed.begin(), changed.end(), setting) == changed.end())
      changed.push_back(setting);
  }

  using State = shell::StoredConfig::State;
  const std::string fileName = shell::kConfigFileName;
  if (stored.state == State::Unreadable) {
    if (stored.fileStatus == platform::file_status::kDefective) {
      err << "tarvo config: " << fileName << ": not read: over " << shell::kMaxConfigFileBytes
          << " bytes, endless, or a FIFO\n";
    } else {
      err << "tarvo config: " << fileName << ": " << statusText(stored.fileStatus) << "\n";
    }
    return 1;
  }
  // Valid NAME=VALUE arguments don't get past this point either: both error states return before
  // the write, so new settings are never laid over a file that could not be understood.
  if (stored.state == State::Damaged) {
    err << "tarvo config: " << fileName << " is damaged (" << stored.problem << ").\n"
        << "It was left as it is: the program sets what is damaged to its defaults when it\n"
           "starts. Start it once, or delete the file, to begin afresh.\n";
    return 1;
  }

  // Reached without arguments and also with a lone '--'. A missing file is no error here: the
  // defaults are listed, nothing is written and the status is that of the output alone.
  if (changed.empty()) {
    if (stored.state == State::Missing) {
      out << "No " << fileName
          << " here: the program's defaults (it writes them when it starts).\n";
    } else {
      out << fileName << " in " << printable(files.currentDirectory().string()) << ":\n";
    }
    for (const Setting& setting : kSettings) out << listingLine(setting, values);
    return written(out, err);
  }

  // One record alone is written when the stored file exists and is not flagged olderForm. A
  // missing file, an older form or changes in both records call for the whole, passed to
  // writeConfig as 0. Otherwise the number is that of the changed record: port=2 gives 1,
  // view-colours alone gives 2, and the two together give 0.
  const bool whole =
      stored.state == State::Missing || stored.olderForm || (record1Changed && record2Changed);
  const int which = whole ? 0 : record2Changed ? 2 : 1;
  const int status = shell::writeConfig(files, fileName, which, values.cfg, values.working);
  if (status != platform::file_status::kOk) {
    err << "tarvo config: " << fileName << ": " << statusText(status) << "; nothing was changed\n";
    return 1;
  }
  for (const Setting* setting : changed) out << listingLine(*setting, values);
  return written(out, err);
}

}  // namespace tarvo::cli
