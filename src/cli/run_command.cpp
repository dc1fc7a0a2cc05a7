/*
 * Carries out `tarvo run` from the argument list to the exit status. runAntenna parses the
 * options, refuses clashing outputs, reads a description or a NEC-2 deck and prepares the antenna,
 * then calculates the frequencies and writes tables, Touchstone data and charts. With
 * --convergence it hands over to runConvergence after reading, which calculates two segmentations
 * and reports their difference. Refusals end the run at once, whereas a failed frequency or file
 * is reported and turns the status to 1 while the other outputs go on. The checks come before the
 * calculation because that is the costly step.
 */
#include "cli/run_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "batch/large_model_solve.h"
#include "batch/parallel_runs.h"
#include "batch/segmentation_check.h"
#include "cli/convergence_output.h"
#include "cli/file_messages.h"
#include "cli/nec_commands.h"
#include "cli/run_charts.h"
#include "cli/run_options.h"
#include "cli/run_output.h"
#include "cli/touchstone.h"

namespace tarvo::cli {

// Has to be kept in step with the code by hand: the chart size here repeats the defaults of
// ChartRequest, the CSV names those built in outputFiles and runAntenna, and the exit statuses
// those returned by refuse and usageError.
const char* const kRunHelp =
    "Usage: tarvo run [OPTION]... ANTENNA.VD\n"
    "  or:  tarvo run [OPTION]... DECK.nec\n"
    "  or:  tarvo run [OPTION]... -    (a NEC-2 deck on standard input)\n"
    "Calculate the antenna of the description file ANTENNA.VD without any screen and\n"
    "print its source data (impedance, SWR at 50 ohms and at the description's Z0,\n"
    "power), and with the options below its other tables. The numbers are those of\n"
    "the interactive tables, which the same code builds.\n"
    "\n"
    "Tables (the source data is always printed):\n"
    "      --loads         the load data\n"
    "      --currents      the current at every pulse\n"
    "      --pattern       the far-field table of the description's pattern cut\n"
    "      --analysis      the pattern analysis (forward gain, ratios, beamwidth, sidelobe)\n"
    "\n"
    "Frequencies:\n"
    "      --freq=START:STOP:STEP  sweep from START to STOP MHz in steps of STEP: as many\n"
    "                      as the interactive sweep counts, each START + k x STEP with\n"
    "                      the decimals given\n"
    "      --freq=F1,F2,...  calculate at each frequency of the list (MHz)\n"
    "                      without --freq: the description's design frequency\n"
    "  -j, --jobs=N        calculate N frequencies at once (default: all the cores this\n"
    "                      process may use); the results are the same and in the\n"
    "                      same order for any N. Above 127 pulses as many at once\n"
    "                      as memory holds, and each large-model calculation uses\n"
    "                      threads of its own only on cores not busy with other work\n"
    "\n"
    "Output (results go to standard output):\n"
    "      --csv           CSV (RFC 4180: one header row, CR LF) of the one table chosen\n"
    "      --csv=PREFIX    one CSV file per table: PREFIX-source.csv, PREFIX-load.csv,\n"
    "                      PREFIX-current.csv, PREFIX-pattern.csv, PREFIX-analysis.csv;\n"
    "                      each holds every frequency, its first column frequency_mhz\n"
    "                      (--csv=- is --csv)\n"
    "      --json          one JSON document of the whole run\n"
    "      --s1p=FILE      also write FILE as Touchstone 1.1 data (# MHZ S RI R Z0):\n"
    "                      the reflection coefficient of source 1 at each frequency\n"
    "                      (the frequencies each once, in increasing order);\n"
    "                      --s1p=- writes it to standard output instead of the tables\n"
    "      --z0=OHMS       the reference of --s1p (default 50)\n"
    "      --convergence[=PCT]  calculate the antenna also with every wire's segment\n"
    "                      count doubled (as far as 8191 pulses allow) and report per\n"
    "                      source both impedances and their relative change, and the\n"
    "                      change in maximum gain; the last line says \"converged within\n"
    "                      PCT %\" or \"not converged: Y % change\" (PCT default 2)\n"
    "      --plot=KIND[,KIND...]  also draw charts: pattern (the polar plot of the\n"
    "                      computed pattern; of several frequencies the total field\n"
    "                      of each), swr, impedance (R and X), gain (forward gain\n"
    "                      and F/B), smith (normalised to the description's Z0)\n"
    "      --plot-file=PATH  the chart file, SVG, PDF or PNG by its extension (.svg,\n"
    "                      .pdf, .png); with several KINDs one file each, named\n"
    "                      PATH with -KIND before the extension\n"
    "      --plot-size=WxH  the chart's size: pixels for PNG, points for SVG and PDF\n"
    "                      (default 1200x900)\n"
    "      --plot-grid=STYLE  the pattern's polar grid: arrl (default) or linear\n"
    "      --help          display this help and exit\n"
    "\n"
    "Without --csv or --json each table is printed as the interactive program writes it\n"
    "to a file (without the file's 4-line header), for each frequency in the order far-\n"
    "field table, source data, load data, currents, pattern analysis, with one empty\n"
    "line between tables. Files are replaced only once they are written in full; a\n"
    "symbolic link is written through, a device or FIFO written as it is. Two outputs\n"
    "that name one file, or an output that names ANTENNA.VD, are wrong usage. A\n"
    "progress bar is shown on standard error when it is a terminal. Notes on standard\n"
    "error (and \"notes\" in JSON) name segmentations outside the thin-wire model's\n"
    "range: segments longer than 0.1 wavelength or shorter than twice their wire's\n"
    "diameter, and joined wires whose segment lengths differ by more than 5 : 1.\n"
    "\n"
    "A name ending in .nec (any case), or -, is read as a NEC-2 deck, as import-nec\n"
    "reads it (its notes and refusals on standard error): the deck runs at the\n"
    "frequencies of its FR card (linear or multiplied steps) unless --freq gives\n"
    "others, with its EX sources, its ground and the pattern cut of its RP card.\n"
    "\n"
    "Exit status: 0 done, 1 the description was refused, a frequency could not be\n"
    "calculated or a file failed, 2 wrong usage.\n";

namespace {

// Bytes as whole MB (2^20 bytes), rounded up.
std::string megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

// Returns the exit status for wrong usage, so that a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& message) {
  err << "tarvo run: " << message << "\n"
      << "Try 'tarvo run --help' for more information.\n";
  return 2;
}

// The counterpart of usageError for an input that was understood but cannot be run: it returns
// status 1 and names the file.
int refuse(std::ostream& err, const std::string& path, const std::string& reason) {
  err << "tarvo: " << printable(path) << ": " << reason << "\n";
  return 1;
}

// False, after saying so, when standard output did not take what was written to it (a
// full disk, a closed pipe).
bool flushedOut(std::ostream& out, std::ostream& err) {
  // Buffered text may meet a full disk only when it is flushed, so the stream is tested after the
  // flush. The stream keeps its error state, so a write that failed earlier is caught here too.
  out.flush();
  if (out) return true;
  err << "tarvo: write error\n";
  return false;
}

// The files of one run, as named: the Touchstone file and the CSV files (with
// --convergence its one CSV file).
std::vector<std::string> outputFiles(const RunOptions& o) {
  // The names must be built just as the writing code builds them, or outputClash would compare the
  // wrong files. A prefix "out" gives "out-convergence.csv" with --convergence, and otherwise one
  // name such as "out-source.csv" per chosen table.
  std::vector<std::string> outputs;
  if (o.convergence) {
    if (!o.csvPrefix.empty()) outputs.push_back(o.csvPrefix + "-convergence.csv");
    // A convergence run writes neither Touchstone data nor charts, so their paths are not listed.
    return outputs;
  }
  if (!o.s1pPath.empty()) outputs.push_back(o.s1pPath);
  for (const std::string& path : chartFilePaths(o.charts)) outputs.push_back(path);
  if (!o.csvPrefix.empty()) {
    for (const RunTable table : chosenTables(o.tables))
      outputs.push_back(o.csvPrefix + "-" + tableName(table) + ".csv");
  }
  return outputs;
}

// Why the outputs of the run cannot all be written ("" when they can): two of them name
// one file (after links and case variants), or one names the description itself, which
// it would replace.
std::string outputClash(const platform::Files& files, const RunOptions& o,
                        const std::string& outIdentity) {
  const std::vector<std::string> outputs = outputFiles(o);
  const std::string input = outputIdentity(files, o.antennaPath);
  // True when the tables themselves go to standard output: JSON, CSV without a prefix, or text
  // unless --s1p=- has taken the stream over.
  const bool tablesOut = o.format == RunFormat::Json ||
                         (o.format == RunFormat::Csv && o.csvPrefix.empty()) ||
                         (o.format == RunFormat::Text && o.s1pPath != kStandardOutputName);
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    // Catches a file that standard output is already redirected to, as in `--s1p=a.s1p ... >
    // a.s1p`, where the two would overwrite each other. An empty outIdentity turns the test off.
    if (outputs[k] != kStandardOutputName && !outIdentity.empty() &&
        outputIdentity(files, outputs[k]) == outIdentity && tablesOut) {
      return "the output " + printable(outputs[k]) +
             " is standard output, which already takes the tables";
    }
    if (outputs[k] == kStandardOutputName) {
      // Text output is not a clash here, because runAntenna then leaves the tables out; CSV with a
      // prefix goes to files.
      if (o.format == RunFormat::Json || (o.format == RunFormat::Csv && o.csvPrefix.empty())) {
        return "--s1p=- and --" + std::string(o.format == RunFormat::Json ? "json" : "csv") +
               " would both write to standard output";
      }
      // Standard output has no path to compare with the description or with the other outputs.
      continue;
    }
    const std::string identity = outputIdentity(files, outputs[k]);
    if (identity == input)
      return "the output " + printable(outputs[k]) + " is the description file itself";
    // Comparing only with earlier outputs covers each pair once: for three outputs the pairs are
    // 1-0, 2-0 and 2-1.
    for (std::size_t j = 0; j < k; ++j) {
      if (outputs[j] != kStandardOutputName && outputIdentity(files, outputs[j]) == identity) {
        return "the outputs " + printable(outputs[j]) + " and " + printable(outputs[k]) +
               " name the same file";
      }
    }
  }
  return {};
}

