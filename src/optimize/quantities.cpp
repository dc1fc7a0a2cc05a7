/*
 * Turns a name such as "W2E1.z" into a `Quantity` and uses that to read or write one number of an
 * antenna description. `quantityNamed` judges the form of the name alone, and `quantityProblem`
 * then checks the result against a description. `quantityValue` and `setQuantity` index the wires,
 * loads and sources by `item - 1` without a bounds check, so they need a quantity that
 * `quantityProblem` has answered with "". The functions that return a string give a reason on
 * refusal and "" on success.
 */
#include "optimize/quantities.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "description/rlc_loads.h"

namespace tarvo::optimize {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Reads a positive whole number at `at`, at most 5 digits.
std::optional<int> readNumber(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  // Up to six digits are taken so that a number too long is seen as such: "w123456" stops with six
  // digits and is refused below, where a limit of five would read 12345 and leave a stray 6.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 6)
    ++at;
  if (at == start || at - start > 5) return std::nullopt;
  int value = 0;
  // At most five digits reach this call, so the value is at most 99999 and fits an int. Leading
  // zeros pass: "007" gives 7.
  std::from_chars(text.data() + start, text.data() + at, value);
  if (value < 1) return std::nullopt;
  return value;
}

double length(const description::Wire& w) {
  // Each difference is taken in double, since subtracting two nearly equal singles in single
  // precision would lose digits of a short wire.
  const double dx = double(w.end2.x) - w.end1.x, dy = double(w.end2.y) - w.end1.y,
               dz = double(w.end2.z) - w.end1.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns a reference, so one function serves both reading and writing. An axis other than 0 or 1
// gives z.
float& coordinate(description::Point3& p, int axis) {
  return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// The single of `value`, or nothing beyond a single's range.
std::optional<float> single(double value) {
  // The test comes before the cast because converting a double outside float's range is undefined
  // behaviour. NaN and infinities fail it too.
  if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::optional<Quantity> quantityNamed(const std::string& name) {
  const std::string text = lower(name);
  if (text.empty()) return std::nullopt;
  Quantity q;
  // Position 0 holds the kind letter. "W12E2.z" is lowered to "w12e2.z", gives item 12 and leaves
  // "e2.z"; that gives end 2 and field ".z", so axis 'z' - 'x' = 2.
  std::size_t at = 1;
  const std::optional<int> item = readNumber(text, at);
  if (!item) return std::nullopt;
  q.item = *item;
  const std::string rest = text.substr(at);
  switch (text[0]) {
    case 'w': {
      if (rest == ".length") {
        q.kind = QuantityKind::Length;
        return q;
      }
      if (rest == ".diameter") {
        q.kind = QuantityKind::Diameter;
        return q;
      }
      // The size test also keeps `rest[1]` and `substr(2)` in range. Each `break` in this switch
      // leads to the "nothing" at the end.
      if (rest.size() < 3 || rest[0] != 'e' || (rest[1] != '1' && rest[1] != '2')) break;
      q.end = rest[1] - '0';
      const std::string field = rest.substr(2);
      if (field == ".length") {
        q.kind = QuantityKind::Length;
        return q;
      }
      if (field.size() == 2 && field[0] == '.' && field[1] >= 'x' && field[1] <= 'z') {
        q.kind = QuantityKind::Coordinate;
        q.axis = field[1] - 'x';
        return q;
      }
      break;
    }
    case 'l':
      if (rest == ".r")
        q.kind = QuantityKind::LoadR;
      else if (rest == ".x")
        q.kind = QuantityKind::LoadX;
      else if (rest == ".l")
        q.kind = QuantityKind::LoadL;
      else if (rest == ".c")
        q.kind = QuantityKind::LoadC;
      else
        break;
      return q;
    case 's':
      if (rest != ".phase") break;
      q.kind = QuantityKind::SourcePhase;
      return q;
    default: break;
  }
  return std::nullopt;
}

// Tests only the upper bound of `item`; the lower one holds because `readNumber` refuses 0.
std::string quantityProblem(const Quantity& q, const description::AntennaDescription& d) {
  switch (q.kind) {
    case QuantityKind::Coordinate:
    case QuantityKind::Length:
    case QuantityKind::Diameter:
      if (q.item > int(d.wires.size())) {
        return "wire " + std::to_string(q.item) + " does not exist (the antenna has " +
               std::to_string(d.wires.size()) + " wires)";
      }
      return {};
    case QuantityKind::SourcePhase:
      if (q.item > int(d.sources.size())) {
        return "source " + std::to_string(q.item) + " does not exist (the antenna has " +
               std::to_string(d.sources.size()) + " sources)";
      }
      return {};
    case QuantityKind::LoadR:
    case QuantityKind::LoadX:
    case QuantityKind::LoadL:
    case QuantityKind::LoadC: {
      if (q.item > int(d.loads.size())) {
        return "load " + std::to_string(q.item) + " does not exist (the antenna has " +
               std::to_string(d.loads.size()) + " loads)";
      }
      // The form of the loads is asked of the description as a whole, so R and X fit only when
      // `laplaceLoads` is false, L and C only when it is true.
      const bool laplace = description::laplaceLoads(d);
      const bool wantsLaplace = q.kind == QuantityKind::LoadL || q.kind == QuantityKind::LoadC;
      if (wantsLaplace && !laplace) return "the loads are given as R + jX, not as Laplace loads";
      if (!wantsLaplace && laplace) return "the loads are Laplace loads, not R + jX";
      if (wantsLaplace && !description::plainRlcCircuit(d.loads[std::size_t(q.item - 1)])) {
        return "load " + std::to_string(q.item) + " is not a plain series or parallel RLC circuit";
      }
      return {};
    }
  }
  return {};
}

double quantityValue(const Quantity& q, const description::AntennaDescription& d) {
  const std::size_t k = std::size_t(q.item - 1);
  switch (q.kind) {
    case QuantityKind::Coordinate: {
      // A copy, because `coordinate` takes a reference that can be written through and `d` is
      // const here.
      description::Point3 p = q.end == 1 ? d.wires[k].end1 : d.wires[k].end2;
      return coordinate(p, q.axis);
    }
    // `end` plays no part in reading: W1.length and W1E2.length give the same value and differ
    // only in what `setQuantity` moves.
    case QuantityKind::Length: return length(d.wires[k]);
    case QuantityKind::Diameter: return d.wires[k].diameter;
    case QuantityKind::LoadR: return d.loads[k].resistance;
    case QuantityKind::LoadX: return d.loads[k].reactance;
    case QuantityKind::LoadL:
    case QuantityKind::LoadC: {
      const auto circuit = description::plainRlcCircuit(d.loads[k]);
      if (!circuit) return std::nan("");
      return q.kind == QuantityKind::LoadL ? circuit->l : circuit->c;
    }
    case QuantityKind::SourcePhase: return d.sources[k].phaseDeg;
  }
  return std::nan("");
}

// Every refusal comes before the first write, so a call that returns a reason leaves the
// description as it was.
std::string setQuantity(const Quantity& q, double value, description::AntennaDescription& d) {
  const std::size_t k = std::size_t(q.item - 1);
  const std::optional<float> v = single(value);
  if (!v) return "a value beyond the range of the description's numbers";
  switch (q.kind) {
    case QuantityKind::Coordinate:
      coordinate(q.end == 1 ? d.wires[k].end1 : d.wires[k].end2, q.axis) = *v;
      return {};
    case QuantityKind::Length: {
      description::Wire& w = d.wires[k];
      const double now = length(w);
      if (!(value > 0)) return "a length of 0 or less for wire " + std::to_string(q.item);
      // Written as a negation so that a NaN length is refused as well; the division below needs a
      // positive length.
      if (!(now > 0)) {
        return "wire " + std::to_string(q.item) + " has zero length: no axis to lengthen along";
      }
      // The unit vector from end 1 to end 2, fixed before either end moves, so the wire keeps its
      // direction whatever length is set.
      const double ux = (double(w.end2.x) - w.end1.x) / now,
                   uy = (double(w.end2.y) - w.end1.y) / now,
                   uz = (double(w.end2.z) - w.end1.z) / now;
      const auto place = [&](description::Point3& p, double ox, double oy, double oz, double t) {
        p = {static_cast<float>(ox + ux * t), static_cast<float>(oy + uy * t),
             static_cast<float>(oz + uz * t)};
      };
      if (q.end == 2) {
        place(w.end2, w.end1.x, w.end1.y, w.end1.z, value);
      } else if (q.end == 1) {
        // The axis points towards end 2, so end 1 lies at a negative distance from it. With the
        // ends at z = 0 and z = 2, a length of 3 puts end 1 at z = -1.
        place(w.end1, w.end2.x, w.end2.y, w.end2.z, -value);
      } else {
        // The centre is computed before either end is placed; moving end 1 first would shift it.
        // With the ends at z = 0 and z = 2 the centre is 1, and a length of 3 gives z = -0.5 and z
        // = 2.5.
        const double cx = (double(w.end1.x) + w.end2.x) / 2, cy = (double(w.end1.y) + w.end2.y) / 2,
                     cz = (double(w.end1.z) + w.end2.z) / 2;
        place(w.end1, cx, cy, cz, -value / 2);
        place(w.end2, cx, cy, cz, value / 2);
      }
      return {};
    }
    case QuantityKind::Diameter:
      // Tests the rounded single, not `value`: 1e-60 is positive as a double but rounds to 0 and
      // is refused.
      if (!(*v > 0)) return "a diameter of 0 or less for wire " + std::to_string(q.item);
      d.wires[k].diameter = *v;
      // The wire's earlier gauge does not outlive the change of diameter.
      d.wires[k].gauge = -1;
      return {};
    case QuantityKind::LoadR: d.loads[k].resistance = *v; return {};
    case QuantityKind::LoadX: d.loads[k].reactance = *v; return {};
    case QuantityKind::LoadL:
    case QuantityKind::LoadC: {
      // The description holds coefficients, not components: the circuit is recovered from them,
      // one component is replaced, and the coefficients are computed again with the other two
      // components as recovered.
      std::optional<description::RlcCircuit> circuit = description::plainRlcCircuit(d.loads[k]);
      if (!circuit) return "load " + std::to_string(q.item) + " is no longer a plain RLC circuit";
      if (*v < 0) return "a negative component value for load " + std::to_string(q.item);
      (q.kind == QuantityKind::LoadL ? circuit->l : circuit->c) = *v;
      // The formula must match the circuit's own form, or setting one component would turn a
      // parallel load into a series one.
      const description::LaplaceCoefficients c =
          circuit->parallel ? description::parallelCoefficients(circuit->r, circuit->l, circuit->c)
                            : description::seriesCoefficients(circuit->r, circuit->l, circuit->c);
      // Finite components can still give a coefficient beyond a single's range. Both polynomials
      // are checked before either is stored, so a refusal never leaves a new numerator beside an
      // old denominator.
      for (float x : c.numerator)
        if (!std::isfinite(x))
          return "load " + std::to_string(q.item) + " beyond the numbers' range";
      for (float x : c.denominator)
        if (!std::isfinite(x))
          return "load " + std::to_string(q.item) + " beyond the numbers' range";
      d.loads[k].numerator = c.numerator;
      d.loads[k].denominator = c.denominator;
      return {};
    }
    case QuantityKind::SourcePhase: d.sources[k].phaseDeg = *v; return {};
  }
  return {};
}

}  // namespace tarvo::optimize
