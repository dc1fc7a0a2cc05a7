#include "nec/deck_import.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "description/rlc_loads.h"
#include "nec/deck_model.h"
#include "nec/segment_placement.h"
#include "nec/wire_joints.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "solver/preparation.h"
#include "solver/pulse_layout.h"

namespace tarvo::nec {

namespace {

using description::AntennaDescription;

constexpr std::size_t kTitleLength = 30;
constexpr double kRadiansToDegrees = 57.29577951308232;

std::string number(double value) { return tarvo::standardNumberTrimmed(static_cast<float>(value)); }

// A double held as a single: nothing when it overflows or a nonzero value vanishes.
std::optional<float> single(double value) {
  const float f = static_cast<float>(value);
  if (!std::isfinite(f) || (value != 0 && f == 0)) return std::nullopt;
  return f;
}

// The NEC segments in deck order, and where the tags point.
class SegmentIndex {
 public:
  explicit SegmentIndex(const std::vector<DeckWire>& wires) {
    for (std::size_t w = 0; w < wires.size(); ++w) {
      firstOfWire_.push_back(static_cast<int>(all_.size()));
      for (int s = 1; s <= wires[w].segments; ++s) {
        const WireSegment ws{static_cast<int>(w) + 1, s};
        all_.push_back(ws);
        if (wires[w].tag != 0) byTag_[wires[w].tag].push_back(ws);
      }
    }
  }
  int total() const { return static_cast<int>(all_.size()); }
  // The segment's place in deck order, from 0.
  std::size_t absolute(const WireSegment& ws) const {
    return static_cast<std::size_t>(firstOfWire_[static_cast<std::size_t>(ws.wire - 1)] +
                                    ws.segment - 1);
  }

  // The m-th segment of the tag (the absolute segment m for tag 0), or why there is none.
  std::optional<WireSegment> find(int tag, int m, std::string& why) const {
    const std::vector<WireSegment>* list = &all_;
    if (tag != 0) {
      const auto it = byTag_.find(tag);
      if (it == byTag_.end()) {
        why = "no wire has tag " + std::to_string(tag);
        return std::nullopt;
      }
      list = &it->second;
    }
    if (m < 1 || m > static_cast<int>(list->size())) {
      why = (tag == 0 ? std::string("the deck has ") : "tag " + std::to_string(tag) + " has ") +
            std::to_string(list->size()) + " segments, not " + std::to_string(m);
      return std::nullopt;
    }
    return (*list)[static_cast<std::size_t>(m - 1)];
  }

  // Every segment a load card names.
  std::vector<WireSegment> range(const DeckLoad& l, std::string& why) const {
    std::vector<WireSegment> result;
    if (l.first == 0) {
      if (l.tag == 0) return all_;
      const auto it = byTag_.find(l.tag);
      if (it == byTag_.end()) why = "no wire has tag " + std::to_string(l.tag);
      return it == byTag_.end() ? result : it->second;
    }
    for (int m = l.first; m <= l.last; ++m) {
      const auto ws = find(l.tag, m, why);
      if (!ws) return {};
      result.push_back(*ws);
    }
    return result;
  }

 private:
  std::vector<WireSegment> all_;
  std::vector<int> firstOfWire_;
  std::map<int, std::vector<WireSegment>> byTag_;
};

std::string placementFailure(int code, const WireSegment& ws) {
  const std::string where =
      "segment " + std::to_string(ws.segment) + " of wire " + std::to_string(ws.wire);
  if (code == solver::kAmbiguous) {
    return where + " lies at a junction of three or more wires, where the pulse is ambiguous";
  }
  return where +
         " has no current pulse in TARVO's layout (a wire of one segment with both ends open "
         "carries none)";
}

class Importer {
 public:
  explicit Importer(const DeckModel& m) : m_(m), index_(m.wires) {}

  DeckImport run() {
    AntennaDescription& d = result_.description;
    description::setNewDescriptionDefaults(d);
    d.sources.clear();
    d.loads.clear();
    d.loadForm = '\0';
    d.wavelengthDiameterUnits = '\0';
    title();
    frequency();
    ground();
    if (!wires()) return std::move(result_);
    layout_ = solver::buildPulseLayout(d);
    if (!wireChecks()) return std::move(result_);
    sources();
    loads();
    if (!result_.ok()) return std::move(result_);
    placementChecks();
    pattern();
    description::applyFullRange(d.pattern, d.groundType);
    return std::move(result_);
  }

