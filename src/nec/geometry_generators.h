#pragma once
// NEC-2's geometry cards as straight runs of segments: arcs (GA) and helices (GH) made of
// one-segment wires, and moved, rotated and reflected copies of the structure (GM, GR,
// GX) with NEC-2's tag rules.
#include <string>
#include <vector>

#include "nec/deck_model.h"

namespace tarvo::nec {

// GA: an arc of `segments` straight segments in the XZ plane around the origin, from
// `firstDeg` to `lastDeg` measured from the X axis towards Z.
std::vector<DeckWire> arcWires(int line, int tag, int segments, double arcRadius, double firstDeg,
                               double lastDeg, double wireRadius);

struct HelixShape {
  double turnSpacing = 0;                             // S, metres along the axis per turn
  double length = 0;                                  // HL; negative: a left-handed helix
  double startX = 0, startY = 0, endX = 0, endY = 0;  // A1, B1, A2, B2
  double wireRadius = 0;
};

// GH: a helix along the Z axis from z = 0 to |HL|. With A1 = A2 the radii stay A1 and B1
// (B1 = 0 meaning A1); otherwise they run linearly from A1, B1 to A2, B2 (B2 = 0 meaning
// A2; B1 = 0 is kept, as NEC-2 keeps it). A left-handed helix exchanges x and y.
std::vector<DeckWire> helixWires(int line, int tag, int segments, const HelixShape& shape);

struct Move {
  int tagIncrement = 0;               // ITSI
  int copies = 0;                     // NRPT; 0 moves the structure itself
  double rotationDeg[3] = {0, 0, 0};  // about X, then Y, then Z
  double translation[3] = {0, 0, 0};
  int startTag = 0;         // ITS: from the first wire of this tag to the end; 0: everything
  const char* card = "GM";  // the card the copies are told by (GM or GR)
};

// GM (and GR as rotations about Z). Copy k (1..NRPT) is the transformation applied k times,
// its tags raised by k x ITSI (tag 0 stays 0); with NRPT 0 the wires themselves move and
// their tags rise by ITSI. False with `why` set when no wire has the start tag.
bool moveStructure(std::vector<DeckWire>& wires, const Move& move, int line, std::string& why);

// GX: reflections in the XY plane (Z digit), then the XZ plane (Y), then the YZ plane (X),
// each copying the whole structure so far; the first reflection raises the tags of its
// copies by ITSI, each later one by twice the increment before it. `planes` is the
// three-digit number XYZ of 0 and 1.
void reflectStructure(std::vector<DeckWire>& wires, int tagIncrement, bool x, bool y, bool z,
                      int line);

// GS: every coordinate and radius so far multiplied by `factor`.
void scaleStructure(std::vector<DeckWire>& wires, double factor, int line);

}  // namespace tarvo::nec
