/*
 * Solves one antenna's impedance matrix over all ranks of a communicator and turns the currents
 * into results on rank 0. The solve refuses what it cannot take, builds a BLACS grid, fills each
 * rank's LocalPart, adds loads and sources, factorises and gathers the unknowns;
 * runAtFrequencyDistributed then rounds them to single precision. Most steps are collective, so
 * the ranks must make the same calls in the same order; sharedFailure keeps them together by
 * making one rank's failure the return of all. Pulse numbers are global and 1-based, while the
 * local matrix and the gathered unknowns are 0-based.
 */
#include "mpi/distributed_solve.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "description/derived_values.h"
#include "mpi/scalapack.h"
#include "platform/memory_limits.h"
#include "solver/current_solution.h"
#include "solver/factorisation.h"
#include "solver/owned_fill.h"
#include "solver/system_matrix.h"
#include "solver/system_solution.h"

namespace tarvo::mpi {

namespace {

using solver::Complex;

// Asking for a rank or a size is local in MPI, so one rank may do it inside a branch the others do
// not take.
int rankOf(MPI_Comm comm) {
  int rank = 0;
  MPI_Comm_rank(comm, &rank);
  return rank;
}

int sizeOf(MPI_Comm comm) {
  int size = 1;
  MPI_Comm_size(comm, &size);
  return size;
}

// The failure of the lowest rank that has one, on every rank ("" when none has).
std::string sharedFailure(MPI_Comm comm, const std::string& own) {
  const int rank = rankOf(comm);
  // A rank without a failure offers the size of the communicator, one past the highest rank, so
  // the minimum is a real rank only when somebody failed. With 4 ranks and failures on 2 and 3 the
  // offers are 4, 4, 2, 3 and the text of rank 2 is shared.
  const int mine = own.empty() ? sizeOf(comm) : rank;
  int first = 0;
  MPI_Allreduce(&mine, &first, 1, MPI_INT, MPI_MIN, comm);
  if (first == sizeOf(comm)) return {};
  // The length goes out first, because a receiver has to size its buffer before the text arrives.
  int length = rank == first ? static_cast<int>(own.size()) : 0;
  MPI_Bcast(&length, 1, MPI_INT, first, comm);
  std::string text = rank == first ? own : std::string(static_cast<std::size_t>(length), ' ');
  MPI_Bcast(text.data(), length, MPI_CHAR, first, comm);
  return text;
}

// Rounds up to whole units of 2^20 bytes: one byte over 3 MB reads as 4 MB.
std::string megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + (std::uint64_t(1) << 20) - 1) >> 20) + " MB";
}

// Whether the ranks' memory holds the solve: the ranks of each machine together against
// what that machine has left, and each rank against its own limits.
std::string memoryProblem(MPI_Comm comm, int pulses, std::uint64_t perRank) {
  MPI_Comm machine = MPI_COMM_NULL;
  // The split is collective, so every rank of `comm` has to reach it. The new communicator serves
  // only to count the ranks of this machine and to pick one of them, and is freed at once.
  MPI_Comm_split_type(comm, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &machine);
  const int ranksHere = sizeOf(machine);
  const bool first = rankOf(machine) == 0;
  MPI_Comm_free(&machine);
  const platform::MemoryReadings readings = platform::readMemoryLimits();
  std::string problem;
  const std::string need = "the distributed solve of " + std::to_string(pulses) + " pulses needs " +
                           megabytes(perRank) + " on each of " + std::to_string(sizeOf(comm)) +
                           " ranks (" + megabytes(perRank * std::uint64_t(sizeOf(comm))) +
                           " in all)";
  const std::uint64_t here = perRank * std::uint64_t(ranksHere);
  // One rank speaks for its machine and weighs all the parts there together: 8 ranks of 500 MB
  // need 4000 MB. A missing reading raises no objection.
  if (first && readings.available && std::uint64_t(*readings.available) < here) {
    problem = need + "; the " + std::to_string(ranksHere) + " ranks on one machine need " +
              megabytes(here) + " and it has " + megabytes(std::uint64_t(*readings.available)) +
              " free";
  }
  for (const auto& [left, name] : {std::pair{readings.cgroupLeft, "memory cgroup"},
                                   std::pair{readings.addressLeft, "ulimit -v"}}) {
    // These limits are held against a single rank's part, and the first problem found stands. A
    // limit already overdrawn counts as 0 left, since a negative number would turn into a huge
    // unsigned one.
    if (problem.empty() && left && std::uint64_t(std::max<std::int64_t>(*left, 0)) < perRank) {
      problem = need + "; rank " + std::to_string(rankOf(comm)) + " has " +
                megabytes(std::uint64_t(std::max<std::int64_t>(*left, 0))) + " left (" + name + ")";
    }
  }
  return problem;
}