 private:
  const DeckModel& m_;
  SegmentIndex index_;
  DeckImport result_;
  solver::PulseLayout layout_;
  std::vector<int> sourceLines_, loadLines_;

  void refuse(int line, const char* card, std::string text) {
    result_.refusals.push_back({line, card, std::move(text)});
  }
  void note(int line, const char* card, std::string text) {
    result_.notes.push_back({line, card, std::move(text)});
  }

  void title() {
    std::string t = m_.title;
    if (t.size() > kTitleLength) {
      note(m_.titleLine, "CM",
           "the title is cut to its first " + std::to_string(kTitleLength) + " characters");
      t.resize(kTitleLength);
    }
    result_.description.title = t;
  }

  void frequency() {
    AntennaDescription& d = result_.description;
    if (!m_.frequency) {
      d.frequencyMHz = kNecDefaultFrequencyMHz;
      note(0, "", "the deck has no FR card: " + number(d.frequencyMHz) + " MHz, NEC's own default");
      return;
    }
    const DeckFrequency& fr = *m_.frequency;
    d.frequencyMHz = static_cast<float>(fr.firstMHz);
    if (fr.count < 2) return;
    const std::string kept =
        "the description keeps the first frequency, " + number(fr.firstMHz) + " MHz";
    if (fr.stepping != 0) {
      note(fr.line, "FR", "multiplied frequency steps are no linear sweep; " + kept);
      return;
    }
    const auto step = single(fr.stepMHz);
    if (!step || *step == 0) {
      note(fr.line, "FR", "the frequency step is 0; " + kept);
      return;
    }
    result_.sweep = DeckSweep{d.frequencyMHz, *step, fr.count};
    note(fr.line, "FR",
         std::to_string(fr.count) + " frequencies by " + number(fr.stepMHz) + " MHz: " + kept +
             " (a description file holds no sweep)");
  }

  void ground() {
    AntennaDescription& d = result_.description;
    d.media.clear();
    d.radials = {0, 0, -1};
    d.boundaryType = 'R';
    if (!m_.ground) {
      d.groundType = description::GroundType::FreeSpace;
      if (m_.geometryEndFlag != 0) {
        note(m_.geometryEndLine, "GE",
             "GE marks a ground plane but no GN card follows: free space, as NEC reads it");
      }
      return;
    }
    const DeckGround& g = *m_.ground;
    if (g.type == -1) {
      d.groundType = description::GroundType::FreeSpace;
      return;
    }
    d.groundType = g.type == 1 ? description::GroundType::Perfect : description::GroundType::Real;
    if (d.groundType == description::GroundType::Real) {
      description::Medium medium;
      medium.conductivity = static_cast<float>(g.conductivity);
      medium.dielectricConstant = static_cast<float>(g.dielectricConstant);
      if (!single(g.conductivity) || !single(g.dielectricConstant)) {
        refuse(g.line, "GN", "EPSE or SIG is out of single precision");
      }
      d.media.push_back(medium);
    }
  }

  bool wires() {
    AntennaDescription& d = result_.description;
    d.wires.clear();
    for (const DeckWire& w : m_.wires) {
      description::Wire wire;
      const auto x1 = single(w.end1[0]), y1 = single(w.end1[1]), z1 = single(w.end1[2]);
      const auto x2 = single(w.end2[0]), y2 = single(w.end2[1]), z2 = single(w.end2[2]);
      const auto diameter = single(2 * w.radius);
      // A written deck holds the radius, half the diameter: below twice the smallest normal
      // single that half is subnormal and does not give the diameter back.
      if (!x1 || !y1 || !z1 || !x2 || !y2 || !z2 || !diameter ||
          *diameter < 2 * std::numeric_limits<float>::min()) {
        refuse(w.line, "GW", "a coordinate or the radius is out of single precision");
        continue;
      }
      wire.end1 = {*x1, *y1, *z1};
      wire.end2 = {*x2, *y2, *z2};
      wire.diameter = *diameter;
      wire.gauge = -1;
      wire.segments = w.segments;
      if (wire.end1 == wire.end2)
        refuse(w.line, "GW", "the wire has zero length in single precision");
      d.wires.push_back(wire);
    }
    if (result_.ok()) joinEnds();
    return result_.ok();
  }

