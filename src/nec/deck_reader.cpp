// Reading the cards of a deck into the deck model: each card's fields are read (numbers,
// or expressions of the deck's symbols), then its values are checked for what the import
// can hold and the geometry cards are expanded into straight wires.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "nec/deck_model.h"
#include "nec/geometry_generators.h"
#include "nec/nec_cards.h"
#include "nec/symbol_expressions.h"

namespace tarvo::nec {

namespace {

// The conductivity (S/m) a lossless NEC ground (SIG 0) is held with.
constexpr double kLosslessGroundConductivity = 1e-9;

// Integers come first on every card, then reals. `used` are the fields the card uses;
// NEC's fixed layout gives every geometry card 2 whole numbers and 7 reals and every other
// card 4 and 6. A missing field reads as 0, as NEC-2 reads a blank one; `required` fields
// must be there because 0 means nothing usable in them.
struct CardShape {
  const char* name;
  // Splits the card's used fields: parse() puts this many into Fields::integers and the rest into
  // Fields::reals.
  int integers;
  int used;
  // Required fields are counted from the left and never exceed `used`, so the name of the first
  // missing one can be looked up in `fieldNames`.
  int required;
  // Slots past `used` stay null, so a name may be looked up only for an index below `used`.
  std::array<const char*, 10> fieldNames;
};

// A low required count goes with cards whose short form has a meaning: GN -1 and LD -1 need no
// second field. Where a longer form needs more, the card's own method checks it, as ground() does
// for EPSE and SIG.
constexpr std::array<CardShape, 19> kShapes{{
    {"GC", 2, 5, 5, {"I1", "I2", "RDEL", "RAD1", "RAD2"}},
    {"GW", 2, 9, 9, {"ITG", "NS", "XW1", "YW1", "ZW1", "XW2", "YW2", "ZW2", "RAD"}},
    {"GA", 2, 6, 6, {"ITG", "NS", "RADA", "ANG1", "ANG2", "RAD"}},
    {"GH", 2, 9, 9, {"ITG", "NS", "S", "HL", "A1", "B1", "A2", "B2", "RAD"}},
    {"GM", 2, 9, 0, {"ITSI", "NRPT", "ROX", "ROY", "ROZ", "XS", "YS", "ZS", "ITS"}},
    {"GR", 2, 2, 2, {"ITSI", "NR"}},
    {"GX", 2, 2, 2, {"ITSI", "IXYZ"}},
    {"GS", 2, 3, 3, {"I1", "I2", "XSCALE"}},
    {"GE", 1, 1, 0, {"GPFLAG"}},
    {"GN", 4, 10, 1, {"IPERF", "NRADL", "I3", "I4", "EPSE", "SIG", "F3", "F4", "F5", "F6"}},
    {"GD", 4, 8, 6, {"I1", "I2", "I3", "I4", "EPSC2", "SIG2", "CLT", "CHT"}},
    {"EX", 4, 6, 3, {"I1", "I2", "I3", "I4", "F1", "F2"}},
    {"LD", 4, 7, 1, {"LDTYPE", "LDTAG", "LDTAGF", "LDTAGT", "ZLR", "ZLI", "ZLC"}},
    {"FR", 4, 6, 5, {"IFRQ", "NFRQ", "I3", "I4", "FMHZ", "DELFRQ"}},
    {"RP", 4, 10, 1, {"I1", "NTH", "NPH", "XNDA", "THETS", "PHIS", "DTH", "DPH", "RFLD", "GNOR"}},
    {"TL", 4, 10, 5, {"ITAG1", "ISEG1", "ITAG2", "ISEG2", "Z0", "LEN", "Y1R", "Y1I", "Y2R", "Y2I"}},
    {"NT",
     4,
     10,
     4,
     {"ITAG1", "ISEG1", "ITAG2", "ISEG2", "Y11R", "Y11I", "Y12R", "Y12I", "Y22R", "Y22I"}},
    {"XQ", 4, 1, 0, {"I1"}},
    {"EK", 4, 1, 0, {"ITMP1"}},
}};

// A card that makes the import fail wherever it stands before the deck's end, with the reason
// given to the user.
struct Refused {
  const char* name;
  const char* reason;
};

constexpr std::array<Refused, 10> kRefused{{
    {"GF", "Green's function files are not read"},
    {"SP", "surface patches cannot be calculated: TARVO is a thin-wire method"},
    {"SM", "surface patches cannot be calculated: TARVO is a thin-wire method"},
    {"SC", "surface patches cannot be calculated: TARVO is a thin-wire method"},
    {"LE", "this card is not one of NEC-2's"},
    {"LH", "this card is not one of NEC-2's"},
    {"IS", "insulated wires are not calculated"},
    {"GP", "this card is not one of NEC-2's"},
    {"PS", "this card is not one of NEC-2's"},
    {"UM", "this card is not one of NEC-2's"},
}};

// A card that adds a note and leaves the import valid, provided it stands after GE.
struct LeftOut {
  const char* name;
  const char* what;
};

// Cards read and left out: they ask for output TARVO does not make or set up what TARVO
// does its own way.
constexpr std::array<LeftOut, 9> kLeftOut{{
    {"CP", "coupling calculations between segments are not made; the card is left out"},
    {"NE", "near electric fields are not computed; the card is left out"},
    {"NH", "near magnetic fields are not computed; the card is left out"},
    {"KH", "TARVO has no interaction approximation range; the card is left out"},
    {"PT", "print controls are left out"},
    {"PQ", "print controls are left out"},
    {"PL", "plot-file controls are left out"},
    {"WG", "Green's function files are not written; the card is left out"},
    {"NX", ""},
}};

const CardShape* shapeOf(const std::string& name) {
  for (const CardShape& shape : kShapes) {
    if (name == shape.name) return &shape;
  }
  return nullptr;
}

// Refused geometry cards are listed too, because card() asks this question before it looks for a
// shape. The answer also picks the fixed layout in parse(): two whole numbers for these cards,
// four for the others.
bool isGeometryCard(const std::string& name) {
  return name == "GW" || name == "GA" || name == "GH" || name == "GM" || name == "GR" ||
         name == "GX" || name == "GS" || name == "GE" || name == "GC" || name == "GF" ||
         name == "SP" || name == "SM" || name == "SC";
}

// These cards close the model once an EX card has been seen; see runCard().
bool isRunCard(const std::string& name) {
  return name == "XQ" || name == "RP" || name == "NE" || name == "NH";
}

// The values of one card after parse(). Both vectors have the full size of the card's shape, with
// zeros for missing fields, so the card methods index them without checking.
struct Fields {
  std::vector<long> integers;
  std::vector<double> reals;
  // Lets a method tell a missing field from a written 0; ground() needs that for EPSE and SIG.
  int given = 0;  // fields the card holds, up to those it uses
};

// The reader moves through these in order and never back. CE or the first geometry card leaves
// Comments, GE opens Program, and EN or NX leads to Ended.
enum class Section { Comments, Geometry, Program, Ended };

// Takes the cards in deck order through card(), then needs one call of finish() for the checks
// that concern the whole deck. A refusal doesn't stop the reading, so one pass reports the
// problems of many cards.
class Reader {
 public:
  DeckReading reading;