// The part of the matrix one rank holds in the block-cyclic layout.
struct LocalPart {
  int gridRow = 0, gridColumn = 0;
  // Global pulse numbers from 1 in ascending order, which the binary search in localPosition
  // relies on.
  solver::OwnedElements owned;
  int rows() const { return static_cast<int>(owned.rows.size()); }
  int columns() const { return static_cast<int>(owned.columns.size()); }
};

// Translates each local index of this grid place into its pulse number. With 6 pulses in blocks of
// 2 on a 2 x 2 grid, place (0, 1) gets rows 1, 2, 5, 6 and columns 3, 4.
LocalPart localPart(int n, int block, const GridShape& grid, int gridRow, int gridColumn) {
  LocalPart part{gridRow, gridColumn, {}};
  const int rows = localCount(n, block, gridRow, grid.rows);
  const int columns = localCount(n, block, gridColumn, grid.columns);
  for (int r = 0; r < rows; ++r)
    part.owned.rows.push_back(globalIndex(r, block, gridRow, grid.rows));
  for (int c = 0; c < columns; ++c)
    part.owned.columns.push_back(globalIndex(c, block, gridColumn, grid.columns));
  return part;
}

// The local position of global element (i, j), or -1 when another rank holds it.
long long localPosition(const LocalPart& part, int i, int j) {
  const auto row = std::lower_bound(part.owned.rows.begin(), part.owned.rows.end(), i);
  const auto column = std::lower_bound(part.owned.columns.begin(), part.owned.columns.end(), j);
  if (row == part.owned.rows.end() || *row != i || column == part.owned.columns.end() ||
      *column != j) {
    return -1;
  }
  // Column-major, as ScaLAPACK expects, with rows() elements to a column. For rows 1, 2, 5, 6 and
  // columns 3, 4, element (5, 4) is at 2 + 1 * 4 = 6.
  return (row - part.owned.rows.begin()) +
         (column - part.owned.columns.begin()) * static_cast<long long>(part.rows());
}

