/*
 * Turns an antenna description into NEC-2 deck text: it prepares a copy as for a calculation,
 * checks it, then writes the cards group by group. Refusals and notes gather in one result along
 * the way, and a refusal found by the checks or while writing cards leaves the deck empty. The
 * order matters: the preparation fills the pulse layout through which loads, sources and network
 * ends find their segments, and the ground checks set the screen radius and the cliff that the
 * ground and pattern cards read. An exporter runs once, as its result is moved out.
 */
#include "nec/deck_export.h"

#include <charconv>
#include <cmath>

#include "description/derived_values.h"
#include "description/number_text.h"
#include "description/rlc_loads.h"
#include "nec/segment_placement.h"
#include "nec/wire_joints.h"
#include "solver/current_solution.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "solver/preparation.h"
#include "solver/pulse_layout.h"

namespace tarvo::nec {

namespace {

using description::AntennaDescription;

constexpr double kDegreesToRadians = 0.017453292519943295;

// The shortest conductivity whose inverse, as the importer takes it, is the resistivity.
std::string conductivityText(float resistivity, float relativePermeability) {
  const double conductivity = 1.0 / (static_cast<double>(resistivity) * relativePermeability);
  // Tries 1 to 16 significant digits and stops at the first text that gives the same float
  // resistivity. A resistivity of 0.02 with permeability 1 stops at one digit, 5e+01, since 1 / 50
  // is the same float. The resistivity must not be 0; ground() calls this only above 0.
  for (int digits = 1; digits < 17; ++digits) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, conductivity,
                                      std::chars_format::general, digits);
    double back = 0;
    std::from_chars(buffer, result.ptr, back);
    if (static_cast<float>(1.0 / back) == static_cast<float>(1.0 / conductivity))
      return std::string(buffer, result.ptr);
  }
  return exactText(conductivity);
}

// Fields are read by their position on the card, so callers pass them in card order and fill
// unused places with "0".
std::string card(const char* name, std::initializer_list<std::string> fields) {
  std::string line = name;
  for (const std::string& f : fields) line += " " + f;
  return line + "\n";
}

// For the wording of refusals and notes; the physical values on the cards go through exactText
// instead.
std::string shown(float value) { return tarvo::standardNumberTrimmed(value); }

// Works on its own copy of the description, so completing the pattern range and preparing the
// wires leave the caller's description alone.
class Exporter {
 public:
  explicit Exporter(const AntennaDescription& d) : d_(d) {}