// `done` must lie between 0 and `total`, since a negative count of blanks would turn into a huge
// size. The division rounds down: 3 of 8 gives 3 * 40 / 8 = 15 marks and 25 blanks. A total of 0
// draws a full bar instead of dividing by it. The carriage return redraws the same line, and the
// line is ended only at the last step.
void drawProgress(std::ostream& err, int done, int total) {
  constexpr int kWidth = 40;
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  err << "\r[" << std::string(std::size_t(filled), '#')
      << std::string(std::size_t(kWidth - filled), ' ') << "] " << done << "/" << total
      << (done == total ? "\n" : "") << std::flush;
}

// One check at the highest frequency stands for the sweep: there the wavelength is shortest, so a
// segment measures the most wavelengths, while the diameter and joint ratios do not depend on
// frequency. The notes are also returned, for the JSON documents.
std::vector<std::string> noteSegmentation(const batch::PreparedAntenna& antenna,
                                          const std::vector<float>& frequencies,
                                          std::ostream& err) {
  float highest = 0;
  for (const float f : frequencies) highest = std::max(highest, f);
  const std::vector<std::string> notes = batch::segmentationNotes(antenna, highest);
  for (const std::string& note : notes) err << "tarvo: note: " << note << "\n";
  return notes;
}

// A calculator supplied through the streams takes the place of batch::runFrequencies. It also
// receives the description, which must be the one `antenna` was prepared from.
std::vector<batch::FrequencyResult> calculateFrequencies(
    const RunStreams& streams, const description::AntennaDescription& given,
    const batch::PreparedAntenna& antenna, const std::vector<float>& frequencies,
    const batch::RunSettings& settings, const batch::RunShape& shape,
    const batch::RunProgress& progress) {
  if (streams.calculate)
    return streams.calculate(given, antenna, frequencies, settings, shape, progress);
  return batch::runFrequencies(antenna, frequencies, settings, shape, progress);
}