// The sources applied as buildSystem applies them, on the distributed matrix: a voltage
// source into the excitation (every rank holds all of it), a current source's column
// gathered to every rank, moved to the excitation and zeroed in the matrix but for its
// diagonal.
solver::SystemSources applySources(MPI_Comm comm, const solver::PulseLayout& layout,
                                   const description::AntennaDescription& d, const LocalPart& part,
                                   std::vector<Complex>& local) {
  const int n = layout.pulseCount;
  solver::SystemSources sources;
  // Slot 0 stays unused here and in selfZ, as pulses and sources are counted from 1.
  sources.excitation.assign(static_cast<std::size_t>(n) + 1, Complex{});
  sources.selfZ.assign(d.sources.size() + 1, Complex{});
  std::vector<Complex> held(static_cast<std::size_t>(n)), column(static_cast<std::size_t>(n));
  for (std::size_t s = 0; s < d.sources.size(); ++s) {
    const description::Source& source = d.sources[s];
    const int e = source.pulse;
    // The ranks hold the same description and so skip the same sources, which keeps the reduction
    // below matched.
    if (e < 1 || e > n) continue;
    const Complex value = solver::sourceValueDouble(source);
    const bool ground = solver::isGroundPulse(layout.pulses[static_cast<std::size_t>(e)]);
    // A pulse on the ground takes twice the voltage, and several sources on one pulse add up.
    if (source.type == 'V') {
      sources.excitation[static_cast<std::size_t>(e)] += (ground ? 2.0 : 1.0) * value;
      continue;
    }
    std::fill(held.begin(), held.end(), Complex{});
    for (int f = 1; f <= n; ++f) {
      if (const long long at = localPosition(part, f, e); at >= 0)
        held[static_cast<std::size_t>(f - 1)] = local[static_cast<std::size_t>(at)];
    }
    // An element is held by one rank and is zero on the others, so the sum rebuilds the whole
    // column everywhere. This needs `held` cleared for each source, or the previous column would
    // be summed in.
    MPI_Allreduce(held.data(), column.data(), n, MPI_C_DOUBLE_COMPLEX, MPI_SUM, comm);
    // The known current moves to the right side, its own row included, while the diagonal Z stays
    // in the matrix. With no other source on the pulse, unknown e therefore comes out as -V / Z, V
    // being the source's voltage, and the saved Z recovers V. For rows (2, 1) and (1, 3) with 1 A
    // in pulse 1, V is 5/3 and the unknown -5/6.
    sources.selfZ[s + 1] = column[static_cast<std::size_t>(e - 1)];
    for (int f = 1; f <= n; ++f)
      sources.excitation[static_cast<std::size_t>(f)] -=
          value * column[static_cast<std::size_t>(f - 1)];
    for (int f = 1; f <= n; ++f) {
      const long long at = localPosition(part, f, e);
      // Only the column is cleared: row e keeps its elements, through which the other currents
      // determine the source's voltage.
      if (f != e && at >= 0) local[static_cast<std::size_t>(at)] = Complex{};
    }
  }
  return sources;
}

// The solved unknowns of every rank in the first grid column, in pulse order on rank 0.
std::vector<Complex> gatherUnknowns(MPI_Comm comm, int n, int block, const GridShape& grid,
                                    const LocalPart& part, const std::vector<Complex>& b) {
  const int ranks = sizeOf(comm);
  // The right-hand side is one column wide, so grid column 0 holds the whole solution and the
  // other ranks send a count of 0.
  const int count = part.gridColumn == 0 ? part.rows() : 0;
  // The grid row travels with the count because rank 0 needs it to turn local rows back into pulse
  // numbers.
  const int place[2] = {part.gridRow, count};
  std::vector<int> places(2 * static_cast<std::size_t>(ranks));
  MPI_Gather(place, 2, MPI_INT, places.data(), 2, MPI_INT, 0, comm);
  std::vector<int> counts(static_cast<std::size_t>(ranks)),
      offsets(static_cast<std::size_t>(ranks));
  int total = 0;
  for (int r = 0; r < ranks; ++r) {
    counts[static_cast<std::size_t>(r)] = places[2 * static_cast<std::size_t>(r) + 1];
    // With 6 pulses in blocks of 2 on a 2 x 2 grid the counts are 4, 0, 2, 0 and the offsets 0, 4,
    // 4, 6.
    offsets[static_cast<std::size_t>(r)] = total;
    total += counts[static_cast<std::size_t>(r)];
  }
  std::vector<Complex> received(static_cast<std::size_t>(rankOf(comm) == 0 ? total : 0));
  MPI_Gatherv(b.data(), count, MPI_C_DOUBLE_COMPLEX, received.data(), counts.data(), offsets.data(),
              MPI_C_DOUBLE_COMPLEX, 0, comm);
  std::vector<Complex> unknowns;
  if (rankOf(comm) != 0) return unknowns;
  unknowns.assign(static_cast<std::size_t>(n), Complex{});
  for (int r = 0; r < ranks; ++r) {
    const int gridRow = places[2 * static_cast<std::size_t>(r)];
    for (int k = 0; k < counts[static_cast<std::size_t>(r)]; ++k) {
      // In that example the third value from rank 0 belongs to pulse 5 and goes into slot 4.
      const int global = globalIndex(k, block, gridRow, grid.rows);
      unknowns[static_cast<std::size_t>(global - 1)] =
          received[static_cast<std::size_t>(offsets[static_cast<std::size_t>(r)] + k)];
    }
  }
  return unknowns;
}

