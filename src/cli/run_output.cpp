/*
 * Turns the results of a run into text, CSV or JSON. CSV and JSON share tableRows, which makes a
 * table into rows of named columns whose values are already number text, empty where there is no
 * value; CSV then leaves the field empty and JSON writes null. Text output bypasses the rows and
 * copies lines already held in each FrequencyResult. A failed frequency is left out of text and
 * CSV but keeps an entry with its error in JSON. The write functions stream their output, and the
 * functions returning a string run them into a string stream.
 */
#include "cli/run_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "farfield/pattern_analysis.h"
#include "platform/cp437.h"

namespace tarvo::cli {

namespace {

using batch::FrequencyResult;

// Impedances at or above this are the tables' "infinite" (no current at the port).
constexpr float kInfiniteImpedance = 1e15f;

// Significant digits a single carries.
constexpr int kSingleDigits = 7;

// The shortest text that reads back to the same single; "" for a number that is not.
// Zero is "0" whatever its sign.
std::string number(float value) {
  // An infinity or NaN has no JSON number, so it becomes the empty text that the row writers treat
  // as a missing value.
  if (!std::isfinite(value)) return {};
  return exactText(value == 0 ? 0.0f : value);
}

// A value computed in double from singles carries their digits, not the double's.
std::string singleNumber(double value) { return number(static_cast<float>(value)); }

// The difference of two singles of about `scale`: it carries the decimals of their
// significant digits, so a difference of one unit in their last place shows as 0 and
// not as 2.3841858e-07.
std::string difference(float value, float scale) {
  // log10 needs a finite scale other than 0; without one the value is written with all its digits.
  if (!std::isfinite(value) || !std::isfinite(scale) || scale == 0) return number(value);
  // A scale of 13.2 has floor(log10) = 1, so 7 - 1 - 1 = 5 decimals are kept; a scale of 0.5 has
  // -1 and keeps 7.
  const int places = kSingleDigits - 1 - int(std::floor(std::log10(std::fabs(scale))));
  const double factor = std::pow(10.0, places);
  const double rounded = std::nearbyint(double(value) * factor) / factor;
  return std::isfinite(rounded) ? singleNumber(rounded) : number(value);
}

std::string count(int value) { return std::to_string(value); }

// A value the analysis could not find is no number.
bool found(float value) {
  // The two marks are ordinary float values that number() would print as if they were results, so
  // analysis values have to be tested here first.
  return value != farfield::kNotAvailable && value != farfield::kNoSidelobe;
}

std::string analysisNumber(float value) { return found(value) ? number(value) : std::string(); }

// A ratio in dB is the forward gain less another gain: it has the decimals of the larger.
std::string analysisRatio(float ratio, float forwardGain) {
  // Must come before the arithmetic below, where a mark would be taken for a gain.
  if (!found(ratio)) return {};
  if (!found(forwardGain)) return number(ratio);
  // forwardGain - ratio gives back the other gain. With a forward gain of 12.1 and a ratio of 25.3
  // it is -13.2, so the scale is 13.2 and the ratio keeps 5 decimals.
  return difference(ratio, std::max(std::fabs(forwardGain), std::fabs(forwardGain - ratio)));
}

// `name` is the CSV heading and the JSON key alike, so renaming one changes both formats. `value`
// is finished text, written without quotes; empty means no value.
struct Column {
  const char* name;
  std::string value;
};
using Row = std::vector<Column>;

// Sources and loads share these columns, with `item` naming the first. `n` is the number shown,
// counted from 1.
Row portRow(const char* item, int n, const solver::PortValues& v) {
  const bool infinite = v.resistance >= kInfiniteImpedance;
  return {{item, count(n)},
          {"resistance_ohm", infinite ? std::string() : number(v.resistance)},
          {"reactance_ohm", infinite ? std::string() : number(v.reactance)},
          {"voltage_v", number(v.voltage.magnitude)},
          {"voltage_phase_deg", number(v.voltage.phaseDeg)},
          {"current_a", number(v.current.magnitude)},
          {"current_phase_deg", number(v.current.phaseDeg)},
          {"power_w", number(v.power)}};
}

std::string swrNumber(const solver::PortValues& v, float z0) {
  // A negative resistance or an infinite impedance gets no SWR, which leaves the field empty.
  if (v.resistance < 0 || v.resistance >= kInfiniteImpedance) return {};
  return singleNumber(solver::swrValue(v.resistance, v.reactance, z0));
}

// The rows of one table at one frequency (without the frequency column).
std::vector<Row> tableRows(RunTable table, const FrequencyResult& r, float swrZ0) {
  // An empty result list gives no rows, except for the analysis, which has exactly one;
  // writeJsonOutput relies on that row.
  std::vector<Row> rows;
  switch (table) {
    case RunTable::Source:
      for (std::size_t n = 0; n < r.sources.size(); ++n) {
        Row row = portRow("source", int(n + 1), r.sources[n]);
        row.push_back({"swr_50", swrNumber(r.sources[n], 50.0f)});
        row.push_back({"z0_ohm", number(swrZ0)});
        row.push_back({"swr_z0", swrNumber(r.sources[n], swrZ0)});
        // The total belongs to the frequency, not to one source, and is repeated on each source
        // row.
        row.push_back({"total_power_w", number(r.totalPower)});
        if (r.hasNetworks) row.push_back({"network_power_w", number(r.networkPower)});
        rows.push_back(std::move(row));
      }
      break;
    case RunTable::Load:
      for (std::size_t n = 0; n < r.loads.size(); ++n)
        rows.push_back(portRow("load", int(n + 1), r.loads[n]));
      break;
    case RunTable::Current:
      // Pulses are numbered from 1 and entry 0 is passed over, so the index is the pulse number.
      // With an empty list the loop does not start.
      for (std::size_t p = 1; p < r.currents.size(); ++p) {
        const std::complex<float> i = r.currents[p];
        const solver::Polar polar = solver::toPolar(i);
        rows.push_back({{"pulse", count(int(p))},
                        {"real_a", number(i.real())},
                        {"imag_a", number(i.imag())},
                        {"magnitude_a", number(polar.magnitude)},
                        {"phase_deg", number(polar.phaseDeg)}});
      }
      break;
    case RunTable::Pattern:
      for (const batch::PatternPoint& p : r.pattern) {
        // The angle is brought into the 360 degree circle for the table; the stored point is
        // unchanged.
        rows.push_back({{"angle_deg", number(description::wrapAngle360(p.angleDeg))},
                        {"vertical_dbi", number(p.verticalDb)},
                        {"horizontal_dbi", number(p.horizontalDb)},
                        {"total_dbi", number(p.totalDb)}});
      }
      break;
    case RunTable::Analysis: {
      const farfield::PatternAnalysis& a = r.analysis;
      // Gains and angles are written as they are, but the two ratios go through analysisRatio,
      // because subtracting gains leaves digits that mean nothing.
      rows.push_back({{"forward_gain_dbi", analysisNumber(a.forwardGain)},
                      {"forward_angle_deg", analysisNumber(a.forwardAngle)},
                      {"front_back_db", analysisRatio(a.frontBack, a.forwardGain)},
                      {"front_side_db", analysisRatio(a.frontSide, a.forwardGain)},
                      {"beamwidth_deg", analysisNumber(a.beamwidth)},
                      {"lower_edge_deg", analysisNumber(a.lowerEdge)},
                      {"upper_edge_deg", analysisNumber(a.upperEdge)},
                      {"sidelobe_gain_dbi", analysisNumber(a.sidelobeGain)},
                      {"sidelobe_angle_deg", analysisNumber(a.sidelobeAngle)}});
      break;
    }
  }
  return rows;
}

// Returns a reference into `r`, so the result must outlive its use.
const std::vector<std::string>& tableLines(RunTable table, const FrequencyResult& r) {
  switch (table) {
    case RunTable::Pattern: return r.fieldLines;
    case RunTable::Source: return r.sourceLines;
    case RunTable::Load: return r.loadLines;
    case RunTable::Current: return r.currentLines;
    case RunTable::Analysis: return r.analysisLines;
  }
  return r.sourceLines;
}

// The JSON text of a string: the title's bytes are code page 437.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Without the cast, a plain char that is signed would make bytes from 128 up negative, and
    // they would fall into the control character branch.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else if (byte < 128) {
      out += c;
    } else {
      // Bytes from 128 up are single code page 437 characters and are converted one by one. Text
      // that is already UTF-8 must not come through here, as each of its bytes would be converted
      // separately.
      out += platform::cp437ToUtf8(byte);
    }
  }
  return out + "\"";
}

