#include <gtest/gtest.h>

#include "session.h"

namespace tarvo::testing {
namespace {

const std::string ESC = "\x1b";
const std::string RET = "\r";

TEST(WiresMenu, OpensFromTheMainMenuAndReturns) {
  Session s;
  s.program().state.calcState = 2;
  s.type("WI");
  EXPECT_EQ(s.text(1, 15, 37), "--------------- WIRES ---------------");
  EXPECT_EQ(s.text(5, 1, 10), "1         ");
  EXPECT_EQ(s.text(6, 1, 10), "2    W1E2 ");
  EXPECT_EQ(s.text(23, 1, 14), "(number) = wir");
  s.type(ESC);
  EXPECT_EQ(s.text(9, 29, 9), " 2 Wires ");
  EXPECT_EQ(s.program().state.calcState, 2) << "nothing was edited";
  EXPECT_TRUE(s.program().state.geometryCheckDone);
}

TEST(WiresMenu, AnAddedWireReachesTheDescriptionAndInvalidatesEverything) {
  Session s;
  s.program().state.calcState = 1;
  s.type("WI");
  s.type("A1" + RET);
  s.type("3");
  s.type("0,0,0.5" + RET);
  s.type(platform::keys::kRight);  // end 2
  s.type("0.25,0,0.5" + RET + ESC + ESC);
  EXPECT_EQ(s.text(9, 29, 9), " 3 Wires ");
  const auto& wires = s.program().description.wires;
  ASSERT_EQ(wires.size(), 3u);
  EXPECT_EQ(wires[2].end2.x, 0.25f);
  EXPECT_EQ(wires[2].endConnection[0], " W1E2");
  EXPECT_EQ(s.program().state.calcState, 4);
  EXPECT_EQ(s.program().description.pulseCount, 14) << "the layout was rebuilt on leaving";
}

}  // namespace
}  // namespace tarvo::testing