// Owns the BLACS handle and process grid of one solve and releases them on whichever return is
// taken. Construction is collective over `comm`.
struct Grid {
  int handle = -1, context = -1;
  GridShape shape;
  int row = -1, column = -1;
  Grid(MPI_Comm comm, GridShape wanted) : shape(wanted) {
    handle = Csys2blacs_handle(comm);
    // Cblacs_gridinit replaces the system handle in `context` with the grid's own context, so
    // `handle` keeps the original for its release.
    context = handle;
    Cblacs_gridinit(&context, "Row", shape.rows, shape.columns);
    int rows = 0, columns = 0;
    Cblacs_gridinfo(context, &rows, &columns, &row, &column);
  }
  ~Grid() {
    // Only a rank with a place in the grid has a context to leave, and the grid goes before the
    // handle it was made from.
    if (row >= 0) Cblacs_gridexit(context);
    Cfree_blacs_system_handle(handle);
  }
  // A copy would release the same context and handle a second time.
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
};

}  // namespace

std::uint64_t distributedBytesPerRank(int pulses, bool overGround, int ranks,
                                      const DistributedSolveSettings& settings) {
  (void)overGround;  // the image pass is added into the same part: no second matrix
  const int block = std::max(settings.blockSize, 1);
  const GridShape grid = gridShapeFor(std::max(ranks, 1));
  // Process (0, 0) holds the most.
  const std::uint64_t rows = std::uint64_t(std::max(localCount(pulses, block, 0, grid.rows), 1));
  // The counts are kept at 1 or more, as the solve also allocates at least one element. For 4000
  // pulses in blocks of 64 on a 2 x 2 grid, process (0, 0) has 31 full blocks and one of 32, so
  // 2016 rows and columns: 65 million bytes of matrix.
  const std::uint64_t columns =
      std::uint64_t(std::max(localCount(pulses, block, 0, grid.columns), 1));
  const std::uint64_t elements = rows * columns;
  const std::uint64_t part = elements * sizeof(Complex);
  const auto fillWork = std::uint64_t(solver::ownedFillWorkBytes(std::int64_t(elements)));
  // The same length as the `pivots` vector of solveCurrentsDistributed; the two have to change
  // together.
  const std::uint64_t pivots = (rows + std::uint64_t(block)) * sizeof(int);
  const std::uint64_t panels = 2 * std::uint64_t(block) * (rows + columns) * sizeof(Complex);
  // The vectors of every pulse each rank holds (geometry, excitation, a gathered column,
  // the fill's indices) and each fill thread's column scratch.
  const std::uint64_t perPulse = 512 + 640 * std::uint64_t(std::max(settings.threadsPerRank, 1));
  // One thread makes perPulse 1152 bytes, or 4.6 million at 4000 pulses. The last term is a fixed
  // 64 MB on top.
  return part + fillWork + pivots + panels + perPulse * std::uint64_t(pulses) + (64u << 20);
}

