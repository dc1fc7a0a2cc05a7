/*
 * Decides whether the arguments name a command and, if so, runs it and returns its exit status.
 * runCommand looks up the first argument in a table whose rows join a name and a help text to an
 * adapter; the adapters share one signature and pass the files, streams and remaining arguments on
 * in the form their command takes. When no command is named, the arguments are searched for the
 * two information options, and an empty result leaves the caller to carry on. Usage errors found
 * here give status 2, and help that cannot be written gives 1.
 */
#include "cli/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <ostream>

#include "cli/config_command.h"
#include "cli/file_messages.h"
#include "cli/nec_commands.h"
#include "cli/optimize_command.h"
#include "cli/run_command.h"
#include "platform/files.h"

namespace tarvo::cli {

namespace {

constexpr const char* kVersion = "tarvo 1.0\n";

// Written by hand and not built from kSubcommands, so a command added to the table has to be added
// to the usage lines and the list here as well. The text must end in a newline, since printed adds
// none.
constexpr const char* kProgramHelp =
    "Usage: tarvo [--terminal | --window] [TV] [ZB]\n"
    "  or:  tarvo import-nec DECK ANTENNA.VD\n"
    "  or:  tarvo export-nec ANTENNA.VD DECK\n"
    "  or:  tarvo run [OPTION]... ANTENNA.VD\n"
    "  or:  tarvo optimize [OPTION]... PLAN ANTENNA.VD\n"
    "  or:  tarvo config [NAME=VALUE]...\n"
    "Wire-antenna analysis. Without a command, start the interactive program in the\n"
    "current directory with the description in use when it last ended (LAST.VD).\n"
    "\n"
    "Commands:\n"
    "  run          calculate a description file without a screen and print its tables\n"
    "  import-nec   read a NEC-2 card deck into a description file\n"
    "  export-nec   write a description file as a NEC-2 card deck\n"
    "  optimize     tune a description's wires, loads or phases to a plan's goals\n"
    "  config       list or set the configuration TARVO.CFG (printer type, port, ...)\n"
    "\n"
    "Options:\n"
    "      --terminal  run in the terminal, even when a display is available\n"
    "      --window    run in a window, or fail when none can be opened\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "\n"
    "Switches (anywhere in the command line, in any case):\n"
    "  TV   TraceView: show stored trace files instead of calculating an antenna\n"
    "  ZB   hand antennas above 127 pulses to the large-model program\n"
    "\n"
    "Run 'tarvo COMMAND --help' for the use of a command.\n";

// The exit statuses promised at the end are kept in two places: twoFiles returns 2 for wrong
// operands and options, and passes on whatever status the command itself returns.
constexpr const char* kImportHelp =
    "Usage: tarvo import-nec [OPTION]... DECK ANTENNA.VD\n"
    "Read the NEC-2 card deck DECK and write it as the description file ANTENNA.VD.\n"
    "\n"
    "The deck is read in free format: a two-letter card name, then fields separated by\n"
    "blanks, tabs or commas. The cards read are CM and CE (the first is the title), GW\n"
    "(the radius becomes the wire diameter), GS, GE, GN (free space, perfect ground, or a\n"
    "real ground of one medium), EX 0 (a voltage source), LD 0 and LD 1 (series and\n"
    "parallel RLC, held as Laplace loads), LD 4 (R + jX), LD 5 (wire conductivity), FR\n"
    "(its first frequency), RP (one pattern cut) and EN. A source or load on a segment\n"
    "goes on the current pulse at that segment's joined wire end, else at its junction\n"
    "towards end 1 of the wire. Any other card, and a damaged card, is refused with its\n"
    "line; nothing is written then. An existing ANTENNA.VD is replaced only once the new\n"
    "one is written in full; ANTENNA.VD \"-\" writes it to standard output. Notes on\n"
    "what was read in another form go to standard error.\n"
    "\n"
    "      --help     display this help and exit\n"
    "\n"
    "Exit status: 0 written, 1 the deck was refused or a file failed, 2 wrong usage.\n";

constexpr const char* kExportHelp =
    "Usage: tarvo export-nec [OPTION]... ANTENNA.VD DECK\n"
    "Write the description file ANTENNA.VD as the NEC-2 card deck DECK.\n"
    "\n"
    "Each wire becomes a GW card whose tag is the wire number; sources become EX 0\n"
    "voltage sources and loads LD cards on the segment whose pulse they sit on; Laplace\n"
    "loads that are plain series or parallel RLC circuits become LD 0 or LD 1, other\n"
    "Laplace loads LD 4 at the design frequency, with a CM card saying so. The design\n"
    "frequency becomes FR and the pattern settings RP. A description the deck cannot\n"
    "hold (more than one ground medium, a radial screen, several sources with a current\n"
    "source among them, a placement no segment maps onto) is refused and nothing is\n"
    "written. An existing DECK is replaced only once the new one is written in full;\n"
    "DECK \"-\" writes it to standard output.\n"
    "\n"
    "      --help     display this help and exit\n"
    "\n"
    "Exit status: 0 written, 1 the description was refused or a file failed, 2 wrong usage.\n";

// Status 0 once `text` is out on standard output; 1 when it could not be written (a full
// disk, a closed pipe).
int printed(std::ostream& out, std::ostream& err, const char* text) {
  // The stream may hold the text in its buffer, so a full disk can show up only at the flush;
  // testing the stream before it could report success for text that was never written.
  out << text;
  out.flush();
  if (out) return 0;
  err << "tarvo: write error\n";
  return 1;
}

// Returns 2 so that a caller can report the error and end with the status in one statement. The
// command name is used twice, in the message and in the hint.
int usageError(std::ostream& err, const std::string& command, const std::string& message) {
  err << "tarvo " << command << ": " << message << "\n"
      << "Try 'tarvo " << command << " --help' for more information.\n";
  return 2;
}

// Holds references only, so the files and streams must outlive the command; runCommand keeps them
// alive until the adapter returns.
struct CommandContext {
  const platform::Files& files;
  std::ostream& out;
  std::ostream& err;
};

// A command of two file operands (import-nec, export-nec): arguments after its name.
template <int (*run)(const platform::Files&, const std::string&, const std::string&, std::ostream&,
                     std::ostream&)>
int twoFiles(const char* name, const char* help, const CommandContext& context,
             const std::vector<std::string>& arguments) {
  // The operation is a template argument and not a parameter, which gives each instantiation the
  // plain signature that the table's function pointer needs.
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (const std::string& a : arguments) {
    // Only the first "--" is dropped. What follows it is taken as an operand, so "-- -deck out.vd"
    // names a file that begins with a dash.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a == "--help") {
      // Arguments are taken from left to right, so --help wins over missing or extra operands but
      // not over a bad option that stands before it.
      return printed(context.out, context.err, help);
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // A long option is quoted whole and a short one by its first letter: "--fast" is reported as
      // '--fast', but "-xy" as 'x'. A lone "-" is too short for this branch and becomes an
      // operand, which the commands take as standard output.
      return usageError(context.err, name,
                        (a[1] == '-' ? "unrecognized option '" : "invalid option -- '") +
                            (a[1] == '-' ? a : a.substr(1, 1)) + "'");
    } else {
      operands.push_back(a);
    }
  }
  // With fewer than two operands there are none or exactly one, so operands[0] exists whenever the
  // second message is chosen.
  if (operands.size() < 2) {
    return usageError(
        context.err, name,
        operands.empty() ? "missing operands" : "missing operand after '" + operands[0] + "'");
  }
  if (operands.size() > 2)
    return usageError(context.err, name, "extra operand '" + operands[2] + "'");
  const int status = run(context.files, operands[0], operands[1], context.out, context.err);
  // The command has reported its own usage error by now; only the hint that usageError would have
  // added is still to be written.
  if (status == 2) context.err << "Try 'tarvo " << name << " --help' for more information.\n";
  return status;
}

int batchRun(const char*, const char*, const CommandContext& context,
             const std::vector<std::string>& arguments) {
  // The progress bar only on a terminal, and only on the process's own standard error.
  const bool terminal = &context.err == &std::cerr && isatty(STDERR_FILENO) == 1;
  // Standard output as a file or a pipe, which a second writer would spoil; a terminal or
  // another device takes both.
  std::string outIdentity;
  struct stat info {};
  // The identity stays empty for a stream other than std::cout, when fstat fails, and for a
  // character device such as a terminal. With output sent to a regular file or a pipe it is filled
  // in, so that runAntenna can tell when another output would go to the same place.
  if (&context.out == &std::cout && ::fstat(STDOUT_FILENO, &info) == 0 && !S_ISCHR(info.st_mode)) {
    outIdentity = fileIdentity(info);
  }
  // Standard input is handed over only together with the real standard output; with any other
  // output stream the command gets a null pointer and has no input to read.
  return runAntenna(context.files, arguments,
                    RunStreams{context.out, context.err, terminal, outIdentity,
                               &context.out == &std::cout ? &std::cin : nullptr});
}

int optimization(const char*, const char*, const CommandContext& context,
                 const std::vector<std::string>& arguments) {
  // Only the error stream is compared here, unlike in batchRun. The result is passed on by itself
  // and also guards the terminal test.
  const bool ownStreams = &context.err == &std::cerr;
  return optimizeAntenna(context.files, arguments,
                         OptimizeStreams{context.out, context.err,
                                         ownStreams && isatty(STDERR_FILENO) == 1, ownStreams});
}

// The name and help from the table are ignored here, so even --help travels on to configCommand
// among the arguments.
int configuration(const char*, const char*, const CommandContext& context,
                  const std::vector<std::string>& arguments) {
  return configCommand(context.files, arguments, context.out, context.err);
}

// One row of the command table. The run pointer is given the row's own name and help, which lets
// one function such as twoFiles serve several commands.
struct Subcommand {
  const char* name;
  const char* help;
  int (*run)(const char* name, const char* help, const CommandContext&,
             const std::vector<std::string>&);
};

const Subcommand kSubcommands[] = {
    {"import-nec", kImportHelp, twoFiles<importNec>},
    {"export-nec", kExportHelp, twoFiles<exportNec>},
    {"run", kRunHelp, batchRun},
    {"optimize", kOptimizeHelp, optimization},
    {"config", "", configuration},
};

}  // namespace

std::optional<int> runCommand(const std::vector<std::string>& arguments,
                              const std::filesystem::path& directory, std::ostream& out,
                              std::ostream& err) {
  if (!arguments.empty()) {
    for (const Subcommand& command : kSubcommands) {
      // Only the first argument can name a command, and the match is exact: "run" is found, "RUN"
      // or a "run" after a switch is not. The program's own name must therefore not be among the
      // arguments.
      if (arguments[0] != command.name) continue;
      // Made only once a command is found. It is a local that the context refers to, which holds
      // because the command finishes before this function returns.
      const platform::Files files(directory);
      const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
      return command.run(command.name, command.help, CommandContext{files, out, err}, rest);
    }
  }
  // Reached only when the first argument is no command, so "run --help" never prints the general
  // help. The first of the two options found decides, and "--" ends the search.
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a == "--help") return printed(out, err, kProgramHelp);
    if (a == "--version") return printed(out, err, kVersion);
  }
  // No value means that nothing was run or printed here, which a status of 0 could not tell apart
  // from a command that succeeded.
  return std::nullopt;
}

}  // namespace tarvo::cli
