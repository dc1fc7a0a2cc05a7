/*
 * Runs an optimization from the command line to its files and report. The arguments give the
 * paths, the plan is read and checked against the description, and the antenna is evaluated at the
 * start; a failure there ends the command before any file is written. The search then runs on a
 * task pool whose size was first fitted to memory, under a stop flag that the interrupt watch may
 * set. Its best point, or the start, is encoded, written with its networks and the log, and
 * decoded again in memory, so that the table shows the goals of the stored numbers. The order
 * matters: the watch must exist before the threads, and the job count must be final before the
 * pool.
 */
#include "cli/optimize_command.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

#include "batch/large_model_solve.h"
#include "batch/parallel_runs.h"
#include "batch/segmentation_check.h"
#include "cli/file_messages.h"
#include "cli/interrupt_watch.h"
#include "cli/run_options.h"
#include "description/description_file.h"
#include "description/number_text.h"
#include "optimize/plan_reader.h"
#include "optimize/search.h"
#include "records/network_file.h"

namespace tarvo::cli {

const char* const kOptimizeHelp =
    "Usage: tarvo optimize [OPTION]... PLAN ANTENNA.VD\n"
    "Search the variables the plan PLAN names for the antenna of ANTENNA.VD that best\n"
    "meets the plan's goals, write it as a new description file, log every evaluation\n"
    "as CSV, and print a table of each goal before and after.\n"
    "\n"
    "The plan is a JSON file (comments allowed):\n"
    "  {\"variables\": [{\"name\": \"W2.length\", \"min\": 9.8, \"max\": 10.6},\n"
    "                 {\"name\": \"spacing\", \"min\": 1.5, \"max\": 3, \"start\": 2}],\n"
    "   \"ties\": [\"W3E1.x = spacing\", \"W3E2.x = spacing\"],\n"
    "   \"frequencies\": \"14.0:14.35:0.05\",\n"
    "   \"goals\": [{\"type\": \"swr\", \"over\": \"max\", \"target\": 1.5, \"weight\": 2},\n"
    "             {\"type\": \"gain\"}, {\"type\": \"fb\", \"target\": 20}],\n"
    "   \"constraints\": [{\"type\": \"min_spacing\", \"distance\": 0.5},\n"
    "                   {\"type\": \"max_boom\", \"length\": 5, \"axis\": \"x\"}],\n"
    "   \"method\": \"BOBYQA\", \"starts\": 1, \"budget\": 500, \"seed\": 1}\n"
    "Variables and ties name quantities of the antenna (metres, ohms, henries, farads,\n"
    "degrees): WnEk.x, .y, .z (a coordinate of end k of wire n), Wn.length (moving both\n"
    "ends symmetrically), WnEk.length (moving end k), Wn.diameter, Ln.R, Ln.X (loads as\n"
    "R + jX), Ln.L, Ln.C (plain RLC Laplace loads), Sn.phase; or a free name that ties\n"
    "read. A tie sets a quantity from an expression (+ - * / ^, parentheses, sqrt, abs,\n"
    "sin, cos, tan in degrees, min, max, pi) of the variables and quantities. Goals:\n"
    "swr (\"over\" max or mean, \"z0\" default the description's Z0), gain (\"over\" min or\n"
    "mean; the pattern analysis's forward gain, or with \"angle\" the pattern's total gain\n"
    "at that angle of the description's cut), fb (F/B), r and x (the source's R and X at\n"
    "one \"frequency\", a \"target\" needed); each with \"target\", \"weight\", \"source\"\n"
    "and \"frequencies\" (\"START:STOP:STEP\" or a list, read as --freq of tarvo run).\n"
    "Methods: BOBYQA, Nelder-Mead, COBYLA (local; \"starts\" above 1 restarts them from\n"
    "random points within the bounds), DIRECT-L, CRS2, ISRES (global). An antenna that\n"
    "cannot be calculated or breaks a constraint is a penalty, its reason logged. The\n"
    "whole format is in the TARVO documentation (docs/OPTIMIZE.md).\n"
    "\n"
    "  -o, --output=FILE   the best description (default ANTENNA-opt.VD beside\n"
    "                      ANTENNA.VD); never ANTENNA.VD itself\n"
    "      --log=FILE      the CSV log of every evaluation (default ANTENNA-opt.csv)\n"
    "  -j, --jobs=N        threads (default: all the cores this process may use): the\n"
    "                      frequencies of an evaluation and the starts of a restarted\n"
    "                      search at once; the result is the same for any N\n"
    "      --help          display this help and exit\n"
    "\n"
    "Each evaluation rounds the variables to the singles the description file holds, so\n"
    "`tarvo run` of the written file gives exactly the goals reported. A progress line\n"
    "is shown on standard error when it is a terminal. Ctrl-C ends the search; the best\n"
    "found so far is written. A second Ctrl-C ends it at once, writing nothing.\n"
    "\n"
    "Exit status: 0 done, 1 the plan or the description was refused or a file failed,\n"
    "2 wrong usage, 130 ended by Ctrl-C (the best so far written).\n";

namespace {

// The shell convention for a process ended by SIGINT, 128 + 2. SIGTERM leads to the same status,
// since the watch sets the same stop flag for both.
constexpr int kInterruptedStatus = 130;

// A jobs value of 0 means that the option was not given, and the number of available cores is
// used. Empty output and log paths are filled in at the end of parsing.
struct OptimizeOptions {
  std::string planPath, antennaPath, outputPath, logPath;
  int jobs = 0;
  bool help = false;
};

// Returns the exit status for wrong usage, so a caller can print and leave in one statement.
int usageError(std::ostream& err, const std::string& message) {
  err << "tarvo optimize: " << message << "\n"
      << "Try 'tarvo optimize --help' for more information.\n";
  return 2;
}

// The options, or a usage error in `error`.
OptimizeOptions parseOptions(const std::vector<std::string>& arguments, std::string& error) {
  OptimizeOptions o;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" and an empty argument count as operands, so an argument that gets past this test
    // has at least one character after its dash.
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Help ends parsing at once, so missing operands are no error beside it. In "-o --help" the
    // word is not seen here, because the option has already taken it as its file name.
    if (a == "--help") {
      o.help = true;
      return o;
    }
    std::string name, value;
    bool hasValue = false;
    if (a.rfind("--", 0) == 0) {
      const std::size_t equals = a.find('=');
      // For "--jobs=4" the equals sign is at index 6, so four characters from index 2 give "jobs"
      // and the rest gives "4".
      name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (equals != std::string::npos) {
        value = a.substr(equals + 1);
        hasValue = true;
      }
    } else {
      const char letter = a[1];
      // Short letters are mapped to the long names so that both forms share the checks below. The
      // log has no short form.
      name = letter == 'o' ? "output" : (letter == 'j' ? "jobs" : std::string());
      if (name.empty()) {
        error = "invalid option -- '" + std::string(1, letter) + "'";
        return o;
      }
      // What follows the letter is the value: "-j4" gives "4".
      if (a.size() > 2) {
        value = a.substr(2);
        hasValue = true;
      }
    }
    if (name != "output" && name != "log" && name != "jobs") {
      error = "unrecognized option '" + a + "'";
      return o;
    }
    if (!hasValue) {
      if (i + 1 >= arguments.size()) {
        error = "option '" + a + "' requires an argument";
        return o;
      }
      // Moves past the next argument, so that the loop does not read the value as an option or
      // operand.
      value = arguments[++i];
    }
    if (name == "jobs") {
      const char* end = value.data() + value.size();
      // The whole text must be used up: "4x" stops before the end, "0" fails the range test, and a
      // number too large for an int sets the error code.
      const auto result = std::from_chars(value.data(), end, o.jobs);
      if (result.ec != std::errc() || result.ptr != end || o.jobs < 1) {
        error = "invalid argument '" + value + "' for '--jobs': a whole number of at least 1";
        return o;
      }
    } else if (value.empty()) {
      // Refused because an empty path stands for "not given" further down and would silently turn
      // into the default name.
      error = "empty file name for --" + name;
      return o;
    } else {
      (name == "output" ? o.outputPath : o.logPath) = value;
    }
  }
  if (operands.size() < 2) {
    error = operands.empty() ? "missing operands" : "missing operand after '" + operands[0] + "'";
    return o;
  }
  if (operands.size() > 2) {
    error = "extra operand '" + operands[2] + "'";
    return o;
  }
  o.planPath = operands[0];
  o.antennaPath = operands[1];
  const std::filesystem::path antenna(o.antennaPath);
  // For "ants/beam.vd" the defaults are "ants/beam-opt.vd" and "ants/beam-opt.csv"; a name without
  // an extension gets ".VD". The log follows the antenna's name even when --output is given.
  const std::string stem = (antenna.parent_path() / antenna.stem()).string() + "-opt";
  if (o.outputPath.empty())
    o.outputPath = stem + (antenna.has_extension() ? antenna.extension().string() : ".VD");
  if (o.logPath.empty()) o.logPath = stem + ".csv";
  return o;
}

std::string number(double value) {
  if (!std::isfinite(value)) return "-";
  // Negative zero compares equal to 0 and is replaced, so that it is not shown with a sign.
  return exactText(value == 0 ? 0.0 : value);
}
// A separate overload for singles, so that exactText receives the value in its own type and not
// widened to a double.
std::string number(float value) {
  if (!std::isfinite(value)) return "-";
  return exactText(value == 0 ? 0.0f : value);
}

// A variable as evaluated: a single.
std::string variableText(double value) { return number(static_cast<float>(value)); }

// The list must not be empty. Eight frequencies are shown as the first and the last with "(8)"
// behind them; gaps between them are not visible in the text.
std::string frequencyText(const std::vector<float>& frequencies) {
  if (frequencies.size() == 1) return exactText(frequencies.front()) + " MHz";
  return exactText(frequencies.front()) + "-" + exactText(frequencies.back()) + " MHz (" +
         std::to_string(frequencies.size()) + ")";
}

std::string csvField(const std::string& text) {
  // Only a field with a comma, quote or line break is quoted, and quotes inside it are doubled:
  // a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The header and the rows are built by separate loops, so both must keep the same order:
// evaluation, start, variables, goals, objective, note.
std::string logText(const optimize::Plan& plan, const optimize::SearchResult& result) {
  std::string text = "evaluation,start";
  for (const optimize::Variable& v : plan.variables) text += "," + csvField(v.name);
  for (const optimize::Goal& g : plan.goals) {
    // Goals of one kind are told apart by their frequencies, as the table has them.
    const auto sameText = [&g](const optimize::Goal& other) { return other.text == g.text; };
    // The goal counts itself, hence more than one. A single "swr" goal keeps its short heading,
    // while two of them both get their frequencies added.
    const bool shared = std::count_if(plan.goals.begin(), plan.goals.end(), sameText) > 1;
    text += "," + csvField(shared ? g.text + " " + frequencyText(g.frequencies) : g.text);
  }
  text += ",objective,note\r\n";
  for (std::size_t k = 0; k < result.records.size(); ++k) {
    const optimize::Evaluation& e = result.records[k].evaluation;
    // Evaluations and starts are stored from 0 and written from 1.
    text += std::to_string(k + 1) + "," + std::to_string(result.records[k].start + 1);
    for (const double x : e.variables) text += "," + variableText(x);
    // A goal without a finite value leaves its cell empty, where number would have written "-".
    for (const float g : e.goals) text += "," + (std::isfinite(g) ? number(g) : std::string());
    text += "," + number(e.cost) + "," + csvField(e.failure) + "\r\n";
  }
  return text;
}

std::string column(const std::string& text, std::size_t width) {
  // Text that fills or exceeds the width is not cut but gets one space, so neighbouring columns
  // stay apart.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string summaryTable(const optimize::Plan& plan, const optimize::Evaluation& before,
                         const optimize::Evaluation& after) {
  // The first column is at least 10 wide and grows to the longest variable or goal name plus a gap
  // of two.
  std::size_t width = 10;
  for (const optimize::Variable& v : plan.variables) width = std::max(width, v.name.size() + 2);
  std::vector<std::string> goalNames;
  for (const optimize::Goal& g : plan.goals) {
    goalNames.push_back(g.text + " " + frequencyText(g.frequencies));
    width = std::max(width, goalNames.back().size() + 2);
  }
  std::ostringstream out;
  out << column("variable", width) << column("before", 16) << "after\n";
  // Both evaluations are indexed by the plan's order, so each must hold one value for every
  // variable and goal of the plan.
  for (std::size_t k = 0; k < plan.variables.size(); ++k) {
    out << column(plan.variables[k].name, width) << column(variableText(before.variables[k]), 16)
        << variableText(after.variables[k]) << "\n";
  }
  out << "\n"
      << column("goal", width) << column("before", 16) << column("after", 16)
      << column("target", 10) << "weight\n";
  for (std::size_t k = 0; k < plan.goals.size(); ++k) {
    const optimize::Goal& g = plan.goals[k];
    out << column(goalNames[k], width) << column(number(before.goals[k]), 16)
        << column(number(after.goals[k]), 16)
        << column(g.target ? number(*g.target) : std::string("-"), 10) << number(g.weight) << "\n";
  }
  // A failed evaluation shows the word "penalty" in place of its cost. A calculated cost is
  // narrowed to a single for display, while the log keeps the double.
  out << column("objective", width)
      << column(before.failure.empty() ? number(float(before.cost)) : "penalty", 16)
      << (after.failure.empty() ? number(float(after.cost)) : "penalty") << "\n";
  return out.str();
}

void drawProgress(std::ostream& err, const optimize::Plan& plan,
                  const optimize::SearchProgress& p) {
  // The carriage return draws over the previous line, and the escape sequence at the end clears
  // what a longer line left behind. There is no newline, so the flush is what makes the text
  // appear.
  err << "\r" << p.evaluations << "/" << p.budget << " evaluations";
  // Without a best evaluation only the count is shown.
  if (p.best) {
    err << "  best " << number(float(p.best->cost));
    for (std::size_t k = 0; k < plan.goals.size(); ++k)
      err << "  " << plan.goals[k].text << " " << number(p.best->goals[k]);
  }
  err << "\033[K" << std::flush;
}

// Prints one line per problem and returns the exit status for a refusal. A line number of 0 means
// that the problem has no place in the plan.
int refusePlan(std::ostream& err, const std::string& path,
               const std::vector<optimize::PlanProblem>& problems) {
  for (const optimize::PlanProblem& p : problems) {
    err << "tarvo: " << printable(path);
    if (p.line > 0) err << ":" << p.line;
    err << ": " << p.reason << "\n";
  }
  return 1;
}

// The most calculations at once: each start's search thread works on the frequencies of
// its point beside the pool's workers.
int calculationsAtOnce(int jobs, int starts) { return jobs - 1 + std::clamp(starts, 1, jobs); }

// The line of the first goal at `frequency`, or 0.
int goalLineAt(const optimize::Plan& plan, float frequency) {
  // Frequencies are compared exactly, so the argument must be the very single that the goal holds.
  for (const optimize::Goal& g : plan.goals) {
    for (const float f : g.frequencies)
      if (f == frequency) return g.line;
  }
  return 0;
}

}  // namespace

int optimizeAntenna(const platform::Files& files, const std::vector<std::string>& arguments,
                    const OptimizeStreams& streams) {
  std::ostream& err = streams.err;
  std::string usage;
  const OptimizeOptions o = parseOptions(arguments, usage);
  // A usage error is reported before anything else is looked at. Help was requested only if
  // parsing ended without one.
  if (!usage.empty()) return usageError(err, usage);
  if (o.help) {
    // Flushed before the test, so that help which could not be written ends with status 1.
    streams.out << kOptimizeHelp << std::flush;
    return streams.out ? 0 : 1;
  }
  if (o.outputPath == kStandardOutputName || o.logPath == kStandardOutputName)
    return usageError(err, "the description and the log are written to files, not to \"-\"");
  // The files written (the description, its networks' companion, the log) are none of
  // those read (the description, its companion, the plan), nor one another.
  const std::string input = outputIdentity(files, o.antennaPath);
  // Companion names are derived from the description names, so two different descriptions could
  // still meet in one companion file. That is why these identities are compared as well.
  const std::string inputCompanion =
      outputIdentity(files, records::networkCompanionPath(o.antennaPath));
  const std::string plan = outputIdentity(files, o.planPath);
  const std::string output = outputIdentity(files, o.outputPath);
  const std::string outputCompanion =
      outputIdentity(files, records::networkCompanionPath(o.outputPath));
  const std::string log = outputIdentity(files, o.logPath);
  // Tested ahead of the loop, which would also catch this case but with a less exact message.
  if (output == input)
    return usageError(err,
                      "the output " + printable(o.outputPath) + " is the description file itself");
  // Three written files against three read ones: the loop covers all nine pairs.
  for (const std::string& written : {output, outputCompanion, log}) {
    if (written == input || written == plan)
      return usageError(err, "an output names the plan or the description file");
    if (written == inputCompanion)
      return usageError(err, "an output names the description's networks file " +
                                 printable(records::networkCompanionPath(o.antennaPath)));
  }
  if (log == output || log == outputCompanion)
    return usageError(err,
                      "the description and the log name the same file " + printable(o.logPath));

  std::vector<std::uint8_t> planBytes;
  if (!readBoundedFile(files, o.planPath, optimize::kMaxPlanBytes, "plan", planBytes, err))
    return 1;
  // The plan reader is handed the frequency parser, so that frequency text in a plan follows the
  // syntax of the command-line option.
  optimize::PlanReading reading = optimize::readPlan(planBytes, parseFrequencies);
  if (!reading.problems.empty()) return refusePlan(err, o.planPath, reading.problems);
  optimize::Plan& p = reading.plan;
  description::AntennaDescription d;
  if (!readDescriptionFile(files, o.antennaPath, d, err)) return 1;
  // A second check, which needs the antenna and so has to wait until the description is read. Its
  // problems are reported against the plan.
  if (const auto problems = optimize::checkPlan(p, d); !problems.empty())
    return refusePlan(err, o.planPath, problems);

  // Declared before the watch and therefore destroyed after it: the watch's thread holds a
  // reference to this flag until it is joined.
  std::atomic<bool> stop{false};
  std::optional<InterruptWatch> interrupts;
  // Must come before the task pool and the search. Their threads inherit the blocked signals; one
  // started earlier could receive Ctrl-C itself and end the process.
  if (streams.catchInterrupt) interrupts.emplace(stop);
  // An upper bound that the two limits below may lower. With 8 jobs and 3 starts, 7 + 3 = 10
  // calculations could run at once; a limit of 6 would bring the jobs down to 4, as 3 + 3 = 6.
  int jobs = o.jobs > 0 ? o.jobs : batch::availableCores();
  // The threads of the pool and the search supply the parallel work, so a large solve gets one
  // BLAS thread. The memory checks below are passed the same 1.
  batch::setLargeModelBlasThreads(1);
  // Under an address-space limit no more calculations at once than have room for their
  // buffers (as `tarvo run` does): the others would wait for ever. The result is the same.
  const int withinLimit = batch::calculationsWithinAddressLimit();
  while (jobs > 1 && calculationsAtOnce(jobs, p.starts) > withinLimit) --jobs;
  // An antenna of more pulses than the built-in limit is calculated as `tarvo run` does it,
  // after the same check of memory for the calculations held at once; the search then
  // takes antennas of up to the start's pulses.
  int maxPulses = batch::kMaxBuiltInPulses;
  {
    // A pool of one serves only to build the start's description. The real evaluator cannot be
    // made yet, because its job count and pulse limit are settled in this block.
    optimize::TaskPool none(1);
    const optimize::Evaluator probe(p, d, none);
    std::string problem;
    const description::AntennaDescription start =
        probe.describe(optimize::Evaluator::rounded(probe.starts()), problem);
    batch::PreparedAntenna prepared;
    // The pulse count is read only after preparation succeeds. A failure is passed over here,
    // since the evaluation of the start below reports it with its line in the plan.
    if (problem.empty() && batch::prepareAntenna(start, {}, prepared).empty() &&
        prepared.layout.pulseCount > maxPulses) {
      platform::MemoryVerdict memory =
          batch::largeModelMemoryCheck(prepared, calculationsAtOnce(jobs, p.starts), 1);
      // Fewer jobs mean fewer calculations held at once, so the need is worked out again after
      // each step down.
      while (!memory.fits && jobs > 1) {
        --jobs;
        memory = batch::largeModelMemoryCheck(prepared, calculationsAtOnce(jobs, p.starts), 1);
      }
      if (!memory.fits) {
        // The need is rounded up and the memory left is rounded down: one byte over 5 MB is shown
        // as 6 MB.
        err << "tarvo: " << printable(o.antennaPath) << ": not enough memory for "
            << prepared.layout.pulseCount << " pulses: " << ((memory.needed + (1 << 20) - 1) >> 20)
            << " MB needed, " << (memory.available >> 20) << " MB left (" << memory.limit << ")\n";
        return 1;
      }
      // Reached only when the memory suffices. The evaluator below takes this as its limit in
      // place of the built-in one.
      maxPulses = prepared.layout.pulseCount;
    }
  }
  // The job count is final from here on; the search options receive the same number.
  optimize::TaskPool pool(jobs);
  const optimize::Evaluator evaluator(p, d, pool, maxPulses);

  // Kept for the whole run: it is the "before" column, the yardstick for the search's best, and
  // the fallback when the search finds nothing better.
  const optimize::Evaluation before = evaluator.evaluate(evaluator.starts());
  if (!before.failure.empty()) {
    // The most exact place wins: the goal that failed, else the first goal that uses the failing
    // frequency, else the line recorded with the failure.
    const int line = before.failedGoal >= 0          ? p.goals[std::size_t(before.failedGoal)].line
                     : before.failedFrequencyMHz > 0 ? goalLineAt(p, before.failedFrequencyMHz)
                                                     : before.failedLine;
    // A search cannot find its way out of a broken constraint: every point near the start
    // has the same penalty.
    const char* why = before.brokeConstraint
                          ? "the antenna at the plan's start breaks a constraint: "
                          : "the antenna at the plan's start cannot be calculated: ";
    return refusePlan(err, o.planPath, {{line, why + before.failure}});
  }
  {
    // The notes `tarvo run` gives on the antenna at the start.
    std::string problem;
    batch::PreparedAntenna prepared;
    // The description has just been evaluated without failure, so its problem text is not looked
    // at. If preparation fails, the notes are simply left out.
    if (batch::prepareAntenna(evaluator.describe(before.variables, problem), {}, prepared)
            .empty()) {
      for (const std::string& note :
           batch::segmentationNotes(prepared, evaluator.frequencies().back()))
        err << "tarvo: note: " << note << "\n";
    }
  }

  optimize::SearchOptions options;
  options.threads = jobs;
  // The search gets the address of the flag, so the watch's thread can end it while this thread
  // waits inside the call.
  options.stop = &stop;
  if (streams.progressLine) {
    // At most ten lines a second, and the last.
    auto drawn = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    // The lambda is mutable because it carries the time of the last drawing itself. That time
    // starts one second in the past, so the first report is drawn at once; a report that reaches
    // the budget is drawn however soon it comes.
    options.progress = [&err, &p, drawn](const optimize::SearchProgress& progress) mutable {
      const auto now = std::chrono::steady_clock::now();
      if (now - drawn < std::chrono::milliseconds(100) && progress.evaluations < progress.budget)
        return;
      drawn = now;
      drawProgress(err, p, progress);
    };
  }
  if (streams.spreadStarts) {
    // The captured references point to locals of this function and are used while the search runs.
    // Since the options are held by reference, the callee gets them as they stand at the time of
    // the call.
    options.spreadStarts = [&streams, &planBytes, &d, jobs, &evaluator, &options](int starts) {
      return streams.spreadStarts({planBytes, d, jobs}, evaluator, options, starts);
    };
  }
  const optimize::SearchResult result = optimize::search(evaluator, options);
  // The index of the best record has a meaning only when there are records, so emptiness is tested
  // first. The newline afterwards ends the redrawn line, so that later messages begin on a line of
  // their own.
  if (streams.progressLine) {
    // The last state, which the search may have reached between two lines.
    const optimize::Evaluation* found =
        result.records.empty() || !result.records[result.best].evaluation.failure.empty()
            ? nullptr
            : &result.records[result.best].evaluation;
    drawProgress(err, p, {int(result.records.size()), p.budget, found});
    err << "\n";
  }
  for (const std::string& note : result.notes) err << "tarvo: note: " << note << "\n";
  {
    // A search that found nothing calculable besides the start has most likely been led
    // astray by the plan: its first reason, which the log repeats.
    const optimize::Evaluation* firstPenalty = nullptr;
    bool otherCalculated = false;
    // Records that repeat the start's variables do not count as found. The note appears when at
    // least one point failed and no point other than the start could be calculated.
    for (const optimize::SearchRecord& r : result.records) {
      if (!r.evaluation.failure.empty()) {
        if (!firstPenalty) firstPenalty = &r.evaluation;
      } else if (r.evaluation.variables != before.variables) {
        otherCalculated = true;
      }
    }
    if (firstPenalty && !otherCalculated) {
      err << "tarvo: note: no antenna of the search but the start could be calculated; the "
             "first reason: "
          << firstPenalty->failure << "\n";
    }
  }

  // The best of the search, or the start when the search found nothing better.
  const optimize::Evaluation* best = &before;
  // Equal cost favours the search's record over the start. The tests run in this order so that the
  // index is not used on an empty list, nor the cost of a failed record compared.
  if (!result.records.empty() && result.records[result.best].evaluation.failure.empty() &&
      result.records[result.best].evaluation.cost <= before.cost) {
    best = &result.records[result.best].evaluation;
  }
  std::string problem;
  // The description is built again from the variables, because an evaluation is kept as numbers
  // and not as an antenna.
  description::AntennaDescription written = evaluator.describe(best->variables, problem);
  const std::vector<std::uint8_t> bytes = description::encodeDescription(written, {});
  // The flag is read once, here. A first Ctrl-C that arrives later is still caught, but the files
  // are written and the status is unchanged.
  int status = stop ? kInterruptedStatus : 0;
  // A failure does not end the command: the companion and the log are still tried, so the record
  // of a long search can survive a bad output path. Status 1 replaces 130.
  if (const int s = files.writeAll(o.outputPath, bytes); s != 0) {
    err << "tarvo: " << printable(o.outputPath) << ": " << statusText(s) << "\n";
    status = 1;
  }
  // The networks (transmission lines) go into the companion beside it, as `tarvo run`
  // reads them; a stale companion there is removed.
  if (!writeNetworkCompanionFile(files, o.outputPath, written, err)) status = 1;
  if (!writeWholeFile(files, o.logPath, logText(p, result), streams.out, err)) status = 1;

  // The goals of the files as written, read back as `tarvo run` reads them.
  description::AntennaDescription readBack;
  description::setNewDescriptionDefaults(readBack);
  // Starts as a copy of the best, so the table still has its "after" values if the decoding below
  // does not succeed.
  optimize::Evaluation after = *best;
  records::DecodedNetworks networks;
  // The networks are encoded and decoded as well, so they take on the precision of their file,
  // like the rest of the description.
  if (!written.networks.empty())
    networks = records::decodeNetworkFile(records::encodeNetworkFile(written.networks));
  // Uses the bytes in memory, so this check does not depend on whether the write succeeded.
  if (description::decodeDescription(bytes, readBack) == description::DecodeResult::Loaded &&
      networks.ok()) {
    readBack.networks = std::move(networks.networks);
    after = evaluator.evaluateDescription(readBack, best->variables);
  }
  // The goals are compared exactly, and only when both evaluations were calculated or both failed.
  if (after.goals != best->goals && after.failure.empty() == best->failure.empty()) {
    err << "tarvo: note: the written description gives goals other than those evaluated\n";
  }

  std::ostream& out = streams.out;
  // The evaluation count comes from the records, so a search that was stopped shows how far it got
  // against its budget.
  out << "tarvo optimize: " << optimize::methodName(p.method);
  if (p.starts > 1) out << " from " << p.starts << " starts";
  out << ", " << result.records.size() << " evaluations of " << p.budget
      << (result.stopped ? " (stopped by Ctrl-C)" : "") << "\n\n"
      << summaryTable(p, before, after) << "\n"
      << "written: " << printable(o.outputPath) << "\nlog: " << printable(o.logPath) << "\n";
  // Flushed before the test, so that a report lost in the buffer is noticed. Status 1 then
  // replaces 0 or 130.
  out.flush();
  if (!out) {
    err << "tarvo: write error\n";
    status = 1;
  }
  return status;
}

}  // namespace tarvo::cli