DistributedCurrents solveCurrentsDistributed(MPI_Comm comm, const batch::PreparedAntenna& antenna,
                                             float frequencyMHz, const batch::RunSettings& settings,
                                             const DistributedSolveSettings& distributed) {
  DistributedCurrents result;
  const int rank = rankOf(comm);
  const int ranks = sizeOf(comm);
  const int n = antenna.layout.pulseCount;
  const int block = std::max(distributed.blockSize, 1);
  const int threads = std::max(distributed.threadsPerRank, 1);
  // A copy, because the loads are evaluated into it for this frequency and rank 0 hands it back in
  // the result.
  description::AntennaDescription d = antenna.description;
  const description::FrequencyValues frequency = description::frequencyValues(frequencyMHz);
  const bool overGround = d.groundType != description::GroundType::FreeSpace;

  std::string problem;
  if (n < 1) problem = "the antenna has no current pulses";
  if (problem.empty() && n > solver::kMaxOwnedFillPulses) {
    problem = "the distributed solve takes at most " + std::to_string(solver::kMaxOwnedFillPulses) +
              " pulses; the antenna has " + std::to_string(n);
  }
  if (problem.empty() && !d.networks.empty()) {
    problem =
        "the distributed solve does not take networks (transmission lines, two-ports): "
        "calculate this antenna on one machine";
  }
  // Collective (it splits the ranks by machine): on every rank, whatever failed before.
  const std::string noRoom =
      memoryProblem(comm, n, distributedBytesPerRank(n, overGround, ranks, distributed));
  if (problem.empty()) problem = noRoom;
  // From here all ranks go on or all return: one that left alone would keep the others waiting in
  // the next collective call.
  if (problem = sharedFailure(comm, problem); !problem.empty()) {
    result.failure = problem;
    return result;
  }
  // ScaLAPACK calls the BLAS this process has loaded (OpenBLAS through libblas.so.3 when
  // it is the system's choice, the same library the solver loads): its threads are this
  // rank's.
  solver::setBlasThreads(threads);

  const Grid grid(comm, gridShapeFor(ranks));
  LocalPart part;
  if (grid.row >= 0) part = localPart(n, block, grid.shape, grid.row, grid.column);
  // At least one element, so that the pointer handed on is valid even for a rank that holds
  // nothing.
  std::vector<Complex> local(
      std::max<std::size_t>(std::size_t(part.rows()) * std::size_t(part.columns()), 1));
  solver::FillControl control;
  control.threads = threads;
  auto start = std::chrono::steady_clock::now();
  const auto secondsSince = [](std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  };
  // A rank without a place in the grid counts as not filled, so the solve goes on only when the
  // grid takes in every rank.
  bool filled = grid.row >= 0;
  if (filled) {
    filled = solver::fillOwnedElements({antenna.layout, d, frequency, settings.closeWireConst},
                                       part.owned, control, local.data());
  }
  result.fillSeconds = secondsSince(start);
  problem = sharedFailure(
      comm,
      filled ? "" : "the impedance matrix could not be filled on rank " + std::to_string(rank));
  if (!problem.empty()) {
    result.failure = problem;
    return result;
  }

  // The system as solveCurrentsInPlace builds it: the loads at this frequency, the wire
  // loss and loads on the diagonal, then the sources.
  const double omega =
      static_cast<double>(frequency.frequencyMHz) * static_cast<double>(description::kTwoPiMega);
  // Must come before addDiagonalTerms, which reads the loads of `d` that this sets for the
  // frequency.
  if (description::laplaceLoads(d)) solver::evaluateLaplaceLoads(d, frequency.omega);
  // Every rank runs through the same terms, and only the holder of diagonal element p adds them.
  solver::addDiagonalTerms(antenna.layout, d, omega, n, [&](int p, Complex ohms) {
    if (const long long at = localPosition(part, p, p); at >= 0)
      local[static_cast<std::size_t>(at)] += ohms;
  });
  // Follows the diagonal terms so that selfZ and the moved columns include the loads, and precedes
  // pzgetrf_, which overwrites the matrix with its factors.
  solver::SystemSources sources = applySources(comm, antenna.layout, d, part, local);

  int descriptorA[9] = {}, descriptorB[9] = {};
  const int one = 1, zero = 0;
  // ScaLAPACK demands a leading dimension of 1 or more, even where no rows are held.
  const int leading = std::max(part.rows(), 1);
  int info = 0;
  descinit_(descriptorA, &n, &n, &block, &block, &zero, &zero, &grid.context, &leading, &info);
  // The right-hand side shares the matrix's row blocks and starts at the same process, so its
  // local rows are those of part.owned.rows, on grid column 0.
  descinit_(descriptorB, &n, &one, &block, &block, &zero, &zero, &grid.context, &leading, &info);
  std::vector<Complex> b(std::size_t(std::max(part.rows(), 1)));
  if (part.gridColumn == 0) {
    for (int r = 0; r < part.rows(); ++r)
      b[std::size_t(r)] = sources.excitation[std::size_t(part.owned.rows[std::size_t(r)])];
  }
  // pzgetrf_ asks for the local rows plus one block of pivot space.
  std::vector<int> pivots(std::size_t(part.rows() + block));
  start = std::chrono::steady_clock::now();
  pzgetrf_(&n, &n, local.data(), &one, &one, descriptorA, pivots.data(), &info);
  // A zero pivot makes `info` positive on every rank alike, so all skip pzgetrs_ together; solving
  // would divide by that pivot.
  const bool singular = info != 0;
  if (!singular) {
    pzgetrs_("N", &n, &one, local.data(), &one, &one, descriptorA, pivots.data(), b.data(), &one,
             &one, descriptorB, &info, 1);
  }
  result.solveSeconds = secondsSince(start);
  // Collective, so it runs after a singular factorisation too; rank 0 then drops what it gathered.
  std::vector<Complex> unknowns = gatherUnknowns(comm, n, block, grid.shape, part, b);
  if (rank != 0) return result;
  result.singular = singular;
  if (singular) return result;
  // Copied before `sources` is moved into postProcess, because the rounding in
  // runAtFrequencyDistributed needs it as well.
  result.selfZ = sources.selfZ;
  result.solution = solver::postProcess(antenna.layout, d, unknowns, std::move(sources));
  result.unknowns = std::move(unknowns);
  result.description = std::move(d);
  return result;
}