// Written so that a NaN step also counts as unusable.
bool patternUsable(const description::PatternSpec& pattern) {
  return pattern.stepSize >= description::kSmallestAngleStep &&
         pattern.analysisResolution >= description::kSmallestAngleStep;
}

// The antenna as given and with its segments doubled, at every frequency.
int runConvergence(const platform::Files& files, const RunOptions& o,
                   const description::AntennaDescription& d, const std::vector<float>& frequencies,
                   const RunStreams& streams) {
  std::ostream& err = streams.err;
  batch::RunSettings settings;
  // A cut with too small a step only switches the analysis off; the impedances are still compared.
  settings.tables.analysis = patternUsable(d.pattern);  // for the maximum gain
  batch::PreparedAntenna given, refined;
  // Both segmentations are prepared before either is calculated, so a refusal of the doubled one
  // costs no solving time.
  if (const std::string reason = prepareAntenna(d, settings, given); !reason.empty()) {
    return refuse(err, o.antennaPath, reason);
  }
  const description::AntennaDescription doubled = batch::refinedSegmentation(d);
  if (const std::string reason = prepareAntenna(doubled, settings, refined); !reason.empty()) {
    return refuse(err, o.antennaPath, "with the segments doubled, " + reason);
  }
  // Doubling stops at the pulse limit and may then add nothing. Comparing a model with itself
  // would show no change and pass for convergence.
  if (refined.layout.pulseCount <= given.layout.pulseCount) {
    return refuse(
        err, o.antennaPath,
        "the segments cannot be refined within " + std::to_string(solver::kMaxPulses) + " pulses");
  }
  // The notes concern the segmentation the user gave, not the doubled one.
  const std::vector<std::string> notes = noteSegmentation(given, frequencies, err);
  const int jobs = o.jobs > 0 ? o.jobs : batch::availableCores();
  std::vector<std::vector<batch::FrequencyResult>> runs;
  // The order matters: compareSegmentations takes runs[0] as the given antenna and runs[1] as the
  // refined one.
  for (const batch::PreparedAntenna* antenna : {&given, &refined}) {
    const description::AntennaDescription& described = antenna == &given ? d : doubled;
    // Worked out for each antenna separately, as the doubled one has more pulses and may allow
    // fewer calculations at once.
    const batch::RunShape shape = batch::runShape(*antenna, int(frequencies.size()), jobs);
    if (!shape.fits) {
      return refuse(err, o.antennaPath,
                    "not enough memory for " + std::to_string(antenna->description.pulseCount) +
                        " pulses (" + std::to_string(batch::largeModelBytes(*antenna)) + " bytes)");
    }
    // The empty progress function means that no bar is drawn in a convergence run.
    runs.push_back(
        calculateFrequencies(streams, described, *antenna, frequencies, settings, shape, {}));
  }
  const batch::ConvergenceReport report = batch::compareSegmentations(
      runs[0], runs[1], given.layout.pulseCount, refined.layout.pulseCount, o.convergencePercent);
  int status = 0;
  // Failures are listed on standard error and set the status, but the report is still written
  // below.
  for (const batch::FrequencyConvergence& f : report.frequencies) {
    if (f.failure.empty()) continue;
    err << "tarvo: " << printable(o.antennaPath) << ": at " << f.frequencyMHz << " MHz "
        << f.failure << "\n";
    status = 1;
  }
  switch (o.format) {
    case RunFormat::Text: streams.out << convergenceText(report); break;
    case RunFormat::Json: streams.out << convergenceJson(d.title, report, notes); break;
    case RunFormat::Csv:
      if (o.csvPrefix.empty()) {
        streams.out << convergenceCsv(report);
      } else if (!writeWholeFile(files, o.csvPrefix + "-convergence.csv", convergenceCsv(report),
                                 streams.out, err)) {
        status = 1;
      }
      break;
  }
  if (!flushedOut(streams.out, err)) status = 1;
  return status;
}

}  // namespace

