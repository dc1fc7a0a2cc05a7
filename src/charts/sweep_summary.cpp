/*
 * Turns the points of a sweep into figures and then into text. summarise walks the points once, in
 * order, and fills the SWR lists, the index of the least SWR and the resonances; summaryLines
 * takes the same points with that result and writes a row for each, so both must be given the same
 * SweepData. An SWR that does not exist is infinity among the figures and "-" in the text. The
 * headings are built apart from the rows and agree with them by column width alone.
 */
#include "charts/sweep_summary.h"

#include <cmath>
#include <limits>

#include "description/number_text.h"
#include "solver/result_tables.h"

namespace tarvo::charts {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Text already as wide as its column comes back whole, so a long value pushes the rest of its row
// to the right instead of being cut.
std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string fixedOhms(float value) { return formatFixed(value, 4, 2); }

// With the 3 decimals of the pattern analysis table.
std::string decibelText(const std::optional<float>& value) {
  return value ? formatFixed(*value, 3, 4) : std::string("-");
}

// X crosses 0 between two finite neighbours when their signs differ or the first is 0.
std::optional<Resonance> crossing(const SweepPoint& a, const SweepPoint& b, int below) {
  // The huge resistance that stands for an open circuit would swamp an interpolated R, so a pair
  // with an open circuit in it gives no crossing.
  if (infiniteImpedance(a) || infiniteImpedance(b)) return std::nullopt;
  const double xa = a.reactance, xb = b.reactance;
  if (xa == 0) return Resonance{a.frequencyMHz, a.resistance, below};
  // A zero at b is left to the next pair, where that point comes first, so a zero shared by two
  // pairs is counted once.
  if ((xa < 0) == (xb < 0) || xb == 0) return std::nullopt;
  // The straight line from xa to xb meets 0 at the fraction t of the way. With X = -10 at 14.0 MHz
  // and 30 at 14.2 MHz, t is -10 / -40 = 0.25 and f is 14.05; R going from 40 to 48 gives 42. The
  // signs differ by now, so the divisor cannot be 0.
  const double t = xa / (xa - xb);
  const double f = a.frequencyMHz + t * (double(b.frequencyMHz) - a.frequencyMHz);
  const double r = a.resistance + t * (double(b.resistance) - a.resistance);
  return Resonance{f, r, below};
}

}  // namespace

double sweepSwr(const SweepPoint& point, float z0) {
  // Written as !(z0 > 0) so that a NaN is turned away along with 0 and negative values.
  if (infiniteImpedance(point) || point.resistance < 0 || !(z0 > 0)) return kInfinity;
  const double swr = solver::swrValue(point.resistance, point.reactance, z0);
  return std::isfinite(swr) && swr <= kLargestFiniteSwr ? swr : kInfinity;
}

std::optional<float> tableFrontBack(float frontBack, const description::PatternSpec& pattern,
                                    description::GroundType ground) {
  constexpr float kRatioThreshold = 0.01f;
  const bool mainLobe = pattern.plotType == description::PlotType::Azimuth ||
                        ground == description::GroundType::FreeSpace;
  // The size is compared, so a ratio of -3 dB is kept while 0.005 dB gives no value; the negated
  // test drops a NaN too.
  if (!mainLobe || !(std::fabs(frontBack) > kRatioThreshold)) return std::nullopt;
  return frontBack;
}

SweepSummary summarise(const SweepData& data) {
  SweepSummary summary;
  const int count = static_cast<int>(data.points.size());
  for (int k = 0; k < count; ++k) {
    const SweepPoint& p = data.points[static_cast<std::size_t>(k)];
    summary.swrZ0.push_back(sweepSwr(p, data.z0));
    summary.swr50.push_back(sweepSwr(p, 50.0f));
    const double swr = summary.swrZ0.back();
    // An infinite SWR is never the minimum, which therefore stays unset when no point has a finite
    // one. The strict comparison keeps the earlier point when two are equal.
    if (std::isfinite(swr) &&
        (!summary.minimum || swr < summary.swrZ0[static_cast<std::size_t>(*summary.minimum)])) {
      summary.minimum = k;
    }
    // Each pair adds at most one resonance, under the index of its first point, so the list is in
    // rising order of below. summaryLines depends on that order.
    if (k + 1 < count) {
      if (auto r = crossing(p, data.points[static_cast<std::size_t>(k + 1)], k)) {
        summary.resonances.push_back(*r);
      }
    } else if (!infiniteImpedance(p) && p.reactance == 0 && count > 0) {
      // The last point is the first of no pair, so an X of exactly 0 there is added here. This is
      // also how a sweep of one frequency can have a resonance.
      summary.resonances.push_back({p.frequencyMHz, p.resistance, k});
    }
  }
  return summary;
}

std::string resistanceText(const SweepPoint& point) {
  return infiniteImpedance(point) ? std::string("infinite") : fixedOhms(point.resistance);
}

