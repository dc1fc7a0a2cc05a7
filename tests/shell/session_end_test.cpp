/*
 * Ends running sessions through end requests pushed into the headless backend, then checks whether
 * the program stopped and what it left in LAST.VD. Each test types its keys first, pushes the
 * request and waits for idle; after that the program has either ended or waits for a key again, so
 * the checks do not race with its thread.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using Reason = platform::EndRequest::Reason;

TEST(SessionEnd, ClosingTheWindowSavesLikeQuit) {
  Session s;
  s.type("TIClosed\r");
  s.backend().pushEndRequest(Reason::WindowClosed);
  s.backend().waitUntilIdle();
  EXPECT_TRUE(s.ended());
  EXPECT_TRUE(s.finish().farewell);
  // The decode fills a default description, so the title below differs from "Default" only if the
  // file was really read.
  auto d = defaultDescription();
  ASSERT_EQ(description::decodeDescription(s.fileBytes("LAST.VD"), d),
            description::DecodeResult::Loaded);
  EXPECT_EQ(d.title, "Closed");
}

TEST(SessionEnd, ClosingTheWindowInsideAPromptStillSaves) {
  Session s;
  // No return follows, so the title prompt is still open when the request arrives.
  s.type("TIHalf");
  s.backend().pushEndRequest(Reason::WindowClosed);
  s.backend().waitUntilIdle();
  EXPECT_TRUE(s.ended());
  EXPECT_TRUE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

TEST(SessionEnd, SignalSavesWithoutAnyScreen) {
  Session s;
  s.type("FR7.1\r");
  s.backend().pushEndRequest(Reason::Signal);
  s.backend().waitUntilIdle();
  EXPECT_TRUE(s.ended());
  EXPECT_FALSE(s.finish().farewell);
  auto d = defaultDescription();
  description::decodeDescription(s.fileBytes("LAST.VD"), d);
  EXPECT_EQ(d.frequencyMHz, 7.1f);
}

TEST(SessionEnd, ClosingWhenTheLastFileCannotBeWrittenKeepsTheMenu) {
  auto dir = std::make_shared<TempDirectory>();
  // The description path names a directory that does not exist.
  {
    std::filesystem::path cfg = dir->path() / "TARVO.CFG";
    Session s(dir, {});
    s.type("OPVD");
    // The return accepts the path and the escape leaves the menu, so the request meets the program
    // at the main menu.
    s.type("missing/dir\r\x1b");
    EXPECT_EQ(s.program().state.lastFileName, "missing/dir/LAST.VD");
    s.backend().pushEndRequest(Reason::WindowClosed);
    s.backend().waitUntilIdle();
    EXPECT_FALSE(s.ended()) << "nothing lost: the program stays";
    EXPECT_EQ(s.text(25, 60, 19), "(Message number 114");
    s.type(" ");
    EXPECT_EQ(s.text(6, 3, 10), "TI  TITLE:");
  }
}

}  // namespace
}  // namespace tarvo::testing
