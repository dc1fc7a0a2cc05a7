/*
 * Passes commands, messages and results between the ranks by MPI collectives rooted at rank 0. A
 * command goes out as its code, then the size of its message, then the bytes; results come back as
 * sizes, then bytes. MPI matches collectives by the order of the calls, so rank 0 in sendCommand
 * needs every other rank in receiveCommand, and all ranks must enter gatherBytes or agreedFailure
 * together. The first step of each exchange is polled with sleeps, since that is where a rank may
 * wait long.
 */
#include "mpi/rank_world.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <thread>

#include "platform/cpu_readings.h"
#include "solver/thread_policy.h"

namespace tarvo::mpi {

RankWorld rankWorld(MPI_Comm comm) {
  RankWorld world;
  world.comm = comm;
  MPI_Comm_rank(comm, &world.rank);
  MPI_Comm_size(comm, &world.ranks);
  MPI_Comm node = MPI_COMM_NULL;
  // Collective over `comm`, so every rank must call rankWorld. The new communicator holds the
  // ranks that can share memory with this one; it is only counted, then freed.
  MPI_Comm_split_type(comm, MPI_COMM_TYPE_SHARED, world.rank, MPI_INFO_NULL, &node);
  if (node != MPI_COMM_NULL) {
    MPI_Comm_size(node, &world.ranksOnNode);
    MPI_Comm_free(&node);
  }
  const int usable = solver::usableCores(platform::readCpuReadings());
  world.jobs = threadsPerRank(usable, int(std::thread::hardware_concurrency()), world.ranksOnNode);
  return world;
}

int threadsPerRank(int usableCores, int machineCores, int ranksOnNode) {
  usableCores = std::max(usableCores, 1);
  // With 4 usable cores of 16 the rank takes all 4. With 16 of 16 and 3 ranks on the machine each
  // takes 16 / 3 = 5. A machine count of 0 (unknown) also goes to the division.
  if (machineCores > 0 && usableCores < machineCores) return usableCores;  // bound by the launcher
  return std::max(usableCores / std::max(ranksOnNode, 1), 1);
}

namespace {

// Waits for a collective begun without blocking, sleeping between looks: a rank waiting
// for the others (for rank 0's next command, or for the results of a slower rank) gives
// its core to the ranks still calculating rather than spinning on it as the blocking
// calls of MPI do.
void waitGently(MPI_Request& request) {
  // The buffers of the collective must outlive this call: MPI may still use them until the test
  // reports completion.
  int done = 0;
  for (MPI_Test(&request, &done, MPI_STATUS_IGNORE); !done;
       MPI_Test(&request, &done, MPI_STATUS_IGNORE)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void broadcastBytes(const RankWorld& world, Bytes& bytes) {
  std::int64_t size = std::int64_t(bytes.size());
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Ibcast(&size, 1, MPI_INT64_T, 0, world.comm, &request);
  waitGently(request);
  // Every rank has the same size by now, so all of them throw here and none is left waiting in the
  // second broadcast.
  if (size > std::numeric_limits<int>::max())
    throw std::length_error("a message between ranks is above 2 GB");
  bytes.resize(std::size_t(size));
  // Every rank is here now: the bytes follow at once.
  MPI_Bcast(bytes.data(), int(size), MPI_BYTE, 0, world.comm);
}

}  // namespace

void sendCommand(const RankWorld& world, Command command, const Bytes& message) {
  int code = int(command);
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Ibcast(&code, 1, MPI_INT, 0, world.comm, &request);
  waitGently(request);
  // broadcastBytes resizes and fills its argument on the receiving ranks, so it needs bytes it may
  // change; on rank 0 they stay as they are.
  Bytes copy = message;
  broadcastBytes(world, copy);
}

Command receiveCommand(const RankWorld& world, Bytes& message) {
  int code = 0;
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Ibcast(&code, 1, MPI_INT, 0, world.comm, &request);
  waitGently(request);
  broadcastBytes(world, message);
  // Checked only after the message has arrived, so both parts of the exchange are complete when
  // this throws.
  if (code < 0 || code > int(Command::Optimize)) throw std::runtime_error("an unknown command");
  return Command(code);
}

std::vector<Bytes> gatherBytes(const RankWorld& world, const Bytes& mine) {
  if (mine.size() > std::size_t(std::numeric_limits<int>::max()))
    throw std::length_error("a message between ranks is above 2 GB");
  const int size = int(mine.size());
  // Empty on the other ranks, so their loops below do nothing and they return an empty list.
  std::vector<int> sizes(world.rank == 0 ? std::size_t(world.ranks) : 0);
  MPI_Request request = MPI_REQUEST_NULL;
  MPI_Igather(&size, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, world.comm, &request);
  waitGently(request);
  std::vector<int> offsets;
  std::int64_t total = 0;
  for (const int s : sizes) {
    // Sizes 3, 0 and 5 give offsets 0, 3 and 3 and a total of 8; a rank with no bytes still keeps
    // its place in the result.
    offsets.push_back(int(total));
    total += s;
  }
  if (total > std::numeric_limits<int>::max())
    throw std::length_error("the results gathered are above 2 GB");
  // Every rank is here now: the bytes follow at once.
  Bytes all(std::size_t(world.rank == 0 ? total : 0));
  MPI_Gatherv(mine.data(), size, MPI_BYTE, all.data(), sizes.data(), offsets.data(), MPI_BYTE, 0,
              world.comm);
  std::vector<Bytes> each;
  for (std::size_t r = 0; r < sizes.size(); ++r) {
    const auto from = all.begin() + offsets[r];
    each.emplace_back(from, from + sizes[r]);
  }
  return each;
}

std::string agreedFailure(const RankWorld& world, const std::string& mine) {
  std::string failure;
  const std::vector<Bytes> all = gatherBytes(world, Bytes(mine.begin(), mine.end()));
  for (std::size_t r = 0; r < all.size() && failure.empty(); ++r) {
    if (all[r].empty()) continue;
    failure = (r == 0 ? std::string() : "rank " + std::to_string(r) + ": ") +
              std::string(all[r].begin(), all[r].end());
  }
  // Empty on every rank but 0 until the broadcast fills it, which is how all ranks return the same
  // text.
  Bytes agreed(failure.begin(), failure.end());
  broadcastBytes(world, agreed);
  return std::string(agreed.begin(), agreed.end());
}

void abortAll(const RankWorld& world, const std::string& message) {
  std::cout.flush();
  std::cerr << "tarvo-mpi: " << message << std::endl;
  MPI_Abort(world.comm, 1);
  std::abort();  // MPI_Abort does not return
}

std::vector<int> shareOf(int count, int rank, int ranks) {
  std::vector<int> share;
  // For 7 items and 3 ranks, rank 0 takes 0, 3, 6 and rank 1 takes 1, 4. The step is kept at 1 or
  // more, or the loop would not end.
  for (int k = rank; k < count; k += std::max(ranks, 1)) share.push_back(k);
  return share;
}

}  // namespace tarvo::mpi
