#pragma once
// A NEC-2 deck as read card by card, with the values in the deck's own terms (tags,
// segment numbers, radii, metres after GS scaling) and each card's line number.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nec/diagnostic.h"

namespace tarvo::nec {

struct DeckWire {
  int line = 0;
  int tag = 0;
  int segments = 0;
  std::array<double, 3> end1{}, end2{};
  double radius = 0;
};

struct DeckSource {  // EX 0: a voltage on one segment
  int line = 0;
  int tag = 0;
  int segment = 0;  // m-th segment of the tag, or the absolute segment number for tag 0
  double real = 0, imaginary = 0;
};

struct DeckLoad {  // LD 0, 1, 4, 5
  int line = 0;
  int type = 0;
  int tag = 0;
  int first = 0, last = 0;  // segment range; 0, 0 loads every segment
  double zlr = 0, zli = 0, zlc = 0;
};

struct DeckGround {  // GN -1, 0, 1, 2
  int line = 0;
  int type = -1;
  double dielectricConstant = 0;
  double conductivity = 0;
};

struct DeckFrequency {  // FR
  int line = 0;
  int stepping = 0;  // 0 linear, 1 multiplicative
  int count = 1;
  double firstMHz = 0;
  double stepMHz = 0;
};

struct DeckPattern {  // RP
  int line = 0;
  int mode = 0;
  int thetaCount = 0, phiCount = 0;
  double thetaStart = 0, phiStart = 0, thetaStep = 0, phiStep = 0;
};

struct DeckModel {
  std::string title;
  int titleLine = 0;  // 0: the deck has no comment card
  std::vector<DeckWire> wires;
  int geometryEndFlag = 0;  // GE I1
  int geometryEndLine = 0;
  std::optional<DeckGround> ground;
  std::vector<DeckSource> sources;
  std::vector<DeckLoad> loads;
  std::optional<DeckFrequency> frequency;
  std::optional<DeckPattern> pattern;
  int lineCount = 0;
};

struct DeckReading {
  DeckModel model;
  std::vector<Diagnostic> refusals;
  std::vector<Diagnostic> notes;
};

// Most wires plus segments a deck may hold (a description's limit).
inline constexpr long kMaxDeckWiresPlusSegments = 32767;
// Most loads and sources: the counts of a description are 16-bit numbers.
inline constexpr long kMaxDeckItems = 32767;

// Reads the cards the import knows (CM, CE, GW, GS, GE, GN, EX, LD, FR, RP, EN); every
// other card, a card out of its place and a damaged card is refused with its line.
DeckReading readDeck(std::string_view deck);

}  // namespace tarvo::nec
