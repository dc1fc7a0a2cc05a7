// Reading the cards of a deck into the deck model: the card's fields are checked for
// count and form, then its values for what the import can hold.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "nec/deck_model.h"
#include "nec/nec_cards.h"

namespace tarvo::nec {

namespace {

// Integers come first on every card, then reals. `maxFields` are the fields the card uses;
// NEC's fixed layout gives every geometry card 2 whole numbers and 7 reals and every other
// card 4 and 6, and a deck may write the unused ones, as zeros.
struct CardShape {
  const char* name;
  int integers;
  int maxFields;
  int required;
  std::array<const char*, 10> fieldNames;
};

struct CardLayout {
  int integers;
  int fields;
};

CardLayout layoutOf(const std::string& name) {
  const bool geometry = name == "GW" || name == "GS" || name == "GE";
  return geometry ? CardLayout{2, 9} : CardLayout{4, 10};
}

constexpr std::array<CardShape, 8> kShapes{{
    {"GW", 2, 9, 9, {"ITG", "NS", "XW1", "YW1", "ZW1", "XW2", "YW2", "ZW2", "RAD"}},
    {"GS", 2, 3, 3, {"I1", "I2", "XSCALE"}},
    {"GE", 1, 1, 0, {"GPFLAG"}},
    {"GN", 4, 10, 1, {"IPERF", "NRADL", "I3", "I4", "EPSE", "SIG", "F3", "F4", "F5", "F6"}},
    {"EX", 4, 10, 5, {"I1", "I2", "I3", "I4", "F1", "F2", "F3", "F4", "F5", "F6"}},
    {"LD", 4, 7, 5, {"LDTYPE", "LDTAG", "LDTAGF", "LDTAGT", "ZLR", "ZLI", "ZLC"}},
    {"FR", 4, 6, 5, {"IFRQ", "NFRQ", "I3", "I4", "FMHZ", "DELFRQ"}},
    {"RP", 4, 10, 8, {"I1", "NTH", "NPH", "XNDA", "THETS", "PHIS", "DTH", "DPH", "RFLD", "GNOR"}},
}};

struct Unsupported {
  const char* name;
  const char* reason;
};

constexpr std::array<Unsupported, 27> kUnsupported{{
    {"GA", "wire arcs are not read; a description holds straight wires only"},
    {"GH", "helices are not read; a description holds straight wires only"},
    {"GM", "moving or copying the structure is not read"},
    {"GR", "rotated copies of the structure are not read"},
    {"GX", "reflected copies of the structure are not read"},
    {"GC", "tapered wire radii are not read"},
    {"GF", "Green's function files are not read"},
    {"SP", "surface patches are not read; a description holds wires only"},
    {"SM", "surface patches are not read; a description holds wires only"},
    {"SC", "surface patches are not read; a description holds wires only"},
    {"SY", "symbolic values are not read"},
    {"TL", "transmission lines are not read"},
    {"NT", "two-port networks are not read"},
    {"NE", "near-field requests are not read"},
    {"NH", "near-field requests are not read"},
    {"EK", "the extended thin-wire kernel is not read"},
    {"KH", "the interaction approximation range is not read"},
    {"XQ", "execution cards are not read; the deck is read as one antenna"},
    {"PT", "print controls are not read"},
    {"PQ", "print controls are not read"},
    {"PL", "plot-file controls are not read"},
    {"CP", "coupling calculations are not read"},
    {"GD", "additional ground parameters are not read"},
    {"WG", "Green's function files are not read"},
    {"NX", "decks of several structures are not read"},
    {"LE", "this card is not read"},
    {"LH", "this card is not read"},
}};

const CardShape* shapeOf(const std::string& name) {
  for (const CardShape& shape : kShapes) {
    if (name == shape.name) return &shape;
  }
  return nullptr;
}

std::string unsupportedReason(const std::string& name) {
  for (const Unsupported& u : kUnsupported) {
    if (name == u.name) return u.reason;
  }
  return "this card is not one the import reads";
}

struct Fields {
  std::vector<long> integers;
  std::vector<double> reals;
  int given = 0;  // fields the card holds
};

enum class Section { Comments, Geometry, Program, Ended };

class Reader {
 public:
  DeckReading reading;

