/*
 * Formats a finished ConvergenceReport as plain text, CSV or JSON; nothing is simulated here. The
 * three formatters walk the frequencies in the report's order and treat one with a failure text
 * apart, leaving out its sources and gains. The text form rounds its numbers for reading, while
 * CSV and JSON print measured values through exact. The verdict sentence in the text and in the
 * JSON comes from the same function, convergenceVerdict.
 */
#include "cli/convergence_output.h"

#include <cmath>
#include <cstdio>

#include "cli/run_output.h"
#include "description/number_text.h"

namespace tarvo::cli {

namespace {

using batch::ConvergenceReport;
using batch::FrequencyConvergence;
using batch::SourceChange;

// The shortest text that reads back to the same number; "" for one that is not finite.
std::string exact(double value) { return std::isfinite(value) ? exactText(value) : std::string(); }
// A separate overload keeps single-precision values single: widened to double, 0.1f would need the
// digits 0.10000000149011612 to read back. The empty text for a non-finite number becomes an empty
// CSV column or, through field, a JSON null.
std::string exact(float value) { return std::isfinite(value) ? exactText(value) : std::string(); }

// A percentage or change as the report shows it: two decimals.
std::string twoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The sign is written between the parts and the magnitude follows through fabs, so a reactance of
// -20 gives ' - J ' and then 20, without a second minus sign.
std::string ohms(std::complex<double> z) {
  return standardNumberTrimmed(static_cast<float>(z.real())) + (z.imag() < 0 ? " - J " : " + J ") +
         standardNumberTrimmed(static_cast<float>(std::fabs(z.imag()))) + " ohms";
}

std::string boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string convergenceVerdict(const ConvergenceReport& report) {
  // Takes the converged flag as it stands and does not compare the change with the threshold
  // again.
  if (report.converged) {
    return "converged within " +
           standardNumberTrimmed(static_cast<float>(report.thresholdPercent)) + " %";
  }
  return "not converged: " + twoDecimals(report.largestChangePercent) + " % change";
}

std::string convergenceText(const ConvergenceReport& report) {
  std::string out = "Convergence: " + std::to_string(report.pulsesGiven) + " pulses as given, " +
                    std::to_string(report.pulsesRefined) + " with the segments doubled\n";
  for (const FrequencyConvergence& f : report.frequencies) {
    out += "At " + standardNumberTrimmed(f.frequencyMHz) + " MHz\n";
    if (!f.failure.empty()) {
      out += "  not calculated: " + f.failure + "\n";
      continue;
    }
    for (const SourceChange& s : f.sources) {
      out += "  Source " + std::to_string(s.source) + ": " + ohms(s.given) + " -> " +
             ohms(s.refined) + ", change " + twoDecimals(s.changePercent) + " %\n";
    }
    if (f.gainKnown) {
      // The change comes from the unrounded gains, so it can differ from the figures beside it:
      // 5.004 and 5.006 print as '5.00 -> 5.01', change 0.00 dB.
      out += "  Maximum gain: " + twoDecimals(f.gainGiven) + " -> " + twoDecimals(f.gainRefined) +
             " " + f.gainLabel + ", change " +
             twoDecimals(double(f.gainRefined) - double(f.gainGiven)) + " dB\n";
    }
  }
  return out + convergenceVerdict(report) + "\n";
}

std::string convergenceCsv(const ConvergenceReport& report) {
  std::string out =
      "frequency_mhz,source,resistance_ohm,reactance_ohm,refined_resistance_ohm,refined_reactance_"
      "ohm,"
      "change_percent,max_gain_db,refined_max_gain_db,gain_change_db,pulses,refined_pulses,"
      "threshold_percent,"
      "converged\r\n";
  // The values of the whole report are repeated at the end of each row, so a row can be read by
  // itself. The leading comma ends the column before, which may be empty.
  const std::string tail =
      "," + std::to_string(report.pulsesGiven) + "," + std::to_string(report.pulsesRefined) + "," +
      exact(report.thresholdPercent) + "," + boolean(report.converged) + "\r\n";
  for (const FrequencyConvergence& f : report.frequencies) {
    // Two commas make three empty columns, so the later columns keep their places when no gain is
    // known.
    const std::string gain = f.gainKnown ? exact(f.gainGiven) + "," + exact(f.gainRefined) + "," +
                                               exact(double(f.gainRefined) - double(f.gainGiven))
                                         : ",,";
    if (!f.failure.empty()) {
      // The columns from source to gain_change_db stay empty. The reason for the failure is not in
      // the CSV, while the text and JSON forms give it.
      out += exact(f.frequencyMHz) + ",,,,,,,,," + tail;
      continue;
    }
    for (const SourceChange& s : f.sources) {
      out += exact(f.frequencyMHz) + "," + std::to_string(s.source) + "," +
             exact(static_cast<float>(s.given.real())) + "," +
             exact(static_cast<float>(s.given.imag())) + "," +
             exact(static_cast<float>(s.refined.real())) + "," +
             exact(static_cast<float>(s.refined.imag())) + "," + exact(s.changePercent) + "," +
             gain + tail;
    }
  }
  return out;
}

std::string convergenceJson(const std::string& title, const ConvergenceReport& report,
                            const std::vector<std::string>& notes) {
  // value must already be valid JSON, as it goes in unquoted: numbers and true or false directly,
  // texts through jsonText first.
  const auto field = [](const char* name, const std::string& value) {
    return std::string("\"") + name + "\": " + (value.empty() ? "null" : value);
  };
  std::string out =
      "{\n  \"title\": " + jsonText(title) + ",\n  \"notes\": " + jsonNotes(notes) +
      ",\n  \"convergence\": {\n    " + field("pulses", std::to_string(report.pulsesGiven)) + ", " +
      field("refined_pulses", std::to_string(report.pulsesRefined)) + ", " +
      field("threshold_percent", exact(report.thresholdPercent)) + ",\n    \"frequencies\": [";
  for (std::size_t k = 0; k < report.frequencies.size(); ++k) {
    const FrequencyConvergence& f = report.frequencies[k];
    out += (k == 0 ? "\n" : ",\n");
    out += "      {" + field("frequency_mhz", exact(f.frequencyMHz));
    if (!f.failure.empty()) {
      out += ", " + field("error", jsonText(f.failure)) + "}";
      continue;
    }
    out += ", \"sources\": [";
    for (std::size_t s = 0; s < f.sources.size(); ++s) {
      const SourceChange& c = f.sources[s];
      out += std::string(s == 0 ? "" : ", ") + "{" + field("source", std::to_string(c.source)) +
             ", " + field("resistance_ohm", exact(static_cast<float>(c.given.real()))) + ", " +
             field("reactance_ohm", exact(static_cast<float>(c.given.imag()))) + ", " +
             field("refined_resistance_ohm", exact(static_cast<float>(c.refined.real()))) + ", " +
             field("refined_reactance_ohm", exact(static_cast<float>(c.refined.imag()))) + ", " +
             field("change_percent", exact(c.changePercent)) + "}";
    }
    out += "]";
    // An unknown gain leaves the three members out altogether, unlike a non-finite one, which is
    // written as null.
    if (f.gainKnown) {
      out += ", " + field("max_gain_db", exact(f.gainGiven)) + ", " +
             field("refined_max_gain_db", exact(f.gainRefined)) + ", " +
             field("gain_change_db", exact(double(f.gainRefined) - double(f.gainGiven)));
    }
    out += "}";
  }
  out += "\n    ],\n    " + field("largest_change_percent", exact(report.largestChangePercent)) +
         ", " + field("converged", boolean(report.converged)) + ", " +
         field("verdict", jsonText(convergenceVerdict(report))) + "\n  }\n}\n";
  return out;
}

}  // namespace tarvo::cli