  // Sends one card to its method. The order of the tests matters: cards that need no field shape
  // go first, then those refused by name, then the checks of the section, and the fields are
  // parsed last.
  void card(const Card& c) {
    if (section_ == Section::Ended) return;
    // Any card but GC, even a comment or SY, ends the wait of a radius 0 wire. The present card is
    // still read afterwards.
    if (taperedWire_ && c.name != "GC") refuseUntapered();
    if (c.name == "CM" || c.name == "CE") return comment(c);
    if (c.name == "SY") return symbols(c);
    if (c.name == "EN") return end(c);
    // NX is accepted in any section. Ending here also keeps finish() from noting a missing EN
    // card.
    if (c.name == "NX") {
      note(c, "NX starts another structure; the deck is read up to here");
      section_ = Section::Ended;
      return;
    }
    // Tested before the section, so the user gets the real reason for such a card and not a
    // complaint about its place.
    for (const Refused& r : kRefused) {
      if (c.name == r.name) {
        // A refused geometry card counts as an attempt at geometry, so finish() does not add that
        // the deck holds no wire.
        if (isGeometryCard(c.name)) geometryCardSeen_ = true;
        return refuse(c, r.reason);
      }
    }
    const bool geometry = isGeometryCard(c.name);
    if (geometry && section_ == Section::Program) {
      return refuse(c, c.name == "GE" ? "a second GE card" : "a geometry card after the GE card");
    }
    for (const LeftOut& l : kLeftOut) {
      if (c.name != l.name) continue;
      if (section_ != Section::Program) {
        return refuse(c, "this card comes before the GE card that ends the geometry");
      }
      note(c, l.what);
      // NE and NH compute nothing here, but they still are run cards and fix which ground, sources
      // and loads are in force.
      if (isRunCard(c.name)) runCard(c);
      return;
    }
    const CardShape* shape = shapeOf(c.name);
    if (shape == nullptr) return refuse(c, "this card is not one the import reads");
    if (!geometry && section_ != Section::Program) {
      return refuse(c, "this card comes before the GE card that ends the geometry");
    }
    // A deck may start with a geometry card without any CE; from here on, comment cards are noted
    // and skipped.
    if (section_ == Section::Comments) section_ = Section::Geometry;
    // GS and GE are left out because neither can be a failed attempt to make a wire.
    if (geometry && c.name != "GS" && c.name != "GE") geometryCardSeen_ = true;
    if (c.name == "GE") {
      // The geometry ends here even when the card is refused, so the cards after it are
      // read for what they are.
      section_ = Section::Program;
      // Set before the fields are parsed, so a GE card with a bad flag does not also bring the
      // refusal for a missing GE.
      reading.model.geometryEndLine = c.line;
    }
    Fields f;
    // parse() has already recorded the refusal when it returns false.
    if (!parse(withTouchingNumbersSplit(c), *shape, f)) return;
    if (c.name == "GW") return wire(c, f);
    if (c.name == "GC") return taper(c, f);
    if (c.name == "GA") return arc(c, f);
    if (c.name == "GH") return helix(c, f);
    if (c.name == "GM") return move(c, f);
    if (c.name == "GR") return rotate(c, f);
    if (c.name == "GX") return reflect(c, f);
    if (c.name == "GS") return scale(c, f);
    if (c.name == "GE") return geometryEnd(c, f);
    if (c.name == "XQ") return runCard(c);
    if (c.name == "EK") return kernel(c, f);
    if (c.name == "RP") {
      // The pattern is stored apart from the run: even an RP card that runCard() passes over for
      // want of an EX card leaves its pattern in the model.
      pattern(c, f);
      return runCard(c);
    }
    // Tested after parse(), so a malformed card of a later run is still refused, while a
    // well-formed one is only noted.
    if (afterRun_) {
      // NEC-2 would use the card in a later run; the model is the first run's.
      return note(c,
                  "this card comes after the first run card (XQ, RP, NE, NH) and belongs to a "
                  "later run, which is not read; the card is left out");
    }
    if (c.name == "GN") return ground(c, f);
    if (c.name == "GD") return groundSecondMedium(c, f);
    if (c.name == "EX") return source(c, f);
    if (c.name == "LD") return load(c, f);
    if (c.name == "FR") return frequency(c, f);
    // TL and NT are the only shapes left at this point.
    return network(c, f);
  }

