#include "plot/plot_menu.h"

#include <gtest/gtest.h>

namespace tarvo::plot {
namespace {

TEST(PlotMenu, AnnotationBlockGoesOppositeTheMainLobe) {
  struct BlockCase {
    bool overGround;
    float lobe;
    TextPosition block;
  };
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
