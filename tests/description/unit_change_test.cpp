/*
 * Checks the two ways changeUnits works, chosen by the flag at the end of the request. Without it
 * the stored lengths stay and only the factors for showing them change; with it the stored lengths
 * are rescaled so that the numbers shown stay the same. The result is empty when a rescaled length
 * does not fit.
 */
#include "description/unit_change.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvo::description {
namespace {

AntennaDescription oneWireInMetres() {
  AntennaDescription d;
  setNewDescriptionDefaults(d);
  d.units = 'M';
  Wire w;
  w.end1 = {0, 0, 1};
  w.end2 = {0, 0, 3};
  w.diameter = 0.002f;
  // A gauge of -1 marks a diameter given as a number, which is rescaled along with the
  // coordinates.
  w.gauge = -1;
  w.segments = 10;
  d.wires = {w};
  return d;
}

TEST(UnitChange, AChangeAloneKeepsTheLengthsAndGivesTheNewFactors) {
  const AntennaDescription d = oneWireInMetres();
  const FrequencyValues f = frequencyValues(14.0f);
  const auto changed = changeUnits(d, unitFactors(d, f), {'F', 'L', false}, f);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->description.units, 'F');
  // The stored end is still 3 m, although it is now shown as about 9.84 ft.
  EXPECT_EQ(changed->description.wires[0].end2.z, 3.0f);
  EXPECT_EQ(changed->description.wires[0].diameter, 0.002f);
  EXPECT_EQ(changed->units.coordinateLabel, "ft");
  EXPECT_EQ(changed->units.diameterLabel, "in");
}

TEST(UnitChange, KeepingTheNumbersScalesCoordinatesAndNonGaugeDiameters) {
  AntennaDescription d = oneWireInMetres();
  Wire gauged = d.wires[0];
  gauged.gauge = 12;
  d.wires.push_back(gauged);
  const FrequencyValues f = frequencyValues(14.0f);
  const UnitFactors old = unitFactors(d, f);
  const auto changed = changeUnits(d, old, {'L', 'L', true}, f);
  ASSERT_TRUE(changed);
  // 3 m shown as "3" stays "3", now in millimetres.
  const Wire& w = changed->description.wires[0];
  // The stored end becomes 0.003 m, which times 1000 is shown as 3 again.
  EXPECT_FLOAT_EQ(w.end2.z * changed->units.coordinate, 3.0f);
  EXPECT_FLOAT_EQ(w.diameter * changed->units.diameter, 0.002f * old.diameter);
  // A gauge wire keeps its diameter.
  EXPECT_EQ(changed->description.wires[1].diameter, 0.002f);
}

TEST(UnitChange, KeepingNumbersThatWouldLeaveTheRangeIsRefused) {
  AntennaDescription d = oneWireInMetres();
  d.units = 'L';
  // Going from millimetres to metres with the numbers kept multiplies by 1000, which takes half
  // the largest float out of range. Without keeping them nothing is multiplied, so the same change
  // succeeds.
  d.wires[0].end2.z = std::numeric_limits<float>::max() / 2;
  const FrequencyValues f = frequencyValues(14.0f);
  EXPECT_FALSE(changeUnits(d, unitFactors(d, f), {'M', 'L', true}, f));
  EXPECT_TRUE(changeUnits(d, unitFactors(d, f), {'M', 'L', false}, f));
}

}  // namespace
}  // namespace tarvo::description
