#pragma once
// A NEC-2 deck turned into an antenna description: wires, scaling, ground, voltage
// sources, loads, wire conductivity, frequency, pattern and title. Anything the
// description cannot hold faithfully is refused with the line of its card.
#include <optional>
#include <string_view>
#include <vector>

#include "description/antenna_description.h"
#include "nec/diagnostic.h"

namespace tarvo::nec {

// A stepped FR card: the frequencies a batch run would sweep. A description holds one
// frequency, so this is not part of it.
struct DeckSweep {
  float startMHz = 0;
  float stepMHz = 0;
  int count = 0;
};

struct DeckImport {
  description::AntennaDescription description;  // laid out and placed; valid when ok()
  std::vector<Diagnostic> refusals;
  std::vector<Diagnostic> notes;  // what was read in another form, or left out
  std::optional<DeckSweep> sweep;
  // Every frequency of the deck's FR card in force (linear or multiplied steps), in the
  // card's order; the description's frequency when the deck has none.
  std::vector<float> frequencies;
  bool ok() const { return refusals.empty(); }
};

// NEC-2's frequency when a deck has no FR card.
inline constexpr float kNecDefaultFrequencyMHz = 299.8f;

// The largest deck read: far more cards than a description can hold.
inline constexpr std::size_t kMaxDeckBytes = 64u << 20;

// Most frequencies taken from an FR card.
inline constexpr int kMaxDeckFrequencies = 32767;

// What the deck is read for: a description file (which holds one frequency, so a sweep
// is noted), or a run at all the frequencies of its FR card.
enum class DeckUse { Description, Run };

DeckImport importDeck(std::string_view deck, DeckUse use = DeckUse::Description);

}  // namespace tarvo::nec
