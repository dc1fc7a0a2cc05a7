#pragma once
// An antenna description written as a NEC-2 deck that nec2c reads: CM title, GW wires
// (tag = wire number), GE, GN, LD 5 wire conductivity, LD loads, EX 0 sources, FR, RP, EN.
#include <string>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::nec {

struct DeckExport {
  std::string deck;                   // lines ending in "\n"; empty when refused
  std::vector<std::string> refusals;  // why the description cannot be written
  std::vector<std::string> notes;     // what was written in another form (also as CM cards)
  bool ok() const { return refusals.empty(); }
};

DeckExport exportDeck(const description::AntennaDescription& d);

}  // namespace tarvo::nec