  // Must be called once, after the last card. It settles a wire still waiting for GC, checks that
  // wires, GE and a source were there, and fixes the ground if no run card did.
  void finish(int lineCount) {
    if (taperedWire_) refuseUntapered();
    DeckModel& m = reading.model;
    m.lineCount = lineCount;
    // Only what no card tried to give: a refused card is reason enough on its own.
    // A refused wire card is reason enough on its own; generators on no wire give none.
    if (m.wires.empty() && (!geometryCardSeen_ || reading.refusals.empty()))
      refuseDeck("the deck holds no wire (GW, GA or GH)");
    if (m.geometryEndLine == 0) refuseDeck("the deck has no GE card ending the geometry");
    // A source that source() turned down has its own refusal, so the flag keeps this one from
    // being added.
    if (m.sources.empty() && !sourceCardSeen_) refuseDeck("the deck has no EX voltage source");
    if (section_ != Section::Ended && m.geometryEndLine != 0) {
      reading.notes.push_back({0, "", "the deck ends without an EN card; it is read to its end"});
    }
    // Without a run card NEC-2 runs once at the end, with what is in force then.
    if (!afterRun_) m.ground = ground_;
  }

 private:
  Section section_ = Section::Comments;
  // Wires and segments taken so far, checked against kMaxDeckWiresPlusSegments. A GW of 21
  // segments adds 22. A waiting radius 0 wire is counted before it is in the model.
  long wiresPlusSegments_ = 0;
  // Estimated number of single-segment loads the LD cards come to; LD -1 sets it back to 0.
  long loadedSegments_ = 0;
  bool geometryCardSeen_ = false;
  // Set by source() even when it refuses the card. finish() and runCard() both ask whether a
  // source was attempted, not whether one was stored.
  bool sourceCardSeen_ = false;
  // Set by the first run card that follows an EX card. From then on no ground, source, load,
  // frequency or network card changes the model.
  bool afterRun_ = false;
  // Filled as SY cards come, so a symbol can be used only by cards after its definition.
  SymbolTable symbols_;
  std::optional<DeckGround> ground_;  // the ground in force
  // A GW of radius 0, waiting for the GC card that must follow it.
  std::optional<DeckWire> taperedWire_;

  // Needs a waiting wire. The refusal carries the line of the GW card, not of the card being read,
  // and the reset makes sure it is reported once.
  void refuseUntapered() {
    reading.refusals.push_back({taperedWire_->line, "GW",
                                "radius 0 asks for a GC card (tapered segments) right after it"});
    taperedWire_.reset();
  }

  // GC: the waiting wire as one-segment wires, their lengths in the ratio RDEL from end 1
  // and their radii from RAD1 to RAD2 in equal ratios, as NEC-2 makes them.
  void taper(const Card& c, const Fields& f) {
    if (!taperedWire_) return refuse(c, "GC must follow a GW card of radius 0");
    // The wire is taken out before the checks, so a GC card with bad values gives one refusal and
    // not a second one for an untapered wire.
    const DeckWire w = *taperedWire_;
    taperedWire_.reset();
    const double ratio = f.reals[0], first = f.reals[1], last = f.reals[2];
    // Written as a negated comparison so that a NaN would be refused as well.
    if (!(ratio > 0)) return refuse(c, "RDEL must be above 0");
    if (!(first > 0) || !(last > 0)) return refuse(c, "RAD1 and RAD2 must be above 0");
    // The wire and its segments were counted; each segment now is a wire of its own.
    if (!roomFor(c, w.segments - 1, 0)) return;
    // The counting above works out as follows: a GW of 5 segments was counted as 6, its 5
    // one-segment wires need 10, and the 4 added make up the difference.
    const int n = w.segments;
    // The lengths are first summed as 1, r, r² and so on, then used as fractions of the sum. With
    // RDEL 2 and 3 segments the sum is 7 and the pieces take 1/7, 2/7 and 4/7 of the wire.
    double total = 0, piece = 1;
    for (int k = 0; k < n; ++k, piece *= ratio) total += piece;
    double at = 0;
    piece = 1;
    for (int k = 0; k < n; ++k, piece *= ratio) {
      // Each part keeps the tag and line of the GW card, so the parts together still have as many
      // segments under that tag as the card gave.
      DeckWire part = w;
      part.segments = 1;
      // `at / total` is the fraction at which the previous part ended, so neighbours meet. The
      // last fraction is set to 1 because the rounded sum might miss the end of the wire.
      const double from = at / total, to = k == n - 1 ? 1.0 : (at + piece) / total;
      for (std::size_t i = 0; i < 3; ++i) {
        part.end1[i] = w.end1[i] + (w.end2[i] - w.end1[i]) * from;
        part.end2[i] = w.end1[i] + (w.end2[i] - w.end1[i]) * to;
      }
      // From 0.001 to 0.004 over 3 parts the radii are 0.001, 0.002 and 0.004. With a single part
      // the exponent would be 0 divided by 0, so RAD1 is taken directly.
      part.radius = n == 1 ? first : first * std::pow(last / first, double(k) / (n - 1));
      at += piece;
      reading.model.wires.push_back(part);
    }
  }

  // One entry here makes the import fail, but reading goes on. The void result lets callers write
  // `return refuse(...)`.
  void refuse(const Card& c, std::string text) {
    reading.refusals.push_back({c.line, c.name, std::move(text)});
  }
  void note(const Card& c, std::string text) {
    reading.notes.push_back({c.line, c.name, std::move(text)});
  }
  void refuseDeck(std::string text) { reading.refusals.push_back({0, "", std::move(text)}); }

  // The model takes the ground, frequency, sources, loads and networks in force now. A run
  // card before any EX card runs NEC-2 without an excitation (nec2c prints a pattern of
  // NaN), so the model is the one of the next run card, where the deck's source is.
  void runCard(const Card& c) {
    // Later run cards change nothing; the first valid one decided the model.
    if (afterRun_) return;
    if (!sourceCardSeen_) {
      return note(c,
                  "no EX card comes before this run card, so NEC-2 runs it without an "
                  "excitation; the model is the one in force at the next run card");
    }
    afterRun_ = true;
    // The ground is copied here because it is held in `ground_`; the frequency, sources, loads and
    // networks were written to the model directly and are now kept by `afterRun_`.
    reading.model.ground = ground_;
  }