// The sign and the magnitude as the source table writes them ("- J  0.2219").
std::string reactanceText(const SweepPoint& point) {
  if (infiniteImpedance(point)) return "-";
  // Trimmed before the sign is joined on, so that no padding comes between the minus and the
  // digits.
  const std::string magnitude = trimText(fixedOhms(std::fabs(point.reactance)));
  return point.reactance < 0 ? "-" + magnitude : magnitude;
}

std::string swrText(const SweepPoint& point, float z0) {
  if (infiniteImpedance(point) || point.resistance < 0) return "-";
  const std::string text = solver::swrText(point.resistance, point.reactance, z0);
  // The solver's text may begin with "=", which has no place in a column, so it is taken off with
  // the blanks around the number.
  return text.front() == '=' ? trimText(text.substr(1)) : text;
}

std::vector<std::string> summaryHeadingLines(const SweepData& data) {
  const std::string z0 = standardNumberTrimmed(data.z0);
  // The widths 10, 11, 11, 11, 9, 8, 10 and 8 are repeated in summaryLines; change both together
  // or the headings no longer stand over their values.
  return {
      "          --------------- SWEEP SUMMARY (source 1) ---------------",
      "",
      padLeft("Freq MHz", 10) + padLeft("R ohms", 11) + padLeft("X ohms", 11) +
          padLeft("|Z| ohms", 11) + padLeft("SWR " + z0, 9) + padLeft("SWR 50", 8) +
          padLeft("Gain " + data.gainUnit, 10) + padLeft("F/B dB", 8),
  };
}

std::vector<std::string> summaryLines(const SweepData& data, const SweepSummary& summary) {
  std::vector<std::string> lines;
  // Moves forward only, in step with k, so a resonance out of order would hold back itself and
  // those after it.
  std::size_t nextResonance = 0;
  const int count = static_cast<int>(data.points.size());
  for (int k = 0; k < count; ++k) {
    const SweepPoint& p = data.points[static_cast<std::size_t>(k)];
    const std::string magnitude =
        infiniteImpedance(p)
            ? std::string("infinite")
            : fixedOhms(static_cast<float>(std::hypot(double(p.resistance), double(p.reactance))));
    std::string line = padLeft(trimText(standardNumber(p.frequencyMHz)), 10) +
                       padLeft(trimText(resistanceText(p)), 11) +
                       padLeft(trimText(reactanceText(p)), 11) + padLeft(trimText(magnitude), 11) +
                       padLeft(swrText(p, data.z0), 9) + padLeft(swrText(p, 50.0f), 8) +
                       padLeft(trimText(decibelText(p.gainDb)), 10) +
                       padLeft(trimText(decibelText(p.frontBackDb)), 8);
    // The mark overwrites the first character of the frequency column, a blank as long as the
    // frequency takes fewer than 10 characters.
    if (summary.minimum && *summary.minimum == k) line[0] = '>';
    lines.push_back(line);
    // A crossing is written under the row of the point before it, and so between the two
    // frequencies it was interpolated from.
    while (nextResonance < summary.resonances.size() &&
           summary.resonances[nextResonance].below == k) {
      const Resonance& r = summary.resonances[nextResonance++];
      lines.push_back("          X = 0 at" + standardNumber(static_cast<float>(r.frequencyMHz)) +
                      " MHz, R =" + standardNumber(static_cast<float>(r.resistance)) + " ohms");
    }
  }
  lines.push_back("");
  if (summary.minimum) {
    const SweepPoint& p = data.points[static_cast<std::size_t>(*summary.minimum)];
    lines.push_back("> Least SWR (" + standardNumberTrimmed(data.z0) + " ohms) " +
                    swrText(p, data.z0) + " at" + standardNumber(p.frequencyMHz) + " MHz");
  } else {
    lines.push_back("  No frequency of this sweep has a finite SWR.");
  }
  if (summary.resonances.empty()) {
    lines.push_back(count < 2 ? "  One frequency: no resonance can be found between frequencies."
                              : "  X does not cross 0 in this sweep: no resonance.");
  } else {
    lines.push_back("  Resonances (X = 0) interpolated between neighbouring frequencies.");
  }
  // One point with a gain is enough to leave out the remark about the missing pattern, while open
  // circuits are counted one by one.
  int open = 0;
  bool gain = false;
  for (const SweepPoint& p : data.points) {
    open += infiniteImpedance(p) ? 1 : 0;
    gain = gain || p.gainDb.has_value();
  }
  if (open > 0) {
    lines.push_back("  Infinite impedance (open circuit) at " + std::to_string(open) +
                    (open == 1 ? " frequency" : " frequencies") + ": no SWR there.");
  }
  if (!gain) lines.push_back("  No pattern was computed in this sweep: no gain or F/B.");
  for (const std::string& note : data.notes) lines.push_back("  " + note);
  return lines;
}

}  // namespace tarvo::charts