std::string jsonObject(const Row& row) {
  std::string out = "{";
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (k > 0) out += ", ";
    // The names are literals of this code and go out unescaped; a new column name must not need
    // escaping.
    out +=
        "\"" + std::string(row[k].name) + "\": " + (row[k].value.empty() ? "null" : row[k].value);
  }
  return out + "}";
}

}  // namespace

// The order here is the order in the text and JSON output. The source table is always included,
// which is the 1 that parseRunOptions starts its table count from.
std::vector<RunTable> chosenTables(const batch::TableChoice& choice) {
  std::vector<RunTable> tables;
  if (choice.pattern) tables.push_back(RunTable::Pattern);
  tables.push_back(RunTable::Source);
  if (choice.loads) tables.push_back(RunTable::Load);
  if (choice.currents) tables.push_back(RunTable::Current);
  if (choice.analysis) tables.push_back(RunTable::Analysis);
  return tables;
}

const char* tableName(RunTable table) {
  switch (table) {
    case RunTable::Pattern: return "pattern";
    case RunTable::Source: return "source";
    case RunTable::Load: return "load";
    case RunTable::Current: return "current";
    case RunTable::Analysis: return "analysis";
  }
  return "";
}

void writeTextOutput(std::ostream& out, const std::vector<FrequencyResult>& results,
                     const std::vector<RunTable>& tables) {
  // Kept across frequencies, so one blank line separates any two tables, with none before the
  // first, even when the first results failed.
  bool first = true;
  for (const FrequencyResult& r : results) {
    if (!r.failure.empty()) continue;
    for (const RunTable table : tables) {
      if (!first) out << "\n";
      first = false;
      for (const std::string& line : tableLines(table, r)) out << line << "\n";
    }
  }
}