  // Numbers that touch ("0.00000-2.65000") are separate fields, as the fixed columns they
  // were written in make them. In a deck with symbols such a field is an expression.
  Card withTouchingNumbersSplit(const Card& c) {
    if (symbols_.userDefined()) return c;
    // The copy keeps the card's line, name and text, which refusals and notes need; only its
    // fields are rebuilt.
    Card split = c;
    split.fields.clear();
    bool touching = false;
    for (const std::string& field : c.fields) {
      if (const auto pieces = splitTouchingNumbers(field)) {
        split.fields.insert(split.fields.end(), pieces->begin(), pieces->end());
        touching = true;
      } else {
        split.fields.push_back(field);
      }
    }
    if (!touching) return c;
    // One note for the card, however many of its fields were split.
    note(c,
         "numbers written without a blank between them (fixed columns) are read as "
         "separate fields");
    return split;
  }

  // A field as a whole number or a real: a plain number, or an expression of the symbols.
  bool fieldValue(const Card& c, const CardShape& shape, int i, bool integer, double& value) {
    // Tries the plain number first and the symbols second, and records the refusal itself when
    // both fail. `value` is set only when the result is true.
    const std::string& text = c.fields[static_cast<std::size_t>(i)];
    // Names the field for messages, for example: field 2 (NS) "1.5". Fields past `used` have no
    // name and show just their number and text.
    const std::string which =
        "field " + std::to_string(i + 1) +
        (i < shape.used ? std::string(" (") + shape.fieldNames[i] + ")" : "") + " \"" + text + "\"";
    if (integer) {
      if (const auto plain = parseInteger(text)) {
        value = static_cast<double>(*plain);
        return true;
      }
    } else if (const auto plain = parseReal(text)) {
      value = *plain;
      return true;
    }
    // A plain number of the wrong kind, or an expression.
    const bool numeric = parseReal(text).has_value();
    std::string why;
    const std::optional<double> evaluated = numeric ? std::nullopt : symbols_.evaluate(text, why);
    if (integer) {
      // Allows for rounding in an expression: 20.99999 is within 1e-6 times its size of 21 and is
      // taken as 21, while 20.9999 is not. The upper limit keeps the result within an int, to
      // which the card methods convert it.
      const bool whole = evaluated &&
                         std::abs(*evaluated - std::nearbyint(*evaluated)) <=
                             1e-6 * std::max(1.0, std::abs(*evaluated)) &&
                         std::abs(*evaluated) <= 2147483647.0;
      if (numeric && std::nearbyint(*parseReal(text)) == *parseReal(text)) {
        // "21.0": NEC-2 reads integer fields as digits only.
        refuse(c, which + " has a decimal point or an exponent; NEC-2 reads this field as a " +
                      "whole number written in digits only");
        return false;
      }
      if (!whole) {
        // The evaluator's reason is added only when the expression itself failed, not when it gave
        // a number that is not whole.
        refuse(c, which + " is not a whole number" +
                      (evaluated || numeric || why.empty() ? "" : " (" + why + ")"));
        return false;
      }
      value = std::nearbyint(*evaluated);
      return true;
    }
    if (!evaluated) {
      refuse(c, which + " is not a finite number" + (why.empty() ? "" : " (" + why + ")"));
      return false;
    }
    value = *evaluated;
    return true;
  }

  // Reads the fields in two passes: first those the card has no use for, then the used ones into
  // `f`. Returns false with a refusal recorded, and `f` must not be used then.
  bool parse(const Card& c, const CardShape& shape, Fields& f) {
    const bool geometry = isGeometryCard(c.name);
    // The fixed layout, not the shape, decides how an unused field is read. GE uses one whole
    // number, yet its second field is still read as one.
    const int layoutIntegers = geometry ? 2 : 4;
    const int layoutFields = geometry ? 9 : 10;
    f.given = static_cast<int>(c.fields.size());
    if (f.given > layoutFields) {
      refuse(c, "it has " + std::to_string(f.given) + " fields; a " + c.name +
                    " card has at most " + std::to_string(layoutFields));
      return false;
    }
    // Fields the card does not use are read for their form and otherwise left out.
    bool unusedValue = false;
    for (int i = shape.used; i < f.given; ++i) {
      double value = 0;
      if (!fieldValue(c, shape, i, i < layoutIntegers, value)) return false;
      // Zeros written to fill up a card pass without a note; only a value that would be lost is
      // worth one.
      unusedValue = unusedValue || value != 0;
    }
    if (unusedValue) {
      note(c, "fields after field " + std::to_string(shape.used) + " are not used by a " + c.name +
                  " card (NEC-2 ignores them); they are left out");
    }
    // Cut to the used fields first, so surplus fields cannot count towards the required ones.
    f.given = std::min(f.given, shape.used);
    // Fields have no names in the deck, so a missing one is taken to be the next after the last
    // given. A GW card with 8 fields is reported as lacking field 9 (RAD).
    if (f.given < shape.required) {
      refuse(c, "field " + std::to_string(f.given + 1) + " (" + shape.fieldNames[f.given] +
                    ") is missing; a " + c.name + " card needs " + std::to_string(shape.required) +
                    " fields");
      return false;
    }
    f.integers.assign(static_cast<std::size_t>(shape.integers), 0);
    // The maximum with 0 matters for XQ and EK, which use 1 field but have 4 whole numbers in
    // their layout.
    f.reals.assign(static_cast<std::size_t>(std::max(shape.used - shape.integers, 0)), 0.0);
    for (int i = 0; i < f.given; ++i) {
      double value = 0;
      if (!fieldValue(c, shape, i, i < shape.integers, value)) return false;
      if (i < shape.integers) {
        f.integers[static_cast<std::size_t>(i)] = static_cast<long>(value);
      } else {
        f.reals[static_cast<std::size_t>(i - shape.integers)] = value;
      }
    }
    return true;
  }

