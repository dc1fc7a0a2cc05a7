// `tarvo-mpi`: `tarvo run` and `tarvo optimize` over the ranks of an MPI job, started by
// mpirun or srun. Rank 0 reads the command line, writes every output and the progress;
// the other ranks calculate what it hands them (rank_world.h).
#include <mpi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/file_messages.h"
#include "cli/optimize_command.h"
#include "cli/run_command.h"
#include "mpi/large_antenna.h"
#include "mpi/mpi_optimize.h"
#include "mpi/mpi_run.h"
#include "mpi/rank_world.h"
#include "platform/files.h"

namespace {

using namespace tarvo;

// The limits and the words of --distribute are written out in this text, so a change of either
// must be made here as well.
const char* const kHelp =
    "Usage: mpirun -np P tarvo-mpi run [OPTION]... ANTENNA.VD\n"
    "  or:  mpirun -np P tarvo-mpi optimize [OPTION]... PLAN ANTENNA.VD\n"
    "  or:  srun tarvo-mpi run|optimize ...\n"
    "Carry out `tarvo run` or `tarvo optimize` over the P ranks of an MPI job. The\n"
    "arguments, the outputs and the exit status are those of the tarvo command (see\n"
    "'tarvo-mpi run --help' and 'tarvo-mpi optimize --help'); rank 0 alone writes\n"
    "them, once every rank's results are gathered, and alone shows the progress.\n"
    "\n"
    "run: every P-th frequency of the sweep is calculated on one rank; the outputs are\n"
    "byte for byte those of `tarvo run`. An antenna of more than 4000 pulses is solved\n"
    "by all ranks together, frequency after frequency (its matrix spread over them),\n"
    "and may then have up to 32767 pulses (one process takes 8191) as far as the\n"
    "ranks' memory goes; a run they cannot hold is refused before it starts:\n"
    "      --distribute=WHEN  auto (the default: above 4000 pulses), always or never\n"
    "optimize: the starts of a restarted search (\"starts\" in the plan) are searched\n"
    "on the ranks, every P-th on one; the result is that of `tarvo optimize`. A\n"
    "search of one start runs on rank 0.\n"
    "\n"
    "Each rank uses the cores it is bound to, or when the launcher binds it to none\n"
    "(--bind-to none) an equal share of the machine's cores among the ranks on it;\n"
    "-j/--jobs sets the threads of each rank. Input files are read by rank 0 only.\n"
    "A failure on any rank ends every rank with its message; Ctrl-C or SIGTERM to\n"
    "mpirun ends them all, no output file written in part.\n"
    "      --help      display this help and exit\n";

// The status 2 goes back through leadCommand to main, which sends it to the other ranks too, so a
// wrong command line ends the whole job with one status.
int usage(const std::string& message) {
  std::cerr << "tarvo-mpi: " << message << "\n"
            << "Try 'tarvo-mpi --help' for more information.\n";
  return 2;
}

// Anything that begins with -j counts, so both "-j 4" and "-j4" are found. The search stops at
// "--", as what follows is an operand even if it looks like an option.
bool jobsGiven(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a == "--") return false;
    if (a == "--jobs" || a.rfind("--jobs=", 0) == 0 || a.rfind("-j", 0) == 0) return true;
  }
  return false;
}

bool helpAsked(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a == "--") return false;
    if (a == "--help") return true;
  }
  return false;
}

