/*
 * Turns the answers to the two tapering questions into a chain of wires and puts that chain in
 * place of one wire. taperLimits hands on 0 < minimum <= maximum <= wire length, which planTaper
 * relies on. planTaper works on lengths alone and leaves the description untouched; taperFits then
 * weighs its plan against the wires already there. Only replaceByTaper changes the description. It
 * makes no count check of its own and expects a plan made for the wire's present length.
 */
#include "editor/taper.h"

#include <algorithm>
#include <cmath>

#include "description/number_text.h"
#include "editor/description_tables.h"
#include "editor/wire_list.h"

namespace tarvo::editor {

using description::AntennaDescription;
using description::Wire;

namespace {

// Round half to even of x + 0.5: every non-integral x rounds up, an exact 2 stays 2 and an
// exact 3 becomes 4.
double segmentsFor(double x) { return std::nearbyint(x + 0.5); }

// The remaining items of a list on the tapered wire move onto the chain.
template <typename Item>
void moveOntoChain(std::vector<Item>& items, int wire, const TaperPlan& plan, double length) {
  // Compares the item's percent with the running percent at the far end of each piece. On a 10 m
  // wire cut into 2 m and 8 m, an item at 50 passes the first piece (20) and stops at the second
  // (100), where it gets 100 * (1 - 50 * 10 / 800) = 37.5, still 5 m from end 1.
  for (Item& item : items) {
    if (item.wireNumber != wire) continue;
    const double p = item.position;
    double cumulative = 0;
    for (int k = 1; k <= plan.wireCount(); ++k) {
      const double piece = plan.lengths[static_cast<std::size_t>(k - 1)];
      cumulative += piece / length * 100.0;
      if (p <= cumulative + 0.001) {
        // Counts the old wire as still in the list, so this must run after the chain is inserted
        // and before the old wire is deleted.
        item.wireNumber = wire + k;
        item.position =
            static_cast<float>(100.0 * (1.0 - (cumulative - p) * length / (100.0 * piece)));
        break;
      }
    }
  }
}

}  // namespace

int TaperPlan::totalSegments() const {
  int sum = 0;
  for (const int s : segments) sum += s;
  return sum;
}

double wireLength(const Wire& wire) {
  const double dx = static_cast<double>(wire.end2.x) - wire.end1.x;
  const double dy = static_cast<double>(wire.end2.y) - wire.end1.y;
  const double dz = static_cast<double>(wire.end2.z) - wire.end1.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::optional<TaperPlan> planTaper(double length, TaperEnd end, double minimum, double maximum) {
  if (!(length > 0) || !(minimum > 0) || !(maximum >= minimum) || !std::isfinite(length) ||
      !std::isfinite(maximum)) {
    return std::nullopt;
  }
  const int ends = end == TaperEnd::Both ? 2 : 1;
  const double half = length / ends;
  // Twice the maximum keeps the last graduated wire, 2^(n-1) min, within the maximum; half +
  // minimum keeps the sum of all n, (2^n - 1) min, within the half length. For 10 m tapered at one
  // end with limits 0.1 and 1, c is 2 and n becomes 4: 0.1, 0.2, 0.4 and 0.8 m.
  const double c = std::min(2 * maximum, half + minimum);
  // The number of graduated wires of one end: the largest n with 2^n min <= c, with a
  // little room so that exact powers of two do not depend on rounding.
  int n = 0;
  while (std::ldexp(minimum, n + 1) <= c * (1 + 1e-6)) {
    ++n;
    if (n * ends > kMaxListCount) return std::nullopt;
  }
  // No remainder wire when the graduated wires fill the half length, to the same room.
  const double power = std::ldexp(1.0, n);
  const int extra = std::fabs(half / minimum - power + 1) >= std::max(1e-10, 1e-6 * power) ? 1 : 0;
  const int total = n * ends + extra;
  if (total > kMaxListCount) return std::nullopt;

  std::vector<double> lengths(static_cast<std::size_t>(total), 0.0);
  std::vector<double> segments(static_cast<std::size_t>(total), 0.0);
  const auto at = [](std::vector<double>& v, int k) -> double& {
    return v[static_cast<std::size_t>(k - 1)];
  };
  double remaining = half;
  for (int k = 1; k <= n; ++k) {
    at(lengths, k) = std::ldexp(minimum, k - 1);
    at(segments, k) = 1;
    remaining -= at(lengths, k);
  }
  if (extra == 1) {
    // With the limits within the wire length, a total of 1 here means that no graduated wire fits:
    // both ends are tapered and the minimum exceeds half the length. There is then no wire n to
    // compare the remainder with.
    const int p = total == 1 ? 1 : n + 1;
    if (total == 1) {
      at(lengths, 1) = remaining;
      at(segments, 1) = segmentsFor(remaining / maximum);
    } else if (remaining < at(lengths, n)) {
      // The rest is shorter than the last graduated wire: the two share their length.
      at(lengths, n) = (at(lengths, n) + remaining) / 2;
      // For 1 m with limits 0.1 and 1 at one end, 0.1, 0.2 and 0.4 leave 0.3 m, so the last two
      // wires become 0.35 m each.
      at(lengths, n + 1) = at(lengths, n);
      at(segments, n + 1) = 1;
    } else {
      at(lengths, n + 1) = remaining;
      // Segments here stay within the maximum and within twice the last graduated wire. In the 10
      // m example 8.5 m remain, the divisor is min(1, 1.6) = 1, and the wire gets 9 segments of
      // about 0.94 m.
      at(segments, n + 1) = segmentsFor(remaining / std::min(maximum, 2 * at(lengths, n)));
    }
    // A remainder far below the maximum still is one segment.
    at(segments, p) = std::max(at(segments, p), 1.0);
    if (ends == 2) {
      // The middle wire covers both halves.
      at(lengths, p) *= 2;
      at(segments, p) *= 2;
    }
  }
  if (ends == 2) {
    for (int k = 1; k <= n; ++k) {
      at(lengths, total - k + 1) = at(lengths, k);
      at(segments, total - k + 1) = at(segments, k);
    }
  }
  if (end == TaperEnd::End2) {
    // The steps above count from the short end, but a plan is numbered from end 1.
    std::reverse(lengths.begin(), lengths.end());
    std::reverse(segments.begin(), segments.end());
  }

  TaperPlan plan;
  plan.lengths = std::move(lengths);
  double sum = 0;
  for (const double s : segments) {
    // Tested while still a double, because a count beyond the range of int must not be cast.
    if (!(s <= kMaxListCount)) return std::nullopt;
    sum += s;
    plan.segments.push_back(static_cast<int>(s));
  }
  if (sum > kMaxListCount) return std::nullopt;
  return plan;
}

std::optional<TaperWireChoice> parseTaperWire(const std::string& line, int wireCount) {
  // Split as the field reader does (the whole line trimmed, at most two fields), but the
  // second field keeps its blanks.
  const std::string text = upperTrim(line);
  const std::size_t comma = text.find(',');
  if (text.empty() || comma == std::string::npos) return std::nullopt;
  const std::size_t second = text.find(',', comma + 1);
  const std::string endText =
      text.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
  const double number = numericValue(text.substr(0, comma));
  // The range is tested before rounding; both bounds are whole, so the rounded number cannot leave
  // the list.
  if (!(number >= 1 && number <= wireCount)) return std::nullopt;
  TaperWireChoice choice;
  choice.wire = static_cast<int>(roundEven(number));
  if (endText == "1") {
    choice.end = TaperEnd::End1;
  } else if (endText == "2") {
    choice.end = TaperEnd::End2;
  } else if (endText == "B") {
    choice.end = TaperEnd::Both;
  } else {
    return std::nullopt;
  }
  return choice;
}

std::optional<double> taperWavelength(float frequencyMHz) {
  if (!(frequencyMHz > 0)) return std::nullopt;
  const double wavelength = static_cast<double>(description::kSpeedOfLight) / (frequencyMHz * 1e6);
  if (!std::isfinite(wavelength)) return std::nullopt;
  return wavelength;
}

std::optional<TaperLimits> taperLimits(const ui::FieldsInput& fields,
                                       std::optional<double> wavelength, float coordinateFactor,
                                       double wireLength) {
  double limits[2] = {kTaperDefaultMinimum, kTaperDefaultMaximum};
  for (int i = 0; i < 2; ++i) {
    const std::string text =
        i < fields.count ? fields.texts[static_cast<std::size_t>(i)] : std::string();
    const double value = i < fields.count ? fields.values[static_cast<std::size_t>(i)] : 0.0;
    if (text.empty() || text.back() == 'W') {
      if (!wavelength) return std::nullopt;
      // At a wavelength of 20 m, two empty fields give 0.05 m and 1 m.
      limits[i] = (text.empty() ? limits[i] : value) * *wavelength;
    } else {
      limits[i] = value / coordinateFactor;
    }
    if (!std::isfinite(limits[i])) return std::nullopt;
  }
  TaperLimits result{std::min(limits[0], wireLength), std::min(limits[1], wireLength)};
  if (result.minimum > result.maximum) std::swap(result.minimum, result.maximum);
  if (!(result.minimum > 0)) return std::nullopt;
  return result;
}

bool taperFits(const AntennaDescription& d, int wire, const TaperPlan& plan) {
  if (wire < 1 || wire > static_cast<int>(d.wires.size())) return false;
  const long wires = static_cast<long>(d.wires.size()) - 1 + plan.wireCount();
  const long segments = static_cast<long>(totalSegments(d)) -
                        d.wires[static_cast<std::size_t>(wire - 1)].segments + plan.totalSegments();
  return wires <= kMaxListCount && wires + segments <= kMaxListCount;
}

void replaceByTaper(AntennaDescription& d, TableLines& lines, int wire, const TaperPlan& plan,
                    const description::UnitFactors& units) {
  const int total = plan.wireCount();
  if (wire < 1 || wire > static_cast<int>(d.wires.size()) || total < 1) return;
  // A copy, since inserting into the list can move or reallocate the wires.
  const Wire old = d.wires[static_cast<std::size_t>(wire - 1)];
  const double length = wireLength(old);
  if (!(length > 0)) return;
  const double u[3] = {(static_cast<double>(old.end2.x) - old.end1.x) / length,
                       (static_cast<double>(old.end2.y) - old.end1.y) / length,
                       (static_cast<double>(old.end2.z) - old.end1.z) / length};

  insertWires(d, lines, wire + 1, total, units);
  description::Point3 start = old.end1;
  for (int k = 1; k <= total; ++k) {
    Wire& w = d.wires[static_cast<std::size_t>(wire + k - 1)];
    w.diameter = old.diameter;
    w.gauge = old.gauge;
    w.segments = plan.segments[static_cast<std::size_t>(k - 1)];
    w.status = description::WireStatus::Tapered;
    w.end1 = start;
    if (k == total) {
      // Takes the old end itself, so that rounding in the earlier steps cannot shift the far end.
      w.end2 = old.end2;
    } else {
      const double piece = plan.lengths[static_cast<std::size_t>(k - 1)];
      w.end2 = {static_cast<float>(start.x + piece * u[0]),
                static_cast<float>(start.y + piece * u[1]),
                static_cast<float>(start.z + piece * u[2])};
    }
    start = w.end2;
  }
  moveOntoChain(d.sources, wire, plan, length);
  moveOntoChain(d.loads, wire, plan, length);
  // Network ends sit in pairs inside each network, so they are copied to a flat list, moved like
  // sources, and written back in the same order.
  std::vector<description::NetworkEnd> ends;
  for (const description::Network& n : d.networks) ends.insert(ends.end(), {n.end1, n.end2});
  moveOntoChain(ends, wire, plan, length);
  for (std::size_t k = 0; k < d.networks.size(); ++k) {
    d.networks[k].end1 = ends[2 * k];
    d.networks[k].end2 = ends[2 * k + 1];
  }
  deleteWires(d, lines, wire, wire);
}

}  // namespace tarvo::editor
