/*
 * Checks where the plot menu puts its annotation block and what it hands to the printer. The first
 * test runs a plain function over a table of lobe angles. The second drives a whole menu run: it
 * sizes the store, writes samples, builds the plot, queues the keys and only then starts the menu,
 * whose fake printer records the jobs for the checks at the end.
 */
#include "plot/plot_menu.h"

#include <gtest/gtest.h>

#include "plot_rig.h"

namespace tarvo::plot {
namespace {

TEST(PlotMenu, AnnotationBlockGoesOppositeTheMainLobe) {
  struct BlockCase {
    bool overGround;
    float lobe;
    TextPosition block;
  };
  // Angles outside one turn are folded: -160 and 560 both act as 200. 360 is not folded to 0, so
  // the two expect different blocks. Over ground, 200 gives another block than in free space.
  const BlockCase cases[] = {
      {false, 200, {5, 46}},  {false, 180, {5, 46}},     {false, 269.9f, {5, 46}},
      {false, 90, {15, 46}},  {false, 179.9f, {15, 46}}, {false, 270, {5, 17}},
      {false, 360, {5, 17}},  {false, 0, {15, 17}},      {false, 45, {15, 17}},
      {false, -160, {5, 46}}, {false, 560, {5, 46}},     {true, 200, {15, 17}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(annotationBlockPosition(c.overGround, c.lobe), c.block) << c.lobe;
  }
}

}  // namespace
}  // namespace tarvo::plot

namespace tarvo::plot {
namespace {

TEST(PlotPrint, QuestionBannerAndTheTextsHandedToThePrinter) {
  testing::PlotRig rig(12);
  rig.settings.standardStyle = false;  // "Plain": the short banner, no date on the plot
  PlotContext context = rig.context();
  int readyCalls = 0;
  std::vector<PlotPrintJob> jobs;
  std::vector<std::string> bannerAtPrint;
  context.printer.abbreviatedDescription = true;
  context.printer.versionText = "3.05N";
  context.printer.ready = [&readyCalls] { return ++readyCalls > 1; };  // not ready at first
  context.printer.print = [&](const PlotPrintJob& job) {
    jobs.push_back(job);
    bannerAtPrint.push_back(rig.backend.screen().text(1, 51, 30));
    return 0;
  };
  rig.sizeStore();
  const farfield::FieldGains first = context.fieldAt(0);
  // The synthetic total at 0 degrees is about 6 - 0.1 * 60 = 0 dB, so the 6 expected in the jobs
  // can only come from samples computed later, at 60 degrees.
  rig.traces.sample(1, 0, 0) = 0;
  rig.traces.sample(1, 1, 0) = first.totalDb;
  rig.traces.sample(0, 1, 0) = first.totalDb;
  PlotVisit visit = startVisit(context);
  ASSERT_TRUE(buildPlot(visit));
  ASSERT_EQ(rig.calcState, CalcState::PatternValid);

  // Fault, retry; the question, ESC; the question, any key; the question, "A"; leave.
  rig.backend.pushKeys("P \x1bPzPaX");
  runPlotMenu(visit);
  // The first P finds the printer not ready and the space asks again; the other two P keys ask
  // once each.
  EXPECT_EQ(readyCalls, 4);
  ASSERT_EQ(jobs.size(), 2u);
  for (const std::string& banner : bannerAtPrint)
    EXPECT_EQ(banner, std::string(20, ' ') + "TARVO     ");
  EXPECT_TRUE(jobs[0].annotation.empty()) << "no analysis asked for";
  EXPECT_FLOAT_EQ(jobs[0].patternMaximum, 6.0f) << "the maximum of the computed samples";
  EXPECT_FLOAT_EQ(jobs[0].currentOuterRing, 6.0f);
  EXPECT_EQ(jobs[0].date, "12-22-2026") << "the moment of printing, as the plot shows no date";
  EXPECT_EQ(jobs[0].time.size(), 8u);
  ASSERT_FALSE(jobs[1].annotation.empty());
  EXPECT_EQ(jobs[1].annotation[0].substr(0, 6), "Gain: ");
  EXPECT_EQ(rig.calcState, CalcState::AnalysisValid);
  EXPECT_FALSE(visit.annotated) << "prepared for the printout, not drawn";
}

}  // namespace
}  // namespace tarvo::plot
