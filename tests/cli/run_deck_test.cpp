// `tarvo run DECK.nec` and `tarvo run -`: a NEC-2 deck runs directly at the frequencies of
// its FR card, with the same tables as the description file import-nec makes of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/run_command.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

const char* const kDeck =
    "CM dipole\nCE\nGW 1 21 0 -5.1 10 0 5.1 10 .001\nGE 0\nEX 0 1 11 0 1 0\n"
    "FR 0 3 0 0 14.0 0.2 14.4\nRP 0 1 73 1000 90 0 0 5\nEN\n";

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(RunDeck, ADeckRunsItsSweepAsItsImportedDescriptionWould) {
  const tarvo::testing::TempDirectory dir;
  std::ofstream(dir.file("DIPOLE.nec")) << kDeck;
  const RunOutcome deck = runIn(dir.path(), {"--pattern", "DIPOLE.nec"});
  ASSERT_EQ(deck.status, 0) << deck.err;
  EXPECT_EQ(count(deck.out, "SOURCE DATA"), 3);
  // Field 7 is left out; the sweep is run, so no note says only one frequency is kept.
  EXPECT_NE(deck.err.find("DIPOLE.nec:6: note: FR: fields after field 6"), std::string::npos)
      << deck.err;
  EXPECT_EQ(deck.err.find("keeps the first frequency"), std::string::npos) << deck.err;
  std::ostringstream importOut, importErr;
  ASSERT_EQ(runCommand({"import-nec", "DIPOLE.nec", "DIPOLE.VD"}, dir.path(), importOut, importErr),
            0)
      << importErr.str();
  const RunOutcome vd = runIn(dir.path(), {"--pattern", "--freq=14,14.2,14.4", "DIPOLE.VD"});
  ASSERT_EQ(vd.status, 0) << vd.err;
  EXPECT_EQ(deck.out, vd.out);
  // --freq takes the place of the deck's sweep.
  const RunOutcome given = runIn(dir.path(), {"--freq=14.2", "DIPOLE.nec"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(count(given.out, "SOURCE DATA"), 1);
}

TEST(RunDeck, MinusReadsTheDeckFromStandardInput) {
  const tarvo::testing::TempDirectory dir;
  std::ofstream(dir.file("DIPOLE.nec")) << kDeck;
  const RunOutcome file = runIn(dir.path(), {"--json", "DIPOLE.nec"});
  ASSERT_EQ(file.status, 0) << file.err;
  std::istringstream in(kDeck);
  std::ostringstream out, err;
  const platform::Files files(dir.path());
  const int status = runAntenna(files, {"--json", "-"}, RunStreams{out, err, false, "", &in});
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(), file.out);
  EXPECT_NE(err.str().find("tarvo: -:6: note"), std::string::npos) << err.str();
}

TEST(RunDeck, ARefusedDeckSaysWhyAndRunsNothing) {
  const tarvo::testing::TempDirectory dir;
  std::ofstream(dir.file("PLANE.nec"))
      << "CE\nGW 1 21 0 -5.1 10 0 5.1 10 .001\nGE 0\nEX 1 1 1 0 90 0\nEN\n";
  const RunOutcome r = runIn(dir.path(), {"PLANE.nec"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("PLANE.nec:4: EX card refused: EX 1 is a plane wave"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace tarvo::cli
