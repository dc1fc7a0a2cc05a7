// `tarvo run X.VD` with the networks' companion X.VDN beside the description, and the
// companion written beside a description the command line writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/file_messages.h"
#include "records/network_file.h"
#include "run_support.h"
#include "support/temp_directory.h"

namespace tarvo::cli {
namespace {

// Fixes the diameter at 0.001, so the wires made here differ only in their ends and in the number
// of segments.
description::Wire wire(description::Point3 a, description::Point3 b, int segments) {
  description::Wire w;
  w.end1 = a;
  w.end2 = b;
  w.diameter = 0.001f;
  w.segments = segments;
  return w;
}

// A dipole fed through a quarter-wave 75-ohm line from a short dummy wire.
description::AntennaDescription dipoleWithDummy() {
  // The defaults must come first: they reset the description and leave one source in the list,
  // which the lines below change in place through sources[0].
  description::AntennaDescription d;
  description::setNewDescriptionDefaults(d);
  d.groundType = description::GroundType::FreeSpace;
  d.media.clear();
  // The wavelength is 1 m at this frequency, so the 0.48 m wire is just under a half wave and the
  // 0.25 m of quarterWaveLine is a quarter wave.
  d.frequencyMHz = 299.7925f;
  d.wires = {wire({0, 0, -0.24f}, {0, 0, 0.24f}, 20), wire({1, 0, -0.01f}, {1, 0, 0.01f}, 2)};
  // The source sits on wire 2 at position 50, the same point as end2 of quarterWaveLine. With the
  // companion present it therefore drives the line, and the line drives wire 1.
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.sources[0].type = 'V';
  d.sources[0].amplitude = 1;
  return d;
}

// The ends are given as wire number and position, with wires counted from 1. End 1 goes to the
// dipole and end 2 to the dummy wire with the source.
std::vector<description::Network> quarterWaveLine() {
  description::Network line;
  line.end1 = {1, 50};
  line.end2 = {2, 50};
  line.characteristicImpedance = 75;
  line.lengthMetres = 0.25;
  return {line};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and a command
// run next reads the complete file. An existing file is replaced.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each test starts in a directory of its own that holds DIPOLE.VD and no companion. A test that
// wants networks writes DIPOLE.VDN itself, and the next run picks it up by its name.
class RunNetworks : public ::testing::Test {
 protected:
  void SetUp() override { writeAntenna(dir.file("DIPOLE.VD"), dipoleWithDummy()); }
  RunOutcome run(const std::vector<std::string>& arguments) { return runIn(dir.path(), arguments); }
  tarvo::testing::TempDirectory dir;
};

// Runs the same description without and with its companion, so a change in the printed impedance
// can come only from DIPOLE.VDN.
TEST_F(RunNetworks, TheCompanionsLineFeedsTheDipole) {
  // Without its companion the source sits on the dummy wire alone: thousands of ohms.
  const RunOutcome bare = run({"DIPOLE.VD"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out.find("network"), std::string::npos);
  EXPECT_EQ(bare.out.find("Impedance = 79.0"), std::string::npos);

  writeBytes(dir.file("DIPOLE.VDN"), records::encodeNetworkFile(quarterWaveLine()));
  const RunOutcome lined = run({"DIPOLE.VD"});
  ASSERT_EQ(lined.status, 0) << lined.err;
  // A quarter-wave line turns a load Z into 75 * 75 / Z. The 79.0 expected here thus corresponds
  // to a dipole of about 5625 / 79 = 71 ohms.
  EXPECT_NE(lined.out.find("Impedance = 79.0"), std::string::npos) << lined.out;
  EXPECT_NE(lined.out.find("The antenna has 1 network, taking"), std::string::npos);

  // The machine-readable outputs give the networks' power with the total; without
  // networks they are as before.
  const RunOutcome json = run({"--json", "DIPOLE.VD"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"network_power_w\": "), std::string::npos) << json.out;
  // Taking the companion away again shows that the power entry depends on the file being there and
  // not on --json.
  std::filesystem::remove(dir.file("DIPOLE.VDN"));
  const RunOutcome plain = run({"--json", "DIPOLE.VD"});
  EXPECT_EQ(plain.out.find("network_power_w"), std::string::npos);
}

TEST_F(RunNetworks, ADamagedCompanionIsRefusedByName) {
  std::vector<std::uint8_t> bytes = records::encodeNetworkFile(quarterWaveLine());
  // Changing the first byte alone is enough for the file to be refused as not being a network
  // file.
  bytes[0] = 'X';
  writeBytes(dir.file("DIPOLE.VDN"), bytes);
  const RunOutcome r = run({"DIPOLE.VD"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("DIPOLE.VDN: the networks cannot be read: it is not a network file"),
            std::string::npos)
      << r.err;
  // The refusal comes before any result is printed: the run does not fall back to the antenna
  // without its networks.
  EXPECT_TRUE(r.out.empty());
}

TEST_F(RunNetworks, ANetworkThatCannotBeCalculatedIsRefusedWithItsReason) {
  auto line = quarterWaveLine();
  // The file is still well formed, but the antenna has just two wires. The error must therefore
  // come from checking the network against the description, not from reading the companion.
  line[0].end2.wireNumber = 7;
  writeBytes(dir.file("DIPOLE.VDN"), records::encodeNetworkFile(line));
  const RunOutcome r = run({"DIPOLE.VD"});
  EXPECT_NE(r.status, 0);
  // The message counts from 1: element 0 of the list is network 1, and its end2 is port 2.
  EXPECT_NE(r.err.find("network 1 (transmission line): port 2 is on wire 7, which does not exist"),
            std::string::npos)
      << r.err;
}

// Takes one description through a write with networks, a read, a write without networks and
// another read, in that order, since each step starts from the files the last one left.
TEST(NetworkCompanionFile, WrittenBesideTheDescriptionAndRemovedWhenThereAreNone) {
  const tarvo::testing::TempDirectory dir;
  const platform::Files files(dir.path());
  description::AntennaDescription d = dipoleWithDummy();
  d.networks = quarterWaveLine();
  std::ostringstream err;
  ASSERT_TRUE(writeNetworkCompanionFile(files, "ANT.VD", d, err)) << err.str();
  ASSERT_TRUE(std::filesystem::exists(dir.file("ANT.VDN")));
  description::AntennaDescription back;
  // Writes the description file alone. The companion is already in place, and readDescriptionFile
  // finds it by the name beside ANT.VD.
  writeAntenna(dir.file("ANT.VD"), d);
  ASSERT_TRUE(readDescriptionFile(files, "ANT.VD", back, err)) << err.str();
  ASSERT_EQ(back.networks.size(), 1u);
  EXPECT_EQ(back.networks[0].characteristicImpedance, 75.0);

  // Writing an empty list has to delete the old companion. If it stayed, the next read would give
  // the description networks it no longer has.
  d.networks.clear();
  ASSERT_TRUE(writeNetworkCompanionFile(files, "ANT.VD", d, err));
  EXPECT_FALSE(std::filesystem::exists(dir.file("ANT.VDN")));
  ASSERT_TRUE(readDescriptionFile(files, "ANT.VD", back, err));
  // The variable still held one network from the first read, so this also shows that reading
  // replaces the list and does not leave old entries behind.
  EXPECT_TRUE(back.networks.empty());

  // A description on standard output has nowhere to put its networks.
  d.networks = quarterWaveLine();
  std::ostringstream refused;
  EXPECT_FALSE(writeNetworkCompanionFile(files, kStandardOutputName, d, refused));
  EXPECT_NE(refused.str().find("name the description file"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::cli
