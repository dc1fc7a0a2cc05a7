// TraceView in whole sessions: the start with the recall dialog, the restored state and
// its menu, <RET>, AN and TA from the stored samples, RT, and the ways out, none of which
// calculates anything or writes the LAST file.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "screens/keyboard.h"
#include "session.h"

namespace tarvo::testing {
namespace {

using platform::keys::kEscape;

std::vector<std::uint8_t> seed(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" /
                    "corpus" / "trace_file" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void putSingle(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// A directory with the seed traces DIPOLE.VDT (37 points at 14.2 MHz) and SWEEP.F2
// (9 points, design frequency 7 MHz, pattern frequency 7.15 MHz).
std::shared_ptr<TempDirectory> traceDirectory() {
  auto dir = std::make_shared<TempDirectory>();
  writeBytes(dir->file("DIPOLE.VDT"), seed("DIPOLE.VDT"));
  writeBytes(dir->file("SWEEP.F2"), seed("SWEEP.F2"));
  return dir;
}

SessionOptions traceView(bool graphics = true) {
  SessionOptions options;
  options.commandLine = "TV";
  if (!graphics) options.environment = {{"VDSCR", "0"}};
  return options;
}

TEST(TraceView, StartsWithTheDialogAndShowsTheRestoredTraceInItsMenu) {
  Session s(traceDirectory(), traceView());
  EXPECT_EQ(trimmedRow(s, 1), ".VDT, .F(#) files in current subdirectory:");
  EXPECT_TRUE(screenHas(s, "DIPOLE.VDT"));
  EXPECT_TRUE(screenHas(s, "SWEEP.F2"));
  s.type("dipole\r");

  auto& program = s.program();
  EXPECT_EQ(s.text(12, 56, 19), "PRIMARY TRACE FILE:");
  EXPECT_EQ(s.text(13, 56, 11), "DIPOLE.VDT ");
  EXPECT_EQ(s.text(22, 3, 29), "(Recall T)race   <RET> = Plot");
  EXPECT_EQ(s.text(6, 30, 11), "Seed dipole");
  EXPECT_EQ(s.text(24, 13, 6), std::string(6, ' ')) << "no antenna view";
  EXPECT_EQ(program.state.calcState, CalcState::PatternValid);
  ASSERT_EQ(program.traces.traceCount(), 1);
  EXPECT_EQ(program.traces.pointCount(0), 37);
  EXPECT_EQ(program.traces.sample(4, 1, 0), -1.5f);
  EXPECT_EQ(program.description.pattern.analysisResolution, 10.0f) << "the stored step";
  EXPECT_EQ(program.state.workingFrequency, 14.2f);
  EXPECT_EQ(program.range.stop, 360.0f);
  s.type("QU");
  EXPECT_TRUE(s.ended());
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

TEST(TraceView, ReturnPlotsTheStoredTraceWithItsOwnFrequencyAndStamp) {
  Session s(traceDirectory(), traceView());
  s.type("sweep.f2\r");
  s.type("\r");
  auto& program = s.program();
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  EXPECT_EQ(s.text(4, 1, 15), "Freq = 7.15 MHz") << "the sweep step's frequency, not 7";
  EXPECT_EQ(s.text(3, 1, 20), "12-24-2026  09:30:00") << "date and time of the file";
  EXPECT_EQ(s.text(30, 1, 22), "Max. Gain =  0.000 dBi");
  s.type("A");
  EXPECT_EQ(program.state.calcState, CalcState::AnalysisValid);
  s.type("X");
  EXPECT_EQ(program.matrix.size, 0) << "nothing was calculated";
  EXPECT_FALSE(program.solution.valid());
  s.type("QU");
}

// The menu's frequency and its wavelength are those of the pattern: 299.7925 / 7.15.
TEST(TraceView, TheMenuShowsTheSweepStepFrequencyWithItsWavelength) {
  Session s(traceDirectory(), traceView());
  s.type("sweep.f2\r");
  EXPECT_EQ(s.text(7, 29, 37), " 7.15 MHz. (wavelength = 41.92902 m.)");
  s.type("QU");
}

// TraceView with its printer a file in `dir`: `primary` chosen in the dialog, the options
// `optionKeys` typed (with "AD" among them: the block under the plot), then the plot
// printed with "P". Returns what was printed and the plot style it was printed in.
struct PrintedPlot {
  std::string text;
  int plotStyle = 0;
};
PrintedPlot printedTraceViewPlot(const std::shared_ptr<TempDirectory>& dir,
                                 const std::string& primary, const std::string& optionKeys) {
  SessionOptions options = traceView();
  options.environment["TARVO_LPT1"] = dir->file("PAPER.PRN");
  Session s(dir, options);
  s.type(primary + "\r");
  s.type("OP" + optionKeys + "\x1b");
  EXPECT_EQ(s.program().cfg.abbrevDescUnderPlot, 1);
  s.type("\r");
  EXPECT_EQ(s.backend().graphics().mode(), 12);
  s.type("P");
  s.type("X");
  const std::vector<std::uint8_t> job = s.fileBytes("PAPER.PRN");
  const int plotStyle = s.program().cfg.plotStyle;
  s.type("QU");
  return {{job.begin(), job.end()}, plotStyle};
}

// The abbreviated description under a printed plot gives source 1 and the radial count as
// the file holds them, not from the placeholder lists of the restored description.
TEST(TraceView, ThePrintedPlotDescribesTheAntennaOfTheTraceFile) {
  auto dir = traceDirectory();
  std::vector<std::uint8_t> bytes = seed("DIPOLE.VDT");
  putSingle(bytes, 170 + 48, 123.5f);  // source 1 resistance
  bytes[55] = 16;                      // radial count of the description header
  writeBytes(dir->file("DIPOLE.VDT"), bytes);
  const std::string text = printedTraceViewPlot(dir, "dipole", "AD").text;
  EXPECT_NE(text.find("123.5"), std::string::npos) << "source 1 of the file";
  EXPECT_NE(text.find("|   1 medium, 16 radials |"), std::string::npos)
      << "the radials of the file";
}

// The "Plain" plot shows no date; the block under the printed plot still gives the date
// and time of the trace file, as the "Standard" header would.
TEST(TraceView, ThePrintedPlainPlotGivesTheDateAndTimeOfTheTraceFile) {
  const PrintedPlot printed = printedTraceViewPlot(traceDirectory(), "sweep.f2", "ADPS");
  ASSERT_EQ(printed.plotStyle, 1) << "Plain";
  EXPECT_NE(printed.text.find("12-24-2026  09:30:00 |"), std::string::npos)
      << "the stamp of the file";
}

// PD prints the loads the trace file's antenna had, not the one set up to carry load 1's
// values.
TEST(TraceView, ThePrintedDescriptionHasNoLoadTheFileDidNotCount) {
  auto dir = traceDirectory();
  SessionOptions options = traceView();
  options.environment["TARVO_LPT1"] = dir->file("PAPER.PRN");
  Session s(dir, options);
  s.type("dipole\r");
  ASSERT_EQ(s.program().state.restoredTrace.loadCount, 0);
  ASSERT_EQ(s.program().description.loads.size(), 1u);
  s.type("PD");
  const std::vector<std::uint8_t> job = s.fileBytes("PAPER.PRN");
  const std::string text(job.begin(), job.end());
  EXPECT_NE(text.find("No loads specified"), std::string::npos) << text;
  EXPECT_EQ(s.program().description.loads.size(), 1u) << "the description is unchanged";
  s.type("QU");
}

TEST(TraceView, AnalysisAndTableComeFromTheStoredSamplesWhateverRaisesTheState) {
  Session s(traceDirectory(), traceView(false));  // no graphics: <RET> gives the table
  s.type("dipole\r");
  auto& program = s.program();
  s.type("OPPC");
  s.type(kEscape);
  s.type("*C2\r");
  EXPECT_EQ(program.state.calcState, CalcState::PatternValid)
      << "options and *C leave the stored pattern valid";

  s.type("AN");
  s.type("S");
  EXPECT_FALSE(screenHas(s, "Pattern must be calculated")) << "no message 102";
  EXPECT_TRUE(screenHas(s, "PATTERN ANALYSIS"));
  s.type(kEscape);
  EXPECT_EQ(program.state.calcState, CalcState::AnalysisValid);

  s.type("\r");
  EXPECT_TRUE(screenHas(s, "FAR-FIELD PATTERN DATA"));
  EXPECT_TRUE(screenHas(s, "Frequency = 14.2 MHz."));
  EXPECT_EQ(trimmedRow(s, 15), "30     -7.500    -4.500    -1.500");
  s.type(kEscape);
  s.type("TAS");
  EXPECT_EQ(trimmedRow(s, 14), "20     -7.000    -4.000    -1.000");
  s.type(kEscape);
  EXPECT_EQ(program.matrix.size, 0) << "nothing was calculated";
  s.type("QU");
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

TEST(TraceView, RecallTraceAddsATraceAndDeleteNeverRemovesThePrimaryTrace) {
  Session s(traceDirectory(), traceView());
  s.type("dipole\r");
  auto& store = s.program().traces;
  s.type("RT");
  EXPECT_EQ(trimmedRow(s, 1), ".VDT, .F(#) files in current subdirectory:");
  s.type("sweep.f2\r");
  ASSERT_EQ(store.traceCount(), 2);
  EXPECT_EQ(store.traceInfos[1].frequencyMHz, 7.15f);
  EXPECT_EQ(store.pointCount(0), 37) << "the primary trace stays";

  s.type("\r");
  s.type("D ");
  s.type("dipole\r");
  s.type("y");
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("DIPOLE.VDT")));
  EXPECT_EQ(store.traceCount(), 2) << "trace 0 is not a recalled trace";
  EXPECT_EQ(store.pointCount(0), 37);
  s.type("X");
  s.type("QU");
}

TEST(TraceView, TheMenuShowsTheFileCountsWhileOneOfEachIsSetUp) {
  auto dir = std::make_shared<TempDirectory>();
  std::vector<std::uint8_t> bytes = seed("DIPOLE.VDT");
  bytes[48] = 5;  // wire count of the description header
  bytes[52] = 3;  // load count
  writeBytes(dir->file("MANY.VDT"), bytes);
  Session s(dir, traceView());
  s.type("many\r");
  EXPECT_EQ(s.text(9, 29, 8), " 5 Wires");
  EXPECT_EQ(s.text(11, 29, 8), " 3 Loads");
  auto& d = s.program().description;
  EXPECT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(d.loads.size(), 1u);
  EXPECT_EQ(d.wires[0].segments, 11) << "from the summary";
  s.type("QU");
}

// A trace saved again in TraceView keeps the element counts of the file it came from,
// not those of the one wire, source, load and medium set up to hold its values.
TEST(TraceView, ASaveKeepsTheCountsOfThePrimaryFile) {
  auto dir = std::make_shared<TempDirectory>();
  std::vector<std::uint8_t> bytes = seed("DIPOLE.VDT");
  bytes[0] = 5;   // record count
  bytes[48] = 5;  // wires
  bytes[50] = 2;  // sources; the load count stays 0
  writeBytes(dir->file("MANY.VDT"), bytes);
  Session s(dir, traceView());
  s.type("many\r");
  s.type("\r");
  ASSERT_EQ(s.backend().graphics().mode(), 12);
  s.type("S");
  s.type("copy\r");
  s.type("X");
  const std::vector<std::uint8_t> copy = s.fileBytes("COPY.VDT");
  ASSERT_EQ(copy.size(), bytes.size());
  for (std::size_t at : {0u, 1u, 2u, 3u, 48u, 49u, 50u, 51u, 52u, 53u}) {
    EXPECT_EQ(copy[at], bytes[at]) << "offset " << at;
  }
  s.type("QU");
}

TEST(TraceView, EscapeInTheDialogEndsTheProgram) {
  Session s(traceDirectory(), traceView());
  s.type(kEscape);
  EXPECT_TRUE(s.ended());
  EXPECT_FALSE(std::filesystem::exists(s.directory().file("LAST.VD")));
}

struct DefectCase {
  const char* what;
  std::size_t at;  // offset in the file
  float value;
};

TEST(TraceView, AnUnusableDescriptionHeaderIsADefectiveFile) {
  const DefectCase cases[] = {
      {"no description mark", 63, 0.0f},  // overwrites the 16-bit mark 1304
      {"frequency 0", 5, 0.0f},
      {"step below 360/32765", 14, 0.005f},
      {"fixed angle not a number", 10, std::numeric_limits<float>::quiet_NaN()},
      {"outer ring infinite", 68, std::numeric_limits<float>::infinity()},
      {"resistivity not a number", 98, std::numeric_limits<float>::quiet_NaN()},
      {"reference not a number", 94, std::numeric_limits<float>::quiet_NaN()},
      {"SWR Z0 infinite", 110, -std::numeric_limits<float>::infinity()},
  };
  for (const DefectCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = std::make_shared<TempDirectory>();
    std::vector<std::uint8_t> bytes = seed("DIPOLE.VDT");
    putSingle(bytes, c.at, c.value);
    writeBytes(dir->file("BAD.VDT"), bytes);
    Session s(dir, traceView());
    s.type("bad\r");
    EXPECT_TRUE(screenHas(s, "Defective file"));
    EXPECT_TRUE(screenHas(s, "(Message number 125)"));
    s.type(" ");
    EXPECT_EQ(trimmedRow(s, 1), ".VDT, .F(#) files in current subdirectory:") << "chosen again";
    EXPECT_TRUE(s.program().traces.empty());
    s.type(kEscape);
    EXPECT_TRUE(s.ended());
  }
}

}  // namespace
}  // namespace tarvo::testing