std::string textOutput(const std::vector<FrequencyResult>& results,
                       const std::vector<RunTable>& tables) {
  std::ostringstream out;
  writeTextOutput(out, results, tables);
  return out.str();
}

void writeCsvTable(std::ostream& out, RunTable table, const std::vector<FrequencyResult>& results,
                   float swrZ0) {
  // The header comes from the columns of a row; a table without rows still has it.
  static const solver::PortValues kNoPort{};
  // One made-up entry per list makes tableRows give a row for whichever table is asked, so front()
  // below is valid. The currents need two entries because entry 0 is skipped.
  FrequencyResult sample;
  sample.sources = {kNoPort};
  sample.loads = {kNoPort};
  sample.currents = {{}, {}};
  sample.pattern = {batch::PatternPoint{}};
  out << "frequency_mhz";
  const std::vector<Row> headerRows = tableRows(table, sample, swrZ0);
  for (const Column& column : headerRows.front()) out << "," << column.name;
  // Lines end in CR LF, the usual line end of CSV; the stream should not translate line ends
  // itself.
  out << "\r\n";
  for (const FrequencyResult& r : results) {
    if (!r.failure.empty()) continue;
    const std::string frequency = number(r.frequencyMHz);
    for (const Row& row : tableRows(table, r, swrZ0)) {
      out << frequency;
      // An empty value still gets its comma, so the values after it stay under their headings.
      for (const Column& column : row) out << "," << column.value;
      out << "\r\n";
    }
  }
}

std::string csvTable(RunTable table, const std::vector<FrequencyResult>& results, float swrZ0) {
  std::ostringstream out;
  writeCsvTable(out, table, results, swrZ0);
  return out.str();
}

void writeJsonOutput(std::ostream& out, const std::string& title, float swrZ0,
                     const std::vector<FrequencyResult>& results,
                     const std::vector<RunTable>& tables, const std::vector<std::string>& notes) {
  out << "{\n  \"title\": " << jsonString(title) << ",\n  \"z0_ohm\": " << number(swrZ0)
      << ",\n  \"notes\": " << jsonNotes(notes) << ",\n  \"frequencies\": [";
  for (std::size_t k = 0; k < results.size(); ++k) {
    const FrequencyResult& r = results[k];
    // The comma goes before each entry but the first, so a failed frequency, which leaves the loop
    // early, needs no care of its own.
    out << (k == 0 ? "\n" : ",\n");
    out << "    {\"frequency_mhz\": " << number(r.frequencyMHz);
    if (!r.failure.empty()) {
      // The entry is closed here, without powers or tables, so a reader should look for "error"
      // before reading the tables.
      out << ", \"error\": " << jsonString(r.failure) << "}";
      continue;
    }
    out << ", \"total_power_w\": " << number(r.totalPower);
    if (r.hasNetworks) out << ", \"network_power_w\": " << number(r.networkPower);
    for (const RunTable table : tables) {
      // One table's rows at a time: the document is never held whole.
      const std::vector<Row> rows = tableRows(table, r, swrZ0);
      // The analysis is a single object rather than an array, since it has one row per frequency.
      if (table == RunTable::Analysis) {
        out << ",\n     \"analysis\": " << jsonObject(rows.front());
        continue;
      }
      // The other names take an "s" ("sources", "loads", "currents"), while "pattern" stays as it
      // is.
      const std::string key =
          table == RunTable::Pattern ? "pattern" : std::string(tableName(table)) + "s";
      out << ",\n     \"" << key << "\": [";
      for (std::size_t i = 0; i < rows.size(); ++i)
        out << (i == 0 ? "" : ", ") << jsonObject(rows[i]);
      out << "]";
    }
    out << "}";
  }
  out << "\n  ]\n}\n";
}

// Gives callers outside this file the same escaping, which is otherwise private to it.
std::string jsonText(const std::string& text) { return jsonString(text); }

// No notes give "[]", so the "notes" key always holds an array.
std::string jsonNotes(const std::vector<std::string>& notes) {
  std::string out = "[";
  for (std::size_t k = 0; k < notes.size(); ++k) out += (k == 0 ? "" : ", ") + jsonString(notes[k]);
  return out + "]";
}

// Holds the whole document in memory; for a long sweep with many tables writeJsonOutput avoids
// that.
std::string jsonOutput(const std::string& title, float swrZ0,
                       const std::vector<FrequencyResult>& results,
                       const std::vector<RunTable>& tables, const std::vector<std::string>& notes) {
  std::ostringstream out;
  writeJsonOutput(out, title, swrZ0, results, tables, notes);
  return out.str();
}

}  // namespace tarvo::cli
