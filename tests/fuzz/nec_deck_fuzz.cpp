// The NEC-2 deck reader: any bytes are read without undefined behaviour; a refused deck
// names a line within the deck; an accepted one holds only finite numbers and placed
// sources and loads, is written again as a deck that reads back to the same wires and
// placements, networks and ground, and then goes through the calculation as the program
// would run it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculation_check.h"
#include "nec/deck_export.h"
#include "nec/deck_import.h"

namespace {

using namespace tarvo;

// Imports the input as a deck and follows one of two paths. A refused deck has its diagnostics
// checked against the line count and ends there. An accepted one passes requireAccepted, is
// exported, imported again and compared with the first import, and only then calculated. The order
// matters, since the later comparisons with == rely on the finite values established first. Lines
// are counted as newlines plus one, so "a\nb" has 2 and a final newline adds an empty last line.
int lineCount(std::string_view deck) {
  int lines = 1;
  for (char c : deck) lines += c == '\n' ? 1 : 0;
  return lines;
}

void requireAccepted(const description::AntennaDescription& d) {
  fuzzing::require(!d.wires.empty() && !d.sources.empty(), "wires and sources");
  for (const auto& w : d.wires) {
    for (float v : {w.end1.x, w.end1.y, w.end1.z, w.end2.x, w.end2.y, w.end2.z})
      fuzzing::requireFinite(v, "end");
    // The comparison already rejects NaN; isfinite is there for infinity, which is above 0.
    fuzzing::require(w.diameter > 0 && std::isfinite(w.diameter), "diameter");
    fuzzing::require(w.segments >= 1, "segments");
  }
  for (const auto& s : d.sources) {
    // Pulses are numbered from 1 to pulseCount, so a source left at pulse 0 fails here.
    fuzzing::require(s.pulse >= 1 && s.pulse <= d.pulseCount, "source placed");
    fuzzing::requireFinite(s.amplitude, "amplitude");
    fuzzing::requireFinite(s.phaseDeg, "phase");
  }
  for (const auto& l : d.loads) {
    fuzzing::require(l.pulse >= 1 && l.pulse <= d.pulseCount, "load placed");
    for (float v : l.numerator) fuzzing::requireFinite(v, "numerator");
    for (float v : l.denominator) fuzzing::requireFinite(v, "denominator");
    fuzzing::requireFinite(l.resistance, "resistance");
    fuzzing::requireFinite(l.reactance, "reactance");
  }
  for (float v : {d.frequencyMHz, d.resistivity, d.pattern.fixedAngle, d.pattern.rangeStart,
                  d.pattern.rangeStop, d.pattern.stepSize}) {
    fuzzing::requireFinite(v, "description value");
  }
  fuzzing::require(d.frequencyMHz > 0, "frequency");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The view copies nothing and the input has no terminating zero, so the length has to come from
  // size.
  const std::string_view deck(reinterpret_cast<const char*>(data), size);
  const nec::DeckImport imported = nec::importDeck(deck);
  if (!imported.ok()) {
    for (const nec::Diagnostic& r : imported.refusals) {
      fuzzing::require(r.line >= 0 && r.line <= lineCount(deck),
                       "a refusal names a line of the deck");
      fuzzing::require(!r.text.empty(), "a refusal says why");
    }
    return 0;
  }
  const description::AntennaDescription& d = imported.description;
  requireAccepted(d);

  const nec::DeckExport exported = nec::exportDeck(d);
  fuzzing::require(exported.ok(), "an imported description is written as a deck");
  const nec::DeckImport again = nec::importDeck(exported.deck);
  fuzzing::require(again.ok(), "the written deck reads back");
  const auto& e = again.description;
  // The counts are compared before the loops below, which index both descriptions with the
  // positions of the first.
  fuzzing::require(e.wires.size() == d.wires.size() && e.sources.size() == d.sources.size() &&
                       e.loads.size() == d.loads.size(),
                   "the same counts read back");
  for (std::size_t i = 0; i < d.wires.size(); ++i) {
    // The comparison is exact, so the written deck must carry enough digits to restore each
    // coordinate and diameter to the same float. Rounding in the export would show up here.
    fuzzing::require(e.wires[i].end1 == d.wires[i].end1 && e.wires[i].end2 == d.wires[i].end2 &&
                         e.wires[i].diameter == d.wires[i].diameter &&
                         e.wires[i].segments == d.wires[i].segments,
                     "the same wires read back");
  }
  for (std::size_t i = 0; i < d.sources.size(); ++i) {
    // Only the placement is compared; amplitude and phase may differ after the round trip without
    // failing.
    fuzzing::require(e.sources[i].pulse == d.sources[i].pulse, "the same source pulses read back");
  }
  for (std::size_t i = 0; i < d.loads.size(); ++i) {
    fuzzing::require(e.loads[i].pulse == d.loads[i].pulse, "the same load pulses read back");
  }
  fuzzing::require(e.resistivity == d.resistivity, "the same wire loss reads back");
  fuzzing::require(e.networks.size() == d.networks.size(), "the same networks read back");
  for (std::size_t i = 0; i < d.networks.size(); ++i) {
    // As with sources and loads, the ends are compared by pulse; the electrical values of a
    // network are not.
    fuzzing::require(e.networks[i].end1.pulse == d.networks[i].end1.pulse &&
                         e.networks[i].end2.pulse == d.networks[i].end2.pulse,
                     "the same network ends read back");
  }
  // For the ground, only the number of media and the radial count are compared, not the constants
  // of each medium.
  fuzzing::require(e.media.size() == d.media.size() && e.radials.count == d.radials.count,
                   "the same ground reads back");
  fuzzing::calculateAndCheck(d);
  return 0;
}
