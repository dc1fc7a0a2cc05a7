/*
 * Checks the text table of far-field gains line by line, along with the samples it leaves in the
 * trace store. TableRig supplies a pattern, its range, a store sized to match and a fake field
 * that is linear in the angle, so expected values can be worked out by hand. When a request asks
 * for computing, buildFieldTable calls the field and stores each point; otherwise it rebuilds the
 * lines from samples stored earlier. The store must therefore be sized before the first table and
 * filled before a table without computing.
 */
#include "farfield/field_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "description/number_text.h"

namespace tarvo::farfield {
namespace {

using description::ComputedRange;
using description::PatternSpec;

// A pattern whose gains are simple functions of the angle, counting its field calls.
struct TableRig {
  PatternSpec pattern;
  ComputedRange range;
  TraceStore store;
  // Raised by the lambda from request(), not by gainsAt, so a test can work out expected gains
  // without disturbing the count.
  int fieldCalls = 0;

  // The order matters: computedRange reads the finished pattern, and prepareStore needs both the
  // range and the step.
  TableRig(char plotType, float start, float stop, float step) {
    pattern.plotType = description::plotTypeFromLetter(plotType);
    pattern.rangeMode = 'P';
    pattern.rangeStart = start;
    pattern.rangeStop = stop;
    pattern.stepSize = step;
    range = description::computedRange(pattern);
    prepareStore();
  }
  // As the shell does before a new pattern: n points over the computed range.
  void prepareStore() {
    // The added 1 counts both ends: 0 to 360 in steps of 10 gives 37 points. Rounding comes before
    // the cast because a step such as 0.05 is inexact, and a quotient just under a whole number
    // would otherwise lose the last point.
    store.recreate(
        static_cast<int>(roundEven((range.stop - range.start) / pattern.stepSize + 1.0f)));
  }
  // The total is deliberately not the power sum of the parts, so each column has its own
  // recognisable value: 180 degrees gives -1.2, -11.8 and 3.6.
  static FieldGains gainsAt(float angle) {
    return {-3.0f + angle / 100.0f, -10.0f - angle / 100.0f, angle / 50.0f};
  }
  // The lambda holds a pointer to the rig, so the request must not outlive it. Tests change
  // rig.pattern before calling this. The default beforePoint agrees to every point, so the table
  // runs to its end.
  FieldTableRequest request(bool compute, int units = kUnitsDb) {
    auto field = [this](float angle) {
      ++fieldCalls;
      return gainsAt(angle);
    };
    return FieldTableRequest{
        pattern, range, units, 14.2f, compute, field, [](float) { return true; }};
  }
};

TEST(FieldTable, AngleColumnFollowsTheStep) {
  struct Case {
    float start, step;
    int point;
    const char* angle;
  };
  const Case cases[] = {
      {0, 0.05f, 2, "  0.05"}, {0, 0.5f, 4, "  1.5"},
      {0, 5, 3, "10"},         {350, 5, 4, "5"},  // 365 is shown brought into 0..360
      {0, 2.5f, 2, "2"},                          // 2.5 rounds half to even
  };
  for (const Case& c : cases) {
    TableRig rig('A', c.start, c.start + 20.0f, c.step);
    const FieldTable table = buildFieldTable(rig.request(true), rig.store);
    // Seven heading lines take indexes 0 to 6, which puts point 1 at index 7 and point n at n + 6.
    const std::string& line = table.lines.at(static_cast<std::size_t>(c.point + 6));
    const std::string angleField = line.substr(0, 6);
    // Two checks are needed: the trimmed six-character field catches extra digits after the angle,
    // and the prefix comparison below catches wrong leading blanks.
    EXPECT_EQ(trimText(angleField), trimText(c.angle)) << c.step << " " << line;
    EXPECT_EQ(line.substr(0, std::string(c.angle).size()), c.angle) << c.step;
  }
}

TEST(FieldTable, HeadingAndValueLinesInDb) {
  TableRig rig('E', 0, 10, 5);
  rig.pattern.fixedAngle = 30;
  rig.pattern.referenceDb = -2;
  const FieldTable table = buildFieldTable(rig.request(true), rig.store);
  const std::vector<std::string> expected = {
      "         --------------- FAR-FIELD PATTERN DATA ---------------",
      "",
      "Frequency = 14.2 MHz.",
      "",
      "Elevation Pattern   Azimuth angle = 30 deg.   Reference =-2 dBi",
      "",
      "Deg      V dB      H dB    Tot dB",
      // Gains minus the reference -2: V -3+a/100, H -10-a/100, Tot a/50.
      "0      -1.000    -8.000     2.000",
      "5      -0.950    -8.050     2.100",
      "10     -0.900    -8.100     2.200",
  };
  EXPECT_EQ(table.lines, expected);
  EXPECT_FALSE(table.aborted);
}

TEST(FieldTable, FieldStrengthUnits) {
  // At 0 dBi and 1 kW the field is sqrt(30 * 1000) / r = 173.205 / r volts per metre: 107.62 mV/m
  // at 1609.344 m and 173.21 mV/m at 1000 m. Adding 20 dB multiplies it by ten.
  EXPECT_NEAR(fieldStrengthMilliVoltsPerMetre(0, kUnitsMile), 107.62f, 0.01f);
  EXPECT_NEAR(fieldStrengthMilliVoltsPerMetre(0, kUnitsKm), 173.21f, 0.01f);
  EXPECT_NEAR(fieldStrengthMilliVoltsPerMetre(20, kUnitsKm), 1732.05f, 0.1f);

  struct Case {
    int units;
    const char* suffix;
  };
  const Case cases[] = {{kUnitsMile, "    mV/m for 1 kW at 1 mile"},
                        {kUnitsKm, "    mV/m for 1 kW at 1 km"}};
  for (const Case& c : cases) {
    TableRig rig('A', 0, 0, 5);
    // Sets the size outright, so the table has one value line whatever count the constructor
    // worked out.
    rig.store.recreate(1);  // one point at 0: V -3, H -10, Tot 0 dBi
    rig.pattern.fixedAngle = 10;
    rig.pattern.referenceDb = 5;  // not used for field strength
    const FieldTable table = buildFieldTable(rig.request(true, c.units), rig.store);
    ASSERT_EQ(table.lines.size(), 8u);
    EXPECT_EQ(table.lines[4],
              std::string("Azimuth Pattern   Elevation angle = 10 deg.") + c.suffix);
    EXPECT_EQ(table.lines[6], "Deg     V Fld      HFld   Tot Fld");
    const float r = c.units == kUnitsMile ? 1609.344f : 1000.0f;
    auto field = [r](float db) {
      return std::sqrt(30000.0f) * std::pow(10.0f, db / 20.0f) / r * 1000.0f;
    };
    const std::string expected = std::string("0  ") + "   " + formatFixed(field(-3), 2, 4) + "   " +
                                 formatFixed(field(-10), 2, 4) + "   " +
                                 formatFixed(field(0), 2, 4);
    EXPECT_EQ(table.lines[7], expected);
    // Conversion touches only the printed text. A stored field strength would be above 100 here,
    // and a stored gain less the reference would be -5.
    EXPECT_EQ(rig.store.sample(1, kFieldTotal, 0), 0.0f) << "stored dB values stay";
  }
}

TEST(FieldTable, GainsBelowTheFloorShowTheFloor) {
  TableRig rig('A', 0, 0, 5);
  rig.store.recreate(1);
  rig.pattern.referenceDb = 10;
  FieldTableRequest request = rig.request(true);
  // With the reference of 10 subtracted, -95 becomes -105 and -90 becomes -100, both under -99.99.
  // Neither is under it beforehand, so this also shows that the floor applies after the
  // subtraction.
  request.field = [](float) { return FieldGains{-95.0f, kNoGainDb, -90.0f}; };
  const FieldTable table = buildFieldTable(request, rig.store);
  EXPECT_EQ(table.lines.at(7), "0     -99.990   -99.990   -99.990");
}

TEST(FieldTable, FullElevationRangeOverGround) {
  PatternSpec pattern;  // elevation, full range, step 5
  const ComputedRange range =
      description::applyFullRange(pattern, description::GroundType::Perfect);
  // The rig works in range mode 'P', so the limits of the full range are handed over as a partial
  // one; the two assertions confirm that both ways lead to the same computed range.
  TableRig rig('E', pattern.rangeStart, pattern.rangeStop, pattern.stepSize);
  ASSERT_EQ(rig.range.start, range.start);
  ASSERT_EQ(rig.range.stop, range.stop);
  const FieldTable table = buildFieldTable(rig.request(true), rig.store);
  EXPECT_EQ(table.lines.size(), 37u + 7u);
  EXPECT_EQ(rig.fieldCalls, 37);
  EXPECT_EQ(table.lines.back().substr(0, 3), "180");
  // The running maximum of the totals lands in the header; the samples are stored.
  EXPECT_FLOAT_EQ(rig.store.sample(0, 1, 0), TableRig::gainsAt(180).totalDb);
  for (int p : {1, 20, 37}) {
    const float angle = static_cast<float>(p - 1) * 5.0f;
    const FieldGains g = TableRig::gainsAt(angle);
    EXPECT_EQ(rig.store.sample(p, kFieldAngle, 0), angle);
    EXPECT_EQ(rig.store.sample(p, kFieldTotal, 0), g.totalDb);
    EXPECT_EQ(rig.store.sample(p, kFieldHorizontal, 0), g.horizontalDb);
    EXPECT_EQ(rig.store.sample(p, kFieldVertical, 0), g.verticalDb);
  }
}

TEST(FieldTable, StoredSamplesGiveTheSameTableWithoutFieldCalls) {
  TableRig rig('A', 0, 360, 10);
  const FieldTable computed = buildFieldTable(rig.request(true), rig.store);
  ASSERT_EQ(rig.fieldCalls, 37);
  // Guards the last check of this test: the maximum slot must hold something now for a later zero
  // to mean that it was cleared.
  ASSERT_NE(rig.store.sample(0, 1, 0), 0.0f);

  std::vector<float> announced;
  // The counting field stays attached, so even one call while generating would raise fieldCalls
  // above 37.
  FieldTableRequest again = rig.request(false);
  again.beforePoint = [&announced](float angle) {
    announced.push_back(angle);
    return true;
  };
  const FieldTable generated = buildFieldTable(again, rig.store);
  EXPECT_EQ(rig.fieldCalls, 37) << "generating computes no field";
  EXPECT_EQ(generated.lines, computed.lines);
  EXPECT_EQ(announced.size(), 37u);
  EXPECT_EQ(announced.back(), 360.0f);
  EXPECT_EQ(rig.store.sample(0, 1, 0), 0.0f) << "maximum not known when not computed here";
}

TEST(FieldTable, EscapeAbandonsTheTableKeepingStoredPoints) {
  TableRig rig('A', 0, 90, 10);
  FieldTableRequest request = rig.request(true);
  rig.store.sample(0, 1, 0) = 7.5f;  // a maximum from before
  int points = 0;
  // Agrees three times and refuses at the fourth call. Since the question comes before the field
  // is computed, three field calls, three stored points and three value lines remain.
  request.beforePoint = [&points](float) { return ++points < 4; };
  const FieldTable table = buildFieldTable(request, rig.store);
  EXPECT_TRUE(table.aborted);
  EXPECT_EQ(rig.fieldCalls, 3);
  EXPECT_EQ(table.lines.size(), 7u + 3u);
  EXPECT_EQ(rig.store.sample(3, kFieldAngle, 0), 20.0f);
  EXPECT_EQ(rig.store.sample(4, kFieldAngle, 0), 0.0f) << "point 4 was not computed";
  EXPECT_EQ(rig.store.sample(0, 1, 0), 7.5f) << "no maximum stored for an abandoned table";
}

}  // namespace
}  // namespace tarvo::farfield
