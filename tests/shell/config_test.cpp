/*
 * Checks the configuration file's codec, defaults, loading and writing against bytes laid out by
 * hand. The file holds two records of 512 bytes: settings, paths and ground constants with a
 * version and a mark, then the view colours with a mark of their own. Tables of offsets and
 * accessors drive both the builders and the comparisons. The codec tests stay in memory, while the
 * ConfigFile fixture puts bytes into a fresh directory, loads them and reads the file back to see
 * whether it was repaired, completed or left alone.
 */
#include "shell/config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarvo::shell {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Byte helpers of the test's own, so the codec is checked against an independent reading
// of the layout.
void put16(Bytes& b, std::size_t at, int v) {
  // Low byte first. The masks keep the two's complement bits of a negative value: -300 is 0xFED4
  // and is stored as D4 FE.
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
int get16(const Bytes& b, std::size_t at) {
  // The cast to 16 signed bits brings the sign back: D4 FE gives 65236, which becomes -300.
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
void putFloat(Bytes& b, std::size_t at, float v) {
  std::memcpy(&b[at], &v, 4);  // the test machine is little-endian like the file
}
float getFloat(const Bytes& b, std::size_t at) {
  float v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void putString(Bytes& b, std::size_t at, const std::string& text, std::size_t width = 64) {
  // Short text is padded with blanks and long text is cut at the width; neither a length nor a
  // terminator is stored.
  for (std::size_t i = 0; i < width; ++i) b[at + i] = i < text.size() ? text[i] : ' ';
}
std::string getString(const Bytes& b, std::size_t at, std::size_t width = 64) {
  // The padding stays in the result, so a comparison covers the whole field.
  return std::string(b.begin() + at, b.begin() + at + width);
}

// Every 16-bit field of record 1 with its offset.
// Each with a value of its own that is not its default and that loading keeps (within
// the field's range where it has one; negative where the field allows it).
struct IntField {
  std::size_t offset;
  int value;
  // Gives a reference into the record passed in, so one entry serves for setting a field and for
  // reading it. It needs a Cfg that is not const, which is why helpers and loops work on copies.
  std::function<int&(Cfg&)> field;
};
// The gaps between the offsets belong to fields handled separately: paths of 64 bytes at 6, 92,
// 184 and 248, singles at 2, 168 and 172, and the version at 180.
const std::vector<IntField> kRecord1Ints = {
    {0, -300, [](Cfg& c) -> int& { return c.printerType; }},
    {70, 3, [](Cfg& c) -> int& { return c.backgroundColour; }},
    {72, 11, [](Cfg& c) -> int& { return c.gridColour; }},
    {74, 12, [](Cfg& c) -> int& { return c.fieldColours[0]; }},
    {76, 13, [](Cfg& c) -> int& { return c.fieldColours[1]; }},
    {78, 1, [](Cfg& c) -> int& { return c.fieldColours[2]; }},
    {80, 5, [](Cfg& c) -> int& { return c.traceColours[0]; }},
    {82, 8, [](Cfg& c) -> int& { return c.traceColours[1]; }},
    {84, 10, [](Cfg& c) -> int& { return c.traceColours[2]; }},
    {86, 15, [](Cfg& c) -> int& { return c.traceColours[3]; }},
    {88, 2, [](Cfg& c) -> int& { return c.traceColours[4]; }},
    {90, -311, [](Cfg& c) -> int& { return c.dateFormat; }},
    {156, 1, [](Cfg& c) -> int& { return c.printQuality; }},
    {158, 1, [](Cfg& c) -> int& { return c.plotStyle; }},
    {160, -1, [](Cfg& c) -> int& { return c.lastFileArrays; }},
    {162, 1, [](Cfg& c) -> int& { return c.outerRingAuto; }},
    {164, 1, [](Cfg& c) -> int& { return c.abbrevDescUnderPlot; }},
    {166, 1, [](Cfg& c) -> int& { return c.gridStyle; }},
    {176, 2, [](Cfg& c) -> int& { return c.tableUnits; }},
    {178, 2, [](Cfg& c) -> int& { return c.MonoFlag; }},
    {182, -1, [](Cfg& c) -> int& { return c.parallelWireCorrOff; }},
    {312, 7, [](Cfg& c) -> int& { return c.printerPortNumber; }},
    {314, 34, [](Cfg& c) -> int& { return c.microSmithDatMax; }},
};
struct PathField {
  std::size_t offset;
  std::function<std::string&(Cfg&)> field;
};
const std::vector<PathField> kRecord1Paths = {
    {6, [](Cfg& c) -> std::string& { return c.descriptionPath; }},
    {92, [](Cfg& c) -> std::string& { return c.zebuTempPath; }},
    {184, [](Cfg& c) -> std::string& { return c.outputPath; }},
    {248, [](Cfg& c) -> std::string& { return c.microSmithPath; }},
};

int distinctValue(std::size_t index) { return kRecord1Ints[index].value; }
// Ends with a separator and has no blanks at its ends, so normalising leaves it as it is; the
// capital letter would reveal a change of case.
std::string distinctPath(std::size_t index) { return "/data/Ant" + std::to_string(index) + "/"; }

// With the default arguments loading accepts the record unchanged. A test passes another version
// or mark, or overwrites one field, to make a single check fail.
Bytes record1Bytes(int version = 1011, int mark = 1010) {
  Bytes b(512, 0);
  for (std::size_t i = 0; i < kRecord1Ints.size(); ++i)
    put16(b, kRecord1Ints[i].offset, distinctValue(i));
  for (std::size_t i = 0; i < kRecord1Paths.size(); ++i)
    putString(b, kRecord1Paths[i].offset, distinctPath(i));
  putFloat(b, 2, 1.0f);
  putFloat(b, 168, 0.0125f);
  putFloat(b, 172, 4.5f);
  put16(b, 180, version);
  put16(b, 510, mark);
  b[400] = 0x3C;  // a reserved byte: shows whether a record was rewritten
  return b;
}

// All are different, so a swapped pair would show, and none is 0 or above 15, so loading replaces
// none of them.
const std::array<int, 11> kReadViewColours{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13};

Bytes record2Bytes(int mark = 1010, std::array<int, 11> colours = kReadViewColours) {
  Bytes b(512, 0);
  // The eleven colours fill bytes 0 to 21, the five reserved words bytes 22 to 31, and the mark
  // follows at 32.
  for (std::size_t i = 0; i < colours.size(); ++i) put16(b, 2 * i, colours[i]);
  for (int i = 0; i < 5; ++i) put16(b, 22 + 2 * i, 100 + i);
  put16(b, 32, mark);
  b[100] = 0x3C;  // a reserved byte: shows whether a record was rewritten
  return b;
}

Bytes join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Leaves the paths to the callers, since a decoded path still has its padding and a loaded one
// does not.
void expectRecord1AsBuilt(Cfg cfg) {
  for (std::size_t i = 0; i < kRecord1Ints.size(); ++i)
    EXPECT_EQ(kRecord1Ints[i].field(cfg), distinctValue(i)) << "offset " << kRecord1Ints[i].offset;
  EXPECT_FLOAT_EQ(cfg.defaultConductivity, 0.0125f);
  EXPECT_FLOAT_EQ(cfg.defaultDielectric, 4.5f);
}

TEST(ConfigCodec, DecodesRecord1AtItsOffsets) {
  // Encoding writes version 1011, so a decoded 1005 can only have come from these bytes.
  const Bytes b = record1Bytes(1005, 1010);
  Cfg cfg;
  decodeRecord1(b.data(), cfg);
  expectRecord1AsBuilt(cfg);
  for (std::size_t i = 0; i < kRecord1Paths.size(); ++i) {
    std::string expected = distinctPath(i);
    expected.resize(64, ' ');  // decoding keeps the field as stored; loading trims it
    EXPECT_EQ(kRecord1Paths[i].field(cfg), expected);
  }
  EXPECT_EQ(cfg.version, 1005);
  EXPECT_EQ(cfg.mark1, 1010);
  EXPECT_FLOAT_EQ(cfg.reservedSingle, 1.0f);
}

TEST(ConfigCodec, EncodesRecord1AtItsOffsetsWithWorkingValuesAndFixedWords) {
  Cfg cfg;
  for (std::size_t i = 0; i < kRecord1Ints.size(); ++i)
    kRecord1Ints[i].field(cfg) = distinctValue(i);
  for (std::size_t i = 0; i < kRecord1Paths.size(); ++i)
    kRecord1Paths[i].field(cfg) = distinctPath(i);
  // Encoding must not pass on these three values: whatever the record holds, the file gets version
  // 1011, 1.0 in the reserved single and mark 1010.
  cfg.version = 1200;
  cfg.reservedSingle = 7.0f;
  cfg.mark1 = 3;
  // The order is conductivity, dielectric constant, monitor flag. These replace the record's own
  // values when record 1 is encoded.
  const CfgWorking working{0.02f, 6.5f, 2};

  const Bytes b = encodeRecord1(cfg, working);
  ASSERT_EQ(b.size(), 512u);
  for (std::size_t i = 0; i < kRecord1Ints.size(); ++i) {
    if (kRecord1Ints[i].offset == 178) continue;  // the monitor flag comes from the working copy
    EXPECT_EQ(get16(b, kRecord1Ints[i].offset), distinctValue(i))
        << "offset " << kRecord1Ints[i].offset;
  }
  for (std::size_t i = 0; i < kRecord1Paths.size(); ++i) {
    std::string expected = distinctPath(i);
    expected.resize(64, ' ');
    EXPECT_EQ(getString(b, kRecord1Paths[i].offset), expected);
  }
  EXPECT_EQ(get16(b, 178), 2);
  EXPECT_FLOAT_EQ(getFloat(b, 168), 0.02f);
  EXPECT_FLOAT_EQ(getFloat(b, 172), 6.5f);
  EXPECT_FLOAT_EQ(getFloat(b, 2), 1.0f);
  EXPECT_EQ(get16(b, 180), 1011);
  EXPECT_EQ(get16(b, 510), 1010);
  // The last field is the word at 314 and the mark sits at 510, so everything between them is
  // reserved.
  for (std::size_t at = 316; at < 510; ++at) EXPECT_EQ(b[at], 0) << "reserved byte " << at;
  // The record in memory now holds what was written.
  EXPECT_EQ(cfg.MonoFlag, 2);
  EXPECT_FLOAT_EQ(cfg.defaultConductivity, 0.02f);
  EXPECT_EQ(cfg.version, 1011);
  EXPECT_EQ(cfg.mark1, 1010);
}

TEST(ConfigCodec, Record2AtItsOffsets) {
  // Mark 1050 differs from the 1010 that encoding writes, so the test can tell a decoded mark from
  // a written one.
  const Bytes read = record2Bytes(1050);
  Cfg cfg;
  decodeRecord2(read.data(), cfg);
  EXPECT_EQ(cfg.viewColours, kReadViewColours);
  EXPECT_EQ(cfg.reserved2, (std::array<int, 5>{100, 101, 102, 103, 104}));
  EXPECT_EQ(cfg.mark2, 1050);

  Bytes written = encodeRecord2(cfg);
  ASSERT_EQ(written.size(), 512u);
  EXPECT_EQ(cfg.mark2, 1010);
  Bytes expected = read;
  // The expected bytes are those read, changed only where encoding does not copy: the mark and the
  // bytes after it.
  put16(expected, 32, 1010);
  expected[100] = 0;             // reserved bytes are written as zeros
  EXPECT_EQ(written, expected);  // colours, reserved words, mark, then zeros
}

TEST(ConfigCodec, RoundTripKeepsEveryField) {
  Cfg cfg;
  for (std::size_t i = 0; i < kRecord1Ints.size(); ++i)
    kRecord1Ints[i].field(cfg) = distinctValue(i);
  for (std::size_t i = 0; i < kRecord1Paths.size(); ++i)
    kRecord1Paths[i].field(cfg) = distinctPath(i);
  cfg.viewColours = kReadViewColours;
  // The monitor flag is handed through from the record, so encoding does not replace its table
  // value with another.
  const CfgWorking working{0.003f, 20.0f, cfg.MonoFlag};
  const Bytes first = encodeRecord1(cfg, working);
  const Bytes second = encodeRecord2(cfg);

  Cfg back;
  decodeRecord1(first.data(), back);
  decodeRecord2(second.data(), back);
  for (const auto& f : kRecord1Ints)
    EXPECT_EQ(f.field(back), f.field(cfg)) << "offset " << f.offset;
  // The decoded path is padded to 64 characters. Normalising removes the blanks, and as the
  // separator is already there, the original text results.
  for (const auto& f : kRecord1Paths) EXPECT_EQ(normalisePath(f.field(back)), f.field(cfg));
  EXPECT_FLOAT_EQ(back.defaultConductivity, 0.003f);
  EXPECT_FLOAT_EQ(back.defaultDielectric, 20.0f);
  EXPECT_EQ(back.viewColours, cfg.viewColours);
  // Encoding the decoded record again must give identical bytes, which also covers the places no
  // accessor reaches.
  EXPECT_EQ(encodeRecord1(back, working), first);
}

TEST(ConfigCodec, PathOfFullFieldWidthKeepsItsSeparatorThroughAFile) {
  const std::string path = "/" + std::string(63, 'p') + "/";  // 65 characters
  Cfg cfg;
  cfg.outputPath = path;
  // The slash and 63 letters fill the 64 bytes, so the closing separator, the 65th character, is
  // cut in the file. Normalising finds none at the end and puts it back.
  const Bytes b = encodeRecord1(cfg, CfgWorking{});
  EXPECT_EQ(getString(b, 184), path.substr(0, 64));
  Cfg back;
  decodeRecord1(b.data(), back);
  EXPECT_EQ(normalisePath(back.outputPath), path);
}

TEST(ConfigDefaults, Record1DefaultsKeepTheFourUnresetFields) {
  Cfg cfg;
  // Version 1109 is not the one that encoding writes, so finding it after the reset shows that the
  // field was kept.
  const Bytes b = record1Bytes(1109);
  decodeRecord1(b.data(), cfg);
  cfg.viewColours = kReadViewColours;
  // Taken before the reset, as the reference for the fields that must survive it.
  const Cfg read = cfg;
  setRecord1Defaults(cfg);

  const Cfg defaults;
  for (const auto& f : kRecord1Ints) {
    // These are the table units, the parallel wire correction and the printer port. The fourth
    // field kept is the version, checked on its own below because it is not in the table.
    const bool kept = f.offset == 176 || f.offset == 182 || f.offset == 312;
    Cfg expected = kept ? read : defaults;
    EXPECT_EQ(f.field(cfg), f.field(expected)) << "offset " << f.offset;
  }
  for (const auto& f : kRecord1Paths) EXPECT_EQ(f.field(cfg), "");
  EXPECT_EQ(cfg.version, 1109);
  EXPECT_FLOAT_EQ(cfg.defaultConductivity, 0.005f);
  EXPECT_FLOAT_EQ(cfg.defaultDielectric, 13.0f);
  EXPECT_EQ(cfg.viewColours, kReadViewColours);

  // The view colours came through the reset of record 1 and go only now. In turn, the table units
  // still hold the value read after this call.
  setRecord2Defaults(cfg);
  EXPECT_EQ(cfg.viewColours, defaults.viewColours);
  EXPECT_EQ(cfg.reserved2, (std::array<int, 5>{}));
  EXPECT_EQ(cfg.tableUnits, read.tableUnits);
}

TEST(ConfigPaths, Normalised) {
  struct Case {
    std::string in, out;
  };
  // Blanks at both ends go, a missing closing separator is added and the case of letters stays. A
  // NUL anywhere makes the whole path empty; those inputs are built with an explicit length, as a
  // plain literal would end at the NUL.
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {std::string(64, ' '), ""},
      {"/home/user/antennas", "/home/user/antennas/"},
      {"  data/Yagi  ", "data/Yagi/"},
      {"MixedCase/", "MixedCase/"},
      {std::string("ab\0cd", 5), ""},
      {std::string("/ok") + std::string(61, '\0'), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalisePath(c.in), c.out) << "'" << c.in << "'";
}

fs::path makeTempDir() {
  std::random_device seed;
  // Two random numbers in the name make it unlikely that test processes running at the same time
  // share a directory.
  fs::path dir = fs::temp_directory_path() /
                 ("tarvo-cfg-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  fs::create_directories(dir);
  return dir;
}

// A fresh directory per test, removed afterwards; the configuration file lives in it.
class ConfigFile : public ::testing::Test {
 protected:
  ~ConfigFile() override { fs::remove_all(dir_); }

  std::string path() const { return (dir_ / kConfigFileName).string(); }
  void writeFile(const Bytes& bytes) const {
    // Truncating matters, because loading judges a file by its length as well as its contents, and
    // bytes left from an earlier case would change the result.
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  Bytes readFile() const {
    std::ifstream in(path(), std::ios::binary);
    // A file that cannot be opened gives no bytes, so the size checks in the tests fail instead of
    // the reading.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  LoadedConfig load() const { return loadConfig(files_, kConfigFileName); }

  // Has to stay before files_: members are initialised in the order of their declaration, and
  // files_ is built from this path.
  const fs::path dir_ = makeTempDir();
  const platform::Files files_{dir_};
};

void expectDefaults(Cfg cfg) {
  Cfg expected;
  for (const auto& f : kRecord1Ints) EXPECT_EQ(f.field(cfg), f.field(expected)) << f.offset;
  for (const auto& f : kRecord1Paths) EXPECT_EQ(f.field(cfg), "");
  EXPECT_FLOAT_EQ(cfg.defaultConductivity, 0.005f);
  EXPECT_FLOAT_EQ(cfg.defaultDielectric, 13.0f);
  EXPECT_EQ(cfg.viewColours, expected.viewColours);
}

TEST_F(ConfigFile, MissingFileGivesAFreshFileOfDefaults) {
  const LoadedConfig loaded = load();
  // wasValid tells how the file was found, not how it was left. It is false here although a good
  // file now exists, and true for the second load at the end.
  EXPECT_FALSE(loaded.wasValid);
  EXPECT_EQ(loaded.writeStatus, 0);
  expectDefaults(loaded.cfg);
  EXPECT_FLOAT_EQ(loaded.working.conductivity, 0.005f);
  EXPECT_FLOAT_EQ(loaded.working.dielectric, 13.0f);

  const Bytes file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(get16(file, 510), 1010);
  EXPECT_EQ(get16(file, 180), 1011);
  EXPECT_EQ(get16(file, 512 + 32), 1010);
  EXPECT_EQ(get16(file, 0), 1);
  EXPECT_EQ(get16(file, 512 + 2), 12);
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, FileOfOneRecordKeepsItAndGainsRecord2) {
  // Version 1005 is accepted but is not what encoding would write, so a rewritten record 1 would
  // show in the byte comparison below.
  const Bytes first = record1Bytes(1005);
  writeFile(first);
  const LoadedConfig loaded = load();
  EXPECT_FALSE(loaded.wasValid);
  expectRecord1AsBuilt(loaded.cfg);
  EXPECT_EQ(loaded.cfg.outputPath, distinctPath(2));
  EXPECT_EQ(loaded.cfg.viewColours, Cfg{}.viewColours);

  const Bytes file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin()));  // record 1 untouched
  EXPECT_EQ(get16(file, 512), 7);
  EXPECT_EQ(get16(file, 512 + 32), 1010);
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, FileOfOneRecordWithItsVersionOutOfRangeGetsDefaultsThatLast) {
  // The mark is good but the version is above the limit, so record 1 is reset as well as record 2
  // being added.
  writeFile(record1Bytes(8224));
  const LoadedConfig loaded = load();
  EXPECT_FALSE(loaded.wasValid);
  EXPECT_EQ(loaded.cfg.outputPath, "");
  EXPECT_EQ(loaded.cfg.gridColour, 7);
  // The second load shows that the defaults reached the file: had the old version stayed there,
  // the record would fail again.
  const LoadedConfig again = load();
  EXPECT_TRUE(again.wasValid);
  EXPECT_EQ(again.cfg.gridColour, 7);
  EXPECT_EQ(again.cfg.tableUnits, loaded.cfg.tableUnits) << "kept, as record-1 defaults keep it";
}

TEST_F(ConfigFile, VersionOutOfRangeResetsRecord1Only) {
  struct Case {
    int version;
    bool passes;
  };
  // 0 and 1108 are the ends of the accepted range, -1 and 1109 the nearest values outside it.
  for (const Case c : {Case{0, true}, Case{1108, true}, Case{1109, false}, Case{-1, false}}) {
    const Bytes second = record2Bytes();
    writeFile(join(record1Bytes(c.version), second));
    const LoadedConfig loaded = load();
    EXPECT_EQ(loaded.wasValid, c.passes) << c.version;
    EXPECT_EQ(loaded.cfg.viewColours, kReadViewColours) << c.version;
    const Bytes file = readFile();
    ASSERT_EQ(file.size(), 1024u);
    // The reserved byte set in the built record would be 0 after encoding, so equal bytes mean
    // that record 2 was not written again.
    EXPECT_TRUE(std::equal(second.begin(), second.end(), file.begin() + 512)) << c.version;
    if (c.passes) {
      expectRecord1AsBuilt(loaded.cfg);
      EXPECT_EQ(get16(file, 180), c.version);  // a valid file is not rewritten
    } else {
      Cfg read;
      const Bytes built = record1Bytes();
      // Gives the values the three kept settings had in the file. The version differs from the
      // case's, but the other fields are the same.
      decodeRecord1(built.data(), read);
      EXPECT_EQ(loaded.cfg.printerType, 1) << c.version;
      EXPECT_EQ(loaded.cfg.gridColour, 7) << c.version;
      EXPECT_EQ(loaded.cfg.descriptionPath, "") << c.version;
      EXPECT_EQ(loaded.cfg.tableUnits, read.tableUnits);
      EXPECT_EQ(loaded.cfg.parallelWireCorrOff, read.parallelWireCorrOff);
      EXPECT_EQ(loaded.cfg.printerPortNumber, read.printerPortNumber);
      EXPECT_EQ(get16(file, 180), 1011);
      EXPECT_EQ(get16(file, 0), 1);
      EXPECT_EQ(get16(file, 176), read.tableUnits);
      EXPECT_FLOAT_EQ(getFloat(file, 168), 0.005f);
    }
  }
}

TEST_F(ConfigFile, Record2MarkOutOfRangeResetsRecord2Only) {
  // The nearest marks outside the accepted range of 1010 to 1108; its upper end is tried after the
  // loop.
  for (const int mark : {1009, 1109}) {
    const Bytes first = record1Bytes();
    writeFile(join(first, record2Bytes(mark)));
    const LoadedConfig loaded = load();
    EXPECT_FALSE(loaded.wasValid);
    expectRecord1AsBuilt(loaded.cfg);
    EXPECT_EQ(loaded.cfg.viewColours, Cfg{}.viewColours);
    const Bytes file = readFile();
    ASSERT_EQ(file.size(), 1024u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin()));
    EXPECT_EQ(get16(file, 512 + 32), 1010);
    // This reserved word was 100 in the file, so 0 shows that the reset covers more than the
    // colours.
    EXPECT_EQ(get16(file, 512 + 22), 0);
  }
  writeFile(join(record1Bytes(), record2Bytes(1108)));
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, BothRecordsFailingAreBothReset) {
  // The mark of record 1 is still good, so the file is recognised. Version 2000 then fails record
  // 1 and mark 7 fails record 2.
  writeFile(join(record1Bytes(2000), record2Bytes(7)));
  const LoadedConfig loaded = load();
  EXPECT_FALSE(loaded.wasValid);
  EXPECT_EQ(loaded.cfg.gridColour, 7);
  EXPECT_EQ(loaded.cfg.viewColours, Cfg{}.viewColours);
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, ZeroViewColourIsFilledOnEveryLoad) {
  std::array<int, 11> colours = kReadViewColours;
  colours[0] = 0;
  colours[7] = 0;
  writeFile(join(record1Bytes(), record2Bytes(1010, colours)));
  // The second pass meets the same zeros again, because the first one filled them in memory only.
  for (int pass = 0; pass < 2; ++pass) {
    const LoadedConfig loaded = load();
    EXPECT_TRUE(loaded.wasValid);
    std::array<int, 11> expected = kReadViewColours;
    // Each position has a default of its own: 7 for the first colour and 14 for the eighth.
    expected[0] = 7;
    expected[7] = 14;
    EXPECT_EQ(loaded.cfg.viewColours, expected);
    EXPECT_EQ(get16(readFile(), 512), 0);  // the file itself is not changed
  }
}

TEST_F(ConfigFile, OldFormOf514BytesIsRewritten) {
  Bytes first = record1Bytes();
  // 0 and -3 are no usable trace colours and both become 7, while 5, 12 and 1 are kept.
  const int stored[5] = {0, 5, -3, 12, 1};
  for (int i = 0; i < 5; ++i) put16(first, 80 + 2 * i, stored[i]);
  Bytes file = first;
  file.push_back(0);
  file.push_back(0);
  // The old form is record 1 followed by a single word of 1010, so 512 + 2 = 514 bytes.
  put16(file, 512, 1010);
  writeFile(file);

  const LoadedConfig loaded = load();
  EXPECT_FALSE(loaded.wasValid);
  EXPECT_EQ(loaded.cfg.traceColours, (std::array<int, 5>{7, 5, 7, 12, 1}));
  EXPECT_EQ(loaded.cfg.gridColour, get16(first, 72));
  EXPECT_EQ(loaded.cfg.viewColours, Cfg{}.viewColours);
  const Bytes rewritten = readFile();
  ASSERT_EQ(rewritten.size(), 1024u);
  EXPECT_EQ(get16(rewritten, 80), 7);
  EXPECT_EQ(get16(rewritten, 84), 7);
  EXPECT_EQ(get16(rewritten, 72), get16(first, 72));
  EXPECT_EQ(get16(rewritten, 512 + 32), 1010);
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, UnrecognisedFilesGiveFreshDefaults) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  Bytes garbage(700);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
  Bytes oldFormWrongWord = record1Bytes();
  oldFormWrongWord.resize(514, 0);
  // One more than the word that marks the old form, so the length alone does not make the file
  // one.
  put16(oldFormWrongWord, 512, 1011);
  Bytes shortFile = record1Bytes();
  // One byte less than a record.
  shortFile.resize(511);
  // The version is good and only the mark at 510 is wrong, again by one.
  Bytes oneRecordWrongMark = record1Bytes(1011, 1011);
  Bytes truncated = join(record1Bytes(), record2Bytes());
  // One byte less than two records. Both marks are still in place, so only the length can give the
  // file away.
  truncated.resize(1023);
  const Bytes cases[] = {garbage,
                         join(record1Bytes(1011, 999), record2Bytes()),
                         oldFormWrongWord,
                         shortFile,
                         oneRecordWrongMark,
                         truncated,
                         Bytes{}};
  for (const Bytes& c : cases) {
    writeFile(c);
    const LoadedConfig loaded = load();
    EXPECT_FALSE(loaded.wasValid) << c.size();
    expectDefaults(loaded.cfg);
    // The built record holds 2 here. In a file that is not recognised, not even the fields that a
    // reset of record 1 would keep are taken over.
    EXPECT_EQ(loaded.cfg.tableUnits, 0) << c.size();
    EXPECT_EQ(readFile().size(), 1024u) << c.size();
    EXPECT_TRUE(load().wasValid) << c.size();
  }
}

TEST_F(ConfigFile, LongerFileWithGoodRecordsIsValid) {
  Bytes file = join(record1Bytes(), record2Bytes());
  // The 476 bytes past the second record are ignored, and since nothing needs repair, the file
  // keeps them.
  file.resize(1500, 0xAB);
  writeFile(file);
  const LoadedConfig loaded = load();
  EXPECT_TRUE(loaded.wasValid);
  expectRecord1AsBuilt(loaded.cfg);
  EXPECT_EQ(readFile(), file);
}

TEST_F(ConfigFile, PathsAreNormalisedOnLoading) {
  Bytes first = record1Bytes();
  putString(first, 6, "/home/ham/antennas");
  putString(first, 92, " ");
  putString(first, 184, "  out/Tables  ");
  // The explicit length of 8 carries the text past the NUL, where a plain literal would end.
  putString(first, 248, std::string("/tmp\0xyz", 8));
  writeFile(join(first, record2Bytes()));
  const LoadedConfig loaded = load();
  // Normalising changes the paths in memory and does not make the file invalid.
  EXPECT_TRUE(loaded.wasValid);
  EXPECT_EQ(loaded.cfg.descriptionPath, "/home/ham/antennas/");
  EXPECT_EQ(loaded.cfg.zebuTempPath, "");
  EXPECT_EQ(loaded.cfg.outputPath, "out/Tables/");
  EXPECT_EQ(loaded.cfg.microSmithPath, "");
}

TEST_F(ConfigFile, PathWithBytesOutsidePrintableTextIsKept) {
  Bytes first = record1Bytes();
  // A hex escape runs on for as long as hex digits follow. The slash and the x after these two are
  // none, so they end them as intended.
  const std::string odd = "/caf\xE9/\x01x";
  putString(first, 6, odd);
  writeFile(join(first, record2Bytes()));
  EXPECT_EQ(load().cfg.descriptionPath, odd + "/");
}

TEST_F(ConfigFile, ZeroGroundConstantsAndDatLimitAreRepaired) {
  struct Case {
    float conductivity, dielectric;
    int datMax;
    float wantConductivity, wantDielectric;
    int wantDatMax;
  };
  // The two constants are repaired as a pair: a conductivity of 0 also turns the good 4.0 into 13,
  // and a dielectric constant of 0 also turns 0.02 into 0.005. The limit is judged alone, and 0 or
  // less becomes 8.
  const Case cases[] = {
      {0.0f, 4.0f, 0, 0.005f, 13.0f, 8},
      {0.02f, 0.0f, -2, 0.005f, 13.0f, 8},
      {0.02f, 4.0f, 3, 0.02f, 4.0f, 3},
  };
  for (const Case& c : cases) {
    Bytes first = record1Bytes();
    putFloat(first, 168, c.conductivity);
    putFloat(first, 172, c.dielectric);
    put16(first, 314, c.datMax);
    writeFile(join(first, record2Bytes()));
    const LoadedConfig loaded = load();
    EXPECT_FLOAT_EQ(loaded.cfg.defaultConductivity, c.wantConductivity);
    EXPECT_FLOAT_EQ(loaded.cfg.defaultDielectric, c.wantDielectric);
    EXPECT_FLOAT_EQ(loaded.working.conductivity, c.wantConductivity);
    EXPECT_FLOAT_EQ(loaded.working.dielectric, c.wantDielectric);
    EXPECT_EQ(loaded.working.monoFlag, loaded.cfg.MonoFlag);
    EXPECT_EQ(loaded.cfg.microSmithDatMax, c.wantDatMax);
  }
}

TEST_F(ConfigFile, ValuesOutOfRangeAreRepairedToTheirDefaultsAndTheFileStaysValid) {
  struct Case {
    std::size_t offset;
    int value;
    int repaired;
  };
  // Each row gives the offset, the stored value and the value expected after loading. The fields
  // at 160 and 182 take 0 and -1, so there it is 1 that gets repaired, while the other toggles
  // take 0 and 1. Printer type and date format accept any number.
  const Case cases[] = {
      {70, 16, 0},     {72, -1, 7},  {74, 32767, 7}, {78, 99, 4},  // colours
      {80, 0, 7},      {88, -5, 7},  {86, 16, 7},                  // trace colours
      {176, 32767, 0}, {176, -1, 0}, {178, 3, 0},                  // table units, monitor
      {312, 10, 0},    {312, -1, 0},                               // printer port
      {156, 2, 0},     {158, -1, 0}, {160, 1, 0},    {162, 7, 0},  // toggles
      {164, -1, 0},    {166, 2, 0},  {182, 1, 0},    {0, 32767, 32767},
      {90, -7, -7},  // every value means something
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " value " << c.value);
    Bytes first = record1Bytes();
    put16(first, c.offset, c.value);
    writeFile(join(first, record2Bytes()));
    const LoadedConfig loaded = load();
    EXPECT_TRUE(loaded.wasValid);
    // Every field is compared, not just the one changed, so a repair that spreads to a neighbour
    // fails the test.
    for (const IntField& f : kRecord1Ints) {
      Cfg cfg = loaded.cfg;
      EXPECT_EQ(f.field(cfg), f.offset == c.offset ? c.repaired : f.value) << f.offset;
    }
  }
}

TEST_F(ConfigFile, ViewColoursOutsideTheSixteenAreRepaired) {
  std::array<int, 11> colours = kReadViewColours;
  // The first number past the sixteen colours, 0 to 15.
  colours[2] = 16;
  colours[7] = -3;
  writeFile(join(record1Bytes(), record2Bytes(1010, colours)));
  const LoadedConfig loaded = load();
  std::array<int, 11> expected = kReadViewColours;
  expected[2] = Cfg{}.viewColours[2];
  expected[7] = Cfg{}.viewColours[7];
  EXPECT_EQ(loaded.cfg.viewColours, expected);
  EXPECT_TRUE(loaded.wasValid);
}

TEST_F(ConfigFile, GroundConstantsTheOptionsWouldRefuseAreRepairedAsZeroOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float conductivity, dielectric;
    bool repaired;
  };
  // One bad constant again resets both. A dielectric constant of exactly 1 is still accepted, 0.5
  // is not, and there is no upper limit short of infinity among these cases.
  const Case cases[] = {
      {nan, 4.0f, true},    {0.02f, inf, true},  {inf, 4.0f, true},    {0.02f, -inf, true},
      {-0.02f, 4.0f, true}, {0.02f, 0.5f, true}, {0.02f, 1.0f, false}, {1e30f, 1e30f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.conductivity << ", " << c.dielectric);
    Bytes first = record1Bytes();
    putFloat(first, 168, c.conductivity);
    putFloat(first, 172, c.dielectric);
    writeFile(join(first, record2Bytes()));
    const LoadedConfig loaded = load();
    EXPECT_TRUE(loaded.wasValid) << "a repaired copy still counts as a restart";
    // NaN does not equal even itself, but its case is a repaired one and so is compared with the
    // default.
    EXPECT_EQ(loaded.working.conductivity, c.repaired ? 0.005f : c.conductivity);
    EXPECT_EQ(loaded.working.dielectric, c.repaired ? 13.0f : c.dielectric);
  }
}

