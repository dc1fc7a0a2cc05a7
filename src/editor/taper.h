#pragma once
// Segment tapering without the screen: the plan of a chain of collinear wires whose
// lengths double from a short first segment at one end (or both ends) up to a maximum
// segment length, the reading of the two tapering questions, and the replacement of one
// wire by the chain with its sources and loads moved onto the new wires.
//
// Plans are computed in double, so that extreme lengths are refused by the bounds instead
// of overflowing; the wires themselves hold singles.
#include <optional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/item_editor_state.h"
#include "ui/input.h"

namespace tarvo::editor {

// Where the short segments go: end 1, end 2 or both ends.
enum class TaperEnd { End1, End2, Both };

struct TaperPlan {
  std::vector<double> lengths;  // metres, numbered from the end 1 side of the wire
  std::vector<int> segments;
  int wireCount() const { return static_cast<int>(lengths.size()); }
  int totalSegments() const;
};

// The plan for a wire of `length` metres with limits `minimum` <= `maximum` (metres,
// minimum > 0, both within the length). Empty when the chain would have more than 32767
// wires, a wire of more than 32767 segments or more than 32767 segments in all.
std::optional<TaperPlan> planTaper(double length, TaperEnd end, double minimum, double maximum);

// The first question, "wire number, short segment end": the line as typed. Accepted are
// exactly two comma-separated fields, a wire number from 1 to `wireCount` (compared as a
// real, then rounded half to even) and a second field that is "1", "2" or "B" after
// upper-casing; the second field is not trimmed, so "3, 1" is no answer.
struct TaperWireChoice {
  int wire = 0;
  TaperEnd end = TaperEnd::End1;
};
std::optional<TaperWireChoice> parseTaperWire(const std::string& line, int wireCount);

// The wavelength in metres at `frequencyMHz`; none when the frequency is not above 0 (the
// defaults in wavelengths are then not offered).
std::optional<double> taperWavelength(float frequencyMHz);

// The default limits in wavelengths.
inline constexpr double kTaperDefaultMinimum = 0.0025;
inline constexpr double kTaperDefaultMaximum = 0.05;

// The second question, minimum and maximum segment length: each field empty (the
// default), a number with "w" or "W" at its end (wavelengths) or a number in the user's
// unit (divided by `coordinateFactor`). The results are cut to the wire length, put in
// order, and refused (none) when the minimum is not above 0, when a field needs the
// wavelength and there is none, or when a result is not finite.
struct TaperLimits {
  double minimum = 0;
  double maximum = 0;
};
std::optional<TaperLimits> taperLimits(const ui::FieldsInput& fields,
                                       std::optional<double> wavelength, float coordinateFactor,
                                       double wireLength);

// True when replacing wire `wire` by the plan keeps the lists within their 16-bit counts
// and the wires plus segments within 32767.
bool taperFits(const description::AntennaDescription& d, int wire, const TaperPlan& plan);

// Replaces wire `wire` (1-based) by the chain of the plan: the new wires take its
// diameter and gauge, the plan's segments and status 1, and run exactly from its end 1 to
// its end 2. Sources and loads placed on it by wire and percent move onto the new wire
// at the same point; those that cannot be matched are deleted with the wire. The wire
// lines in `lines` follow the wires.
void replaceByTaper(description::AntennaDescription& d, TableLines& lines, int wire,
                    const TaperPlan& plan, const description::UnitFactors& units);

// Distance between the ends of a wire, in double.
double wireLength(const description::Wire& wire);

}  // namespace tarvo::editor