// Returns the exit status: 0 done, 1 for a refused input, a failed frequency or a failed output, 2
// for wrong usage.
int runAntenna(const platform::Files& files, const std::vector<std::string>& arguments,
               const RunStreams& streams) {
  std::ostream& err = streams.err;
  const ParsedRunOptions parsed = parseRunOptions(arguments);
  if (!parsed.usageError.empty()) return usageError(err, parsed.usageError);
  const RunOptions& o = parsed.options;
  if (o.help) {
    streams.out << kRunHelp;
    return flushedOut(streams.out, err) ? 0 : 1;
  }

  // Tested before the input is even read, so that clashing names cost no calculation and no file
  // is touched.
  if (const std::string clash = outputClash(files, o, streams.outIdentity); !clash.empty()) {
    return usageError(err, clash);
  }

  description::AntennaDescription d;
  // A NEC-2 deck runs with the frequencies of its FR card unless --freq gives others.
  std::vector<float> deckFrequencies;
  if (isDeckPath(o.antennaPath)) {
    // The reader gets `err` for its own messages, so only the status is left to return.
    if (!readDeckForRun(files, o.antennaPath, streams.in, d, deckFrequencies, err)) return 1;
  } else if (!readDescriptionFile(files, o.antennaPath, d, err)) {
    return 1;
  }
  if (o.convergence) {
    // The same precedence as in an ordinary run: --freq first, then the deck's frequencies, then
    // the design frequency.
    std::vector<float> frequencies = o.frequencies.empty() ? deckFrequencies : o.frequencies;
    if (frequencies.empty()) {
      // Negated rather than written as <= 0, so that NaN is refused as well.
      if (!(d.frequencyMHz > 0))
        return refuse(err, o.antennaPath, "the design frequency is not above 0");
      frequencies.push_back(d.frequencyMHz);
    }
    return runConvergence(files, o, d, frequencies, streams);
  }
  batch::RunSettings settings;
  settings.tables = o.tables;
  // A limit of 0 or less leaves the default of RunSettings in force.
  if (streams.maxPulses > 0) settings.maxPulses = streams.maxPulses;
  // Adds the tables the charts need to the settings only. `o.tables` stays as chosen, so a table
  // calculated just for a chart is not printed.
  requestChartData(o.charts, settings.tables);
  batch::PreparedAntenna antenna;
  if (const std::string reason = prepareAntenna(d, settings, antenna); !reason.empty()) {
    return refuse(err, o.antennaPath, reason);
  }
  // Known from the prepared antenna alone, so it is refused before the calculation rather than
  // after it.
  if (!o.s1pPath.empty() && antenna.description.sources.empty()) {
    return refuse(err, o.antennaPath,
                  "the antenna has no source: --s1p has no reflection coefficient to write");
  }
  std::vector<float> frequencies = o.frequencies.empty() ? deckFrequencies : o.frequencies;
  if (frequencies.empty()) {
    if (!(d.frequencyMHz > 0))
      return refuse(err, o.antennaPath, "the design frequency is not above 0");
    frequencies.push_back(d.frequencyMHz);
  }

  const std::vector<std::string> notes = noteSegmentation(antenna, frequencies, err);
  batch::RunProgress progress;
  // Without a bar `progress` stays empty. The lambda holds `err` by reference, which is sound
  // because the calculation ends before this function returns.
  if (streams.progressBar)
    progress = [&err](int done, int total) { drawProgress(err, done, total); };
  // A job count of 0 or less stands for all available cores.
  batch::RunShape shape = batch::runShape(antenna, int(frequencies.size()),
                                          o.jobs > 0 ? o.jobs : batch::availableCores());
  // Only models above the built-in limit and within the large-model limit go through this memory
  // check.
  if (antenna.layout.pulseCount > batch::kMaxBuiltInPulses &&
      antenna.layout.pulseCount <= batch::kMaxLargeModelPulses) {
    // Before anything is allocated and before OpenBLAS starts its threads: an allocation
    // that fails later ends in a signal or an exception, not a message. Fewer
    // frequencies at once when all of them do not fit.
    platform::MemoryVerdict memory =
        batch::largeModelMemoryCheck(antenna, shape.concurrent, shape.fillThreadsEach);
    // Gives up one concurrent frequency at a time, so 4 may become 3, then 2, and the first number
    // that fits is used. The threads of each calculation stay the same, and the loop ends at 1
    // whether or not that fits.
    while (!memory.fits && shape.concurrent > 1) {
      --shape.concurrent;
      memory = batch::largeModelMemoryCheck(antenna, shape.concurrent, shape.fillThreadsEach);
    }
    // Not even a single frequency fits. The need is rounded up and the remainder down, so a need
    // of 5.6 MB against 5.4 MB left reads as 6 against 5, not as equal figures.
    if (!memory.fits) {
      return refuse(err, o.antennaPath,
                    "not enough memory for " + std::to_string(antenna.layout.pulseCount) +
                        " pulses: " + megabytes(memory.needed) + " MB needed, " +
                        std::to_string(memory.available >> 20) + " MB left (" + memory.limit + ")");
    }
  }
  const std::vector<batch::FrequencyResult> results =
      calculateFrequencies(streams, d, antenna, frequencies, settings, shape, progress);

  // One failed frequency does not end the run: the results still go to the tables and charts, but
  // the status becomes 1 and the Touchstone file is withheld.
  bool allCalculated = true;
  for (const batch::FrequencyResult& r : results) {
    if (r.failure.empty()) continue;
    err << "tarvo: " << printable(o.antennaPath) << ": at " << r.frequencyMHz << " MHz "
        << r.failure << "\n";
    allCalculated = false;
  }
  int status = allCalculated ? 0 : 1;

  const std::vector<RunTable> tables = chosenTables(o.tables);
  // The description's Z0 goes to the tables; the Touchstone data below uses the separate `o.z0` of
  // the command line.
  const float z0 = antenna.description.swrZ0;
  // With --s1p=- standard output carries the Touchstone data alone.
  const bool touchstoneOut = o.s1pPath == kStandardOutputName;
  switch (o.format) {
    case RunFormat::Text:
      if (!touchstoneOut) writeTextOutput(streams.out, results, tables);
      break;
    // Needs no test of touchstoneOut, because outputClash has refused --s1p=- together with JSON.
    case RunFormat::Json: writeJsonOutput(streams.out, d.title, z0, results, tables, notes); break;
    case RunFormat::Csv:
      if (o.csvPrefix.empty()) {
        // One stream can hold one CSV table, so the first chosen is written; the list must not be
        // empty.
        writeCsvTable(streams.out, tables.front(), results, z0);
        break;
      }
      for (const RunTable table : tables) {
        const std::string path = o.csvPrefix + "-" + tableName(table) + ".csv";
        // A file that fails does not keep the next tables from being written.
        if (!writeWholeFile(files, path, csvTable(table, results, z0), streams.out, err))
          status = 1;
      }
      break;
  }
  // With --s1p=- nothing has gone to standard output yet; that write happens below and reports
  // through writeWholeFile.
  if (!touchstoneOut && !flushedOut(streams.out, err)) status = 1;
  if (!o.s1pPath.empty()) {
    // The reflection coefficient is (Z - z0) / (Z + z0). With z0 = 50 and Z = -50 + j0 the divisor
    // is 0, and no finite number could be written. The search is made only when all frequencies
    // have results.
    const std::optional<float> infiniteAt =
        allCalculated ? infiniteReflectionAt(o.z0, results) : std::nullopt;
    // The file is left alone rather than written with gaps. The status is already 1 from the
    // failed frequency.
    if (!allCalculated) {
      err << "tarvo: nothing written to " << printable(o.s1pPath)
          << " (a frequency was not calculated)\n";
    } else if (infiniteAt) {
      err << "tarvo: nothing written to " << printable(o.s1pPath) << " (at " << *infiniteAt
          << " MHz the impedance of source 1 is -z0, so its reflection coefficient is infinite)\n";
      status = 1;
    } else if (!writeWholeFile(files, o.s1pPath, touchstoneText(d.title, o.z0, results),
                               streams.out, err)) {
      status = 1;
    }
  }
  // Charts are drawn even after a failed frequency, since sweepData and patternChartInput leave
  // such results out.
  if (!o.charts.kinds.empty() &&
      !writeChartFiles(files, o.charts, antenna.description, results, streams.out, err)) {
    status = 1;
  }
  return status;
}

}  // namespace tarvo::cli