  void card(const Card& c) {
    if (section_ == Section::Ended) return;
    if (c.name == "CM" || c.name == "CE") return comment(c);
    if (c.name == "EN") return end(c);
    const CardShape* shape = shapeOf(c.name);
    if (shape == nullptr) return refuse(c, unsupportedReason(c.name));
    const bool geometry = c.name == "GW" || c.name == "GS" || c.name == "GE";
    if (geometry && section_ == Section::Program) {
      return refuse(c, c.name == "GE" ? "a second GE card" : "a geometry card after the GE card");
    }
    if (!geometry && section_ != Section::Program) {
      return refuse(c, "this card comes before the GE card that ends the geometry");
    }
    if (section_ == Section::Comments) section_ = Section::Geometry;
    if (c.name == "GE") {
      // The geometry ends here even when the card is refused, so the cards after it are
      // read for what they are.
      section_ = Section::Program;
      reading.model.geometryEndLine = c.line;
    }
    Fields f;
    if (!parse(c, *shape, f)) return;
    if (c.name == "GW") return wire(c, f);
    if (c.name == "GS") return scale(c, f);
    if (c.name == "GE") return geometryEnd(c, f);
    if (c.name == "GN") return ground(c, f);
    if (c.name == "EX") return source(c, f);
    if (c.name == "LD") return load(c, f);
    if (c.name == "FR") return frequency(c, f);
    return pattern(c, f);
  }

  void finish(int lineCount) {
    DeckModel& m = reading.model;
    m.lineCount = lineCount;
    if (m.wires.empty()) refuseDeck("the deck holds no GW wire");
    if (m.geometryEndLine == 0) refuseDeck("the deck has no GE card ending the geometry");
    if (m.sources.empty()) refuseDeck("the deck has no EX 0 voltage source");
    if (section_ != Section::Ended) refuseDeck("the deck ends without an EN card");
  }

 private:
  Section section_ = Section::Comments;
  long wiresPlusSegments_ = 0;
  long loadedSegments_ = 0;

  void refuse(const Card& c, std::string text) {
    reading.refusals.push_back({c.line, c.name, std::move(text)});
  }
  void note(const Card& c, std::string text) {
    reading.notes.push_back({c.line, c.name, std::move(text)});
  }
  void refuseDeck(std::string text) { reading.refusals.push_back({0, "", std::move(text)}); }

  bool parse(const Card& c, const CardShape& shape, Fields& f) {
    const CardLayout layout = layoutOf(c.name);
    f.given = static_cast<int>(c.fields.size());
    if (f.given > layout.fields) {
      refuse(c, "it has " + std::to_string(f.given) + " fields; a " + c.name +
                    " card has at most " + std::to_string(layout.fields));
      return false;
    }
    for (int i = shape.maxFields; i < f.given; ++i) {
      if (!unusedFieldIsZero(c, i, i < layout.integers)) return false;
    }
    f.given = std::min(f.given, shape.maxFields);
    if (f.given < shape.required) {
      refuse(c, "field " + std::to_string(f.given + 1) + " (" + shape.fieldNames[f.given] +
                    ") is missing; a " + c.name + " card needs " + std::to_string(shape.required) +
                    " fields");
      return false;
    }
    f.integers.assign(static_cast<std::size_t>(shape.integers), 0);
    f.reals.assign(static_cast<std::size_t>(shape.maxFields - shape.integers), 0.0);
    for (int i = 0; i < f.given; ++i) {
      const std::string& text = c.fields[static_cast<std::size_t>(i)];
      const std::string which =
          "field " + std::to_string(i + 1) + " (" + shape.fieldNames[i] + ") \"" + text + "\"";
      if (i < shape.integers) {
        const auto value = parseInteger(text);
        if (!value) {
          refuse(c, which + " is not a whole number");
          return false;
        }
        f.integers[static_cast<std::size_t>(i)] = *value;
      } else {
        const auto value = parseReal(text);
        if (!value) {
          refuse(c, which + " is not a finite number");
          return false;
        }
        f.reals[static_cast<std::size_t>(i - shape.integers)] = *value;
      }
    }
    return true;
  }