  // The ends NEC joins are made equal, so the description joins them too.
  void joinEnds() {
    std::vector<description::Wire>& wires = result_.description.wires;
    // Over a ground the ends at z = 0 join it whatever GE says (a note below tells when NEC
    // would leave them open), and so do the ends NEC's distance from it.
    const WireJoints joints =
        joinWireEnds(wires, result_.description.groundType != description::GroundType::FreeSpace);
    auto line = [&](int wire) { return m_.wires[static_cast<std::size_t>(wire - 1)].line; };
    for (const EndMove& m : joints.moves) {
      const std::string onto = m.ontoWire == 0 ? std::string("the ground")
                                               : "end " + std::to_string(m.ontoEnd) + " of wire " +
                                                     std::to_string(m.ontoWire);
      // Without GE 1 NEC leaves a ground end open; the note on GE says so.
      const bool necJoins = m.ontoWire != 0 || m_.geometryEndFlag == 1;
      note(line(m.wire), "GW",
           "end " + std::to_string(m.end) + " is moved by " + number(m.distance) + " m onto " +
               onto + (necJoins ? ", which NEC joins it to" : ""));
    }
    for (const InnerJoint& j : joints.innerJoints) {
      refuse(
          line(j.wire), "GW",
          "end " + std::to_string(j.end) + " meets wire " + std::to_string(j.otherWire) +
              " between its segments " + std::to_string(j.segment) + " and " +
              std::to_string(j.segment + 1) +
              ", where NEC joins them; a description joins wires at their ends only (split wire " +
              std::to_string(j.otherWire) + " there)");
    }
    for (std::size_t i = 0; i < wires.size(); ++i) {
      if (wires[i].end1 == wires[i].end2) {
        refuse(m_.wires[i].line, "GW",
               "the wire has zero length once the ends NEC joins are joined");
      }
    }
  }

  bool wireChecks() {
    AntennaDescription& d = result_.description;
    solver::checkGeometry(d);
    for (std::size_t i = 0; i < d.wires.size(); ++i) {
      const int line = m_.wires[i].line;
      const description::WireStatus status = d.wires[i].status;
      if (status == description::WireStatus::InGroundPlane) {
        refuse(line, "GW", "the wire lies below or on the ground");
      }
      if (status == description::WireStatus::Duplicate) {
        refuse(line, "GW", "the wire is the same as an earlier one");
      }
      // GE 0 and GE -1 both leave ends on the ground open in NEC.
      if (d.groundType != description::GroundType::FreeSpace && m_.geometryEndFlag != 1 &&
          (d.wires[i].end1.z == 0 || d.wires[i].end2.z == 0) &&
          status == description::WireStatus::Good) {
        note(line, "GW",
             "GE " + std::to_string(m_.geometryEndFlag) +
                 " leaves this wire's end on the ground unjoined in NEC; TARVO joins it to the "
                 "ground");
      }
    }
    return result_.ok();
  }

  void sources() {
    AntennaDescription& d = result_.description;
    bool anyVoltage = false;
    for (const DeckSource& s : m_.sources) {
      std::string why;
      const auto ws = index_.find(s.tag, s.segment, why);
      if (!ws) {
        refuse(s.line, "EX", why);
        continue;
      }
      const SegmentPlacement placed = placeSegment(d, layout_, ws->wire, ws->segment);
      if (placed.pulse < 1) {
        refuse(s.line, "EX", placementFailure(placed.pulse, *ws));
        continue;
      }
      // The source drives the pulse in NEC's sense along its segment's wire.
      const double sense = pulseSense(layout_, placed.pulse, ws->wire);
      const double real = sense * s.real, imaginary = sense * s.imaginary;
      const auto amplitude = single(std::hypot(real, imaginary));
      if (!amplitude) {
        refuse(s.line, "EX", "the voltage is out of single precision");
        continue;
      }
      description::Source source;
      source.wireNumber = ws->wire;
      source.position = placed.position;
      source.amplitude = *amplitude;
      source.phaseDeg = static_cast<float>(std::atan2(imaginary, real) * kRadiansToDegrees);
      source.type = 'V';
      anyVoltage = anyVoltage || source.amplitude != 0;
      d.sources.push_back(source);
      sourceLines_.push_back(s.line);
    }
    if (result_.ok() && !anyVoltage)
      refuse(m_.sources.front().line, "EX", "every source has zero voltage");
  }

