/*
 * Calculates a frequency sweep on all ranks, in one of two ways that rank 0 chooses and sends with
 * the job. Either each rank calculates its own share of the frequencies and rank 0 puts the
 * gathered results back in order, or all ranks solve each frequency together. sweepOverRanks is
 * the side of rank 0 and serveSweep that of the others; their calls of agreedFailure,
 * solveTogether and gatherBytes must match one for one, or a rank would wait for a partner that
 * never comes.
 */
#include "mpi/mpi_run.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "description/description_file.h"

namespace tarvo::mpi {

namespace {

// The description as rank 0 read it (its file and its networks), on another rank.
std::string decodeForRank(const SweepJob& job, description::AntennaDescription& d) {
  // The defaults are set first, so the decoding works on a complete description; the networks,
  // sent separately, are put in last.
  description::setNewDescriptionDefaults(d);
  if (description::decodeDescription(job.description, d) != description::DecodeResult::Loaded)
    return "the description sent by rank 0 cannot be read";
  d.networks = job.networks;
  return {};
}

// This rank's frequencies of the job, calculated as tarvo run calculates them.
SweepShare calculateShare(const RankWorld& world, const SweepJob& job,
                          const batch::PreparedAntenna& antenna,
                          const batch::RunProgress& progress) {
  SweepShare share;
  share.indices = shareOf(int(job.frequencies.size()), world.rank, world.ranks);
  std::vector<float> mine;
  for (const int k : share.indices) mine.push_back(job.frequencies[std::size_t(k)]);
  // With more ranks than frequencies some ranks have nothing to do. They still return a share,
  // empty, because every rank has to take part in the gathering.
  if (mine.empty()) return share;
  // The shape is worked out for this rank's own number of frequencies, not for the whole sweep.
  batch::RunShape shape = batch::runShape(antenna, int(mine.size()), job.jobs);
  // Never more at once than rank 0 found room for.
  shape.concurrent = std::min(shape.concurrent, std::max(job.shape.concurrent, 1));
  share.results = batch::runFrequencies(antenna, mine, job.settings, shape, progress);
  return share;
}

// Every frequency solved by all ranks together, in order; the results on rank 0.
std::vector<batch::FrequencyResult> solveEachTogether(const RankWorld& world, const SweepJob& job,
                                                      const batch::PreparedAntenna& antenna,
                                                      const batch::RunProgress& progress) {
  std::vector<batch::FrequencyResult> results;
  for (std::size_t k = 0; k < job.frequencies.size(); ++k) {
    // Every rank must come here with the same frequency at the same time, which holds as all loop
    // over the same list from the job. Exceptions are not caught on this path; they go up to main,
    // which ends all ranks.
    results.push_back(
        solveTogether(world.comm, antenna, job.frequencies[k], job.settings, job.jobs));
    if (progress) progress(int(k + 1), int(job.frequencies.size()));
  }
  return results;
}

}  // namespace

cli::FrequencyCalculator sweepOverRanks(const RankWorld& world, Distribute when) {
  return [world, when](const description::AntennaDescription& given,
                       const batch::PreparedAntenna& antenna, const std::vector<float>& frequencies,
                       const batch::RunSettings& settings, const batch::RunShape& shape,
                       const batch::RunProgress& progress) {
    SweepJob job;
    description::AntennaDescription copy = given;
    job.description = description::encodeDescription(copy, {});
    job.networks = given.networks;
    job.settings = settings;
    job.frequencies = frequencies;
    job.shape = shape;
    job.jobs = world.jobs;
    // Decided once, here, and sent along, so that no rank can take a different branch from the
    // others.
    job.distribute = solvedTogether(when, antenna.layout.pulseCount);
    sendCommand(world, Command::Sweep, sweepJobMessage(job));
    // Every rank has its antenna (and room for its part of it) before any starts.
    const std::string noRoom =
        job.distribute ? distributedMemoryProblem(antenna, world.ranks, world.ranksOnNode, job.jobs)
                       : std::string();
    // This answers the call in serveSweep. Rank 0 brings its own memory problem, if any, and the
    // others bring theirs or a failure to prepare the antenna.
    if (const std::string failure = agreedFailure(world, noRoom); !failure.empty())
      abortAll(world, failure);
    if (job.distribute) return solveEachTogether(world, job, antenna, progress);

    // Rank 0's share stands for the whole in the progress.
    const int total = int(frequencies.size());
    const int own = int(shareOf(total, 0, world.ranks).size());
    batch::RunProgress ownProgress;
    if (progress) {
      ownProgress = [&progress, total, own](int done, int) {
        // Scales the count of rank 0 up to the whole sweep. With 10 frequencies, 3 of them its
        // own, the steps shown are 3, 6 and then 9: the last is held at total - 1, since other
        // ranks may still be calculating. The full 10 is reported only after the gathering.
        progress(done == own ? total - 1 : done * total / std::max(own, 1), total);
      };
    }
    SweepShare share;
    try {
      share = calculateShare(world, job, antenna, ownProgress);
    } catch (const std::exception& e) {
      // Kept as text so that rank 0 still joins the gathering the others are heading for.
      share.failure = e.what();
    }
    const std::vector<Bytes> shares = gatherBytes(world, sweepShareMessage(share));
    std::vector<batch::FrequencyResult> results(frequencies.size());
    std::vector<bool> filled(frequencies.size(), false);
    for (std::size_t r = 0; r < shares.size(); ++r) {
      SweepShare received = r == 0 ? std::move(share) : readSweepShare(shares[r]);
      if (!received.failure.empty()) {
        abortAll(world,
                 (r == 0 ? std::string() : "rank " + std::to_string(r) + ": ") + received.failure);
      }
      for (std::size_t k = 0; k < received.indices.size(); ++k) {
        const int index = received.indices[k];
        // Refuses an index outside the sweep before it is used, and a frequency that was already
        // delivered.
        if (index < 0 || index >= total || filled[std::size_t(index)])
          abortAll(world, "rank " + std::to_string(r) + " sent a frequency it was not given");
        results[std::size_t(index)] = std::move(received.results[k]);
        filled[std::size_t(index)] = true;
      }
    }
    // Finds the opposite case, a frequency missing from all shares, which would otherwise go out
    // as an empty result.
    if (std::find(filled.begin(), filled.end(), false) != filled.end())
      abortAll(world, "a frequency was calculated by no rank");
    if (progress) progress(total, total);
    return results;
  };
}

void serveSweep(const RankWorld& world, const Bytes& message) {
  SweepJob job;
  description::AntennaDescription d;
  batch::PreparedAntenna antenna;
  std::string failure;
  // Whatever goes wrong here becomes text, as this rank must reach agreedFailure in any case.
  try {
    job = readSweepJob(message);
    failure = decodeForRank(job, d);
    if (failure.empty()) failure = batch::prepareAntenna(d, job.settings, antenna);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty() && job.distribute)
    failure = distributedMemoryProblem(antenna, world.ranks, world.ranksOnNode, job.jobs);
  if (!agreedFailure(world, failure).empty()) return;  // rank 0 ends every rank
  if (job.distribute) {
    // The results are dropped on this rank; rank 0 holds the ones that are written.
    solveEachTogether(world, job, antenna, {});
    return;
  }
  SweepShare share;
  try {
    share = calculateShare(world, job, antenna, {});
  } catch (const std::exception& e) {
    // An emptied share has no indices and no results, so their counts agree and readSweepShare
    // accepts the message that carries the failure.
    share = {};
    share.failure = e.what();
  }
  gatherBytes(world, sweepShareMessage(share));
}

}  // namespace tarvo::mpi