  // A field the card does not use: NEC's blank, written as a zero of the field's kind.
  bool unusedFieldIsZero(const Card& c, int i, bool integer) {
    const std::string& text = c.fields[static_cast<std::size_t>(i)];
    const std::string which = "field " + std::to_string(i + 1) + " \"" + text + "\"";
    if (integer ? !parseInteger(text) : !parseReal(text)) {
      refuse(c, which + (integer ? " is not a whole number" : " is not a finite number"));
      return false;
    }
    if (integer ? *parseInteger(text) != 0 : *parseReal(text) != 0) {
      refuse(c, which + " is not used by a " + c.name + " card; only 0 may stand there");
      return false;
    }
    return true;
  }

  void comment(const Card& c) {
    if (section_ != Section::Comments) {
      return refuse(c, "comment cards must come before the geometry cards");
    }
    DeckModel& m = reading.model;
    if (m.titleLine == 0) {
      m.title = c.text;
      m.titleLine = c.line;
    }
    if (c.name == "CE") section_ = Section::Geometry;
  }

  void end(const Card& c) {
    if (section_ != Section::Program)
      return refuse(c, "EN comes before the GE card that ends the geometry");
    section_ = Section::Ended;
  }

  void wire(const Card& c, const Fields& f) {
    DeckWire w;
    w.line = c.line;
    if (f.integers[0] < 0) return refuse(c, "the tag number is negative");
    if (f.integers[1] < 1) {
      return refuse(
          c, f.integers[1] == 0 ? "the wire has zero segments" : "the segment count is negative");
    }
    w.end1 = {f.reals[0], f.reals[1], f.reals[2]};
    w.end2 = {f.reals[3], f.reals[4], f.reals[5]};
    w.radius = f.reals[6];
    if (w.end1 == w.end2) return refuse(c, "the wire has zero length");
    if (w.radius == 0)
      return refuse(c, "radius 0 asks for a GC card (tapered radius), which is not read");
    if (w.radius < 0) return refuse(c, "the radius is negative");
    wiresPlusSegments_ += 1 + f.integers[1];
    if (wiresPlusSegments_ > kMaxDeckWiresPlusSegments) {
      return refuse(c, "the deck holds more wires and segments than a description can (" +
                           std::to_string(kMaxDeckWiresPlusSegments) + ")");
    }
    w.tag = static_cast<int>(f.integers[0]);
    w.segments = static_cast<int>(f.integers[1]);
    reading.model.wires.push_back(w);
  }

  void scale(const Card& c, const Fields& f) {
    const double factor = f.reals[0];
    if (!(factor > 0)) return refuse(c, "the scale factor must be above 0");
    for (DeckWire& w : reading.model.wires) {
      for (int i = 0; i < 3; ++i) {
        w.end1[static_cast<std::size_t>(i)] *= factor;
        w.end2[static_cast<std::size_t>(i)] *= factor;
      }
      w.radius *= factor;
    }
  }

  void geometryEnd(const Card& c, const Fields& f) {
    const long flag = f.integers[0];
    if (flag < -1 || flag > 1) return refuse(c, "GPFLAG must be -1, 0 or 1");
    reading.model.geometryEndFlag = static_cast<int>(flag);
  }

  void ground(const Card& c, const Fields& f) {
    const long type = f.integers[0];
    if (type < -1 || type > 2) return refuse(c, "IPERF must be -1, 0, 1 or 2");
    if (f.integers[1] != 0) return refuse(c, "radial wire ground screens (NRADL) are not read");
    for (std::size_t i = 2; i < 6; ++i) {
      if (f.reals[i] != 0) {
        return refuse(c,
                      "a second ground medium (F3 to F6) is not read; the import takes one medium");
      }
    }
    DeckGround g;
    g.line = c.line;
    g.type = static_cast<int>(type);
    if (type == 0 || type == 2) {
      if (f.given < 6) return refuse(c, "a real ground needs EPSE and SIG (fields 5 and 6)");
      g.dielectricConstant = f.reals[0];
      g.conductivity = f.reals[1];
      if (!(g.dielectricConstant >= 1)) return refuse(c, "EPSE must be at least 1");
      if (!(g.conductivity > 0)) return refuse(c, "SIG must be above 0");
    }
    if (reading.model.ground)
      return note(c, "only the first GN card is read; this one is left out");
    reading.model.ground = g;
  }

