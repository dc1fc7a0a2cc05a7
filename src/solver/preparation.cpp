/*
 * Runs the steps that make a description ready to calculate and gathers the reasons to refuse it,
 * going on after a refusal instead of stopping at the first. The steps depend on each other: the
 * layout is built after the geometry check, and sources, loads and networks are placed on the
 * finished layout.
 */
#include "solver/preparation.h"

#include <algorithm>
#include <utility>

#include "solver/placement.h"

namespace tarvo::solver {

bool Preparation::refused(Refusal refusal) const {
  return std::find(refusals.begin(), refusals.end(), refusal) != refusals.end();
}

Preparation prepareForCalculation(description::AntennaDescription& description, PulseLayout& layout,
                                  const PreparationRules& rules) {
  std::vector<EndConnections> wireEnds = checkGeometry(description);
  layout = buildPulseLayout(description);
  Preparation preparation;
  preparation.wireEnds = std::move(wireEnds);
  preparation.pulseCount = layout.pulseCount;
  preparation.maxPulses = rules.maxPulses;
  const PlacementFlags placement = placeAll(description, layout);
  const auto refuse = [&preparation](Refusal refusal) { preparation.refusals.push_back(refusal); };
  // The checks from here on follow the order of the Refusal enumeration, which the list promises
  // its readers, so a new check belongs at its enumerator's place.
  if (placement.sourceUnplaced) refuse(Refusal::SourceUnplaced);
  if (placement.loadUnplaced) refuse(Refusal::LoadUnplaced);
  // Sources share a pulse only once every one has its pulse.
  if (!placement.sourceUnplaced && !placement.loadUnplaced && markDuplicateSources(description)) {
    refuse(Refusal::DuplicateSources);
  }
  preparation.networkProblem = placeNetworks(description, layout);
  if (preparation.networkProblem.found()) refuse(Refusal::NetworkUnusable);
  if (!groundPlaneClear(description)) refuse(Refusal::BelowGround);
  if (rules.wiresChecked) {
    preparation.unusableWire = firstUnusableWire(description);
    if (preparation.unusableWire.problem != WireProblem::None) refuse(Refusal::UnusableWire);
  }
  if (rules.pulsesRequired && layout.pulseCount < 1) refuse(Refusal::NoPulses);
  // The limit itself is still accepted: with 127, 127 pulses pass and 128 are refused.
  if (rules.maxPulses > 0 && layout.pulseCount > rules.maxPulses) refuse(Refusal::TooManyPulses);
  return preparation;
}

}  // namespace tarvo::solver