  void comment(const Card& c) {
    if (section_ != Section::Comments) {
      // NEC-2 takes comment cards only at the start; a comment later changes nothing.
      return note(c, "a comment card after the start of the deck is skipped");
    }
    DeckModel& m = reading.model;
    // The title is the first comment card that has text; later ones are passed over. A `titleLine`
    // of 0 marks that none has been taken.
    if (m.titleLine == 0 && !c.text.empty()) {
      m.title = c.text;
      m.titleLine = c.line;
    }
    if (c.name == "CE") section_ = Section::Geometry;
  }

  // Allowed in any section up to the end of the deck. A user symbol also changes how later cards
  // are read, since touching numbers are then no longer split.
  void symbols(const Card& c) {
    std::string why;
    if (!defineSymbols(c.text, symbols_, why)) refuse(c, why);
  }

  void end(const Card& c) {
    if (section_ != Section::Program)
      return refuse(c, "EN comes before the GE card that ends the geometry");
    // Cards after this are skipped. A refused EN, in contrast, leaves the section as it was and
    // reading goes on.
    section_ = Section::Ended;
  }

  // Room for `count` more wires of `segments` each; refused with the card when there is none.
  bool roomFor(const Card& c, long count, long segments) {
    // Each wire costs 1 plus its segments: a GW of 21 segments asks for 22, an arc of 21
    // one-segment wires for 42.
    const long added = count * (1 + segments);
    if (count > kMaxDeckWiresPlusSegments || added > kMaxDeckWiresPlusSegments ||
        wiresPlusSegments_ + added > kMaxDeckWiresPlusSegments) {
      refuse(c, "the deck holds more wires and segments than a description can (" +
                    std::to_string(kMaxDeckWiresPlusSegments) + ")");
      return false;
    }
    // The room is taken at once and not given back, so callers make their other checks first and
    // add the wires only after this succeeds.
    wiresPlusSegments_ += added;
    return true;
  }

  bool segmentCount(const Card& c, long segments) {
    if (segments >= 1) return true;
    refuse(c, segments == 0 ? "the wire has zero segments" : "the segment count is negative");
    return false;
  }

  // For wires that cannot be tapered. wire() deals with radius 0 itself and calls this only for
  // other values, while arc() and helix() turn 0 down here.
  bool wireRadius(const Card& c, double radius) {
    if (radius == 0) {
      refuse(c, "radius 0 asks for a GC card (tapered radius), which is not read");
      return false;
    }
    if (radius < 0) {
      refuse(c, "the radius is negative");
      return false;
    }
    return true;
  }

  void wire(const Card& c, const Fields& f) {
    if (f.integers[0] < 0) return refuse(c, "the tag number is negative");
    if (!segmentCount(c, f.integers[1])) return;
    DeckWire w;
    w.line = c.line;
    w.end1 = {f.reals[0], f.reals[1], f.reals[2]};
    w.end2 = {f.reals[3], f.reals[4], f.reals[5]};
    w.radius = f.reals[6];
    // An exact comparison: ends that differ by any amount make a wire.
    if (w.end1 == w.end2) return refuse(c, "the wire has zero length");
    if (w.radius != 0 && !wireRadius(c, w.radius)) return;
    if (!roomFor(c, 1, f.integers[1])) return;
    w.tag = static_cast<int>(f.integers[0]);
    w.segments = static_cast<int>(f.integers[1]);
    // Held back from the model until the next card. GC replaces it with its parts; anything else,
    // or the end of the deck, turns it into a refusal.
    if (w.radius == 0) {
      taperedWire_ = w;
      return;
    }
    reading.model.wires.push_back(w);
  }

  void addAll(const std::vector<DeckWire>& pieces) {
    reading.model.wires.insert(reading.model.wires.end(), pieces.begin(), pieces.end());
  }

  void arc(const Card& c, const Fields& f) {
    if (f.integers[0] < 0) return refuse(c, "the tag number is negative");
    if (!segmentCount(c, f.integers[1])) return;
    if (!(f.reals[0] > 0)) return refuse(c, "the arc radius RADA must be above 0");
    if (f.reals[1] == f.reals[2]) return refuse(c, "the arc has zero length (ANG1 = ANG2)");
    if (!wireRadius(c, f.reals[3])) return;
    // An arc becomes one straight wire per segment, so the segment count is the number of wires
    // here.
    if (!roomFor(c, f.integers[1], 1)) return;
    addAll(arcWires(c.line, static_cast<int>(f.integers[0]), static_cast<int>(f.integers[1]),
                    f.reals[0], f.reals[1], f.reals[2], f.reals[3]));
  }

  void helix(const Card& c, const Fields& f) {
    if (f.integers[0] < 0) return refuse(c, "the tag number is negative");
    if (!segmentCount(c, f.integers[1])) return;
    HelixShape shape;
    shape.turnSpacing = f.reals[0];
    shape.length = f.reals[1];
    shape.startX = f.reals[2];
    shape.startY = f.reals[3];
    shape.endX = f.reals[4];
    shape.endY = f.reals[5];
    shape.wireRadius = f.reals[6];
    // Only 0 is refused for S and HL; negative values are passed on to helixWires().
    if (shape.turnSpacing == 0) return refuse(c, "the turn spacing S is 0");
    if (shape.length == 0) return refuse(c, "the helix length HL is 0");
    if (!wireRadius(c, shape.wireRadius)) return;
    if (!roomFor(c, f.integers[1], 1)) return;
    addAll(helixWires(c.line, static_cast<int>(f.integers[0]), static_cast<int>(f.integers[1]),
                      shape));
  }