  void source(const Card& c, const Fields& f) {
    if (f.integers[0] != 0) {
      return refuse(c, "EX type " + std::to_string(f.integers[0]) +
                           " is not read; the import takes voltage sources (EX 0) only");
    }
    if (f.integers[1] < 0) return refuse(c, "the tag number is negative");
    if (f.integers[2] < 1) return refuse(c, "the segment number must be 1 or more");
    if (static_cast<long>(reading.model.sources.size()) >= kMaxDeckItems) {
      return refuse(c, "more sources than a description holds");
    }
    reading.model.sources.push_back({c.line, static_cast<int>(f.integers[1]),
                                     static_cast<int>(f.integers[2]), f.reals[0], f.reals[1]});
  }

  void load(const Card& c, const Fields& f) {
    const long type = f.integers[0];
    if (type == -1) return refuse(c, "LD -1 (removing the loads) is not read");
    if (type == 2 || type == 3)
      return refuse(c, "distributed loads per metre (LD 2 and LD 3) are not read");
    if (type != 0 && type != 1 && type != 4 && type != 5)
      return refuse(c, "LDTYPE must be 0, 1, 4 or 5");
    if (f.integers[1] < 0) return refuse(c, "the tag number is negative");
    if (f.integers[2] < 0 || f.integers[3] < 0) return refuse(c, "a segment number is negative");
    DeckLoad l;
    l.line = c.line;
    l.type = static_cast<int>(type);
    l.tag = static_cast<int>(f.integers[1]);
    l.first = static_cast<int>(f.integers[2]);
    l.last = f.integers[3] == 0 ? l.first : static_cast<int>(f.integers[3]);
    if (l.last < l.first) return refuse(c, "LDTAGT is below LDTAGF");
    l.zlr = f.reals[0];
    l.zli = f.reals[1];
    l.zlc = f.reals[2];
    if (type == 0 || type == 1) {
      if (l.zlr < 0 || l.zli < 0 || l.zlc < 0) return refuse(c, "R, L and C must not be negative");
      if (type == 1 && l.zlr == 0 && l.zli == 0 && l.zlc == 0) {
        return refuse(c, "a parallel circuit without any component is no load");
      }
    } else if (type == 5 && !(l.zlr > 0)) {
      return refuse(c, "the conductivity must be above 0");
    }
    // One load per segment of the range; an empty range (0, 0) loads at most every segment.
    if (type != 5) {
      loadedSegments_ +=
          l.first == 0 ? wiresPlusSegments_ : static_cast<long>(l.last) - l.first + 1;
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
    fr.count = f.integers[1] == 0 ? 1 : static_cast<int>(f.integers[1]);
    fr.firstMHz = f.reals[0];
    fr.stepMHz = f.reals[1];
    const float single = static_cast<float>(fr.firstMHz);
    if (!(fr.firstMHz > 0) || !std::isfinite(single) || single == 0) {
      return refuse(c, "the frequency must be above 0 and within single precision");
    }
    if (reading.model.frequency)
      return note(c, "only the first FR card is read; this one is left out");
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
    if (reading.model.pattern)
      return note(c, "only the first RP card is read; this one is left out");
    reading.model.pattern = p;
  }
};

}  // namespace

DeckReading readDeck(std::string_view deck) {
  Reader reader;
  int lastLine = 0;
  for (const Card& c : splitCards(deck)) {
    reader.card(c);
    lastLine = c.line;
  }
  reader.finish(lastLine);
  return std::move(reader.reading);
}

}  // namespace tarvo::nec