TEST_F(ConfigFile, FailedRepairWriteKeepsDefaultsInMemoryAndReportsIt) {
  // The directory does not exist, so there is no file to read and the defaults cannot be written
  // either.
  const std::string name = "missing-dir/" + std::string(kConfigFileName);
  const LoadedConfig loaded = loadConfig(files_, name);
  EXPECT_FALSE(loaded.wasValid);
  EXPECT_NE(loaded.writeStatus, 0);
  expectDefaults(loaded.cfg);
  // A failed write must not leave the directory behind.
  EXPECT_FALSE(fs::exists(dir_ / "missing-dir"));
}

TEST_F(ConfigFile, WritingOneRecordKeepsTheOther) {
  const Bytes first = record1Bytes();
  const Bytes second = record2Bytes();
  writeFile(join(first, second));
  LoadedConfig loaded = load();
  loaded.cfg.gridColour = 3;
  loaded.cfg.viewColours[0] = 9;
  // Changed in the working copy only, to show that writing takes the constant from there and not
  // from the record.
  loaded.working.conductivity = 0.5f;

  // The third argument selects what is written: 1 or 2 for that record, 0 for both.
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 1, loaded.cfg, loaded.working), 0);
  Bytes file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(get16(file, 72), 3);
  EXPECT_FLOAT_EQ(getFloat(file, 168), 0.5f);
  EXPECT_TRUE(std::equal(second.begin(), second.end(), file.begin() + 512));

  EXPECT_EQ(writeConfig(files_, kConfigFileName, 2, loaded.cfg, loaded.working), 0);
  file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(get16(file, 512), 9);
  // Still the value of the first write: writing record 2 took nothing away from record 1.
  EXPECT_EQ(get16(file, 72), 3);

  loaded.cfg.gridColour = 5;
  loaded.cfg.viewColours[1] = 4;
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 0, loaded.cfg, loaded.working), 0);
  file = readFile();
  EXPECT_EQ(get16(file, 72), 5);
  // Byte 514 is the second colour, since record 2 starts at 512 and each colour takes two bytes.
  EXPECT_EQ(get16(file, 514), 4);
  EXPECT_TRUE(load().wasValid);
}

