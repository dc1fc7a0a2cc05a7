// `tarvo run --convergence`: the antenna as given against its segments doubled, in text,
// CSV and JSON; and the notes on segmentations outside the thin-wire model's range.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "nec/deck_import.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// A centre-fed wire of `length` m along z in free space, `segments` segments, 14.98962 MHz.
std::string dipoleDeck(int segments, double length = 9.4, double radius = 0.0025,
                       double mhz = 14.98962) {
  // The source goes on segment (segments + 1) / 2, the middle one for an odd count: 21 of 41, 3 of
  // 5. At the default frequency the wavelength is 20 m, so the default 9.4 m is a little under
  // half a wave.
  return "CM dipole\nCE\nGW 1 " + std::to_string(segments) + " 0 0 " + std::to_string(-length / 2) +
         " 0 0 " + std::to_string(length / 2) + " " + std::to_string(radius) + "\nGE 0\nEX 0 1 " +
         std::to_string((segments + 1) / 2) + " 0 1 0\nFR 0 1 0 0 " + std::to_string(mhz) +
         "\nEN\n";
}

std::string lastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  // For a text of one line rfind gives npos, and npos + 1 is 0, so the whole text is returned.
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

double jsonNumber(const std::string& json, const std::string& key) {
  std::smatch m;
  // The key goes into the pattern unescaped, so it must hold no regex characters. The first match
  // in the text is taken.
  const std::regex pattern("\"" + key + "\": (-?[0-9.eE+-]+)");
  EXPECT_TRUE(std::regex_search(json, m, pattern)) << key;
  // A missing key has already failed the test above; the 0 only lets the caller go on.
  return m.empty() ? 0 : std::stod(m[1]);
}

class Convergence : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& deck) {
    const nec::DeckImport imported = nec::importDeck(deck);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the file being written.
    ASSERT_TRUE(imported.ok());
    writeAntenna(dir.file(name), imported.description);
  }
  RunOutcome run(const std::vector<std::string>& arguments) { return runIn(dir.path(), arguments); }
  tarvo::testing::TempDirectory dir;
};

