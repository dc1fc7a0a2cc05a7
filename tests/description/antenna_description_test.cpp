/*
 * Checks the values a new description starts with and the operations on its lists of wires,
 * sources, loads and media. Most tests build a description, change it through the functions under
 * test and read its fields back. Two tables then pin the names given to wire losses and the number
 * of records. The last test compares the gauge formula with a calculation in double precision.
 */
#include "description/antenna_description.h"

#include <gtest/gtest.h>

#include <cmath>

#include "description/derived_values.h"

namespace tarvo::description {
namespace {

// The description is first filled with values that differ from the defaults. A field that
// setNewDescriptionDefaults forgot to set would keep its old value and show up below.
TEST(NewDescription, HasTheDefaultAntennaAndSettings) {
  AntennaDescription d;
  d.title = "Yagi";
  d.wires.resize(7);
  d.loads.resize(3);
  d.groundType = GroundType::FreeSpace;
  d.units = 'F';
  d.swrZ0 = 50;
  d.resistivity = kCopperResistivity;
  d.radials = {12, 0.002f, 14};
  d.savedArrayBlocks = 3;
  d.pattern.rangeMode = 'P';
  d.pattern.stepSize = 2;
  setNewDescriptionDefaults(d);

  EXPECT_EQ(d.title, "Default");
  EXPECT_FLOAT_EQ(d.frequencyMHz, 299.7925f);
  // The default frequency is chosen against the wavelength: 299.7925 MHz gives 1 m, so the lengths
  // of the default wires read as fractions of a wavelength.
  EXPECT_NEAR(frequencyValues(d.frequencyMHz).wavelength, 1.0f, 1e-6f);
  EXPECT_EQ(unitName(d.units), "Meters");
  // The name depends on the resistivity, which was set to copper above, so "Zero" shows that it
  // was reset.
  EXPECT_EQ(wireLossName(d), "Zero");
  EXPECT_EQ(d.groundType, GroundType::Real);
  EXPECT_EQ(d.boundaryType, 'R');
  EXPECT_FLOAT_EQ(d.swrZ0, 75.0f);
  EXPECT_FLOAT_EQ(d.relativePermeability, 1.0f);
  EXPECT_EQ(d.radials.count, 0);
  // Without a gauge the value is -1 and not 0, because 0 is itself a gauge with a diameter, as the
  // gauge test below shows.
  EXPECT_EQ(d.radials.gauge, -1);
  EXPECT_EQ(d.savedArrayBlocks, 0);
  EXPECT_TRUE(d.loads.empty());

  ASSERT_EQ(d.wires.size(), 2u);
  EXPECT_EQ(d.wires[0].end1, (Point3{0, 0, 0.25f}));
  EXPECT_EQ(d.wires[0].end2, (Point3{0, 0, 0.5f}));
  // The second wire begins exactly where the first one ends, and the source below is placed at
  // position 0 of this second wire.
  EXPECT_EQ(d.wires[1].end1, (Point3{0, 0, 0.5f}));
  EXPECT_EQ(d.wires[1].end2, (Point3{0, -0.25f, 0.5f}));
  for (const Wire& wire : d.wires) {
    EXPECT_FLOAT_EQ(wire.diameter, 0.0005f);
    EXPECT_EQ(wire.gauge, -1);
    EXPECT_EQ(wire.segments, 5);
  }

  ASSERT_EQ(d.sources.size(), 1u);
  EXPECT_EQ(d.sources[0].wireNumber, 2);
  EXPECT_EQ(d.sources[0].position, 0.0f);
  EXPECT_FLOAT_EQ(d.sources[0].amplitude, 1.0f);
  EXPECT_EQ(d.sources[0].phaseDeg, 0.0f);
  EXPECT_EQ(d.sources[0].type, 'I');

  ASSERT_EQ(d.media.size(), 1u);
  EXPECT_FLOAT_EQ(d.media[0].conductivity, 0.005f);
  EXPECT_FLOAT_EQ(d.media[0].dielectricConstant, 13.0f);
  EXPECT_EQ(d.media[0].boundaryCoord, 0.0f);
  EXPECT_EQ(d.media[0].height, 0.0f);

  EXPECT_EQ(d.pattern.plotType, PlotType::Elevation);
  EXPECT_FLOAT_EQ(d.pattern.fixedAngle, 45.0f);
  EXPECT_EQ(d.pattern.rangeMode, 'F');
  EXPECT_EQ(d.pattern.rangeStart, 0.0f);
  EXPECT_EQ(d.pattern.rangeStop, 180.0f);  // elevation over real ground
  EXPECT_FLOAT_EQ(d.pattern.stepSize, 5.0f);
  EXPECT_FLOAT_EQ(d.pattern.analysisResolution, 1.0f);
  EXPECT_EQ(d.pattern.referenceDb, 0.0f);
  EXPECT_FLOAT_EQ(d.pattern.outerRing, 4.0f);
  EXPECT_EQ(d.pattern.fieldsToPlot, 'A');
  // Two wires against one source, one medium and no loads make the wires the longest list.
  EXPECT_EQ(recordCount(d), 2);
}

// The counterpart of the test above: these fields survive a reset, so a caller who wants them
// cleared has to start from a fresh description.
TEST(NewDescription, KeepsWhatTheDefaultsDoNotReset) {
  AntennaDescription d;
  d.loadForm = 'S';
  d.wavelengthDiameterUnits = 'I';
  d.radials.wireDiameter = 0.003f;
  d.arrayFormat = 4;
  d.arrayCheckZ = 1.5f;
  d.arrayCheckCurrents = 2.5f;
  d.arrayCheckPattern = 3.5f;
  setNewDescriptionDefaults(d);
  EXPECT_EQ(d.loadForm, 'S');
  EXPECT_EQ(d.wavelengthDiameterUnits, 'I');
  EXPECT_EQ(d.radials.wireDiameter, 0.003f);
  EXPECT_EQ(d.arrayFormat, 4);
  EXPECT_EQ(d.arrayCheckZ, 1.5f);
  EXPECT_EQ(d.arrayCheckCurrents, 2.5f);
  EXPECT_EQ(d.arrayCheckPattern, 3.5f);

  // On a fresh description the same fields keep their initial '\0', which shows that the defaults
  // leave them alone in this case too.
  AntennaDescription atStart;
  setNewDescriptionDefaults(atStart);
  EXPECT_EQ(atStart.loadForm, '\0');
  EXPECT_EQ(atStart.wavelengthDiameterUnits, '\0');
}

// Grows and shrinks the lists on one description. The later checks therefore build on the sizes
// left by the earlier ones.
TEST(DescriptionLists, ResizeKeepsEntriesAndAddsEmptyOnes) {
  AntennaDescription d;
  setNewDescriptionDefaults(d);
  resizeWires(d, 4);
  ASSERT_EQ(d.wires.size(), 4u);
  EXPECT_EQ(d.wires[1].end2, (Point3{0, -0.25f, 0.5f}));
  // The default wires are the first two, so index 3 is an added one, with zero coordinates and
  // zero segments rather than a copy of an existing wire.
  EXPECT_EQ(d.wires[3].end1, Point3{});
  EXPECT_EQ(d.wires[3].segments, 0);
  resizeWires(d, 1);
  ASSERT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(d.wires[0].end1, (Point3{0, 0, 0.25f}));

  resizeSources(d, 2);
  EXPECT_EQ(d.sources[0].wireNumber, 2);
  EXPECT_EQ(d.sources[1].amplitude, 0.0f);
  resizeLoads(d, 3);
  EXPECT_EQ(d.loads.size(), 3u);
  EXPECT_EQ(d.loads[2].resistance, 0.0f);
  resizeMedia(d, 0);
  EXPECT_TRUE(d.media.empty());
  // A negative count empties the list. Converted to an unsigned size without a check, -2 would
  // become a huge number.
  resizeLoads(d, -2);
  EXPECT_TRUE(d.loads.empty());
}

// In each row the longest list decides: {1, 2, 4, 0} gives 4 from the sources, and {5, 2, 1, 0}
// gives 5 from the media.
TEST(DescriptionLists, RecordCountIsTheLargestListWithMediaAtLeastOne) {
  struct Case {
    int media, wires, sources, loads, records;
  };
  const Case cases[] = {{0, 3, 1, 0, 3}, {1, 2, 1, 0, 2}, {0, 1, 1, 0, 1},
                        {5, 2, 1, 0, 5}, {1, 2, 4, 0, 4}, {1, 2, 1, 9, 9}};
  for (const Case& c : cases) {
    AntennaDescription d;
    resizeMedia(d, c.media);
    resizeWires(d, c.wires);
    resizeSources(d, c.sources);
    resizeLoads(d, c.loads);
    EXPECT_EQ(recordCount(d), c.records) << c.media << " " << c.wires << " " << c.sources;
  }
}

TEST(WireLoss, NamesComeFromExactComparisons) {
  struct Case {
    float resistivity, permeability;
    const char* name;
  };
  // A metal's name needs both its exact resistivity and a permeability of 1. A single one step
  // above copper's is already "User defined". Zero resistivity is "Zero" whatever the
  // permeability, as the row with 1.1 shows.
  const Case cases[] = {
      {0, 1.0f, "Zero"},
      {0, 1.1f, "Zero"},
      {1.74e-8f, 1.0f, "Copper"},
      {1.74e-8f, 1.1f, "User defined"},
      {4.0e-8f, 1.0f, "Aluminum"},
      {4.0e-8f, 2.0f, "User defined"},
      {std::nextafter(1.74e-8f, 1.0f), 1.0f, "User defined"},
      {2.8e-8f, 1.0f, "User defined"},
  };
  for (const Case& c : cases) {
    AntennaDescription d;
    d.resistivity = c.resistivity;
    d.relativePermeability = c.permeability;
    EXPECT_EQ(wireLossName(d), c.name) << c.resistivity << " " << c.permeability;
  }
}

TEST(WireGauge, DiameterFollowsTheStandardGauge) {
  // The formula holds for gauges below zero as well. The tolerance is relative, one part in a
  // million, because the diameters shrink exponentially as the gauge grows.
  for (int gauge : {-3, 0, 10, 12, 14, 22, 40}) {
    const double expected = 0.00824992 * std::exp(-0.115932 * gauge);
    EXPECT_NEAR(gaugeToDiameter(gauge), expected, expected * 1e-6) << gauge;
  }
  EXPECT_NEAR(gaugeToDiameter(12), 0.002053f, 0.000001f);  // 12 gauge is about 2.05 mm
}

}  // namespace
}  // namespace tarvo::description