// Rank 0: the command; its exit status.
int leadCommand(const mpi::RankWorld& world, std::vector<std::string> arguments) {
  // Each early return below still leads to the Finish that main sends, so the other ranks, waiting
  // in serveCommands, are released without having been given any work.
  if (arguments.empty()) return usage("missing command: run or optimize");
  const std::string command = arguments.front();
  arguments.erase(arguments.begin());
  if (command == "--help") {
    std::cout << kHelp << std::flush;
    // The flush comes before the test of the stream, so a write that fails only when the buffer is
    // emptied, as on a full disk, also gives status 1.
    return std::cout ? 0 : 1;
  }
  if (command != "run" && command != "optimize")
    return usage("unknown command '" + command + "': run or optimize");

  mpi::Distribute when = mpi::Distribute::Auto;
  if (command == "run") {
    // --distribute belongs to tarvo-mpi alone and is taken out before the rest goes to the tarvo
    // command. erase returns the place of the next argument, so the loop steps on only where
    // nothing was erased. Of several, the last one counts.
    for (auto a = arguments.begin(); a != arguments.end() && *a != "--";) {
      if (a->rfind("--distribute=", 0) != 0) {
        ++a;
        continue;
      }
      // 13 is the length of "--distribute=", so "--distribute=never" leaves "never" to be read.
      if (!mpi::readDistribute(a->substr(13), when))
        return usage("invalid argument '" + a->substr(13) +
                     "' for '--distribute': auto, always or never");
      a = arguments.erase(a);
    }
  }
  // --help stays among the arguments, so these lines come first and the command called below then
  // gets the option itself.
  if (helpAsked(arguments)) {
    std::cout << "tarvo-mpi " << command << " takes the arguments of tarvo " << command
              << (command == "run" ? ", and --distribute=WHEN" : "")
              << " (see tarvo-mpi --help).\n\n";
  }
  // The threads of each rank, unless the command line names them.
  if (!jobsGiven(arguments) && !helpAsked(arguments))
    arguments.insert(arguments.begin(), "--jobs=" + std::to_string(world.jobs));

  // Where the working directory cannot be found, the error code is set instead of an exception
  // thrown, and "." stands in for it.
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const platform::Files files(error ? std::filesystem::path(".") : here);
  const bool terminal = isatty(STDERR_FILENO) == 1;
  if (command == "run") {
    std::string outIdentity;
    // Standard output gets an identity when it is, say, a file or a pipe. For a character device,
    // such as a terminal or /dev/null, or when fstat fails, the identity stays empty.
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) == 0 && !S_ISCHR(info.st_mode))
      outIdentity = cli::fileIdentity(info);
    cli::RunStreams streams{std::cout, std::cerr, terminal, outIdentity, &std::cin};
    // The run command keeps its own reading and writing; only the calculation of the frequencies
    // is replaced by one that uses every rank.
    streams.calculate = mpi::sweepOverRanks(world, when);
    // Solved by all ranks together, an antenna may have as many pulses as a description
    // holds, as far as the ranks' memory goes.
    if (when != mpi::Distribute::Never) streams.maxPulses = mpi::kMaxDistributedPulses;
    return cli::runAntenna(files, arguments, streams);
  }
  cli::OptimizeStreams streams{std::cout, std::cerr, terminal, true};
  streams.spreadStarts = mpi::startsOverRanks(world);
  return cli::optimizeAntenna(files, arguments, streams);
}

// The other ranks: the commands of rank 0 until it ends; rank 0's exit status.
int serveCommands(const mpi::RankWorld& world) {
  // Holds the content of the latest command and is filled anew on each turn. The two serve
  // functions return here when their job is done, and the rank waits for the next one.
  mpi::Bytes message;
  for (;;) {
    switch (mpi::receiveCommand(world, message)) {
      // The one way out of the loop other than an exception. The first byte is the exit status
      // main put there; a Finish without content counts as 0.
      case mpi::Command::Finish: return message.empty() ? 0 : int(message.front());
      case mpi::Command::Sweep: mpi::serveSweep(world, message); break;
      case mpi::Command::Optimize: mpi::serveOptimize(world, message); break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int provided = 0;
  // FUNNELED asks for a process that may have several threads but calls MPI only from the one that
  // initialised it. Work handed to other threads must therefore make no MPI calls.
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
    std::cerr << "tarvo-mpi: MPI cannot start\n";
    return 1;
  }
  const mpi::RankWorld world = mpi::rankWorld(MPI_COMM_WORLD);
  int status = 0;
  try {
    if (world.rank == 0) {
      status = leadCommand(world, std::vector<std::string>(argv + 1, argv + argc));
      // The status travels as one byte: a 2 from usage makes every other rank return 2 as well.
      // Without this message the other ranks would stay in receiveCommand and never reach
      // MPI_Finalize.
      mpi::sendCommand(world, mpi::Command::Finish, {std::uint8_t(status)});
    } else {
      status = serveCommands(world);
    }
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so it has to be caught first to get this plainer
    // message. Rank 0 speaks without a prefix, as the plain command would; the others put their
    // number in front, as in "rank 3: out of memory".
    mpi::abortAll(world,
                  (world.rank == 0 ? std::string() : "rank " + std::to_string(world.rank) + ": ") +
                      "out of memory");
  } catch (const std::exception& e) {
    mpi::abortAll(
        world,
        (world.rank == 0 ? std::string() : "rank " + std::to_string(world.rank) + ": ") + e.what());
  }
  MPI_Finalize();
  return status;
}