  // Room for `copies` copies of the wires from the start tag on.
  bool roomForCopies(const Card& c, int startTag, long copies) {
    const std::vector<DeckWire>& wires = reading.model.wires;
    // The copied wires are those from the first one with the start tag to the end of the list,
    // whatever their tags. Start tag 0 takes them all.
    std::size_t first = 0;
    if (startTag != 0) {
      while (first < wires.size() && wires[first].tag != startTag) ++first;
    }
    long wiresCopied = 0, segmentsCopied = 0;
    for (std::size_t i = first; i < wires.size(); ++i) {
      ++wiresCopied;
      segmentsCopied += wires[i].segments;
    }
    // With no copies the structure is moved where it stands and needs no room. A start tag that no
    // wire has also gives nothing to count and is not refused here.
    if (copies <= 0 || wiresCopied == 0) return true;
    const long room = kMaxDeckWiresPlusSegments - wiresPlusSegments_;
    // The number of copies is compared first, which keeps the product small: both factors are then
    // at most 32767. Two copies of 3 wires with 11 segments each need 2 * (3 + 33) = 72.
    if (copies > room || copies * (wiresCopied + segmentsCopied) > room) {
      refuse(c, "the deck holds more wires and segments than a description can (" +
                    std::to_string(kMaxDeckWiresPlusSegments) + ")");
      return false;
    }
    wiresPlusSegments_ += copies * (wiresCopied + segmentsCopied);
    return true;
  }

  // GM: NRPT 0 moves the wires themselves, a higher number adds that many copies. Since no field
  // is required, a missing one stands for no turn, no shift or start tag 0.
  void move(const Card& c, const Fields& f) {
    Move m;
    m.tagIncrement = static_cast<int>(f.integers[0]);
    if (f.integers[1] < 0) return refuse(c, "NRPT is negative");
    m.copies = static_cast<int>(f.integers[1]);
    for (std::size_t i = 0; i < 3; ++i) {
      m.rotationDeg[i] = f.reals[i];
      m.translation[i] = f.reals[i + 3];
    }
    // ITS stands in a real field.
    const double its = f.reals[6];
    // Checked before the conversion below, since a double outside the range of int must not be
    // cast to one.
    if (its != std::nearbyint(its) || std::abs(its) > 2147483647.0)
      return refuse(c, "ITS (field 9) is not a tag number");
    m.startTag = static_cast<int>(its);
    if (!roomForCopies(c, m.startTag, m.copies)) return;
    std::string why;
    if (!moveStructure(reading.model.wires, m, c.line, why)) refuse(c, why);
  }

  void rotate(const Card& c, const Fields& f) {
    if (f.integers[1] < 1) return refuse(c, "NR, the number of copies around Z, must be 1 or more");
    Move m;
    m.tagIncrement = static_cast<int>(f.integers[0]);
    // NR counts the structure already there: NR 4 gives 3 copies with a step of 360 / 4 = 90
    // degrees.
    m.copies = static_cast<int>(f.integers[1]) - 1;
    m.rotationDeg[2] = 360.0 / static_cast<double>(f.integers[1]);
    m.card = "GR";
    if (!roomForCopies(c, 0, m.copies)) return;
    std::string why;
    // NR 1 leaves the structure alone. The call is skipped because 0 copies would ask for a move
    // in place.
    if (m.copies > 0 && !moveStructure(reading.model.wires, m, c.line, why)) refuse(c, why);
  }

  void reflect(const Card& c, const Fields& f) {
    const long planes = f.integers[1];
    // The decimal digits stand for the planes: 110 sets x and y but not z. The range of the digits
    // is checked just below, before these are used.
    const bool x = planes / 100 % 10 == 1, y = planes / 10 % 10 == 1, z = planes % 10 == 1;
    if (planes < 0 || planes > 111 || planes / 100 > 1 || planes / 10 % 10 > 1 || planes % 10 > 1)
      return refuse(c, "IXYZ must be three digits 0 or 1 (X, Y, Z)");
    // Each plane doubles what is there, and the original is not a copy: 110 gives 2 * 2 - 1 = 3
    // copies.
    const int copies = (x ? 2 : 1) * (y ? 2 : 1) * (z ? 2 : 1) - 1;
    if (!roomForCopies(c, 0, copies)) return;
    reflectStructure(reading.model.wires, static_cast<int>(f.integers[0]), x, y, z, c.line);
  }

  // Scales the wires read so far; those of later cards keep the units they are written in.
  void scale(const Card& c, const Fields& f) {
    const double factor = f.reals[0];
    if (!(factor > 0)) return refuse(c, "the scale factor must be above 0");
    scaleStructure(reading.model.wires, factor, c.line);
  }

  void geometryEnd(const Card& c, const Fields& f) {
    const long flag = f.integers[0];
    // By now card() has already closed the geometry, so a refused flag stays at its default of 0
    // and the cards that follow are read as usual.
    if (flag < -1 || flag > 1) return refuse(c, "GPFLAG must be -1, 0 or 1");
    reading.model.geometryEndFlag = static_cast<int>(flag);
  }

  void kernel(const Card& c, const Fields& f) {
    note(c, f.integers[0] == -1 ? "the extended thin-wire kernel is switched off; TARVO "
                                  "calculates with its own kernel in any case"
                                : "the extended thin-wire kernel is asked for; TARVO "
                                  "calculates with its own kernel");
  }

