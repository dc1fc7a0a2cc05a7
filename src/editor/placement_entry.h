#pragma once
// The placement entry of sources and loads: a wire number and percent from end 1
// ("3,50" or "3/50"), a wire end or centre ("W3E2", "W3C", "W3"), or a pulse number
// ("P7"), checked against the wires and the pulse layout.
#include <string>

#include "description/antenna_description.h"
#include "editor/editor_context.h"
#include "solver/pulse_layout.h"
#include "ui/input.h"

namespace tarvo::editor {

enum class PlacementOutcome {
  Accepted,
  AskAgain,       // malformed: asked again without a message
  PulseError,     // no such pulse
  WireError,      // no such wire
  PercentError,   // position outside 0..100
  OpenEndError,   // the wire end has no connection
  JunctionError,  // a multiple-wire junction on the lowest-numbered wire
};

struct PlacementChoice {
  PlacementOutcome outcome = PlacementOutcome::AskAgain;
  int wireNumber = 0;
  float position = 0;
  int pulse = 0;
};

// True when one typed field (trimmed, upper-cased) is one of the placements other than
// numbers, by its first letter: "P" (a pulse number) or "W" (a wire's end or centre);
// interpretPlacement then checks the rest (a wrong end is asked again, a wrong number
// explained).
bool isPlacementForm(const std::string& text);

// Interprets the fields of one placement entry (at least one field).
PlacementChoice interpretPlacement(const ui::FieldsInput& fields,
                                   const description::AntennaDescription& d,
                                   const solver::PulseLayout& layout);

// The lines of a placement error; `itemWord` is "source" or "load".
std::vector<std::string> placementErrorLines(PlacementOutcome outcome, const std::string& itemWord);

struct PlacementEntry {
  bool accepted = false;
  int wireNumber = 0;
  float position = 0;
  int pulse = 0;
  std::string key;  // the key that ended the entry
};

// Asks for a placement at `promptRow` until one is accepted or nothing is entered; errors
// are shown with their message and a key press. Row 22 is cleared on leaving.
PlacementEntry promptPlacement(EditorContext& context, const std::string& itemWord, int promptRow,
                               const std::string& terminators);

}  // namespace tarvo::editor