TEST_F(ConfigFile, WritingIntoAMissingOrShortFile) {
  Cfg cfg;
  cfg.gridColour = 2;
  cfg.viewColours[0] = 3;
  const CfgWorking working{};

  // Record 1 alone makes a one-record file, which loading later completes.
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 1, cfg, working), 0);
  EXPECT_EQ(readFile().size(), 512u);
  LoadedConfig loaded = load();
  EXPECT_EQ(loaded.cfg.gridColour, 2);
  // The colour 3 set above was never written, as only record 1 went to the file, so loading
  // completes record 2 from the defaults.
  EXPECT_EQ(loaded.cfg.viewColours, Cfg{}.viewColours);
  EXPECT_EQ(readFile().size(), 1024u);

  // Record 2 into a missing file brings record 1 along, so record 2 sits at 512.
  fs::remove(path());
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 2, cfg, working), 0);
  Bytes file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(get16(file, 72), 2);
  EXPECT_EQ(get16(file, 512), 3);

  // Record 2 into a one-record file keeps that record as it is.
  const Bytes first = record1Bytes();
  writeFile(first);
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 2, cfg, working), 0);
  file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  // The record in memory has grid colour 2 and the file has 11. Equal bytes show that the file's
  // record was kept and not replaced from memory.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin()));
  EXPECT_EQ(get16(file, 512), 3);

  // Record 1 into a file reaching past 512 bytes completes record 2 as well.
  Bytes oldForm = record1Bytes();
  oldForm.resize(514, 0);
  put16(oldForm, 512, 1010);
  writeFile(oldForm);
  EXPECT_EQ(writeConfig(files_, kConfigFileName, 1, cfg, working), 0);
  file = readFile();
  ASSERT_EQ(file.size(), 1024u);
  // The word at 512 held the old form's 1010 before, so a colour here shows that record 2 was
  // written over it.
  EXPECT_EQ(get16(file, 512), 3);
  EXPECT_EQ(get16(file, 512 + 32), 1010);
}

