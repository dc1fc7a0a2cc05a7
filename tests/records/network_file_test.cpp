/*
 * Checks the binary form of a network list: a 16-byte header, then one 120-byte record per
 * network. Sample networks go through encodeNetworkFile(), their bytes are read at fixed offsets,
 * and decodeNetworkFile() must give the same values back. Damaged copies of those bytes must be
 * refused with an exact error text and an empty list. The offsets asserted here are the file
 * layout itself, so moving a field makes files written earlier unreadable under the same version
 * number.
 */
#include "records/network_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "description/record_bytes.h"

namespace tarvo::records {
namespace {

using description::Network;
using description::NetworkKind;
using Bytes = std::vector<std::uint8_t>;

// The numbers within each network all differ, so two swapped fields show up as a mismatch. The
// order matters too: the tests expect the transmission line in record 1 and the two-port in record
// 2.
std::vector<Network> twoNetworks() {
  Network line;
  line.kind = NetworkKind::TransmissionLine;
  line.end1 = {3, 50.0f};
  line.end2 = {0, 17.0f};
  line.characteristicImpedance = -150.5;
  line.lengthMetres = 0.125;
  line.shuntAdmittance1 = {0.001, -0.002};
  line.shuntAdmittance2 = {1e6, 0.5};
  Network two;
  two.kind = NetworkKind::TwoPort;
  two.end1 = {1, 12.5f};
  two.end2 = {2, 87.5f};
  two.y11 = {0.01, 0.02};
  two.y12 = {-0.03, 0.04};
  two.y22 = {0.05, -0.06};
  return {line, two};
}

TEST(NetworkFile, EncodesEachFieldAtItsOffsetAndReadsBack) {
  const Bytes bytes = encodeNetworkFile(twoNetworks());
  ASSERT_EQ(bytes.size(), 16u + 2 * 120u);
  using namespace record_bytes;
  EXPECT_EQ(getText(bytes.data(), 0, 4), "TVDN");
  EXPECT_EQ(getI16(bytes.data(), 4), 1);
  EXPECT_EQ(getI16(bytes.data(), 6), 120);
  EXPECT_EQ(getI32(bytes.data(), 8), 2);
  const std::uint8_t* first = bytes.data() + 16;
  EXPECT_EQ(first[0], 'T');
  EXPECT_EQ(getI32(first, 4), 3);
  EXPECT_EQ(getSingle(first, 8), 50.0f);
  EXPECT_EQ(getI32(first, 12), 0);
  EXPECT_EQ(getSingle(first, 16), 17.0f);
  EXPECT_EQ(getDouble(first, 24), -150.5);
  EXPECT_EQ(getDouble(first, 32), 0.125);
  EXPECT_EQ(getDouble(first, 40), 0.001);
  EXPECT_EQ(getDouble(first, 48), -0.002);
  EXPECT_EQ(getDouble(first, 56), 1e6);
  EXPECT_EQ(getDouble(first, 64), 0.5);
  // Record k, counted from 0, starts at 16 + 120 * k, which puts the second one at 136.
  const std::uint8_t* second = bytes.data() + 136;
  EXPECT_EQ(second[0], 'N');
  EXPECT_EQ(getSingle(second, 8), 12.5f);
  EXPECT_EQ(getSingle(second, 16), 87.5f);
  const double y[] = {0.01, 0.02, -0.03, 0.04, 0.05, -0.06};
  // Three complex numbers lie as real and imaginary doubles at 72, 80 and so on up to 112; the
  // last one ends at 120, exactly the record size.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(getDouble(second, 72 + 8 * std::size_t(i)), y[i]);

  const DecodedNetworks back = decodeNetworkFile(bytes);
  ASSERT_TRUE(back.ok()) << back.error;
  ASSERT_EQ(back.networks.size(), 2u);
  const std::vector<Network> original = twoNetworks();
  for (std::size_t k = 0; k < 2; ++k) {
    const Network& a = original[k];
    const Network& b = back.networks[k];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.end1.wireNumber, b.end1.wireNumber);
    EXPECT_EQ(a.end1.position, b.end1.position);
    EXPECT_EQ(a.end2.wireNumber, b.end2.wireNumber);
    EXPECT_EQ(a.end2.position, b.end2.position);
    EXPECT_EQ(a.characteristicImpedance, b.characteristicImpedance);
    EXPECT_EQ(a.lengthMetres, b.lengthMetres);
    EXPECT_EQ(a.shuntAdmittance1, b.shuntAdmittance1);
    EXPECT_EQ(a.shuntAdmittance2, b.shuntAdmittance2);
    EXPECT_EQ(a.y11, b.y11);
    EXPECT_EQ(a.y12, b.y12);
    EXPECT_EQ(a.y22, b.y22);
  }
  // Comparing whole files also covers bytes that no assertion above reads, such as 1 to 3 and 20
  // to 23 of a record, so these must come out the same on each encoding.
  EXPECT_EQ(encodeNetworkFile(back.networks), bytes);
}

TEST(NetworkFile, DamagedFilesAreRefusedWithTheReason) {
  const Bytes good = encodeNetworkFile(twoNetworks());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* error;
  };
  // Each entry spoils one thing in a valid file of 16 + 2 * 120 = 256 bytes. A count of 3 is in
  // range and fails on the size instead, 16 + 3 * 120 = 376, while 2000000000 is refused as a
  // count before any size is compared. Error texts number the networks from 1, so a bad byte at
  // 136 is reported as network 2.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "it is shorter than its header"},
      {"short header", [](Bytes& b) { b.resize(15); }, "it is shorter than its header"},
      {"magic", [](Bytes& b) { b[0] = 'X'; }, "it is not a network file"},
      {"version", [](Bytes& b) { record_bytes::putI16(b, 4, 2); },
       "its layout version 2 is not known"},
      {"record size", [](Bytes& b) { record_bytes::putI16(b, 6, 112); },
       "its records are not of 120 bytes"},
      {"negative count", [](Bytes& b) { record_bytes::putI32(b, 8, -1); },
       "its network count -1 is out of range"},
      {"huge count", [](Bytes& b) { record_bytes::putI32(b, 8, 2000000000); },
       "its network count 2000000000 is out of range"},
      {"truncated", [](Bytes& b) { b.pop_back(); },
       "it holds 255 bytes, not the 256 of its 2 networks"},
      {"trailing bytes", [](Bytes& b) { b.push_back(0); },
       "it holds 257 bytes, not the 256 of its 2 networks"},
      {"count beyond the records", [](Bytes& b) { record_bytes::putI32(b, 8, 3); },
       "it holds 256 bytes, not the 376 of its 3 networks"},
      {"kind", [](Bytes& b) { b[136] = 'Q'; }, "network 2 is of no known kind"},
      {"NaN impedance", [nan](Bytes& b) { record_bytes::putDouble(b, 16 + 24, nan); },
       "network 1 holds a number that is not finite"},
      {"infinite Y22", [](Bytes& b) { record_bytes::putDouble(b, 136 + 112, INFINITY); },
       "network 2 holds a number that is not finite"},
      {"NaN position", [](Bytes& b) { record_bytes::putSingle(b, 16 + 8, NAN); },
       "network 1 holds a number that is not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.damage(bytes);
    const DecodedNetworks decoded = decodeNetworkFile(bytes);
    EXPECT_EQ(decoded.error, c.error);
    // Nothing is handed over in part: with only the second record damaged, the good first network
    // is dropped as well.
    EXPECT_TRUE(decoded.networks.empty());
  }
}

TEST(NetworkFile, NoNetworksIsAnEmptyFileThatReadsBack) {
  // A count of zero is valid and leaves just the header.
  const Bytes bytes = encodeNetworkFile({});
  EXPECT_EQ(bytes.size(), 16u);
  const DecodedNetworks decoded = decodeNetworkFile(bytes);
  EXPECT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded.networks.empty());
}

// The companion name adds an N in the case of the extension. A name without an extension gets
// .VDN, and the dot in the directory "/d.x/" does not count as one.
TEST(NetworkFile, CompanionSitsBesideTheDescription) {
  EXPECT_EQ(networkCompanionPath("/d/YAGI.VD"), "/d/YAGI.VDN");
  EXPECT_EQ(networkCompanionPath("/d/yagi.vd"), "/d/yagi.vdn");
  EXPECT_EQ(networkCompanionPath("LAST.VD"), "LAST.VDN");
  EXPECT_EQ(networkCompanionPath("/d.x/LAST"), "/d.x/LAST.VDN");
}

}  // namespace
}  // namespace tarvo::records
