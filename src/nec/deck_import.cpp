#include "nec/deck_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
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

// For messages: the value is shown as the single the description would hold, not as the double
// read from the deck.
std::string number(double value) { return tarvo::standardNumberTrimmed(static_cast<float>(value)); }

// A double held as a single: nothing when it overflows or a nonzero value vanishes.
std::optional<float> single(double value) {
  const float f = static_cast<float>(value);
  // 1e39 becomes infinite and 1e-50 becomes 0, so both give nothing; a true 0 passes, and so does
  // a value that is merely rounded, such as 0.1. A NaN fails the first test.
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
  // The segments of all the wires of the tag (0 for a tag no wire has).
  int segmentsOfTag(int tag) const {
    const auto it = byTag_.find(tag);
    return it == byTag_.end() ? 0 : static_cast<int>(it->second.size());
  }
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
    // Tested while m is still signed, so 0 and negative numbers are caught before the cast to an
    // index.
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
      if (l.tag == 0) {
        if (all_.empty()) why = "the deck has no segments";
        return all_;
      }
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
  Importer(const DeckModel& m, DeckUse use) : m_(m), use_(use), index_(m.wires) {}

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
    portsOnLoneSegments();
    sources();
    loads();
    if (!result_.ok()) return std::move(result_);
    placementChecks();
    networks();
    if (!result_.ok()) return std::move(result_);
    pattern();
    description::applyFullRange(d.pattern, d.groundType);
    return std::move(result_);
  }

 private:
  const DeckModel& m_;
  DeckUse use_;
  SegmentIndex index_;
  DeckImport result_;
  solver::PulseLayout layout_;
  std::vector<int> sourceLines_, loadLines_;
  // Where each deck wire went: its parts in the description (0-based wire, and the deck
  // segments before the part).
  struct Piece {
    int wire = 0;
    int firstSegment = 0;
  };
  std::vector<std::vector<Piece>> pieces_;
  std::vector<int> wireLines_;  // description wire (0-based) to deck wire

  // One card that made several faulty wires (a GR copying a wire onto itself) is refused
  // once for the same reason.
  void refuse(int line, const char* card, std::string text) {
    for (const Diagnostic& r : result_.refusals) {
      if (r.line == line && r.card == card && r.text == text) return;
    }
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
      result_.frequencies = {d.frequencyMHz};
      note(0, "", "the deck has no FR card: " + number(d.frequencyMHz) + " MHz, NEC's own default");
      return;
    }
    const DeckFrequency& fr = *m_.frequency;
    d.frequencyMHz = static_cast<float>(fr.firstMHz);
    double f = fr.firstMHz;
    const int count = std::min(fr.count, kMaxDeckFrequencies);
    if (count < fr.count) {
      note(fr.line, "FR",
           "NFRQ asks for " + std::to_string(fr.count) + " frequencies; the first " +
               std::to_string(count) + " are taken");
    }
    for (int k = 0; k < count; ++k) {
      const auto value = single(f);
      if (!value || !(*value > 0)) {
        note(fr.line, "FR",
             "the steps leave the range of frequencies after " + std::to_string(k) +
                 "; the sweep stops there");
        break;
      }
      result_.frequencies.push_back(*value);
      f = fr.stepping == 0 ? f + fr.stepMHz : f * fr.stepMHz;
    }
    // A run sweeps the frequencies itself; only a description keeps one.
    if (fr.count < 2 || use_ == DeckUse::Run) return;
    const std::string kept =
        "the description keeps the first frequency, " + number(fr.firstMHz) + " MHz";
    if (fr.stepping != 0) {
      note(fr.line, "FR",
           "multiplied frequency steps are no linear sweep; " + kept +
               " (tarvo run DECK sweeps them)");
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
        int endsOnPlane = 0;
        for (const DeckWire& w : m_.wires) endsOnPlane += (w.end1[2] == 0) + (w.end2[2] == 0);
        // NEC-2 calculates in free space, but with GE 1 it still runs the current of an end
        // at z = 0 on into its image; TARVO's free space has no image, so the end is open.
        note(m_.geometryEndLine, "GE",
             "GE marks a ground plane but no GN card follows: free space, as NEC reads it" +
                 (m_.geometryEndFlag == 1 && endsOnPlane > 0
                      ? "; NEC-2 lets the current of the " + std::to_string(endsOnPlane) +
                            (endsOnPlane == 1 ? " wire end" : " wire ends") +
                            " at z = 0 run on into an image, TARVO leaves them open, so the "
                            "results differ"
                      : std::string()));
      }
      return;
    }
    const DeckGround& g = *m_.ground;
    if (g.type == -1) {
      d.groundType = description::GroundType::FreeSpace;
      return;
    }
    d.groundType = g.type == 1 ? description::GroundType::Perfect : description::GroundType::Real;
    if (d.groundType != description::GroundType::Real) return;
    auto medium = [&](double conductivity, double dielectricConstant, double boundary,
                      double height, int line, const char* card) {
      description::Medium m;
      const auto sigma = single(conductivity), epsilon = single(dielectricConstant),
                 at = single(boundary), h = single(height);
      if (!sigma || !epsilon || !at || !h) {
        refuse(line, card, "a ground value is out of single precision");
        return;
      }
      m.conductivity = *sigma;
      m.dielectricConstant = *epsilon;
      m.boundaryCoord = *at;
      m.height = *h;
      d.media.push_back(m);
    };
    medium(g.conductivity, g.dielectricConstant, 0, 0, g.line, "GN");
    const int mode = m_.pattern ? m_.pattern->mode : 0;
    const bool cliffUsed = g.secondMedium && (mode == 2 || mode == 3 || mode == 5 || mode == 6);
    if (g.secondMedium && !cliffUsed) {
      note(g.secondMediumLine, g.secondMediumCard,
           "NEC-2 uses the second medium only in the far field of RP modes 2, 3, 5 and 6 (the "
           "cliff); with RP mode " +
               std::to_string(mode) + " it is left out, as NEC-2 leaves it");
    }
    const bool straight = cliffUsed && (mode == 2 || mode == 5);
    if (g.radialCount > 0) {
      if (straight) {
        refuse(g.secondMediumLine, g.secondMediumCard,
               "a radial screen beside a straight (linear) cliff cannot be held: TARVO's radial "
               "screen needs circular boundaries");
        return;
      }
      const auto diameter = single(2 * g.radialWireRadius);
      if (!diameter || g.radialCount > 32767) {
        refuse(g.line, "GN", "the radial screen is out of a description's range");
        return;
      }
      d.radials = {g.radialCount, *diameter, -1};
      // TARVO's screen covers the innermost medium: the same ground begins again where NEC's
      // screen ends, unless the second medium begins first.
      if (!cliffUsed || g.cliffDistance > g.screenRadius) {
        medium(g.conductivity, g.dielectricConstant, g.screenRadius, 0, g.line, "GN");
        note(g.line, "GN",
             "the radial screen ends " + number(g.screenRadius) +
                 " m from the origin: held as medium 1 with the screen and the same ground as "
                 "medium 2 beyond it");
      } else if (g.cliffDistance < g.screenRadius) {
        note(g.line, "GN",
             "the radial screen of " + number(g.screenRadius) +
                 " m ends where the second "
                 "medium begins, " +
                 number(g.cliffDistance) +
                 " m from the origin: TARVO's screen covers the innermost medium only");
      }
    }
    if (cliffUsed) {
      d.boundaryType = straight ? 'X' : 'R';
      medium(g.conductivity2, g.dielectricConstant2, g.cliffDistance, -g.cliffDepth,
             g.secondMediumLine, g.secondMediumCard);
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
        refuse(w.line, w.card,
               "a coordinate or the radius is out of single precision" +
                   (w.movedLine == 0
                        ? std::string()
                        : std::string(" once the ") + w.movedCard + " card on line " +
                              std::to_string(w.movedLine) +
                              (std::string(w.movedCard) == "GS" ? " scaled it" : " moved it")));
        continue;
      }
      wire.end1 = {*x1, *y1, *z1};
      wire.end2 = {*x2, *y2, *z2};
      wire.diameter = *diameter;
      wire.gauge = -1;
      wire.segments = w.segments;
      if (wire.end1 == wire.end2)
        refuse(w.line, w.card, "the wire has zero length in single precision");
      d.wires.push_back(wire);
    }
    for (std::size_t i = 0; i < m_.wires.size(); ++i) pieces_.push_back({{int(i), 0}});
    if (result_.ok()) joinEnds();
    return result_.ok();
  }

  // The ends NEC joins are made equal, so the description joins them too; a wire that an
  // end meets between two of its segments is split there.
  void joinEnds() {
    std::vector<description::Wire>& wires = result_.description.wires;
    // Over a ground the ends at z = 0 join it whatever GE says (a note below tells when NEC
    // would leave them open), and so do the ends NEC's distance from it.
    const bool overGround = result_.description.groundType != description::GroundType::FreeSpace;
    const WireJoints joints = joinWireEnds(wires, overGround);
    noteMoves(joints.moves);
    if (!joints.innerJoints.empty()) {
      splitAtInnerJoints(joints.innerJoints);
      const WireJoints after = joinWireEnds(wires, overGround);
      noteMoves(after.moves);
      for (const InnerJoint& j : after.innerJoints) {
        refuse(deckLine(j.wire), deckCard(j.wire),
               "end " + std::to_string(j.end) + " meets wire " + std::to_string(j.otherWire) +
                   " between its segments " + std::to_string(j.segment) + " and " +
                   std::to_string(j.segment + 1) + ", and splitting that wire did not join them");
      }
    }
    for (std::size_t i = 0; i < wires.size(); ++i) {
      if (wires[i].end1 == wires[i].end2) {
        refuse(deckLine(int(i) + 1), deckCard(int(i) + 1),
               "the wire has zero length once the ends NEC joins are joined");
      }
    }
  }

  // One note for all the ends moved, since a deck written with rounded coordinates may
  // have hundreds. Ends that the generators' arithmetic left apart by its rounding (a
  // rotated copy's end at 6E-17 m from the next wire's) are joined without a note: the
  // deck had them meet.
  void noteMoves(const std::vector<EndMove>& allMoves) {
    constexpr double kArithmeticRounding = 1e-9;  // metres
    std::vector<EndMove> moves;
    for (const EndMove& m : allMoves) {
      if (m.distance > kArithmeticRounding) moves.push_back(m);
    }
    if (moves.empty()) return;
    double largest = 0;
    int toGround = 0;
    for (const EndMove& m : moves) {
      largest = std::max(largest, m.distance);
      if (m.ontoWire == 0) ++toGround;
    }
    const EndMove& first = moves.front();
    const int ends = static_cast<int>(moves.size());
    std::string text = ends == 1 ? "end " + std::to_string(first.end) + " of wire " +
                                       std::to_string(first.wire) + " is joined"
                                 : std::to_string(ends) + " wire ends are joined";
    text += " to " + std::string(toGround == ends ? "the ground"
                                 : toGround > 0   ? "ends or the ground"
                                                  : "ends");
    text += " within NEC's joining distance (moved by at most " + number(largest) + " m)";
    // Without GE 1 NEC leaves a ground end open; the note on GE says so.
    if (toGround < ends || m_.geometryEndFlag == 1) text += ", which NEC joins them to";
    note(deckLine(first.wire), deckCard(first.wire), text);
  }

  void splitAtInnerJoints(const std::vector<InnerJoint>& joints) {
    std::vector<description::Wire>& wires = result_.description.wires;
    std::vector<std::vector<int>> cuts(wires.size());
    for (const InnerJoint& j : joints) {
      cuts[static_cast<std::size_t>(j.otherWire - 1)].push_back(j.segment);
    }
    // Each end that met a junction takes the junction's place exactly.
    for (const InnerJoint& j : joints) {
      const description::Wire& o = wires[static_cast<std::size_t>(j.otherWire - 1)];
      description::Point3& end = j.end == 1 ? wires[static_cast<std::size_t>(j.wire - 1)].end1
                                            : wires[static_cast<std::size_t>(j.wire - 1)].end2;
      end = junctionPoint(o, j.segment);
    }
    std::vector<description::Wire> split;
    std::vector<std::vector<Piece>> pieces(m_.wires.size());
    for (std::size_t i = 0; i < wires.size(); ++i) {
      std::vector<int>& at = cuts[i];
      std::sort(at.begin(), at.end());
      at.erase(std::unique(at.begin(), at.end()), at.end());
      const description::Wire& w = wires[i];
      int from = 0;
      at.push_back(w.segments);
      for (const int to : at) {
        description::Wire part = w;
        part.end1 = from == 0 ? w.end1 : junctionPoint(w, from);
        part.end2 = to == w.segments ? w.end2 : junctionPoint(w, to);
        part.segments = to - from;
        pieces[i].push_back({static_cast<int>(split.size()), from});
        split.push_back(part);
        from = to;
      }
    }
    int splitWires = 0;
    for (const auto& c : cuts) splitWires += c.size() > 1 ? 1 : 0;
    note(deckLine(joints.front().otherWire), deckCard(joints.front().otherWire),
         std::to_string(joints.size()) +
             (joints.size() == 1 ? " wire end meets" : " wire ends meet") +
             " another wire between two of its segments, where NEC joins them: " +
             std::to_string(splitWires) + (splitWires == 1 ? " wire is" : " wires are") +
             " split there, each part keeping its share of the segments");
    wires = std::move(split);
    pieces_ = std::move(pieces);
    wireLines_.clear();
  }

  static description::Point3 junctionPoint(const description::Wire& o, int k) {
    const double t = double(k) / o.segments;
    return {static_cast<float>(o.end1.x + (double(o.end2.x) - o.end1.x) * t),
            static_cast<float>(o.end1.y + (double(o.end2.y) - o.end1.y) * t),
            static_cast<float>(o.end1.z + (double(o.end2.z) - o.end1.z) * t)};
  }

  // The deck wire a description wire comes from.
  const DeckWire& deckWireOf(int wire) {
    if (wireLines_.empty()) {
      wireLines_.assign(result_.description.wires.size(), 0);
      for (std::size_t i = 0; i < pieces_.size(); ++i) {
        for (const Piece& p : pieces_[i]) wireLines_[static_cast<std::size_t>(p.wire)] = int(i);
      }
    }
    return m_.wires[static_cast<std::size_t>(wireLines_[static_cast<std::size_t>(wire - 1)])];
  }
  int deckLine(int wire) { return deckWireOf(wire).line; }
  const char* deckCard(int wire) { return deckWireOf(wire).card; }

  // A deck segment (deck wire, segment) as the description's wire and segment.
  WireSegment inDescription(const WireSegment& deck) const {
    const std::vector<Piece>& parts = pieces_[static_cast<std::size_t>(deck.wire - 1)];
    std::size_t k = 0;
    while (k + 1 < parts.size() && parts[k + 1].firstSegment < deck.segment) ++k;
    return {parts[k].wire + 1, deck.segment - parts[k].firstSegment};
  }

  // The geometry check's wire faults (below or on the ground, the same as an earlier wire),
  // found by sorting, since a deck may hold thousands of wires. A wire with the ends of an
  // earlier one swapped (a generator's copy turned end over end) lies on it just the same,
  // and its matrix could not be solved.
  void markWireFaults() {
    AntennaDescription& d = result_.description;
    const bool freeSpace = d.groundType == description::GroundType::FreeSpace;
    std::vector<std::size_t> order(d.wires.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
      const description::Wire& w = d.wires[i];
      const std::array<float, 3> a{w.end1.x, w.end1.y, w.end1.z}, b{w.end2.x, w.end2.y, w.end2.z};
      const std::array<float, 3>& low = std::min(a, b);
      const std::array<float, 3>& high = std::max(a, b);
      return std::array<float, 6>{low[0], low[1], low[2], high[0], high[1], high[2]};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (description::Wire& w : d.wires) {
      w.status = description::WireStatus::Good;
      if (!freeSpace && (w.end1.z < 0 || w.end2.z < 0 || (w.end1.z == 0 && w.end2.z == 0)))
        w.status = description::WireStatus::InGroundPlane;
    }
    for (std::size_t k = 1; k < order.size(); ++k) {
      if (key(order[k]) == key(order[k - 1]))
        d.wires[order[k]].status = description::WireStatus::Duplicate;
    }
  }

  bool wireChecks() {
    AntennaDescription& d = result_.description;
    markWireFaults();
    for (std::size_t i = 0; i < d.wires.size(); ++i) {
      const int line = deckLine(int(i) + 1);
      const char* card = deckCard(int(i) + 1);
      const description::WireStatus status = d.wires[i].status;
      if (status == description::WireStatus::InGroundPlane) {
        refuse(line, card, "the wire lies below or on the ground");
      }
      if (status == description::WireStatus::Duplicate) {
        refuse(line, card, "the wire is the same as an earlier one");
      }
      // GE 0 and GE -1 both leave ends on the ground open in NEC.
      if (d.groundType != description::GroundType::FreeSpace && m_.geometryEndFlag != 1 &&
          (d.wires[i].end1.z == 0 || d.wires[i].end2.z == 0) &&
          status == description::WireStatus::Good) {
        note(line, card,
             "GE " + std::to_string(m_.geometryEndFlag) +
                 " leaves this wire's end on the ground unjoined in NEC; TARVO joins it to the "
                 "ground");
      }
    }
    return result_.ok();
  }

  void sources() {
    AntennaDescription& d = result_.description;
    // The voltage on each pulse driven, in the pulse's sense. A deck fed symmetrically (a
    // half dipole and its GX reflection, a source on the segment each side of the centre)
    // puts two NEC sources in series across one junction, which is one pulse here: they
    // are one source of their summed voltage.
    struct Driven {
      int pulse = 0;
      description::Source source;
      std::complex<double> voltage;
      std::vector<int> lines;
      bool given = false;                 // a source of a voltage other than 0
      std::vector<std::size_t> segments;  // the deck segments driven, in deck order
    };
    std::vector<Driven> driven;
    std::map<int, std::size_t> drivenOfPulse;
    for (const DeckSource& s : m_.sources) {
      std::string why;
      const auto deckSegment = index_.find(s.tag, s.segment, why);
      if (!deckSegment) {
        refuse(s.line, "EX", why);
        continue;
      }
      const std::optional<WireSegment> ws = inDescription(*deckSegment);
      const SegmentPlacement placed = placeSegment(d, layout_, ws->wire, ws->segment);
      if (placed.pulse < 1) {
        refuse(s.line, "EX", placementFailure(placed.pulse, *ws));
        continue;
      }
      // The source drives the pulse in NEC's sense along its segment's wire.
      const double sense = pulseSense(layout_, placed.pulse, ws->wire);
      const std::complex<double> voltage(sense * s.real, sense * s.imaginary);
      const std::size_t segment = index_.absolute(*deckSegment);
      if (const auto same = drivenOfPulse.find(placed.pulse); same != drivenOfPulse.end()) {
        Driven& k = driven[same->second];
        // Two cards on one segment are no series feed (nec2c keeps one of the voltages):
        // the placement check refuses them as sources sharing a pulse.
        if (std::find(k.segments.begin(), k.segments.end(), segment) == k.segments.end()) {
          k.voltage += voltage;
          k.lines.push_back(s.line);
          k.given = k.given || voltage != 0.0;
          k.segments.push_back(segment);
          continue;
        }
      } else {
        drivenOfPulse[placed.pulse] = driven.size();
      }
      Driven k;
      k.given = voltage != 0.0;
      k.segments = {segment};
      k.pulse = placed.pulse;
      k.source.wireNumber = ws->wire;
      k.source.position = placed.position;
      k.source.type = 'V';
      k.voltage = voltage;
      k.lines = {s.line};
      driven.push_back(k);
    }
    bool anyVoltage = false;
    bool cancelled = false;
    for (Driven& k : driven) {
      const auto amplitude = single(std::abs(k.voltage));
      if (!amplitude) {
        refuse(k.lines.back(), "EX", "the voltage is out of single precision");
        continue;
      }
      if (k.lines.size() > 1) {
        std::string lines;
        for (std::size_t i = 0; i < k.lines.size(); ++i) {
          lines += (i == 0                    ? ""
                    : i + 1 == k.lines.size() ? " and "
                                              : ", ") +
                   std::to_string(k.lines[i]);
        }
        if (*amplitude == 0 && k.given) {
          cancelled = true;
          refuse(k.lines.back(), "EX",
                 "the sources of lines " + lines +
                     " drive the same pulse (the segments on both sides of one junction) "
                     "with voltages that cancel");
          continue;
        }
        note(k.lines.front(), "EX",
             "the sources of lines " + lines +
                 " drive the segments on both sides of one junction, which is one pulse "
                 "here: they are one source of their summed voltage (NEC-2 prints each its "
                 "share of the impedance)");
      }
      k.source.amplitude = *amplitude;
      k.source.phaseDeg =
          static_cast<float>(std::atan2(k.voltage.imag(), k.voltage.real()) * kRadiansToDegrees);
      anyVoltage = anyVoltage || k.source.amplitude != 0;
      d.sources.push_back(k.source);
      sourceLines_.push_back(k.lines.front());
    }
    if (result_.ok() && !cancelled && !anyVoltage && !d.sources.empty()) {
      // NEC-2 drives a source given no voltage with 1 V.
      for (description::Source& source : d.sources) {
        source.amplitude = 1;
        source.phaseDeg = 0;
      }
      note(m_.sources.front().line, "EX",
           "the source has no voltage; NEC-2 drives it with 1 V, and so does the import");
    }
  }

  void loads() {
    AntennaDescription& d = result_.description;
    bool laplace = false;
    for (const DeckLoad& l : m_.loads) laplace = laplace || (l.type >= 0 && l.type <= 3);
    const float omega = description::frequencyValues(d.frequencyMHz).omega;
    std::optional<double> conductivity;
    std::vector<bool> conducting(static_cast<std::size_t>(index_.total()), false);
    int conductivityLine = 0;
    for (DeckLoad l : m_.loads) {
      // NEC-2 loads the tag's segments from LDTAGF on and stops at its last one, however
      // far LDTAGT reaches ("LD 4 1 5 40" on a tag of 21 segments loads 5 to 21).
      if (const int count = index_.segmentsOfTag(l.tag);
          l.tag != 0 && l.first >= 1 && l.first <= count && l.last > count) {
        note(l.line, "LD",
             "LDTAGT " + std::to_string(l.last) + " is past the " + std::to_string(count) +
                 " segments of tag " + std::to_string(l.tag) +
                 ": the loads end at its last segment, as NEC-2 ends them");
        l.last = count;
      }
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
      const bool perMetre = l.type == 2 || l.type == 3;
      std::optional<description::Load> coefficients;
      if (!perMetre) {
        coefficients = loadValues(l, laplace, omega);
        if (!coefficients) continue;
      }
      for (const WireSegment& deckSegment : segments) {
        if (perMetre) {
          // NEC-2 lumps a load per metre on each segment as R, L and C each times the
          // segment's length (so nec2c computes it: LD 2 and LD 3 give the impedance of LD 0
          // and LD 1 with the three values so scaled).
          const DeckWire& w = m_.wires[static_cast<std::size_t>(deckSegment.wire - 1)];
          const double length =
              std::hypot(w.end2[0] - w.end1[0], w.end2[1] - w.end1[1], w.end2[2] - w.end1[2]) /
              w.segments;
          DeckLoad lumped = l;
          lumped.type = l.type - 2;
          lumped.zlr = l.zlr * length;
          lumped.zli = l.zli * length;
          lumped.zlc = l.zlc * length;
          coefficients = loadValues(lumped, laplace, omega);
          if (!coefficients) break;
        }
        const WireSegment ws = inDescription(deckSegment);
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

  // A one-segment wire with both ends open carries no pulse in TARVO's layout, yet front
  // ends feed antennas through such short dummy wires (a source on it, a line from it).
  // Each one that a source, load or network names gets two segments, whose middle pulse
  // sits where NEC's segment centre is.
  void portsOnLoneSegments() {
    AntennaDescription& d = result_.description;
    std::vector<std::pair<int, int>> named;  // tag, segment
    for (const DeckSource& s : m_.sources) named.push_back({s.tag, s.segment});
    for (const DeckNetwork& n : m_.networks) {
      named.push_back({n.tag1, n.segment1});
      named.push_back({n.tag2, n.segment2});
    }
    for (const DeckLoad& l : m_.loads) {
      if (l.type != 5 && l.first != 0) named.push_back({l.tag, l.first});
    }
    int doubled = 0;
    int line = 0;
    const char* card = "GW";
    for (const auto& [tag, segment] : named) {
      std::string why;
      const auto deckSegment = index_.find(tag, segment, why);
      if (!deckSegment) continue;
      const WireSegment ws = inDescription(*deckSegment);
      description::Wire& w = d.wires[static_cast<std::size_t>(ws.wire - 1)];
      if (w.segments != 1) continue;
      if (placeSegment(d, layout_, ws.wire, 1).pulse != solver::kOpenWireEnd) continue;
      w.segments = 2;
      if (line == 0) {
        line = deckLine(ws.wire);
        card = deckCard(ws.wire);
      }
      ++doubled;
      layout_ = solver::buildPulseLayout(d);
    }
    if (doubled > 0) {
      note(line, card,
           std::to_string(doubled) +
               (doubled == 1 ? " wire of one segment with both ends open carries"
                             : " wires of one segment with both ends open carry") +
               " a source, load or line: TARVO's layout has no pulse there, so each is divided "
               "into two segments, the pulse at its centre");
    }
  }

  // A network end: the description's wire and percent position of the deck's segment.
  std::optional<description::NetworkEnd> networkEnd(const DeckNetwork& n, int tag, int segment,
                                                    std::array<double, 3>& centre) {
    std::string why;
    const auto deckSegment = index_.find(tag, segment, why);
    const char* card = n.transmissionLine ? "TL" : "NT";
    if (!deckSegment) {
      refuse(n.line, card, why);
      return std::nullopt;
    }
    const DeckWire& w = m_.wires[static_cast<std::size_t>(deckSegment->wire - 1)];
    const double t = (deckSegment->segment - 0.5) / w.segments;
    for (std::size_t i = 0; i < 3; ++i) centre[i] = w.end1[i] + (w.end2[i] - w.end1[i]) * t;
    const WireSegment ws = inDescription(*deckSegment);
    const SegmentPlacement placed = placeSegment(result_.description, layout_, ws.wire, ws.segment);
    if (placed.pulse < 1) {
      refuse(n.line, card, placementFailure(placed.pulse, ws));
      return std::nullopt;
    }
    description::NetworkEnd end;
    end.wireNumber = ws.wire;
    end.position = placed.position;
    end.pulse = placed.pulse;
    return end;
  }

  void networks() {
    AntennaDescription& d = result_.description;
    d.networks.clear();
    int measured = 0, measuredLine = 0;
    for (const DeckNetwork& n : m_.networks) {
      std::array<double, 3> centre1{}, centre2{};
      const auto end1 = networkEnd(n, n.tag1, n.segment1, centre1);
      const auto end2 = networkEnd(n, n.tag2, n.segment2, centre2);
      if (!end1 || !end2) continue;
      description::Network network;
      network.end1 = *end1;
      network.end2 = *end2;
      const double* v = n.values;
      if (n.transmissionLine) {
        network.kind = description::NetworkKind::TransmissionLine;
        network.characteristicImpedance = v[0];
        network.lengthMetres = v[1];
        if (v[1] == 0) {
          // NEC-2's length 0: the straight distance between the two segment centres.
          network.lengthMetres =
              std::hypot(centre2[0] - centre1[0], centre2[1] - centre1[1], centre2[2] - centre1[2]);
          if (measuredLine == 0) measuredLine = n.line;
          ++measured;
        }
        network.shuntAdmittance1 = {v[2], v[3]};
        network.shuntAdmittance2 = {v[4], v[5]};
      } else {
        network.kind = description::NetworkKind::TwoPort;
        network.y11 = {v[0], v[1]};
        network.y12 = {v[2], v[3]};
        network.y22 = {v[4], v[5]};
      }
      d.networks.push_back(network);
    }
    if (measured > 0) {
      note(measuredLine, "TL",
           std::to_string(measured) +
               (measured == 1 ? " line of length 0 takes" : " lines of length 0 take") +
               " the distance between its two segment centres, as NEC-2 does");
    }
  }

  void placementChecks() {
    AntennaDescription& d = result_.description;
    // The wires were refused line by line already; here the sources and loads are placed
    // on the layout built for them and sources sharing a pulse found.
    solver::placeAll(d, layout_);
    solver::markDuplicateSources(d);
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
    if (rp.mode == 1) return leaveOut("the surface-wave field (mode 1) is not computed");
    if (rp.mode < 0 || rp.mode > 6) return leaveOut("the mode must be 0 to 6");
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

// Notes of one kind (the same card and text) as one note on the first card's line.
std::vector<Diagnostic> aggregated(const std::vector<Diagnostic>& notes) {
  std::vector<Diagnostic> result;
  std::map<std::pair<std::string, std::string>, std::pair<std::size_t, int>> seen;
  for (const Diagnostic& n : notes) {
    const auto key = std::make_pair(n.card, n.text);
    const auto it = seen.find(key);
    if (it == seen.end()) {
      seen[key] = {result.size(), 1};
      result.push_back(n);
    } else {
      ++it->second.second;
    }
  }
  for (const auto& [key, place] : seen) {
    if (place.second > 1) {
      result[place.first].text +=
          " (" + std::to_string(place.second) + " cards, the first on this line)";
    }
  }
  return result;
}

}  // namespace

DeckImport importDeck(std::string_view deck, DeckUse use) {
  DeckReading reading = readDeck(deck);
  if (!reading.refusals.empty()) {
    DeckImport refused;
    refused.refusals = std::move(reading.refusals);
    refused.notes = aggregated(reading.notes);
    return refused;
  }
  DeckImport result = Importer(reading.model, use).run();
  result.notes.insert(result.notes.begin(), reading.notes.begin(), reading.notes.end());
  result.notes = aggregated(result.notes);
  return result;
}

}  // namespace tarvo::nec