// A FIFO named TARVO.CFG is never read: nothing writes it, so a read would wait for ever
// (saving the options of the run, the antenna view's colours, `tarvo config`). Each is
// refused at once and the FIFO stays.
TEST_F(ConfigFile, AFifoIsNeverWaitedFor) {
  ASSERT_EQ(::mkfifo(path().c_str(), 0666), 0);
  Cfg cfg;
  setRecord1Defaults(cfg);
  setRecord2Defaults(cfg);
  const CfgWorking working{0.005f, 13.0f, 0};
  const StoredRecord1 stored{cfg, working};
  const struct {
    const char* what;
    // Gives true when the call was refused, so calls that report in different ways can go through
    // one check.
    std::function<bool()> refused;
  } cases[] = {
      {"record 1", [&] { return writeConfig(files_, kConfigFileName, 1, cfg, working) != 0; }},
      {"record 2", [&] { return writeConfig(files_, kConfigFileName, 2, cfg, working) != 0; }},
      {"view colours",
       [&] { return writeViewColours(files_, kConfigFileName, cfg.viewColours, stored) != 0; }},
      {"stored configuration",
       [&] {
         return readStoredConfig(files_, kConfigFileName).state == StoredConfig::State::Unreadable;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A thread of its own lets the test notice a call that waits, instead of hanging with it. The
    // future from std::async also waits for its thread when destroyed, so a waiting call has to be
    // released before the loop can go on.
    std::future<bool> refused = std::async(std::launch::async, c.refused);
    if (refused.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // It waits in the FIFO's open: a writer that closes at once lets it go on.
      const int writer = ::open(path().c_str(), O_WRONLY | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "waited on the FIFO";
    }
    EXPECT_TRUE(refused.get());
    struct stat info {};
    // A write that replaced the FIFO by an ordinary file would also have returned at once, so the
    // type is checked after every case.
    ASSERT_EQ(::lstat(path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

}  // namespace
}  // namespace tarvo::shell
