/*
 * Drives a HeadlessBackend through the Keyboard, Clock, Graphics, sound and screen objects it
 * hands out, so no terminal or window is needed. Scripted keys come from two separate sources, one
 * for waitKey and one for pollKey, and a waitKey with nothing left throws an EndRequest. Time is a
 * fake clock that moves on with sleeps, tones, key calls and plain reads. The last tests run a
 * program on its own thread: attachDriver comes before the thread starts, the thread calls
 * markEnded on its way out, and the test joins it.
 */
#include "screens/headless_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tarvo::platform {
namespace {

// Makes one wait and is true when it throws with reason ScriptEnded; a returned key or another
// reason gives false. A key still queued would be consumed, so call this after the expected keys
// are read.
bool endsScript(Keyboard& keyboard) {
  try {
    keyboard.waitKey();
  } catch (const EndRequest& request) {
    return request.reason == EndRequest::Reason::ScriptEnded;
  }
  return false;
}

TEST(HeadlessBackend, ScriptedKeysAreSplitIntoKeys) {
  HeadlessBackend backend;
  // The explicit length 4 keeps the NUL inside the string, which would otherwise stop after "A".
  // NUL and H together form the Up key, so the bytes make five keys.
  backend.pushKeys(std::string("A\0H\r", 4) + keys::kF1 + "\x1b");
  Keyboard& keyboard = backend.keyboard();
  const std::vector<std::string> expected = {"A", keys::kUp, "\r", keys::kF1, keys::kEscape};
  for (const std::string& key : expected) EXPECT_EQ(keyboard.waitKey(), key);
  EXPECT_TRUE(endsScript(keyboard));
  // Five waits returned keys and the sixth, inside endsScript, threw; it is counted too.
  EXPECT_EQ(backend.waitsForKey(), 6);
}

TEST(HeadlessBackend, PollAndDiscardNeverTakeScriptedKeys) {
  HeadlessBackend backend;
  backend.pushKeys("xy");
  Keyboard& keyboard = backend.keyboard();
  // Both calls come before the first waitKey, so x and y still arriving shows that neither call
  // took them.
  keyboard.discardTypeAhead();
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(keyboard.waitKey(), "x");
  EXPECT_EQ(keyboard.waitKey(), "y");
}

TEST(HeadlessBackend, PollKeyAppearsAtItsPoll) {
  HeadlessBackend backend;
  // The 3 counts polls: two come back empty, the third gives Escape, and the fourth is empty
  // again.
  backend.pushPollKey(keys::kEscape, 3);
  Keyboard& keyboard = backend.keyboard();
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(keyboard.pollKey(), keys::kEscape);
  EXPECT_EQ(keyboard.pollKey(), "");
  backend.pushPollKey("ab");  // one after the other from the next poll on
  EXPECT_EQ(keyboard.pollKey(), "a");
  EXPECT_EQ(keyboard.pollKey(), "b");
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_TRUE(endsScript(keyboard));  // poll keys are not handed out by waitKey
}

TEST(HeadlessBackend, FakeClockMovesOnAndRecordsTones) {
  HeadlessBackend backend;
  Clock& clock = backend.clock();
  const double start = clock.secondsSinceMidnight();
  // A tolerance, because reading the clock moves it on a little as well.
  EXPECT_NEAR(start, 36000.0, 0.01);
  EXPECT_EQ(clock.timeText(), "10:00:00");
  EXPECT_EQ(clock.dateText(), "12-22-2026");

  clock.sleep(0.3);
  const double afterSleep = clock.secondsSinceMidnight();
  EXPECT_GE(afterSleep - start, 0.3);
  backend.keyboard().pollKey();
  const double afterPoll = clock.secondsSinceMidnight();
  EXPECT_GT(afterPoll, afterSleep);
  backend.pushKeys("k");
  backend.keyboard().waitKey();
  const double afterWait = clock.secondsSinceMidnight();
  EXPECT_GT(afterWait, afterPoll);

  backend.sound().tone(600, 0.055);
  backend.sound().tone(300, 0.055);
  ASSERT_EQ(backend.tones().size(), 2u);
  EXPECT_EQ(backend.tones()[0].hertz, 600);
  EXPECT_EQ(backend.tones()[1].hertz, 300);
  // Two tones of 0.055 seconds add up to 0.11, so a tone lasts its full length on this clock.
  EXPECT_GE(clock.secondsSinceMidnight() - afterWait, 0.11);

  // A loop that only reads the clock still sees time pass.
  const double loopStart = clock.secondsSinceMidnight();
  // The cap turns a clock that stands still into a failed check instead of an endless loop.
  int reads = 0;
  while (clock.secondsSinceMidnight() < loopStart + 0.3 && reads < 100000) ++reads;
  EXPECT_LT(reads, 100000);
}

TEST(HeadlessBackend, ClockWrapsAtMidnight) {
  HeadlessBackend backend;
  Clock& clock = backend.clock();
  // From the start at 36000 this sleeps 50405 seconds to 86405, which must read as 5 seconds past
  // midnight.
  clock.sleep(86400.0 - 36000.0 + 5.0);
  const double now = clock.secondsSinceMidnight();
  EXPECT_GE(now, 5.0);
  EXPECT_LT(now, 6.0);
  EXPECT_EQ(clock.timeText(), "00:00:05");
}

TEST(HeadlessBackend, OffersItsGraphicsModes) {
  HeadlessBackend all;
  EXPECT_TRUE(all.graphics().setMode(12));
  // An empty set takes away the graphics modes, yet mode 0, the text screen, is still accepted.
  HeadlessBackend textOnly(std::set<int>{});
  EXPECT_FALSE(textOnly.graphics().setMode(9));
  EXPECT_TRUE(textOnly.graphics().setMode(0));
}

// A program thread that reads keys and echoes them on the screen, as the program does.
void echoUntilQ(HeadlessBackend& backend) {
  try {
    for (;;) {
      const std::string key = backend.keyboard().waitKey();
      if (key == "q") break;
      backend.screen().print(key);
    }
  } catch (const EndRequest&) {
  }
  // Both ways out of the loop, the q key and an EndRequest, lead here.
  backend.markEnded();
}

TEST(HeadlessBackend, DriverThreadTypesWhileProgramThreadReads) {
  HeadlessBackend backend;
  backend.attachDriver();
  std::thread program(echoUntilQ, std::ref(backend));
  // Lets the program thread reach its wait first, so the screen is not read while that thread may
  // still print.
  backend.waitUntilIdle();
  EXPECT_EQ(backend.screen().text(1, 1, 3), "   ");
  backend.type("ab");
  EXPECT_EQ(backend.screen().text(1, 1, 3), "ab ");
  backend.type("c");
  EXPECT_EQ(backend.screen().text(1, 1, 3), "abc");
  EXPECT_FALSE(backend.ended());
  backend.type("q");  // the program ends: type returns too
  EXPECT_TRUE(backend.ended());
  program.join();
}

TEST(HeadlessBackend, FinishEndsAWaitingProgram) {
  HeadlessBackend backend;
  backend.attachDriver();
  bool endedByScript = false;
  std::thread program([&] {
    endedByScript = endsScript(backend.keyboard());
    backend.markEnded();
  });
  backend.waitUntilIdle();
  backend.finish();
  // The join comes before endedByScript is read, since the other thread writes that plain bool.
  program.join();
  EXPECT_TRUE(endedByScript);
  EXPECT_TRUE(backend.ended());
}

}  // namespace
}  // namespace tarvo::platform