// Rank 0 alone goes past the solve to compute results; the other ranks return with the frequency
// and an empty `failure`.
batch::FrequencyResult runAtFrequencyDistributed(MPI_Comm comm,
                                                 const batch::PreparedAntenna& antenna,
                                                 float frequencyMHz,
                                                 const batch::RunSettings& settings,
                                                 const DistributedSolveSettings& distributed) {
  DistributedCurrents solved =
      solveCurrentsDistributed(comm, antenna, frequencyMHz, settings, distributed);
  batch::FrequencyResult result;
  result.frequencyMHz = frequencyMHz;
  if (!solved.failure.empty()) {
    result.failure = solved.failure;
    return result;
  }
  if (rankOf(comm) != 0) return result;
  // The currents as solveCurrentsInPlace leaves them (none when singular or beyond a
  // single's range), and the results from them.
  solver::CurrentSolution solution;
  if (!solved.singular) {
    solver::SingleSolution single;
    // When the rounding does not succeed, `solution` stays empty and the results are built from
    // that, as for a singular matrix.
    if (solver::roundSolution(solved.solution, solved.selfZ, antenna.layout.pulseCount, single) ==
        solver::SolveOutcome::Solved) {
      solver::takeSingleSolution(std::move(single), solution);
    }
  } else {
    // A singular solve returns before it fills in the description, so it is made again here with
    // the loads at this frequency.
    solved.description = antenna.description;
    if (description::laplaceLoads(solved.description)) {
      solver::evaluateLaplaceLoads(solved.description,
                                   description::frequencyValues(frequencyMHz).omega);
    }
  }
  return batch::resultsFromSolution(antenna, solved.description, solution, frequencyMHz, settings);
}

}  // namespace tarvo::mpi