  DeckExport run() {
    // Done before anything else, as the RP card is written from this pattern at the end.
    description::applyFullRange(d_.pattern, d_.groundType);
    // Any pulse count: a deck is only written.
    solver::PreparationRules rules;
    rules.maxPulses = 0;
    rules.pulsesRequired = false;
    checks(solver::prepareForCalculation(d_, layout_, rules));
    // The card writers rely on this stop: ground() reads the first medium without looking whether
    // there is one, which groundChecks has established by then.
    if (!result_.ok()) return std::move(result_);
    // The cards are built before the comment lines although they follow them in the deck, because
    // writing them can add notes that belong among the CM cards.
    std::string body;
    body += wires();
    body += ground();
    body += loads();
    body += sources();
    body += networks();
    body += frequencyAndPattern();
    body += "EN\n";
    // Asked again because placing loads, sources and network ends on segments, and counting the
    // pattern's points, can refuse while the cards are being built.
    if (!result_.ok()) return std::move(result_);
    std::string title = d_.title;
    // Control bytes (a line end above all) would break the comment card.
    for (char& c : title) {
      // The cast keeps bytes of 128 and above, as in UTF-8 text, from counting as negative and
      // being blanked with the control bytes.
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    result_.deck = title.empty() ? "CM\n" : "CM " + title + "\n";
    for (const std::string& n : result_.notes) result_.deck += "CM " + n + "\n";
    result_.deck += "CE\n" + body;
    return std::move(result_);
  }

 private:
  AntennaDescription d_;
  // Filled by prepareForCalculation; it must be complete before a pulse is looked up in it.
  solver::PulseLayout layout_;
  DeckExport result_;
  float screenRadius_ = 0;  // a radial screen's end, or 0
  // The medium beyond the boundary, set by groundChecks; empty when the ground is a single medium
  // or not a real ground.
  std::optional<description::Medium> cliff_;

  void refuse(std::string text) { result_.refusals.push_back(std::move(text)); }

  // Goes on after a refusal, so the user sees the problems of wires, joints, sources, loads and
  // ground in one run.
  void checks(const solver::Preparation& preparation) {
    using solver::Refusal;
    const solver::UnusableWire unusable = preparation.unusableWire;
    if (preparation.refused(Refusal::UnusableWire)) {
      const char* what = unusable.problem == solver::WireProblem::ZeroLength ? "has zero length"
                         : unusable.problem == solver::WireProblem::Duplicate
                             ? "duplicates an earlier wire"
                             : "has no diameter";
      refuse("wire " + std::to_string(unusable.wire) + " " + what);
    }
    if (preparation.refused(Refusal::BelowGround)) refuse("a wire lies below or on the ground");
    necJoints();
    if (preparation.refused(Refusal::SourceUnplaced)) {
      refuse("a source is placed on a nonexistent wire or an open wire end");
    }
    if (preparation.refused(Refusal::LoadUnplaced)) {
      refuse("a load is placed on a nonexistent wire or an open wire end");
    }
    if (preparation.refused(Refusal::DuplicateSources))
      refuse("two sources are placed on the same pulse");
    if (d_.groundType == description::GroundType::Real) groundChecks();
    bool anyCurrent = false;
    for (const auto& s : d_.sources) anyCurrent = anyCurrent || s.type != 'V';
    // With one source, driving by voltage instead of current only scales all currents together.
    // With several, the ratios between them would depend on the impedances, and the pattern would
    // change.
    if (anyCurrent && d_.sources.size() > 1) {
      refuse(
          "current sources are not written to a deck when there is more than one source (EX 0 is a "
          "voltage "
          "source)");
    } else if (anyCurrent) {
      result_.notes.push_back(
          "The current source is written as a voltage source of the same amplitude:");
      result_.notes.push_back("the impedance and the pattern are the same, the currents scale.");
    }
  }

  // The ground NEC-2 can hold: one medium; with a radial screen, the same ground again
  // where the screen ends; and one more medium as NEC-2's cliff (circular, or straight
  // without radials) at the first medium's level or below it.
  void groundChecks() {
    const std::vector<description::Medium>& m = d_.media;
    auto usable = [](const description::Medium& medium) {
      return medium.conductivity > 0 && medium.dielectricConstant >= 1;
    };
    if (m.empty() || !usable(m[0])) {
      refuse(
          "the ground medium needs a conductivity above 0 and a dielectric constant of at least "
          "1");
      return;
    }
    // Index of the medium that may be the cliff. Without radials it is 1. With a screen, media A,
    // A from 10 m, B give a screen radius of 10 and index 2, while A, B from 10 m give radius 10
    // and index 1, B being both the screen's end and the cliff.
    std::size_t next = 1;
    if (description::radialsInUse(d_) > 0) {
      // The second medium must repeat the first exactly, at height 0, to count as nothing more
      // than the end of the screen.
      const bool screenEnds = m.size() > 1 && m[1].conductivity == m[0].conductivity &&
                              m[1].dielectricConstant == m[0].dielectricConstant &&
                              m[1].height == 0 && m[1].boundaryCoord > 0;
      // TARVO's screen covers the innermost medium: where a different one begins, the
      // screen ends and NEC-2's cliff begins at the same distance.
      const bool endsAtCliff = m.size() == 2 && !screenEnds && m[1].boundaryCoord > 0;
      // Taken only with exactly two media. A second medium with the same constants but another
      // level also comes here, and is then judged as a cliff below.
      if (endsAtCliff) {
        screenRadius_ = m[1].boundaryCoord;
        next = 1;
      } else if (!screenEnds) {
        refuse(
            "a radial ground screen is written to a deck only where it ends: medium 2 must be "
            "the same ground as medium 1, or NEC-2's cliff, beginning where the screen ends");
        return;
      } else {
        screenRadius_ = m[1].boundaryCoord;
        next = 2;
      }
    }
    // Does not return, so a fault in the cliff medium is reported in the same run.
    if (m[0].height != 0) refuse("medium 1 must lie at height 0 to be written to a deck");
    if (m.size() > next + 1) {
      refuse("the ground has more media than a deck holds (NEC-2 takes one more as its cliff)");
      return;
    }
    if (m.size() == next + 1) {
      const description::Medium& cliff = m[next];
      // A level above the first medium is refused because the cards carry the drop as a positive
      // number, the height with its sign turned.
      if (!usable(cliff) || !(cliff.boundaryCoord > 0) || cliff.height > 0) {
        refuse(
            "the second medium is written as NEC-2's cliff only with a conductivity above 0, a "
            "dielectric constant of at least 1, a boundary beyond the origin and a level at or "
            "below medium 1");
        return;
      }
      cliff_ = cliff;
    }
  }

  // Ends NEC would join though the description does not: it would read another antenna.
  void necJoints() {
    // The joining works on a copy and only its report is used: wires() still writes the ends as
    // the description has them.
    std::vector<description::Wire> wires = d_.wires;
    const WireJoints joints =
        joinWireEnds(wires, d_.groundType != description::GroundType::FreeSpace);
    for (const EndMove& m : joints.moves) {
      // Wire number 0 stands for the ground here.
      const std::string other = m.ontoWire == 0 ? std::string("the ground")
                                                : "end " + std::to_string(m.ontoEnd) + " of wire " +
                                                      std::to_string(m.ontoWire);
      refuse("end " + std::to_string(m.end) + " of wire " + std::to_string(m.wire) + " lies " +
             shown(static_cast<float>(m.distance)) + " m from " + other +
             ", which NEC joins it to (ends closer than a thousandth of a segment); make them meet "
             "or move "
             "them apart");
    }
    for (const InnerJoint& j : joints.innerJoints) {
      refuse("end " + std::to_string(j.end) + " of wire " + std::to_string(j.wire) +
             " meets wire " + std::to_string(j.otherWire) + " between its segments " +
             std::to_string(j.segment) + " and " + std::to_string(j.segment + 1) +
             ", where NEC would join them");
    }
  }

  // Returns nothing after recording a refusal. Callers then skip that card and go on to the next
  // item, which can add refusals of its own; the incomplete text is dropped at the end of run().
  std::optional<WireSegment> segmentOf(int pulse, int wireNumber, const std::string& what) {
    const auto ws = segmentForPulse(d_, layout_, pulse, wireNumber);
    if (!ws) {
      refuse(what + " sits on pulse " + std::to_string(pulse) +
             ", which no NEC segment maps onto (one junction from the end of a wire joined at both "
             "ends)");
    }
    return ws;
  }

  std::string wires() {
    std::string text;
    for (std::size_t i = 0; i < d_.wires.size(); ++i) {
      const auto& w = d_.wires[i];
      // The tag is the list index plus 1, the same number by which LD, EX, TL and NT cards name
      // the wire. GW takes a radius, hence half the diameter.
      text += card("GW", {std::to_string(i + 1), std::to_string(w.segments), exactText(w.end1.x),
                          exactText(w.end1.y), exactText(w.end1.z), exactText(w.end2.x),
                          exactText(w.end2.y), exactText(w.end2.z), exactText(w.diameter / 2.0f)});
    }
    // GE 1 tells NEC that there is a ground plane, so that a wire end on it is connected to its
    // image; free space needs 0.
    return text + card("GE", {d_.groundType == description::GroundType::FreeSpace ? "0" : "1"});
  }

  // Free space gets no GN card. The wire loss is written here too, ahead of the loads, whatever
  // the ground.
  std::string ground() {
    std::string text;
    if (d_.groundType == description::GroundType::Perfect) text += "GN 1\n";
    if (d_.groundType == description::GroundType::Real) {
      const description::Medium& ground = d_.media[0];
      const int radials = description::radialsInUse(d_);
      if (radials > 0) {
        // The screen's wire radius, then a second medium on its own GD card; NEC-2 takes a
        // radial screen only over its reflection-coefficient ground (GN 0).
        text += card("GN", {"0", std::to_string(radials), "0", "0",
                            exactText(ground.dielectricConstant), exactText(ground.conductivity),
                            exactText(screenRadius_), exactText(d_.radials.wireDiameter / 2.0f)});
        if (cliff_) {
          // A cliff level of -3 is written as 3. The screen has taken the last fields of the GN
          // card, so the cliff needs this card of its own.
          text += card("GD", {"0", "0", "0", "0", exactText(cliff_->dielectricConstant),
                              exactText(cliff_->conductivity), exactText(cliff_->boundaryCoord),
                              exactText(-cliff_->height)});
        }
      } else if (cliff_) {
        // Without radials the cliff fits on the GN card itself, in the fields a screen would use,
        // and the ground can be the Sommerfeld-Norton one (GN 2).
        text += card("GN", {"2", "0", "0", "0", exactText(ground.dielectricConstant),
                            exactText(ground.conductivity), exactText(cliff_->dielectricConstant),
                            exactText(cliff_->conductivity), exactText(cliff_->boundaryCoord),
                            exactText(-cliff_->height)});
      } else {
        text += card("GN", {"2", "0", "0", "0", exactText(ground.dielectricConstant),
                            exactText(ground.conductivity)});
      }
    }
    if (d_.resistivity > 0) {
      // Tag 0 with segments 0 to 0 applies the conductivity to every wire.
      text += card("LD",
                   {"5", "0", "0", "0", conductivityText(d_.resistivity, d_.relativePermeability)});
      // Skin-effect loss follows the product of resistivity and permeability, so one conductivity
      // can stand for both: 1e-7 with permeability 100 is written as 1e5. The note tells the
      // reader that the number is not the metal's own.
      if (d_.relativePermeability != 1.0f) {
        result_.notes.push_back(
            "Wire loss: the conductivity written is 1 / (resistivity x relative permeability).");
      }
    }
    return text;
  }

  std::string loads() {
    std::string text;
    // The Laplace loads are evaluated in this copy only, because plainRlcCircuit needs the loads
    // of d_ as they were described. Both lists keep the same indices.
    AntennaDescription atFrequency = d_;
    if (description::laplaceLoads(d_)) {
      solver::evaluateLaplaceLoads(atFrequency,
                                   description::frequencyValues(d_.frequencyMHz).omega);
    }
    for (std::size_t i = 0; i < d_.loads.size(); ++i) {
      const auto& load = d_.loads[i];
      const std::string name = "load " + std::to_string(i + 1);
      const auto ws = segmentOf(load.pulse, load.wireNumber, name);
      if (!ws) continue;
      const std::string tag = std::to_string(ws->wire), segment = std::to_string(ws->segment);
      if (description::laplaceLoads(d_)) {
        // An RLC card holds the parts themselves, so the load stays right if the deck's frequency
        // is changed later; type 0 is series, 1 parallel.
        if (const auto rlc = description::plainRlcCircuit(load)) {
          text += card("LD", {rlc->parallel ? "1" : "0", tag, segment, segment, exactText(rlc->r),
                              exactText(rlc->l), exactText(rlc->c)});
          continue;
        }
        // Such a load is fixed at one frequency, which the note states for anyone who edits the FR
        // card.
        result_.notes.push_back("Load " + std::to_string(i + 1) +
                                " is no plain series or parallel RLC: written as R + jX at " +
                                shown(d_.frequencyMHz) + " MHz.");
      }
      const auto& value = atFrequency.loads[i];
      // Reached by plain impedance loads, whose values are used as given, and by Laplace loads
      // that are no simple circuit, with their values at the deck's frequency.
      text += card("LD", {"4", tag, segment, segment, exactText(value.resistance),
                          exactText(value.reactance)});
    }
    return text;
  }

  std::string sources() {
    std::string text;
    for (std::size_t i = 0; i < d_.sources.size(); ++i) {
      const auto& s = d_.sources[i];
      const auto ws = segmentOf(s.pulse, s.wireNumber, "source " + std::to_string(i + 1));
      if (!ws) continue;
      const double phase = s.phaseDeg * kDegreesToRadians;
      const double amplitude = s.amplitude;
      // NEC drives the pulse in the sense of the segment's wire.
      const double sense = pulseSense(layout_, s.pulse, ws->wire);
      // With amplitude 2, phase 90 and sense -1 the parts are about 0 and -2. Phase 0 is taken
      // apart so that the amplitude is written without a trip through cosine and the imaginary
      // part is a plain 0, not the -0 a negative sense would give.
      const double re = sense * (s.phaseDeg == 0 ? amplitude : amplitude * std::cos(phase));
      const double im = s.phaseDeg == 0 ? 0.0 : sense * amplitude * std::sin(phase);
      // Type 0 is a voltage source; a lone current source comes through here as well, with its
      // amplitude taken as volts.
      text += card("EX", {"0", std::to_string(ws->wire), std::to_string(ws->segment), "0",
                          exactText(re), exactText(im)});
    }
    return text;
  }

  // TL and NT cards: each network end on the segment its pulse maps onto.
  std::string networks() {
    std::string text;
    for (std::size_t i = 0; i < d_.networks.size(); ++i) {
      const description::Network& n = d_.networks[i];
      const std::string name = "network " + std::to_string(i + 1);
      std::optional<WireSegment> ends[2];
      bool placed = true;
      // Looks at both ends even when the first fails, so each misplaced end gets its own refusal.
      for (int k = 0; k < 2; ++k) {
        const description::NetworkEnd& end = k == 0 ? n.end1 : n.end2;
        // Network ends are held as a wire and a position, so their pulse is found here, whereas
        // loads and sources already carry theirs.
        const int pulse = solver::placeOnPulse(d_, layout_, end.wireNumber, end.position);
        if (pulse < 1) {
          refuse(name + " end " + std::to_string(k + 1) +
                 " is placed on a nonexistent wire or an open wire end");
          placed = false;
          continue;
        }
        ends[k] = segmentOf(pulse, end.wireNumber, name + " end " + std::to_string(k + 1));
        placed = placed && ends[k].has_value();
      }
      if (!placed) continue;
      // Tag and segment of end 1, then of end 2. Both ends have a value here, since a network with
      // an unplaced end was skipped just above.
      const std::string where[4] = {std::to_string(ends[0]->wire), std::to_string(ends[0]->segment),
                                    std::to_string(ends[1]->wire),
                                    std::to_string(ends[1]->segment)};
      if (n.kind == description::NetworkKind::TransmissionLine) {
        text += card("TL",
                     {where[0], where[1], where[2], where[3], exactText(n.characteristicImpedance),
                      exactText(n.lengthMetres), exactText(n.shuntAdmittance1.real()),
                      exactText(n.shuntAdmittance1.imag()), exactText(n.shuntAdmittance2.real()),
                      exactText(n.shuntAdmittance2.imag())});
      } else {
        // NEC's networks are reciprocal, so the card has a single transfer admittance and y12
        // serves in both directions.
        text +=
            card("NT", {where[0], where[1], where[2], where[3], exactText(n.y11.real()),
                        exactText(n.y11.imag()), exactText(n.y12.real()), exactText(n.y12.imag()),
                        exactText(n.y22.real()), exactText(n.y22.imag())});
      }
    }
    return text;
  }

  std::string frequencyAndPattern() {
    // One step, so the deck calculates just the description's own frequency.
    std::string text = card("FR", {"0", "1", "0", "0", exactText(d_.frequencyMHz), "0"});
    const description::PatternSpec& p = d_.pattern;
    const description::ComputedRange range = description::computedRange(p);
    // The pattern's own point count: the range over the step, plus 1, rounded.
    const double points = std::nearbyint((range.stop - range.start) / p.stepSize + 1);
    // Written as a negation so that NaN is refused too, besides the infinity of a zero step and
    // the negative count of a step against the range. It also keeps the conversion to int below
    // within range.
    if (!(points >= 1 && points <= 32767)) {
      refuse("the pattern range and step give no usable number of points");
      return text;
    }
    const std::string count = std::to_string(static_cast<int>(points));
    // NEC-2's far field with a cliff (2 straight, 3 circular) or a radial screen (4, 6 with a
    // circular cliff too).
    const bool radials =
        d_.groundType == description::GroundType::Real && description::radialsInUse(d_) > 0;
    const bool cliff = d_.groundType == description::GroundType::Real && cliff_.has_value();
    // The boundary type is looked at only without radials; with them a cliff always gives the
    // circular mode 6.
    const std::string mode = radials ? (cliff ? "6" : "4")
                             : cliff ? (d_.boundaryType == 'X' ? "2" : "3")
                                     : "0";
    const double start = p.rangeStart;
    if (p.plotType == description::PlotType::Azimuth) {
      // NEC measures theta down from the zenith, so an elevation of 30 becomes theta 60. An
      // azimuth pattern has one theta and steps through phi.
      text += card("RP", {mode, "1", count, "0", exactText(90.0 - p.fixedAngle), exactText(start),
                          "0", exactText(p.stepSize)});
    } else {
      // Rising elevation is falling theta, hence the negative step: elevations 0 to 180 by 5 run
      // from theta 90 to -90 at one phi, passing over the zenith.
      text += card("RP", {mode, count, "1", "0", exactText(90.0 - start), exactText(p.fixedAngle),
                          exactText(-p.stepSize), "0"});
    }
    return text;
  }
};

}  // namespace

DeckExport exportDeck(const AntennaDescription& d) { return Exporter(d).run(); }

}  // namespace tarvo::nec
