/*
 * Checks the scene built for the antenna view: wires, current curves, source and load marks,
 * pattern spokes and end dots. A ViewRig supplies a description, a pulse layout and a view state;
 * a test alters them and sceneOf turns them into a scene. Expected pixels are worked out
 * separately through the same projection and window functions, so these tests cover what goes into
 * the scene and not the projection itself. After a change to the wires, the layout has to be
 * rebuilt and the parts placed again before the scene is made.
 */
#include "plot/antenna_view_scene.h"

#include <gtest/gtest.h>

#include "plot/view_rig.h"

namespace tarvo::plot {
namespace {

using testing::ViewRig;

ViewScene sceneOf(ViewRig& rig) {
  // The frame and the world window below take the same menu switch; with different ones the scale
  // across would not fit the viewport.
  const ViewFrame frame = viewFrame(12, rig.state.menuShown);
  const SceneInputs inputs{
      rig.description,
      rig.layout,
      rig.currentsValid ? &rig.currents : nullptr,
      rig.patternValid ? &rig.traces : nullptr,
      GridStyle::Arrl,
      rig.state,
      frame,
      worldWindow(rig.description.wires, rig.state.centred, rig.state.menuShown)};
  return buildViewScene(inputs);
}

TEST(AntennaViewScene, WiresAtTheirProjectedPixels) {
  ViewRig rig;
  rig.state.elevation = 0.3f;
  // The values are the world offset x, y, z, then the screen offset x, y, then the zoom. All but
  // two are non-zero, so a step left out of the projection moves the pixels.
  rig.state.placements[0] = {0.1f, 0, -0.05f, 0.02f, 0, 1.3f};
  const ViewScene scene = sceneOf(rig);
  ASSERT_EQ(scene.wires.size(), 3u);
  const WorldWindow window = worldWindow(rig.description.wires, false, true);
  const Projection project = placedProjection(rig.state, window);
  for (std::size_t w = 0; w < 3; ++w) {
    EXPECT_EQ(scene.wires[w].from,
              toPixel(viewFrame(12, true), window, project(rig.description.wires[w].end1)));
    EXPECT_EQ(scene.wires[w].to,
              toPixel(viewFrame(12, true), window, project(rig.description.wires[w].end2)));
  }
  EXPECT_FALSE(scene.axesSolid);  // a world offset: dashed axes
}

TEST(AntennaViewScene, OnlyPlacedSourcesAndLoadsAreMarked) {
  ViewRig rig;
  const int n = rig.layout.pulseCount;
  // Growing the list keeps source 0 as the rig made it, and that is the one expected to be marked.
  rig.description.sources.resize(4);
  rig.description.sources[1].pulse = 0;   // not placed
  rig.description.sources[2].pulse = -2;  // on an open end
  // Pulses are numbered 1 to n, so this one is past the end.
  rig.description.sources[3].pulse = n + 5;
  rig.description.loads.resize(3);
  rig.description.loads[0].pulse = 1;
  rig.description.loads[1].pulse = -1;
  // Pulses 1 and n are the two ends of the valid range and both count; -1 does not.
  rig.description.loads[2].pulse = n;
  const ViewScene scene = sceneOf(rig);
  EXPECT_EQ(scene.sources.size(), 1u);
  EXPECT_EQ(scene.loads.size(), 2u);
}

TEST(AntennaViewScene, CurrentCurvesRunFromEndToEndOfEachWire) {
  ViewRig rig;
  ViewScene scene = sceneOf(rig);
  ASSERT_EQ(scene.currentCurves.size(), 3u);
  for (std::size_t w = 0; w < 3; ++w) {
    const std::vector<Pixel>& curve = scene.currentCurves[w].points;
    EXPECT_EQ(curve.size(), 4u + 2u);  // 4 pulses of 5 segments, 2 ends
    EXPECT_EQ(curve.front(), scene.wires[w].from);
    EXPECT_EQ(curve.back(), scene.wires[w].to);
  }
  // The largest current stands 5 s above its pulse (u1 is vertical on a horizontal
  // wire), seen from the side: the view from the x axis.
  rig.state.elevation = 0;
  // From the x axis z points up the screen, so the height of the current shows at full length.
  rig.state.azimuth = -kNinetyDegrees;
  scene = sceneOf(rig);
  const WorldWindow window = worldWindow(rig.description.wires, false, true);
  // The last pulse belongs to the third wire. Its curve has the first end at index 0 and the four
  // pulses at 1 to 4, which is why the tip is point 4.
  const int last = rig.layout.pulseCount;  // the largest current
  const Point3 at = rig.layout.points[std::size_t(rig.layout.centrePoint(last))];
  const Pixel base = toPixel(viewFrame(12, true), window, placedProjection(rig.state, window)(at));
  const Pixel tip = scene.currentCurves[2].points[4];
  EXPECT_EQ(tip.x, base.x);
  // Pixel y grows downwards, so base minus tip is the height; one pixel is allowed for rounding.
  EXPECT_NEAR(base.y - tip.y, 5 * scene.sy, 1.0f);

  // sceneOf now passes a null pointer for the currents, which must give no curves at all.
  rig.currentsValid = false;
  EXPECT_TRUE(sceneOf(rig).currentCurves.empty());
}

TEST(AntennaViewScene, NoCurrentsOnAWireWithoutLength) {
  ViewRig rig;
  // Both ends coincide, so the wire has no direction in which to draw a current.
  rig.description.wires.push_back(testing::viewWire({1, 1, 1}, {1, 1, 1}, 1));
  rig.layout = solver::buildPulseLayout(rig.description);
  solver::placeAll(rig.description, rig.layout);
  const ViewScene scene = sceneOf(rig);
  EXPECT_EQ(scene.currentCurves.size(), 3u);
  for (const auto& curve : scene.currentCurves) {
    // A coordinate that is not finite is turned into the pixel 1000000, so this bound would catch
    // one that slipped through.
    for (const Pixel& p : curve.points) EXPECT_LT(std::abs(p.x), 100000);
  }
}

TEST(AntennaViewScene, PhaseMarkersAtTheMiddlePulse) {
  ViewRig rig;
  rig.state.phasor = true;
  // The phasor switch alone adds no markers; they come with the phase indicator.
  for (const auto& curve : sceneOf(rig).currentCurves) EXPECT_FALSE(curve.markers);
  rig.state.phaseIndicator = true;
  const ViewScene scene = sceneOf(rig);
  ASSERT_EQ(scene.currentCurves.size(), 3u);
  for (const auto& curve : scene.currentCurves) ASSERT_TRUE(curve.markers);
  // Wire 1 has pulses 1..4: the marker sits at pulse (1 + 4) / 2 = 2.
  const Point3 at = rig.layout.points[std::size_t(rig.layout.centrePoint(2))];
  const WorldWindow window = worldWindow(rig.description.wires, false, true);
  EXPECT_EQ(scene.currentCurves[0].markers->base,
            toPixel(viewFrame(12, true), window, placedProjection(rig.state, window)(at)));
}

TEST(AntennaViewScene, PatternAndSpokes) {
  struct Case {
    int points;
    PatternDisplay display;
    std::size_t spokes;
  };
  // Every k-th sample gets a spoke, and so does the last one, without being counted twice. 361
  // samples with k = 10 give 37, the last being 360. With 366 samples, 0 to 360 give 37 and sample
  // 365 makes 38.
  const Case cases[] = {{361, PatternDisplay::Solid, 0},
                        {361, PatternDisplay::Spokes, 37},   // 0, 10, ..., 360
                        {19, PatternDisplay::Spokes, 19},    // 20-degree steps: every sample
                        {73, PatternDisplay::Spokes, 37},    // k = 2
                        {366, PatternDisplay::Spokes, 38}};  // k = 10, and the last sample
  for (const Case& c : cases) {
    ViewRig rig;
    rig.addPattern(c.points);
    rig.state.pattern = c.display;
    const ViewScene scene = sceneOf(rig);
    // The outline keeps all samples whatever the spoke step.
    EXPECT_EQ(scene.pattern.size(), std::size_t(c.points));
    EXPECT_EQ(scene.spokeTips.size(), c.spokes) << c.points;
  }
  // The traces are valid here, so the empty pattern comes from the display setting alone.
  ViewRig off;
  off.addPattern(361);
  EXPECT_TRUE(sceneOf(off).pattern.empty());  // display off
}

TEST(AntennaViewScene, UnconnectedEndsAndJunctionDots) {
  ViewRig rig;
  // A bent wire: wire 4 continues wire 3 from its end 2; their junction is connected.
  rig.description.wires.push_back(testing::viewWire({0.15f, 0.22f, 0}, {0.15f, 0.22f, 0.2f}, 2));
  // The order matters: the geometry is checked first, the layout is built from the checked
  // description, and sources and loads are placed on that layout.
  solver::checkGeometry(rig.description);
  rig.layout = solver::buildPulseLayout(rig.description);
  solver::placeAll(rig.description, rig.layout);
  rig.state.unconnectedEnds = true;
  const ViewScene scene = sceneOf(rig);
  EXPECT_EQ(scene.openEnds.size(), 6u);  // 8 ends, 2 of them joined
  int junctions = 0;
  for (const ViewScene::Dot& dot : scene.dots) junctions += dot.junction ? 1 : 0;
  // The joint of wires 3 and 4 carries a single pulse, so it gets one dot and not one for each
  // wire.
  EXPECT_EQ(junctions, 1);
  EXPECT_EQ(scene.dots.size(), std::size_t(rig.layout.pulseCount));
}

}  // namespace
}  // namespace tarvo::plot