  void loads() {
    AntennaDescription& d = result_.description;
    bool laplace = false;
    for (const DeckLoad& l : m_.loads) laplace = laplace || l.type == 0 || l.type == 1;
    const float omega = description::frequencyValues(d.frequencyMHz).omega;
    std::optional<double> conductivity;
    std::vector<bool> conducting(static_cast<std::size_t>(index_.total()), false);
    int conductivityLine = 0;
    for (const DeckLoad& l : m_.loads) {
      std::string why;
      const std::vector<WireSegment> segments = index_.range(l, why);
      if (segments.empty()) {
        refuse(l.line, "LD", why);
        continue;
      }
      if (l.type == 5) {
        if (conductivityLine == 0) conductivityLine = l.line;
        wireConductivity(l, segments, conductivity, conducting);
        continue;
      }
      const auto coefficients = loadValues(l, laplace, omega);
      if (!coefficients) continue;
      for (const WireSegment& ws : segments) {
        const SegmentPlacement placed = placeSegment(d, layout_, ws.wire, ws.segment);
        if (placed.pulse < 1) {
          refuse(l.line, "LD", placementFailure(placed.pulse, ws));
          break;
        }
        description::Load load = *coefficients;
        load.wireNumber = ws.wire;
        load.position = placed.position;
        d.loads.push_back(load);
        loadLines_.push_back(l.line);
      }
    }
    if (!d.loads.empty()) {
      d.loadForm =
          laplace ? description::kLaplaceLoadForm : description::kResistanceReactanceLoadForm;
    }
    const bool partial = std::find(conducting.begin(), conducting.end(), false) != conducting.end();
    if (conductivityLine != 0 && partial && result_.ok()) {
      refuse(conductivityLine, "LD",
             "LD 5 loads only part of the structure; a description has one wire material for all "
             "wires");
    }
  }

  // LD 5 cards may share the structure between them, each segment once.
  void wireConductivity(const DeckLoad& l, const std::vector<WireSegment>& segments,
                        std::optional<double>& conductivity, std::vector<bool>& conducting) {
    AntennaDescription& d = result_.description;
    for (const WireSegment& ws : segments) {
      if (conducting[index_.absolute(ws)]) {
        refuse(l.line, "LD",
               "LD 5 gives segment " + std::to_string(ws.segment) + " of wire " +
                   std::to_string(ws.wire) +
                   " a conductivity a second time; NEC adds the two losses, a description has one "
                   "wire "
                   "material");
        return;
      }
      conducting[index_.absolute(ws)] = true;
    }
    if (conductivity && *conductivity != l.zlr) {
      refuse(l.line, "LD",
             "a second wire conductivity; a description has one wire material for all wires");
      return;
    }
    conductivity = l.zlr;
    const auto resistivity = single(1.0 / l.zlr);
    if (!resistivity) {
      refuse(l.line, "LD", "the conductivity is out of single precision");
      return;
    }
    d.resistivity = *resistivity;
    d.relativePermeability = 1.0f;
  }

