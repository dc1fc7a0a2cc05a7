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
  const char* card = "GW";  // the card that made it (GW, GA, GH, GM, GR, GX)
  int tag = 0;
  int segments = 0;
  std::array<double, 3> end1{}, end2{};
  double radius = 0;
  // The last card that moved or scaled the wire where it stands (GM with NRPT 0, GS);
  // 0 when none did.
  int movedLine = 0;
  const char* movedCard = "";
};

struct DeckSource {  // EX 0 and EX 5: a voltage on one segment
  int line = 0;
  int type = 0;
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

struct DeckGround {  // GN -1, 0, 1, 2, with GD
  int line = 0;
  int type = -1;
  double dielectricConstant = 0;
  double conductivity = 0;
  int radialCount = 0;  // NRADL
  double screenRadius = 0, radialWireRadius = 0;
  // A second medium (GN F3 to F6, or GD): beyond `cliffDistance` from the origin (a circle,
  // or the line x = distance), `cliffDepth` below the first.
  bool secondMedium = false;
  int secondMediumLine = 0;
  const char* secondMediumCard = "GN";
  double dielectricConstant2 = 0, conductivity2 = 0, cliffDistance = 0, cliffDepth = 0;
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
  int mode = 0;  // I1: 0 normal, 1 surface wave, 2/3 linear/circular cliff, 4-6 with radials
  int thetaCount = 0, phiCount = 0;
  double thetaStart = 0, phiStart = 0, thetaStep = 0, phiStep = 0;
};

struct DeckNetwork {  // TL and NT
  int line = 0;
  bool transmissionLine = true;
  int tag1 = 0, segment1 = 0, tag2 = 0, segment2 = 0;
  // TL: Z0 (negative: crossed), length (0: the distance between the segments), the shunt
  // admittances at end 1 and end 2. NT: Y11, Y12, Y22.
  double values[6] = {0, 0, 0, 0, 0, 0};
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
  std::vector<DeckNetwork> networks;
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

// Reads a deck as NEC-2 reads it: the geometry cards (GW, GA, GH, GM, GR, GX, GS, SY) are
// expanded into straight wires; of the program cards, those in force when the first run
// card (XQ, RP, NE, NH) comes make the model (the ground, the frequency, the sources,
// loads and networks); cards TARVO cannot hold are refused with their line and reason,
// cards it leaves out are noted.
DeckReading readDeck(std::string_view deck);

}  // namespace tarvo::nec