  // Builds a new ground and puts it in force only at the end. A refused GN therefore leaves the
  // earlier ground as it was, and an accepted one drops any second medium that GD had added to it.
  void ground(const Card& c, const Fields& f) {
    const long type = f.integers[0];
    if (type < -1 || type > 2) return refuse(c, "IPERF must be -1, 0, 1 or 2");
    if (f.integers[1] < 0) return refuse(c, "NRADL is negative");
    DeckGround g;
    g.line = c.line;
    g.type = static_cast<int>(type);
    if (type == 0 || type == 2) {
      // Without this test a missing EPSE or SIG would look like a written 0.
      if (f.given < 6) return refuse(c, "a real ground needs EPSE and SIG (fields 5 and 6)");
      g.dielectricConstant = f.reals[0];
      g.conductivity = f.reals[1];
      if (!(g.dielectricConstant >= 1)) return refuse(c, "EPSE must be at least 1");
      if (g.conductivity == 0) {
        // NEC-2 takes SIG 0 as a ground without losses; a description's ground has a
        // conductivity above 0, and this one changes the permittivity by less than 2E-5
        // at any frequency above 1 MHz.
        g.conductivity = kLosslessGroundConductivity;
        note(c,
             "SIG 0 (a ground without losses) is held as a conductivity of 1E-9 S/m, "
             "which a description's ground needs above 0");
      }
      if (!(g.conductivity > 0)) return refuse(c, "SIG must not be negative");
      g.radialCount = static_cast<int>(f.integers[1]);
      // NRADL decides what F3 and F4 mean: with radials they are the radii of the screen and its
      // wires, without them they begin the second medium. There, one value other than 0 in F3 to
      // F6 is enough to ask for that medium, and all of it must then be usable.
      if (g.radialCount > 0) {
        g.screenRadius = f.reals[2];
        g.radialWireRadius = f.reals[3];
        if (!(g.screenRadius > 0))
          return refuse(c, "the radial screen's radius (F3) must be above 0");
        if (!(g.radialWireRadius > 0))
          return refuse(c, "the radial wires' radius (F4) must be above 0");
      } else if (f.reals[2] != 0 || f.reals[3] != 0 || f.reals[4] != 0 || f.reals[5] != 0) {
        g.secondMedium = true;
        g.secondMediumLine = c.line;
        g.dielectricConstant2 = f.reals[2];
        g.conductivity2 = f.reals[3];
        g.cliffDistance = f.reals[4];
        g.cliffDepth = f.reals[5];
        if (!secondMediumUsable(c, g)) return;
      }
    } else if (f.integers[1] != 0) {
      note(c, "a radial screen over " + std::string(type == 1 ? "a perfect ground" : "free space") +
                  " has no effect; it is left out");
    }
    ground_ = g;
  }

  // Shared by GN and GD. The depth is not checked, so the second medium may lie level with the
  // first or above it.
  bool secondMediumUsable(const Card& c, const DeckGround& g) {
    if (!(g.dielectricConstant2 >= 1)) {
      refuse(c, "the second medium's dielectric constant must be at least 1");
      return false;
    }
    if (!(g.conductivity2 > 0)) {
      refuse(c, "the second medium's conductivity must be above 0");
      return false;
    }
    if (!(g.cliffDistance > 0)) {
      refuse(c, "the distance to the second medium must be above 0");
      return false;
    }
    return true;
  }

  void groundSecondMedium(const Card& c, const Fields& f) {
    if (!ground_ || (ground_->type != 0 && ground_->type != 2)) {
      return note(c,
                  "GD gives a second medium of a real ground, and no real ground is in force; "
                  "the card is left out");
    }
    // Works on a copy, so a refused GD leaves the ground in force unchanged. An accepted one
    // replaces a second medium given by GN and keeps the first medium and the radials.
    DeckGround g = *ground_;
    g.secondMedium = true;
    g.secondMediumLine = c.line;
    g.secondMediumCard = "GD";
    g.dielectricConstant2 = f.reals[0];
    g.conductivity2 = f.reals[1];
    g.cliffDistance = f.reals[2];
    g.cliffDepth = f.reals[3];
    if (!secondMediumUsable(c, g)) return;
    ground_ = g;
  }

  void source(const Card& c, const Fields& f) {
    // Set before the checks, so a refused EX does not also bring the refusal for a deck without a
    // source, and the next run card still closes the model.
    sourceCardSeen_ = true;
    const long type = f.integers[0];
    if (type >= 1 && type <= 3) {
      return refuse(c, "EX " + std::to_string(type) +
                           " is a plane wave arriving from outside; TARVO calculates antennas fed "
                           "by sources on their wires, not an incident field");
    }
    if (type == 4) {
      return refuse(c,
                    "EX 4 is an elementary current source in space, off the wires; TARVO's "
                    "sources sit on wires");
    }
    if (type == 6) {
      return refuse(c, "EX 6 is NEC-4's current source, not one of NEC-2's excitations (0 to 5)");
    }
    if (type != 0 && type != 5) return refuse(c, "the excitation type must be 0 to 5");
    if (f.integers[1] < 0) return refuse(c, "the tag number is negative");
    // With tag 0 this is the absolute segment number. Whether the segment exists is not checked
    // here.
    if (f.integers[2] < 1) return refuse(c, "the segment number must be 1 or more");
    if (static_cast<long>(reading.model.sources.size()) >= kMaxDeckItems) {
      return refuse(c, "more sources than a description holds");
    }
    if (type == 5) {
      note(c,
           "EX 5 (a voltage source of NEC-2's current-slope form) is read as a voltage source "
           "on its segment");
    }
    // The values follow the order of the members of DeckSource: line, type, tag, segment, then the
    // real and imaginary part.
    reading.model.sources.push_back({c.line, static_cast<int>(type),
                                     static_cast<int>(f.integers[1]),
                                     static_cast<int>(f.integers[2]), f.reals[0], f.reals[1]});
  }

