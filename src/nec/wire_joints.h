#pragma once
// Where NEC joins the wires of a deck. NEC joins two wire ends that lie closer than a
// thousandth of a segment length (measured as |dx| + |dy| + |dz|), and with GE 1 puts an end
// that close to z = 0 on the ground; a description joins wire ends only when they are
// equal. NEC also joins a wire end to the junction of two segments inside another wire,
// which a description cannot hold.
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::nec {

struct EndMove {
  int wire = 0, end = 0;          // the end that moves (1-based)
  int ontoWire = 0, ontoEnd = 0;  // the end it moves onto; wire 0: the ground
  double distance = 0;            // metres, |dx| + |dy| + |dz|
};

struct InnerJoint {
  int wire = 0, end = 0;  // the end (1-based)
  int otherWire = 0;      // the wire it meets
  int segment = 0;        // between this segment of the other wire and the next
};

struct WireJoints {
  std::vector<EndMove> moves;
  std::vector<InnerJoint> innerJoints;
};

// Makes the ends NEC joins equal: an end within NEC's distance of an earlier wire's end (or
// of such a group of ends) takes that end's place; with `groundJoins` (GE 1 over a ground)
// an end that close to z = 0 gets z = 0. Repeated until no end moves, so a second call
// moves nothing. Then lists the ends that meet another wire between two of its segments.
WireJoints joinWireEnds(std::vector<description::Wire>& wires, bool groundJoins);

}  // namespace tarvo::nec
