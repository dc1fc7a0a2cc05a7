// Typed texts that are not numbers, in whole sessions: the prompt names the field and the
// text, asks again with the entry kept for editing, and changes nothing; the numbers the
// entries took before are still taken.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

const std::string ESC = "\x1b";
const std::string RET = "\r";

std::string text(Session& s, int row, int column, const std::string& expected) {
  return s.text(row, column, int(expected.size()));
}

// The ends of every wire, in order.
std::vector<description::Point3> wireEnds(Session& s) {
  std::vector<description::Point3> ends;
  for (const auto& w : s.program().description.wires) {
    ends.push_back(w.end1);
    ends.push_back(w.end2);
  }
  return ends;
}

// FR "abc" kept 299.7925 MHz without a word (the value 0 even stood for the 1 m wavelength).
TEST(Entries, AFrequencyThatIsNotANumberIsNamedAndAskedAgainAsTyped) {
  Session s;
  const float before = s.program().description.frequencyMHz;
  s.type("FR");
  s.type("abc" + RET);
  const std::string message = "Frequency: 'abc' is not a number";
  EXPECT_EQ(text(s, 23, 3, message), message);
  const std::string prompt = "Freq. (MHz.) (Enter 0 for 1m wavelength)? abc ";
  EXPECT_EQ(text(s, 22, 3, prompt), prompt) << "asked again with the entry kept";
  EXPECT_EQ(s.screen().cursorRow(), 22);
  EXPECT_EQ(s.screen().cursorColumn(), 3 + int(prompt.size()) - 1) << "at the end of the entry";
  EXPECT_EQ(s.program().description.frequencyMHz, before);
  EXPECT_EQ(s.backend().tones().size(), 2u) << "one error beep";

  // The kept entry is edited into a number.
  s.type("\b\b\b14" + RET);
  EXPECT_EQ(s.program().description.frequencyMHz, 14.0f);
  EXPECT_EQ(trimmedRow(s, 23).find("is not a number"), std::string::npos) << "the refusal is gone";
}

TEST(Entries, EscapeFromARefusedFrequencyChangesNothing) {
  Session s;
  s.type("FR");
  s.type("12abc" + RET);
  EXPECT_EQ(text(s, 23, 3, "Frequency: '12abc' is not a number"),
            "Frequency: '12abc' is not a number");
  s.type(ESC);
  EXPECT_EQ(s.program().description.frequencyMHz, 299.7925f);
  EXPECT_EQ(s.text(7, 29, 34), " 299.7925 MHz. (wavelength = 1 m.)");
}

// The numbers the frequency prompt took before, as it took them (0 or less: the 1 m
// wavelength).
TEST(Entries, EveryNumberTheFrequencyTookIsStillTaken) {
  struct Case {
    const char* typed;
    float frequency;
  };
  const Case cases[] = {{"1e3", 1000},     {".5", 0.5f},     {"+3", 3},       {"  7  ", 7},
                        {"1.", 1},         {"2D1", 20},      {"1 4", 14},     {"3E", 3},
                        {"-2", 299.7925f}, {"0", 299.7925f}, {"14.2", 14.2f}, {"1.5e+1", 15}};
  for (const Case& c : cases) {
    Session s;
    s.type("FR");
    s.type(std::string(c.typed) + RET);
    EXPECT_EQ(s.program().description.frequencyMHz, c.frequency) << c.typed;
    EXPECT_EQ(s.backend().tones().size(), 0u) << c.typed;
    EXPECT_EQ(trimmedRow(s, 23).find("is not a number"), std::string::npos) << c.typed;
  }
}

// "x,5,abc" at a wire end became (0, 5, 0): the end went to the ground.
TEST(Entries, AWireEndWithFieldsThatAreNotNumbersIsNamedAndAskedAgain) {
  Session s;
  const auto wiresBefore = wireEnds(s);
  const CalcState calcStateBefore = s.program().state.calcState;
  s.type("WI");
  s.type("1");  // wire 1, end 1
  s.type("x,5,abc" + RET);
  const int promptRow = s.program().editor.tableBottomRow + 2;
  const std::string message = "End 1 x: 'x' is not a number";
  EXPECT_EQ(text(s, promptRow + 1, 5, message), message) << "the first field that is not a number";
  const std::string prompt = "    End 1  (x, y, z in m.; conn.; or length)? x,5,abc";
  EXPECT_EQ(text(s, promptRow, 1, prompt), prompt);
  EXPECT_EQ(wireEnds(s), wiresBefore) << "nothing moved";

  // The x fixed, the z still is no number.
  s.type("\b\b\b\b\b\b\b0,5,abc" + RET);
  EXPECT_EQ(text(s, promptRow + 1, 5, "End 1 z: 'abc' is not a number"),
            "End 1 z: 'abc' is not a number");
  EXPECT_EQ(wireEnds(s), wiresBefore);
  s.type(ESC + ESC + ESC);
  EXPECT_EQ(wireEnds(s), wiresBefore);
  EXPECT_EQ(s.program().state.calcState, calcStateBefore) << "nothing was invalidated";
}

TEST(Entries, AWireEndTakesItsCommandsAndNumbersAsBefore) {
  Session s;
  s.type("WI");
  s.type("1");
  s.type(" 1e-1 , .5 ,+2 " + RET + ESC + ESC);
  const auto& end = s.program().description.wires[0].end1;
  EXPECT_FLOAT_EQ(end.x, 0.1f);
  EXPECT_FLOAT_EQ(end.y, 0.5f);
  EXPECT_FLOAT_EQ(end.z, 2.0f);
  EXPECT_EQ(s.backend().tones().size(), 0u);

  // A command that is not one: named as the end.
  Session other;
  other.type("WI");
  other.type("1");
  other.type("Lfive" + RET);
  const int promptRow = other.program().editor.tableBottomRow + 2;
  EXPECT_EQ(text(other, promptRow + 1, 5, "End 1: 'Lfive' is not a number"),
            "End 1: 'Lfive' is not a number");
  other.type(std::string(4, '\b') + "0.3" + RET + ESC + ESC);
  const auto& wire = other.program().description.wires[0];
  const float dx = wire.end1.x - wire.end2.x, dy = wire.end1.y - wire.end2.y,
              dz = wire.end1.z - wire.end2.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 0.3, 1e-6) << "L0.3 after editing";
}

TEST(Entries, ASweepRangeFieldThatIsNotANumberIsNamed) {
  Session s;
  s.type("FS");
  s.type("FL");
  s.type("14,abc,.05" + RET);
  EXPECT_EQ(text(s, 24, 3, "Stop frequency: 'abc' is not a number"),
            "Stop frequency: 'abc' is not a number");
  EXPECT_EQ(text(s, 23, 3, "Freq. start, stop, step (MHz)? 14,abc,.05"),
            "Freq. start, stop, step (MHz)? 14,abc,.05");
  s.type(ESC);
  EXPECT_FALSE(s.program().state.sweep.on());
  EXPECT_EQ(s.program().state.sweep.stop, 0.0f);
  EXPECT_EQ(s.program().state.sweep.step, 0.0f);
}

}  // namespace
}  // namespace tarvo::testing