  void load(const Card& c, const Fields& f) {
    const long type = f.integers[0];
    if (type == -1) {
      // NEC-2: the loads so far are removed.
      reading.model.loads.clear();
      // The removed loads no longer count towards the limit.
      loadedSegments_ = 0;
      return;
    }
    if (type < 0 || type > 5) return refuse(c, "LDTYPE must be -1 to 5");
    if (f.integers[1] < 0) return refuse(c, "the tag number is negative");
    if (f.integers[2] < 0 || f.integers[3] < 0) return refuse(c, "a segment number is negative");
    DeckLoad l;
    l.line = c.line;
    l.type = static_cast<int>(type);
    l.tag = static_cast<int>(f.integers[1]);
    l.first = static_cast<int>(f.integers[2]);
    // A last segment of 0 means the first one alone: 5, 0 loads segment 5. With both 0 the range
    // stays 0, 0, which loads every segment.
    l.last = f.integers[3] == 0 ? l.first : static_cast<int>(f.integers[3]);
    if (l.last < l.first) return refuse(c, "LDTAGT is below LDTAGF");
    l.zlr = f.reals[0];
    l.zli = f.reals[1];
    l.zlc = f.reals[2];
    if (type <= 3) {
      if (l.zlr < 0 || l.zli < 0 || l.zlc < 0) return refuse(c, "R, L and C must not be negative");
      // Types 1 and 3 are the parallel circuits. A series circuit with all values 0 is accepted,
      // and type 4 has no limits on its values.
      if ((type == 1 || type == 3) && l.zlr == 0 && l.zli == 0 && l.zlc == 0) {
        return refuse(c, "a parallel circuit without any component is no load");
      }
    } else if (type == 5 && !(l.zlr > 0)) {
      return refuse(c, "the conductivity must be above 0");
    }
    // One load per segment of the range, at most every segment (an empty range 0, 0, or
    // an LDTAGT past the tag's last segment, where NEC-2 stops).
    if (type != 5) {
      // Segments 5 to 14 count as 10 loads. The total of wires and segments serves as the upper
      // limit; it is above the true number of segments by the number of wires, so the estimate
      // errs on the high side. It no longer changes, as the geometry is closed.
      loadedSegments_ +=
          l.first == 0 ? wiresPlusSegments_
                       : std::min(static_cast<long>(l.last) - l.first + 1, wiresPlusSegments_);
      if (loadedSegments_ > kMaxDeckItems) return refuse(c, "more loads than a description holds");
    }
    reading.model.loads.push_back(l);
  }

  void frequency(const Card& c, const Fields& f) {
    if (f.integers[0] != 0 && f.integers[0] != 1) return refuse(c, "IFRQ must be 0 or 1");
    if (f.integers[1] < 0) return refuse(c, "NFRQ is negative");
    DeckFrequency fr;
    fr.line = c.line;
    fr.stepping = static_cast<int>(f.integers[0]);
    // NFRQ 0 is read as a single frequency, so the count is at least 1.
    fr.count = f.integers[1] == 0 ? 1 : static_cast<int>(f.integers[1]);
    fr.firstMHz = f.reals[0];
    fr.stepMHz = f.reals[1];
    // The frequency is later held as a float, so it must survive the conversion: 1e-50 is above 0
    // as a double but becomes 0 in single precision.
    const float single = static_cast<float>(fr.firstMHz);
    if (!(fr.firstMHz > 0) || !std::isfinite(single) || single == 0) {
      return refuse(c, "the frequency must be above 0 and within single precision");
    }
    // The last FR card before the first run card is the one in force.
    reading.model.frequency = fr;
  }

  void pattern(const Card& c, const Fields& f) {
    if (f.integers[1] < 0 || f.integers[2] < 0)
      return refuse(c, "NTH and NPH must not be negative");
    DeckPattern p;
    p.line = c.line;
    p.mode = static_cast<int>(f.integers[0]);
    p.thetaCount = static_cast<int>(f.integers[1]);
    p.phiCount = static_cast<int>(f.integers[2]);
    p.thetaStart = f.reals[0];
    p.phiStart = f.reals[1];
    p.thetaStep = f.reals[2];
    p.phiStep = f.reals[3];
    // Tested last, so a later RP card with negative counts is still refused and not just noted.
    if (reading.model.pattern)
      return note(c, "only the first RP card is read; this one is left out");
    reading.model.pattern = p;
  }

  void network(const Card& c, const Fields& f) {
    DeckNetwork n;
    n.line = c.line;
    // One method serves both cards; this flag tells how the six values are to be read.
    n.transmissionLine = c.name == "TL";
    for (int i = 0; i < 4; ++i) {
      if (f.integers[static_cast<std::size_t>(i)] < 0)
        return refuse(c, "a tag or segment number is negative");
    }
    n.tag1 = static_cast<int>(f.integers[0]);
    n.segment1 = static_cast<int>(f.integers[1]);
    n.tag2 = static_cast<int>(f.integers[2]);
    n.segment2 = static_cast<int>(f.integers[3]);
    // Here 0 does not stand for a whole wire or range: each end of a network sits on one segment.
    if (n.segment1 < 1 || n.segment2 < 1)
      return refuse(c, "the segment numbers ISEG1 and ISEG2 must be 1 or more");
    for (std::size_t i = 0; i < 6; ++i) n.values[i] = f.reals[i];
    // Only a line has limits on its values. A negative Z0 marks a crossed line and length 0 means
    // the distance between the segments, so both pass.
    if (n.transmissionLine) {
      if (n.values[0] == 0) return refuse(c, "the characteristic impedance Z0 is 0");
      if (n.values[1] < 0) return refuse(c, "the line length is negative");
    }
    if (static_cast<long>(reading.model.networks.size()) >= kMaxDeckItems)
      return refuse(c, "more networks than a description holds");
    reading.model.networks.push_back(n);
  }
};

}  // namespace

// Runs all cards through one Reader. Cards after EN or NX still pass through the loop, where
// card() skips them, so the line count covers them too.
DeckReading readDeck(std::string_view deck) {
  Reader reader;
  int lastLine = 0;
  for (const Card& c : splitCards(deck)) {
    reader.card(c);
    // The line of the last card, which finish() stores as the line count; it stays 0 when the deck
    // has no cards.
    lastLine = c.line;
  }
  reader.finish(lastLine);
  // A member of a local object is not moved on return by itself; without std::move the whole model
  // would be copied.
  return std::move(reader.reading);
}

}  // namespace tarvo::nec
