#include "solver/result_tables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "description/number_text.h"

namespace tarvo::solver {

using description::AntennaDescription;

namespace {

// The divisor is pi/180 to seven significant digits, so angles come out about 1.4e-7 too large in
// proportion, far below the decimals the tables show.
constexpr double kRadiansToDegrees = 1.0 / 0.01745329;
// Stands for the impedance of a source without current. It must stay above the 1e15 limit in
// portLines, which prints such a resistance as infinite.
constexpr float kInfiniteOhms = 1e20f;
// As wide as the padded "Source n" or "Load n" heading in portLines, so the continuation lines
// start under "Voltage".
const std::string kItemIndent(14, ' ');

// Converting a double beyond the float range is undefined in C++, so such values are held at the
// largest float: 1e39 becomes FLT_MAX. NaN fails both comparisons and passes through as NaN.
float toSingle(double x) {
  if (x > FLT_MAX) return FLT_MAX;
  if (x < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(x);
}

// Element 0 is unused, and pulse 0 means "no pulse" in the callers; that and any number past the
// end read as zero current instead of indexing outside the vector.
std::complex<float> currentAt(const CurrentSolution& solution, int pulse) {
  if (pulse < 1 || pulse >= static_cast<int>(solution.currents.size())) return {0.0f, 0.0f};
  return solution.currents[static_cast<std::size_t>(pulse)];
}

// Same range rule as currentAt, applied to the excitation voltages.
std::complex<float> voltageAt(const CurrentSolution& solution, int pulse) {
  if (pulse < 1 || pulse >= static_cast<int>(solution.excitation.size())) return {0.0f, 0.0f};
  return solution.excitation[static_cast<std::size_t>(pulse)];
}

// Places `text` into `line` from 1-based column `column`.
void putAt(std::string& line, int column, const std::string& text) {
  // Column 13 is offset 12. A short line is first filled with blanks up to the end of the field,
  // then the field overwrites what stood there, so overlapping fields lose their earlier
  // characters.
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string withoutTrailingBlanks(std::string text) {
  // A text of blanks alone has no last character to keep and becomes empty.
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string valueLine(const std::string& label, std::complex<float> value) {
  // The four number fields start 14 columns apart, matching the heading that currentTableLines
  // writes; moving one means changing that heading too. The label is cut to 5 characters to stay
  // clear of the first number.
  std::string line(70, ' ');
  putAt(line, 1, label.substr(0, 5));
  const Polar polar = toPolar(value);
  putAt(line, 13, formatSci(value.real(), 4));
  putAt(line, 27, formatSci(value.imag(), 4));
  putAt(line, 41, formatSci(polar.magnitude, 4));
  putAt(line, 55, formatFixed(polar.phaseDeg, 3, 3));
  return withoutTrailingBlanks(line);
}

std::string frequencyLine(float frequencyMHz) {
  return "Frequency =" + standardNumber(frequencyMHz) + " MHz.";
}

// Sets line `number` (1-based), growing the list when needed.
void setLine(std::vector<std::string>& lines, int number, std::string text) {
  // The list only grows, and lines passed over are left empty. The number must be at least 1,
  // since 0 would index before the first element.
  if (static_cast<int>(lines.size()) < number) lines.resize(static_cast<std::size_t>(number));
  lines[static_cast<std::size_t>(number - 1)] = std::move(text);
}

std::string padRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A count right-aligned in 3 characters; one that does not fit shows "%" and its last 2
// digits.
std::string indexField(int n) {
  // 7 gives two blanks and "7", 1234 gives "%34". The field stays 3 wide, so the matrix columns
  // keep their place, but numbers that differ by 100 can then read alike.
  std::string text = countText(n);
  if (text.size() > 3) return "%" + text.substr(text.size() - 2);
  return std::string(3 - text.size(), ' ') + text;
}

// The lines of one source or load from `first` on; returns the last line written.
int portLines(std::vector<std::string>& lines, int first, PortKind kind, int n,
              const AntennaDescription& description, const CurrentSolution& solution) {
  // A source takes five lines and a load four, the SWR line being the difference. The table
  // functions reserve one more per item for the blank line between blocks, so a line added here
  // changes their sizes as well.
  const PortValues values = portValues(kind, n, description, solution);
  const std::string name = kind == PortKind::Source ? "Source" : "Load";
  int line = first;
  setLine(lines, line++,
          padRight(name + standardNumber(static_cast<float>(n)), 14) +
              "Voltage =" + formatSci(values.voltage.magnitude, 4) + " V. at " +
              formatFixed(values.voltage.phaseDeg, 3, 3) + " deg.");
  setLine(lines, line++,
          kItemIndent + "Current =" + formatSci(values.current.magnitude, 4) + " A. at " +
              formatFixed(values.current.phaseDeg, 3, 3) + " deg.");
  if (values.resistance >= 1e15f) {
    setLine(lines, line++, kItemIndent + "Impedance is infinite");
  } else {
    // The sign is part of the text before J, so the reactance is printed without it: -12.5 reads "
    // - J " and then 12.5.
    setLine(lines, line++,
            kItemIndent + "Impedance = " + formatFixed(values.resistance, 4, 2) +
                (values.reactance < 0 ? " - J " : " + J ") +
                formatFixed(std::fabs(values.reactance), 4, 2) + " ohms");
  }
  setLine(lines, line++, kItemIndent + "Power =" + formatSci(values.power, 4) + " watts");
  if (kind == PortKind::Source) {
    // A source's resistance has the sign of its power, so a negative one means that the source
    // takes power in.
    if (values.resistance < 0) {
      setLine(lines, line++, kItemIndent + "SWR is undefined (source R is negative)");
    } else {
      setLine(lines, line++,
              kItemIndent + "SWR (50 ohm system) " +
                  swrText(values.resistance, values.reactance, 50.0f) + "  (" +
                  standardNumberTrimmed(description.swrZ0) + " ohm system) " +
                  swrText(values.resistance, values.reactance, description.swrZ0));
    }
  }
  // `line` is already one past the block; callers add 2 to the returned number to leave one empty
  // line.
  return line - 1;
}

std::string totalPowerLine(float totalPower) {
  return kItemIndent + "Total applied power = " + formatSci(totalPower, 4) + " watts";
}

// The loss in dB of the power that does not reach the loads. When the loads take all the
// applied power or more, the logarithm has no value and the line says so.
std::string loadLossLine(double loadPower, double appliedPower) {
  // Written as a negated comparison so that NaN, which 0 / 0 gives when no power is applied or
  // absorbed, also takes this branch and never reaches the logarithm.
  const double remaining = 1.0 - loadPower / appliedPower;
  if (!(remaining > 0.0)) {
    return kItemIndent + "Total load loss is undefined (load power >= applied power)";
  }
  // 2.302585 is ln 10, which turns the natural logarithm into a decimal one. Loads taking 25 W of
  // 100 W leave 0.75, a loss of 1.249 dB.
  const double loss = -10.0 * std::log(remaining) / 2.302585;
  return kItemIndent + "Total load loss = " + formatFixed(toSingle(loss), 3, 3) + " dB";
}

}  // namespace

Polar toPolar(std::complex<float> z) {
  const double a = z.real(), b = z.imag();
  const double m = std::hypot(a, b);
  Polar polar;
  polar.magnitude = toSingle(m);
  // Zero has no direction; its phase stays at the default 0.
  if (m == 0.0) return polar;
  // Half-angle form: exact on the axes; on the negative real axis the phase is +180.
  if (std::fabs(m + a) >= 1e-7) {
    // b / (m + a) is the tangent of half the angle, so doubling the arctangent covers all four
    // quadrants without separate cases. For 3 + 4j, m is 5 and 4 / 8 gives 2 * 26.565 = 53.13
    // degrees.
    polar.phaseDeg = static_cast<float>(2.0 * std::atan(b / (m + a)) * kRadiansToDegrees);
  } else {
    polar.phaseDeg = 180.0f;
  }
  return polar;
}

PortValues portValues(PortKind kind, int n, const AntennaDescription& description,
                      const CurrentSolution& solution) {
  PortValues values;
  const int pulse = kind == PortKind::Source
                        ? (n >= 1 && n <= static_cast<int>(description.sources.size())
                               ? description.sources[static_cast<std::size_t>(n - 1)].pulse
                               : 0)
                        : (n >= 1 && n <= static_cast<int>(description.loads.size())
                               ? description.loads[static_cast<std::size_t>(n - 1)].pulse
                               : 0);
  // A source on a network's port delivers the network's current too.
  const std::complex<float> current =
      kind == PortKind::Source ? deliveredCurrent(solution, pulse) : currentAt(solution, pulse);
  values.current = toPolar(current);
  // Products are formed in double, as the square of a small single-precision current could
  // underflow.
  const double ir = current.real(), ii = current.imag();
  const double currentSquared = ir * ir + ii * ii;

  if (kind == PortKind::Load) {
    // For a load number out of range the pulse was set to 0, so the current read above is zero and
    // every value returned is 0.
    if (n < 1 || n > static_cast<int>(description.loads.size())) return values;
    const auto& load = description.loads[static_cast<std::size_t>(n - 1)];
    values.resistance = load.resistance;
    values.reactance = load.reactance;
    // A load's impedance is known from the description, so its voltage follows from current times
    // impedance: magnitudes multiply and phases add.
    const Polar impedance = toPolar({load.resistance, load.reactance});
    values.voltage.magnitude =
        toSingle(static_cast<double>(values.current.magnitude) * impedance.magnitude);
    values.voltage.phaseDeg = values.current.phaseDeg + impedance.phaseDeg;
    values.power = toSingle(static_cast<double>(load.resistance) * currentSquared);
    return values;
  }

  const std::complex<float> voltage = voltageAt(solution, pulse);
  values.voltage = toPolar(voltage);
  const double vr = voltage.real(), vi = voltage.imag();
  // Real part of V times the conjugate of I. There is no factor of one half, so magnitudes count
  // as rms values, as in the load power above.
  const double power = vr * ir + vi * ii;
  values.power = toSingle(power);
  // Keeps the divisions below away from a zero current; both parts get the placeholder for
  // infinity.
  if (values.current.magnitude < 1e-15f) {
    values.resistance = kInfiniteOhms;
    values.reactance = kInfiniteOhms;
  } else {
    values.resistance = toSingle(power / currentSquared);
    values.reactance = toSingle((vi * ir - vr * ii) / currentSquared);
  }
  return values;
}

double swrValue(float resistance, float reactance, float z0) {
  const double r = resistance, x = reactance, z = z0;
  double swr = 1e12;
  if (std::fabs(r) > 1e-12) {
    // `a` equals s + 1/s for the ratio s, and the next line takes the larger root of s^2 - a s + 1
    // = 0. For 100 ohms on 50, a = 12500 / 5000 = 2.5 and s = (2.5 + 1.5) / 2 = 2. At a perfect
    // match a is 2, and the max keeps rounding from putting a negative number under the root. A
    // negative R gives no meaningful ratio; portLines handles it before calling.
    const double a = (r * r + z * z + x * x) / (r * z);
    swr = (a + std::sqrt(std::max(a * a - 4.0, 0.0))) / 2.0;
  }
  return swr;
}

std::string swrText(float resistance, float reactance, float z0) {
  const double swr = swrValue(resistance, reactance, z0);
  // Written so that a reference of 0 (an infinite ratio) also reads "> 100".
  if (!(swr <= 100.0)) return "> 100";
  return "=" + formatFixed(static_cast<float>(swr), 3, 2);
}

EndCurrent endCurrent(int wire, int end, const PulseLayout& layout,
                      const CurrentSolution& solution) {
  // An open end keeps this default, since no current flows off it.
  EndCurrent result{"End", {0.0f, 0.0f}};
  const int wireCount = static_cast<int>(layout.endPulse.size()) - 1;
  if (wire < 1 || wire > wireCount || (end != 1 && end != 2)) return result;
  const auto endPulseOf = [&](int w, int e) {
    return layout.endPulse[static_cast<std::size_t>(w)][static_cast<std::size_t>(e - 1)];
  };
  // Half 1 of a wire's first pulse, half 2 of its last; 0 when the wire has no pulse there.
  const auto outerHalf = [&](int w, int e) {
    // Entry 0 marks an open end of a one-segment wire, which has no pulse to look at.
    const int p = endPulseOf(w, e);
    if (p < 1) return 0;
    const Pulse& pulse = layout.pulses[static_cast<std::size_t>(p)];
    return e == 1 ? pulse.halfWire1 : pulse.halfWire2;
  };

  // The wire's own pulse at that end, when its outer half lies on another wire or the
  // ground, carries the junction current.
  const int own = outerHalf(wire, end);
  // A half equal to the wire itself means that no pulse of this wire reaches across the end: it is
  // open, or later wires joined to it hold the junction pulses.
  if (own != wire && own != 0) return {"Jctn", currentAt(solution, endPulseOf(wire, end))};

  // Otherwise the end pulses of the other wires whose outer half lies on this end: one
  // meeting it end to like end runs against this wire's direction and is subtracted.
  const int other = 3 - end;
  // If wire 2 starts at end 2 of wire 1, its first pulse has +1 as outer half. Asking for end 2 of
  // wire 1 finds it through `other` and adds its current; had wire 2 ended there instead, the half
  // would be -1 and the current subtracted. Several wires at one point add up.
  for (int f = 1; f <= wireCount; ++f) {
    if (f == wire) continue;
    if (outerHalf(f, end) == -wire) {
      result.value -= currentAt(solution, endPulseOf(f, end));
      result.label = "Jctn";
    }
    if (outerHalf(f, other) == wire) {
      result.value += currentAt(solution, endPulseOf(f, other));
      result.label = "Jctn";
    }
  }
  return result;
}

std::vector<std::string> currentTableLines(const AntennaDescription& description,
                                           const PulseLayout& layout,
                                           const CurrentSolution& solution, float frequencyMHz) {
  const int wireCount = static_cast<int>(description.wires.size());
  // Four lines before the first wire, then per wire two headings, two blank lines and two ends,
  // plus one line for each pulse. Lines not needed remain empty at the end.
  std::vector<std::string> lines(static_cast<std::size_t>(6 * wireCount + layout.pulseCount + 4));
  setLine(lines, 1, "         --------------- CURRENT DATA ---------------");
  setLine(lines, 3, frequencyLine(frequencyMHz));

  const bool overGround = description.groundType != description::GroundType::FreeSpace;
  int line = 5;
  for (int w = 1; w <= wireCount && w < static_cast<int>(layout.endPulse.size()); ++w) {
    const auto& wire = description.wires[static_cast<std::size_t>(w - 1)];
    setLine(lines, line++, "Wire No." + standardNumber(static_cast<float>(w)) + ":");
    setLine(lines, line++, "Pulse No.    Real (A.)     Imag (A.)      Mag (A.)   Phase (Deg.)");
    ++line;

    const int a = layout.endPulse[static_cast<std::size_t>(w)][0];
    const int b = layout.endPulse[static_cast<std::size_t>(w)][1];
    const auto pulseLine = [&](int p) {
      setLine(lines, line++,
              valueLine(standardNumber(static_cast<float>(p)), currentAt(solution, p)));
    };

    // An end standing on the ground has no end current of its own: its ground pulse is
    // listed instead.
    const bool showEnd1 = !(overGround && wire.end1.z == 0.0f);
    const bool showEnd2 = !(overGround && wire.end2.z == 0.0f);
    bool firstOnEndLine = false;
    if (showEnd1) {
      const EndCurrent end1 = endCurrent(w, 1, layout, solution);
      setLine(lines, line++, valueLine(end1.label, end1.value));
      // The end line just written already shows this pulse's current as the junction current, so
      // the loop below must not list it again.
      firstOnEndLine = a >= 1 && layout.pulses[static_cast<std::size_t>(a)].halfWire1 != w;
    }
    if (a >= 1) {
      // A one-segment wire with its only pulse at end 1 lists that pulse here as well.
      const int lastListed = b >= a ? b - 1 : a;
      for (int p = a; p <= lastListed; ++p) {
        if (p == a && firstOnEndLine) continue;
        pulseLine(p);
      }
    }
    const EndCurrent end2 = endCurrent(w, 2, layout, solution);
    if (b >= 1 && b >= a &&
        (layout.pulses[static_cast<std::size_t>(b)].halfWire2 == w || end2.label == "Jctn")) {
      pulseLine(b);
    }
    if (showEnd2) setLine(lines, line++, valueLine(end2.label, end2.value));
    ++line;
  }
  return lines;
}

std::vector<std::string> sourceTableLines(const AntennaDescription& description,
                                          const CurrentSolution& solution, float frequencyMHz) {
  const int count = static_cast<int>(description.sources.size());
  const bool networks = !description.networks.empty();
  // Each source takes five lines and a blank one; the total and network lines get their own room
  // when present.
  std::vector<std::string> lines(
      static_cast<std::size_t>(6 * count + 6 + (count > 1 ? 1 : 0) + (networks ? 2 : 0)));
  setLine(lines, 1, "         --------------- SOURCE DATA ---------------");
  setLine(lines, 3, frequencyLine(frequencyMHz));
  int last = 3;
  for (int n = 1; n <= count; ++n) {
    last = portLines(lines, last + 2, PortKind::Source, n, description, solution);
  }
  if (count > 1) setLine(lines, last + 2, totalPowerLine(solution.totalPower));
  if (networks) {
    // The sources' power includes what the networks take; the rest is radiated or lost.
    const std::size_t k = description.networks.size();
    // Directly below the total when there is one, otherwise one empty line after the single
    // source.
    setLine(lines, last + (count > 1 ? 3 : 2),
            kItemIndent + "The antenna has " + countText(static_cast<int>(k)) +
                (k == 1 ? " network" : " networks") + ", taking " +
                trimText(formatSci(solution.networkPower, 4)) + " watts");
  }
  return lines;
}

std::vector<std::string> loadTableLines(const AntennaDescription& description,
                                        const CurrentSolution& solution, float frequencyMHz) {
  const int count = static_cast<int>(description.loads.size());
  std::vector<std::string> lines(static_cast<std::size_t>(5 * count + 7));
  setLine(lines, 1, "         --------------- LOAD DATA ---------------");
  setLine(lines, 3, frequencyLine(frequencyMHz));
  int last = 3;
  double loadPower = 0;
  for (int n = 1; n <= count; ++n) {
    last = portLines(lines, last + 2, PortKind::Load, n, description, solution);
    // portLines returns only a line number, so the values are computed again for the sum.
    loadPower += portValues(PortKind::Load, n, description, solution).power;
  }
  setLine(lines, last + 2, totalPowerLine(solution.totalPower));
  setLine(lines, last + 3,
          kItemIndent + "Total load power = " + formatSci(toSingle(loadPower), 4) + " watts");
  setLine(lines, last + 5, loadLossLine(loadPower, solution.totalPower));
  return lines;
}

std::vector<std::string> matrixListingLines(const ImpedanceMatrix& matrix, int iStart, int jStart,
                                            int iEnd, int jEnd) {
  std::vector<std::string> lines{" I   J     Zr(I,J)        Zi(I,J)", ""};
  // The requested block is inclusive and clipped to the matrix; if nothing is left, the loops do
  // not run and only the two heading lines are returned.
  const int first = std::max(iStart, 1), lastRow = std::min(iEnd, matrix.size);
  const int left = std::max(jStart, 1), right = std::min(jEnd, matrix.size);
  for (int i = first; i <= lastRow; ++i) {
    for (int j = left; j <= right; ++j) {
      std::string line = indexField(i) + " " + indexField(j) + "   " +
                         standardNumber(static_cast<float>(matrix.re(i, j)));
      // Padding to 25 characters lets the imaginary part start in column 26 whatever the length of
      // the real part, up to that width.
      lines.push_back(padRight(std::move(line), 25) +
                      standardNumber(static_cast<float>(matrix.im(i, j))));
    }
  }
  return lines;
}

}  // namespace tarvo::solver