TEST_F(Convergence, TheThickDipoleAt41SegmentsHasConverged) {
  write("D41.VD", dipoleDeck(41));
  const RunOutcome text = run({"--convergence", "D41.VD"});
  ASSERT_EQ(text.status, 0) << text.err;
  // A free wire has one pulse fewer than segments: 41 give 40, and the doubled 82 give 81.
  EXPECT_NE(text.out.find("40 pulses as given, 81 with the segments doubled"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Source 1: "), std::string::npos);
  EXPECT_NE(text.out.find("Maximum gain: "), std::string::npos);
  EXPECT_EQ(lastLine(text.out), "converged within 2 %");

  const RunOutcome json = run({"--convergence", "--json", "D41.VD"});
  ASSERT_EQ(json.status, 0) << json.err;
  const double change = jsonNumber(json.out, "change_percent");
  // The window matters to the rest of the test: below 2 the default threshold is met, above 0.5
  // the tighter one is not, and the last check expects a change that begins with "1.".
  EXPECT_GT(change, 1.0);
  EXPECT_LT(change, 2.0);
  EXPECT_NE(json.out.find("\"converged\": true"), std::string::npos);
  EXPECT_NE(json.out.find("\"verdict\": \"converged within 2 %\""), std::string::npos);
  EXPECT_NE(json.out.find("\"notes\": []"), std::string::npos);
  EXPECT_EQ(jsonNumber(json.out, "refined_pulses"), 81);
  EXPECT_LT(std::fabs(jsonNumber(json.out, "gain_change_db")), 0.05);

  const RunOutcome csv = run({"--convergence", "--csv", "D41.VD"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
            "frequency_mhz,source,resistance_ohm,reactance_ohm,refined_resistance_ohm,refined_"
            "reactance_ohm,"
            "change_percent,max_gain_db,refined_max_gain_db,gain_change_db,pulses,refined_pulses,"
            "threshold_percent,converged");
  // Looks for the JSON figure's first five characters, such as 1.234, after a comma. They are cut,
  // not rounded, so they also match the start of a longer field.
  EXPECT_NE(csv.out.find("," + std::to_string(change).substr(0, 5)), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",40,81,2,true\r\n"), std::string::npos) << csv.out;

  // A tighter threshold than the change: not converged, with the change.
  const RunOutcome tight = run({"--convergence=0.5", "D41.VD"});
  // Lack of convergence is a result, not an error, so the status stays 0.
  EXPECT_EQ(tight.status, 0);
  EXPECT_EQ(lastLine(tight.out).rfind("not converged: 1.", 0), 0u) << tight.out;
}

TEST_F(Convergence, AFiveSegmentDipoleHasNot) {
  write("D5.VD", dipoleDeck(5));
  const RunOutcome r = run({"--convergence", "D5.VD"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string verdict = lastLine(r.out);
  ASSERT_EQ(verdict.rfind("not converged: ", 0), 0u) << r.out;
  // "not converged: " is 15 characters long; stod reads the number after it and stops at the blank
  // before the percent sign.
  EXPECT_GT(std::stod(verdict.substr(15)), 2.0);
  EXPECT_EQ(verdict.substr(verdict.size() - 9), " % change");
  // The same antenna passes once the threshold is raised, so the verdict depends on the threshold
  // and not on the segment count alone.
  EXPECT_EQ(lastLine(run({"--convergence=20", "D5.VD"}).out), "converged within 20 %");
}

TEST_F(Convergence, WrongUsageIsRefused) {
  write("D5.VD", dipoleDeck(5));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--convergence=0", "D5.VD"},
        {"--convergence=x", "D5.VD"},
        {"--convergence", "--loads", "D5.VD"},
        {"--convergence", "--s1p=A.S1P", "D5.VD"}}) {
    // EXPECT lets the remaining argument lists run after a failure, and the first two arguments
    // tell which one it was.
    EXPECT_EQ(run(arguments).status, 2) << arguments[0] << " " << arguments[1];
  }
}

TEST_F(Convergence, NotesNameSegmentationsOutsideTheThinWireRange) {
  struct Case {
    const char* name;
    std::string deck;
    const char* note;  // "" for none
  };
  // Each deck but the first breaks one rule. "well cut" has segments of 9.4 / 21 = 0.45 m, under
  // the 2 m limit and well over twice its 5 mm diameter. In "thick pair" the segments are 0.5 / 50
  // = 0.01 m: too short for the first two wires, whose diameter doubled is 0.02 m, but long enough
  // for the third, at 0.004 m. In "joined 10 : 1" two wires of 2 m are cut into 4 and 40 segments.
  const Case cases[] = {
      {"well cut", dipoleDeck(21), ""},
      // 9.4 m in 5 segments at 30 MHz: 1.88 m against a tenth of 10 m.
      {"long", dipoleDeck(5, 9.4, 0.0025, 29.97925),
       "wire 1: its segments of 1.88 m are longer than 0.1 wavelength"},
      // 2 cm thick, 1 m in 101 segments: about 1 cm each.
      {"short", dipoleDeck(101, 1.0, 0.01, 140), "are shorter than twice its diameter (.02 m)"},
      // A helix of 40 one-segment wires, each too long at 300 MHz: one note for them all.
      {"helix",
       "CM\nCE\nGH 1 40 -0.1 -0.8 0.12 0.12 0.12 0.12 0.002\nGE 0\nEX 0 1 1 0 1 0\nFR 0 1 0 0 "
       "300\nEN\n",
       "wires 1 to 40: their segments of .1424792 m are longer than 0.1 wavelength "
       "(9.993084E-02 m at 300 MHz)"},
      // Two thick wires of equal segments, then a thin one: the first two in one note.
      {"thick pair",
       "CM\nCE\nGW 1 50 0 0 1 0 0 1.5 0.005\nGW 2 50 1 0 1 1 0 1.5 0.005\nGW 3 50 2 0 1 2 0 1.5 "
       "0.001\nGE 0\nEX 0 3 25 0 1 0\nFR 0 1 0 0 14\nEN\n",
       "wires 1 and 2: their segments of .01 m are shorter than twice their diameter "
       "(.01 m)"},
      {"joined 10 : 1",
       "CM\nCE\nGW 1 4 0 0 1 0 2 1 0.001\nGW 2 40 0 2 1 0 4 1 0.001\nGE 0\nEX 0 1 2 0 1 0\nFR 0 1 "
       "0 0 14\nEN\n",
       "wire 2 joins wire 1 with segments of .05 m against .5 m (more than 5 : 1)"},
  };
  for (const Case& c : cases) {
    // Every case writes the same name, so each deck replaces the one before it.
    write("A.VD", c.deck);
    // Run without --convergence: the notes belong to an ordinary run as well.
    const RunOutcome text = run({"A.VD"});
    ASSERT_EQ(text.status, 0) << c.name << text.err;
    const RunOutcome json = run({"--json", "A.VD"});
    if (std::string(c.note).empty()) {
      // Standard error must be wholly empty here, so an unexpected note of another kind fails too.
      EXPECT_EQ(text.err, "") << c.name;
      EXPECT_NE(json.out.find("\"notes\": []"), std::string::npos) << c.name;
      continue;
    }
    EXPECT_NE(text.err.find("tarvo: note: "), std::string::npos) << c.name;
    EXPECT_NE(text.err.find(c.note), std::string::npos) << c.name << ": " << text.err;
    // The JSON output carries the same wording in its notes list, so a change of text has to reach
    // both places.
    EXPECT_NE(json.out.find(c.note), std::string::npos)
        << c.name << ": " << json.out.substr(0, 300);
    EXPECT_EQ(json.out.find("\"notes\": []"), std::string::npos) << c.name;
    // Standard output holds the tables alone, which keeps it usable when it is sent to a file.
    EXPECT_EQ(text.out.find("note"), std::string::npos)
        << c.name << ": notes stay off standard output";
  }
}

}  // namespace
}  // namespace tarvo::cli