  // The load's values in the description's form, or nothing after a refusal.
  std::optional<description::Load> loadValues(const DeckLoad& l, bool laplace, float omega) {
    const auto r = single(l.zlr), x = single(l.zli), c = single(l.zlc);
    if (!r || !x || !c) {
      refuse(l.line, "LD", "a value is out of single precision");
      return std::nullopt;
    }
    description::Load load;
    if (!laplace) {
      load.resistance = *r;
      load.reactance = *x;
      return load;
    }
    description::LaplaceCoefficients k;
    if (l.type == 0) {
      k = description::seriesCoefficients(*r, *x, *c);
    } else if (l.type == 1) {
      k = description::parallelCoefficients(*r, *x, *c);
    } else if (*x >= 0) {
      k = description::seriesCoefficients(*r, *x / omega, 0);
      note(l.line, "LD",
           "R + jX is held as a series R and L that match it at " +
               number(result_.description.frequencyMHz) +
               " MHz, since the deck's other loads are RLC circuits");
    } else {
      k = description::seriesCoefficients(*r, 0, -1.0f / (omega * *x));
      note(l.line, "LD",
           "R + jX is held as a series R and C that match it at " +
               number(result_.description.frequencyMHz) +
               " MHz, since the deck's other loads are RLC circuits");
    }
    for (int i = 0; i < 6; ++i) {
      if (!std::isfinite(k.numerator[static_cast<std::size_t>(i)]) ||
          !std::isfinite(k.denominator[static_cast<std::size_t>(i)])) {
        refuse(l.line, "LD", "the load's coefficients are out of single precision");
        return std::nullopt;
      }
    }
    load.numerator = k.numerator;
    load.denominator = k.denominator;
    return load;
  }

  void placementChecks() {
    AntennaDescription& d = result_.description;
    // The wires were refused line by line already; here the sources and loads are placed
    // and sources sharing a pulse found.
    solver::PreparationRules rules;
    rules.maxPulses = 0;
    rules.wiresChecked = false;
    rules.pulsesRequired = false;
    solver::prepareForCalculation(d, layout_, rules);
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
      if (d.sources[i].duplicate == 0) continue;
      for (std::size_t j = 0; j < i; ++j) {
        if (d.sources[j].pulse == d.sources[i].pulse) {
          refuse(sourceLines_[i], "EX",
                 "this source lands on the same pulse as the source of line " +
                     std::to_string(sourceLines_[j]));
          break;
        }
      }
    }
  }

  void pattern() {
    description::PatternSpec& p = result_.description.pattern;
    if (!m_.pattern) return;
    const DeckPattern& rp = *m_.pattern;
    auto leaveOut = [&](const std::string& why) {
      note(rp.line, "RP", why + "; the description keeps the default pattern settings");
    };
    if (rp.mode != 0) return leaveOut("only the normal far field (mode 0) is read");
    const bool elevation = rp.thetaCount > 1 && rp.phiCount == 1;
    const bool azimuth = rp.thetaCount == 1 && rp.phiCount > 1;
    if (!elevation && !azimuth) return leaveOut("only a cut of one fixed angle is read");
    const int count = elevation ? rp.thetaCount : rp.phiCount;
    // Elevation is measured from the horizon, theta from the zenith.
    double first = elevation ? 90 - rp.thetaStart : rp.phiStart;
    double step = elevation ? -rp.thetaStep : rp.phiStep;
    if (step < 0) {
      first += step * (count - 1);
      step = -step;
    }
    const auto fixedAngle = single(elevation ? rp.phiStart : 90 - rp.thetaStart);
    const auto start = single(first), stop = single(first + step * (count - 1)),
               stepSize = single(step);
    if (!fixedAngle || !start || !stop || !stepSize ||
        *stepSize < description::kSmallestAngleStep) {
      return leaveOut("the angles are out of the pattern settings' range");
    }
    p.plotType = elevation ? description::PlotType::Elevation : description::PlotType::Azimuth;
    p.fixedAngle = *fixedAngle;
    p.stepSize = *stepSize;
    p.rangeStart = *start;
    p.rangeStop = *stop;
    const float fullStop =
        (result_.description.groundType != description::GroundType::FreeSpace && elevation)
            ? 180.0f
            : 360.0f;
    p.rangeMode = (*start == 0 && *stop == fullStop) ? 'F' : 'P';
  }
};

}  // namespace

DeckImport importDeck(std::string_view deck) {
  DeckReading reading = readDeck(deck);
  if (!reading.refusals.empty()) {
    DeckImport refused;
    refused.refusals = std::move(reading.refusals);
    refused.notes = std::move(reading.notes);
    return refused;
  }
  DeckImport result = Importer(reading.model).run();
  result.notes.insert(result.notes.begin(), reading.notes.begin(), reading.notes.end());
  return result;
}

}  // namespace tarvo::nec
