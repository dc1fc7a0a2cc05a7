// The networks' companion file in the interactive program: read with the description at
// start and by RE, written by SA (and removed when the antenna has none), removed by DE
// with its description; the calculation takes the networks and the source data say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "records/network_file.h"
#include "session.h"

namespace tarvo::testing {
namespace {

// A string rather than a key constant, so that Escape can be joined to other typed keys with +.
const std::string kEsc = "\x1b";

// A dipole fed through a quarter-wave 75-ohm line from a short dummy wire.
description::AntennaDescription dipoleWithDummy(int dipoleSegments = 20) {
  auto d = defaultDescription();
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  // At this frequency the wavelength is 1 m to within rounding, so metres read as wavelengths: the
  // dipole from -0.24 to 0.24 is 0.48 wavelengths long, and a line of 0.25 m is a quarter wave.
  // Changing it alone would upset the expected impedances.
  d.frequencyMHz = 299.7925f;
  d.wires = {straightWire({0, 0, -0.24f}, {0, 0, 0.24f}, dipoleSegments),
             straightWire({1, 0, -0.01f}, {1, 0, 0.01f}, 2)};
  // The source sits on the dummy wire, not on the dipole, so the impedance shown depends on the
  // network being taken into the calculation.
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
  return d;
}

// The wire numbers fit dipoleWithDummy: port 1 on the dipole, port 2 on the fed dummy. A test that
// renumbers the wires must change both ends as well.
std::vector<description::Network> quarterWaveLine() {
  description::Network line;
  line.end1 = {1, 50};
  line.end2 = {2, 50};
  // A quarter-wave line turns a load Z into 75 x 75 / Z: the dipole's 71 ohms become 5625 / 71,
  // about 79 ohms, which the tests look for on the screen.
  line.characteristicImpedance = 75;
  line.lengthMetres = 0.25;
  return {line};
}

// The stream is closed on return, so the bytes are on disk before a Session made afterwards reads
// them. Binary mode keeps them unaltered.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool exists(const Session& s, const std::string& name) {
  return std::filesystem::exists(s.directory().file(name));
}

// The companion has to be in the directory before the Session is constructed, because the networks
// of LAST.VD are read at start.
std::shared_ptr<TempDirectory> lastFileWithLine(int dipoleSegments = 20) {
  auto dir = directoryWith(dipoleWithDummy(dipoleSegments));
  writeBytes(dir->file("LAST.VDN"), records::encodeNetworkFile(quarterWaveLine()));
  return dir;
}

// The result may hold an error instead of networks, so callers check ok() before they look at the
// list.
records::DecodedNetworks networksIn(const Session& s, const std::string& name) {
  return records::decodeNetworkFile(s.fileBytes(name));
}

TEST(NetworkFiles, TheLastFilesNetworksAreCalculatedAndNamedInTheSourceData) {
  Session s(lastFileWithLine(), {});
  ASSERT_EQ(s.program().description.networks.size(), 1u);
  // SD asks for the calculation, and the second S answers the output question with the screen.
  s.type("SDS");
  EXPECT_TRUE(screenHas(s, "The antenna has 1 network, taking"));
  ASSERT_TRUE(s.program().solution.valid());
  // Through the quarter-wave line the dipole's 71 ohms show as about 79 ohms.
  EXPECT_TRUE(screenHas(s, "Impedance = 79.0")) << "the line transforms the dipole";
}

TEST(NetworkFiles, SaveWritesTheCompanionAndRecallReadsItBack) {
  Session s(lastFileWithLine(), {});
  s.type("SAcopy\r");
  ASSERT_TRUE(exists(s, "COPY.VD"));
  ASSERT_TRUE(exists(s, "COPY.VDN"));
  const records::DecodedNetworks saved = networksIn(s, "COPY.VDN");
  ASSERT_TRUE(saved.ok()) << saved.error;
  ASSERT_EQ(saved.networks.size(), 1u);
  EXPECT_EQ(saved.networks[0].characteristicImpedance, 75.0);
  // Comparing the whole files also covers the fields not checked one by one above.
  EXPECT_EQ(s.fileBytes("COPY.VDN"), s.fileBytes("LAST.VDN"));

  // Emptied in memory first, so that the network found after RE can only have come from COPY.VDN.
  s.program().description.networks.clear();
  s.type("REcopy\r");
  ASSERT_EQ(s.program().description.networks.size(), 1u);
  EXPECT_EQ(s.program().description.networks[0].lengthMetres, 0.25);
}

TEST(NetworkFiles, SavingAnAntennaWithoutNetworksRemovesAStaleCompanion) {
  Session s(directoryWith(dipoleWithDummy()), {});
  // Written after the session has started, under a name it has not loaded: the antenna in memory
  // still has no networks when SA meets this file.
  writeBytes(s.directory().file("OLD.VDN"), records::encodeNetworkFile(quarterWaveLine()));
  s.type("SAold\r");
  ASSERT_TRUE(exists(s, "OLD.VD"));
  EXPECT_FALSE(exists(s, "OLD.VDN"));
  // And a description without a companion recalls without networks.
  s.program().description.networks = quarterWaveLine();
  s.type("REold\r");
  EXPECT_TRUE(s.program().description.networks.empty());
}

TEST(NetworkFiles, DeleteRemovesTheCompanionWithItsDescription) {
  Session s(lastFileWithLine(), {});
  s.type("SAgone\r");
  ASSERT_TRUE(exists(s, "GONE.VDN"));
  // The y confirms the deletion; both files have to go on that one answer.
  s.type("DEgone\ry");
  EXPECT_FALSE(exists(s, "GONE.VD"));
  EXPECT_FALSE(exists(s, "GONE.VDN"));
  s.type(kEsc);
  EXPECT_TRUE(exists(s, "LAST.VDN")) << "another description's companion stays";
}

TEST(NetworkFiles, ADamagedCompanionIsReportedAndLeavesNoNetworks) {
  auto dir = directoryWith(dipoleWithDummy());
  std::vector<std::uint8_t> bytes = records::encodeNetworkFile(quarterWaveLine());
  // One byte short: the file is there but can't be decoded, which must differ from having no
  // companion at all.
  bytes.pop_back();
  writeBytes(dir->file("LAST.VDN"), bytes);
  Session s(dir, {});
  EXPECT_TRUE(screenHas(s, "LAST.VDN"));
  EXPECT_TRUE(screenHas(s, "(Message number 125)"));
  s.type(" ");
  EXPECT_TRUE(s.program().description.networks.empty());
  EXPECT_EQ(s.program().description.wires.size(), 2u) << "the description itself is read";
}

TEST(NetworkFiles, ANetworkThatCannotBeCalculatedIsRefusedBeforeTheCalculation) {
  auto dir = directoryWith(dipoleWithDummy());
  auto line = quarterWaveLine();
  // The antenna has only wires 1 and 2. The file itself is well formed, so the network loads at
  // start and is refused only when SD checks it against the wires. Counting in the message starts
  // at 1: line[0].end2 is reported as network 1, port 2.
  line[0].end2.wireNumber = 7;
  writeBytes(dir->file("LAST.VDN"), records::encodeNetworkFile(line));
  Session s(dir, {});
  s.type("SD");
  EXPECT_TRUE(screenHas(s, "(Message number 143)"));
  EXPECT_TRUE(
      screenHas(s, "network 1 (transmission line): port 2 is on wire 7, which does not exist."));
  EXPECT_FALSE(s.program().solution.valid());
}

TEST(NetworkFiles, TheLargeModelProgramIsNotHandedAnAntennaWithNetworks) {
  SessionOptions zebu;
  zebu.commandLine = "ZB";
  // With 140 segments on the dipole instead of 20 the model is big enough for zebuInUse, which the
  // assertion below confirms; otherwise the test would pass without reaching the refusal.
  auto dir = lastFileWithLine(140);
  std::ofstream(dir->file("ZEBU.EXE")) << "x";
  Session s(dir, zebu);
  ASSERT_TRUE(s.program().state.zebuInUse(s.program().description.pulseCount));
  s.type("SD");
  // The output question is answered only if it is on the screen, as a stray S would be taken as a
  // command key.
  if (screenHas(s, "Output to Screen")) s.type("S");
  ASSERT_FALSE(s.ended()) << "handed over";
  EXPECT_TRUE(screenHas(s, "(Message number 144)"));
  EXPECT_TRUE(screenHas(s, "which the Zebu program"));
  EXPECT_FALSE(exists(s, "$ZBTEMP.VD")) << "nothing handed over";
}

TEST(NetworkFiles, SavedArraysBringBackTheMatrixAndTheCurrentsAreSolvedAgain) {
  Session s(lastFileWithLine(), {});
  // The Escape leaves the results, so that SA is typed at the main menu with the currents still
  // valid.
  s.type("SDS" + kEsc);
  ASSERT_EQ(s.program().state.calcState, CalcState::CurrentsValid);
  s.type("SAant\r");
  ASSERT_TRUE(screenHas(s, "Type 'y' if you also want to save the calculated arrays"));
  s.type("y");
  ASSERT_TRUE(exists(s, "ANT.I"));
  s.type("REant\r");
  // The current files hold no network currents: only the matrix is taken back.
  EXPECT_EQ(s.program().state.calcState, CalcState::MatrixValid);
  s.type("SDS");
  EXPECT_TRUE(screenHas(s, "Impedance = 79.0"));
}

// Deleting wires in the wires editor: a network keeps its wires under their new numbers
// and calculates as before; with its wire gone it goes, and SA then leaves no companion.
TEST(NetworkFiles, DeletingWiresKeepsTheNetworksOnTheirWires) {
  auto d = dipoleWithDummy();
  // Inserted at the front, the extra wire moves the dipole from number 1 to 2 and the dummy from 2
  // to 3; the source and both ends of the line are set to match.
  d.wires.insert(d.wires.begin(), straightWire({40, 0, -0.2f}, {40, 0, 0.2f}, 4));
  d.sources[0].wireNumber = 3;
  auto dir = directoryWith(d);
  auto line = quarterWaveLine();
  line[0].end1.wireNumber = 2;
  line[0].end2.wireNumber = 3;
  writeBytes(dir->file("LAST.VDN"), records::encodeNetworkFile(line));
  Session s(dir, {});
  ASSERT_EQ(s.program().description.networks.size(), 1u);
  // WI opens the wires editor and D1 deletes wire 1, the extra one; the Escapes lead back to the
  // main menu. The ends at 2 and 3 must then read 1 and 2.
  s.type("WID1\r" + kEsc + kEsc);
  ASSERT_EQ(s.program().description.wires.size(), 2u);
  ASSERT_EQ(s.program().description.networks.size(), 1u);
  EXPECT_EQ(s.program().description.networks[0].end1.wireNumber, 1);
  EXPECT_EQ(s.program().description.networks[0].end2.wireNumber, 2);
  s.type("SDS");
  EXPECT_TRUE(screenHas(s, "Impedance = 79.0")) << "the line still feeds the dipole";
  s.type(kEsc + "SAkept\r");
  if (screenHas(s, "save the calculated arrays")) s.type("n");
  const records::DecodedNetworks kept = networksIn(s, "KEPT.VDN");
  ASSERT_TRUE(kept.ok()) << kept.error;
  ASSERT_EQ(kept.networks.size(), 1u);
  EXPECT_EQ(kept.networks[0].end1.wireNumber, 1);
  EXPECT_EQ(kept.networks[0].end2.wireNumber, 2);

  // The dipole deleted: the line has lost a port and is gone with it.
  s.type("WID1\r" + kEsc + kEsc);
  EXPECT_TRUE(s.program().description.networks.empty());
  s.type("SAkept\r");
  // KEPT.VD is there from the first save, so SA may ask before it overwrites it.
  if (screenHas(s, "already exists")) s.type("y");
  EXPECT_TRUE(exists(s, "KEPT.VD"));
  EXPECT_FALSE(exists(s, "KEPT.VDN"));
}

// Calls the defaults function directly, without a session, on a description that does have a
// network.
TEST(NetworkFiles, ANewDescriptionHasNoNetworks) {
  description::AntennaDescription d = dipoleWithDummy();
  d.networks = quarterWaveLine();
  description::setNewDescriptionDefaults(d);
  EXPECT_TRUE(d.networks.empty());
}

}  // namespace
}  // namespace tarvo::testing
