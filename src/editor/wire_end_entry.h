#pragma once
// What a typed wire-end entry does to the edited end: three coordinates (blank fields keep
// theirs), "W#E#" (connect to another wire's end), "L#", "L+#", "L-#" (length), "RA#"
// (rotate in azimuth) and "RE#" (rotate in elevation) about the wire's other end.
#include <string>
#include <vector>

#include "description/antenna_description.h"

namespace tarvo::editor {

struct EndEntryResult {
  enum class Kind {
    Moved,         // `position` is the new place of the edited end
    Unchanged,     // accepted, nothing moves (a length entry on a zero-length wire)
    AskAgain,      // not an entry: asked again without a message
    NearVertical,  // "RE" refused: the wire is within 0.5 degrees of vertical
    BeyondLimit,   // "RE" refused: the new elevation would pass +/- 89 degrees
  };
  Kind kind = Kind::AskAgain;
  description::Point3 position;
  float elevationDegrees = 0;  // the present elevation, for the refusals
};

// Three typed fields (texts and values) as coordinates in the user's unit.
EndEntryResult coordinatesEntry(const description::Wire& wire, int end,
                                const std::vector<std::string>& texts,
                                const std::vector<double>& values, float coordinateFactor);

// True when a typed field (trimmed, upper-cased) is one of those commands: a connection
// by its "W" (commandEntry checks the wire and the end and asks again when they are
// wrong), "L" and a number (which may be signed), "RA" or "RE" and a number.
bool isEndCommand(const std::string& text);

// One typed field (trimmed, upper-cased) as a connection, length or rotation command.
EndEntryResult commandEntry(const description::AntennaDescription& d, int wireNumber, int end,
                            const std::string& text, float coordinateFactor);

}  // namespace tarvo::editor
