/*
 * Pins down the binary form of a description by encoding descriptions, checking bytes at fixed
 * offsets, and decoding files that are intact, altered or cut short. A file is a 170-byte header
 * record followed by as many 170-byte records as the longest of the media, wire, source and load
 * lists, and record k carries item k of each list. The byte helpers read and patch numbers without
 * using the codec, so a mistake shared by encoder and decoder still shows against the literal
 * offsets. Tests of unusable files check both the result code and the description left behind,
 * which falls back to defaults.
 */
#include "description/description_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tarvo::description {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins two bytes, low byte first. The cast to int16_t restores the sign, so FF FF reads as -1 and
// not 65535. An offset past the end makes at() throw, which fails the test instead of reading
// stray memory.
int int16At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// Builds the bit pattern by shifting, low byte first, so the result does not depend on the byte
// order of the machine running the tests. The copy through memcpy also allows unaligned offsets
// such as 5.
float singleAt(const Bytes& bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(bytes.at(at + i)) << (8 * i);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The inverse of int16At, used to patch an encoded file in place. Going through int16_t and then
// uint16_t keeps the two's complement bits of negative values: -1 is stored as FF FF, and 1303
// (0x0517) as 17 05.
void putInt16(Bytes& bytes, std::size_t at, int value) {
  const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  bytes.at(at) = static_cast<std::uint8_t>(bits & 0xFF);
  bytes.at(at + 1) = static_cast<std::uint8_t>(bits >> 8);
}

// Copies the bits unchanged, so NaN, infinity and -0.0 can be planted in a file exactly as given.
void putSingle(Bytes& bytes, std::size_t at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Checks the half-open range from..to, so adjacent fields can share a boundary: 82..90 covers
// bytes 82 to 89. An empty range gives true.
bool allBytesAre(const Bytes& bytes, std::size_t from, std::size_t to, std::uint8_t value) {
  for (std::size_t i = from; i < to; ++i) {
    if (bytes.at(i) != value) return false;
  }
  return true;
}

// Record 0 is the header, so k counts list items from 1: recordAt(1) is 170. For a file whose
// longest list has n items, recordAt(n + 1) is also its total size.
std::size_t recordAt(int k) {
  return static_cast<std::size_t>(kRecordBytes) * static_cast<std::size_t>(k);
}

AntennaDescription defaultDescription() {
  AntennaDescription d;
  setNewDescriptionDefaults(d);
  return d;
}

// Takes the description by value because encodeDescription writes the chosen arrayFormat back into
// its argument. The copy keeps the caller's description unchanged, so it can still serve as the
// expected value. The default context gives format 4 here.
Bytes encode(AntennaDescription d) { return encodeDescription(d, EncodeContext{}); }

// Three wires, one source, no loads, free space.
AntennaDescription threeWiresInFreeSpace() {
  // Starts from the defaults, which supply the header values and the single source slot that is
  // overwritten below.
  AntennaDescription d = defaultDescription();
  d.groundType = GroundType::FreeSpace;
  d.media.clear();
  d.wires.resize(3);
  // Gives each wire different values, so a record written in the wrong order or from the wrong
  // wire is noticed: x is 0, 1, 2, the diameter 0.001, 0.002, 0.003 and the segments 11, 12, 13.
  // Only the middle wire has a gauge, 14; the others hold -1.
  for (int i = 0; i < 3; ++i) {
    Wire& wire = d.wires[static_cast<std::size_t>(i)];
    wire.end1 = {static_cast<float>(i), 0.5f, 1.0f};
    wire.end2 = {static_cast<float>(i), -0.5f, 1.25f};
    wire.diameter = 0.001f * static_cast<float>(i + 1);
    wire.gauge = i == 1 ? 14 : -1;
    wire.segments = 11 + i;
  }
  // Resets the default source first, so fields not set below have their initial values and not
  // those of the default description.
  d.sources[0] = Source{};
  d.sources[0].wireNumber = 2;
  d.sources[0].position = 50;
  d.sources[0].amplitude = 1.5f;
  d.sources[0].phaseDeg = -30;
  d.sources[0].type = 'V';
  return d;
}

// Checks the layout against literal offsets. Fields are packed without alignment, which is why
// singles sit at odd offsets such as 5, and a field inserted or widened in the writer shifts
// everything after it and breaks many of these lines at once.
TEST(DescriptionWriter, ThreeWireFreeSpaceFileLayout) {
  const AntennaDescription d = threeWiresInFreeSpace();
  const Bytes bytes = encode(d);
  // One header and three records, 4 x 170 bytes, because the three wires are the longest list.
  ASSERT_EQ(bytes.size(), 680u);

  EXPECT_EQ(int16At(bytes, 0), 3);   // record count
  EXPECT_EQ(int16At(bytes, 2), 0);   // media count
  EXPECT_EQ(int16At(bytes, 48), 3);  // wires
  EXPECT_EQ(int16At(bytes, 50), 1);  // sources
  EXPECT_EQ(int16At(bytes, 52), 0);  // loads
  EXPECT_EQ(bytes[54], 'F');
  EXPECT_EQ(bytes[4], 'R');
  EXPECT_EQ(singleAt(bytes, 5), 299.7925f);
  EXPECT_EQ(bytes[9], 'E');
  EXPECT_EQ(singleAt(bytes, 10), 45.0f);
  EXPECT_EQ(singleAt(bytes, 14), 5.0f);
  // The title field is 30 bytes, 18 to 47, padded with blanks and not zeros: 7 letters and 23
  // blanks.
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 48), "Default" + std::string(23, ' '));
  EXPECT_EQ(int16At(bytes, 55), 0);
  EXPECT_EQ(int16At(bytes, 61), -1);
  // The mark by which the reader recognises a header. Other values here, such as 1303 or 0, make
  // it reject the header.
  EXPECT_EQ(int16At(bytes, 63), 1304);
  EXPECT_EQ(bytes[65], 'M');
  EXPECT_EQ(bytes[66], 'F');
  EXPECT_EQ(bytes[67], 'A');
  EXPECT_EQ(singleAt(bytes, 68), 4.0f);
  EXPECT_EQ(singleAt(bytes, 72), 0.0f);
  EXPECT_EQ(singleAt(bytes, 76), 180.0f);
  EXPECT_EQ(bytes[80], 0);  // load form never chosen
  EXPECT_EQ(bytes[81], ' ');
  EXPECT_TRUE(allBytesAre(bytes, 82, 90, 0));
  EXPECT_EQ(singleAt(bytes, 90), 1.0f);
  EXPECT_EQ(singleAt(bytes, 94), 0.0f);
  EXPECT_EQ(singleAt(bytes, 98), 0.0f);
  EXPECT_EQ(singleAt(bytes, 102), 1.0f);
  EXPECT_EQ(singleAt(bytes, 110), 75.0f);
  EXPECT_EQ(int16At(bytes, 114), 4);
  EXPECT_EQ(bytes[116], 0);
  EXPECT_TRUE(allBytesAre(bytes, 117, 120, ' '));
  EXPECT_TRUE(allBytesAre(bytes, 120, 124, 0));
  EXPECT_TRUE(allBytesAre(bytes, 136, 170, 0));

  // Record k belongs to wire k, counted from 1, so the vector index is k - 1. Offsets are relative
  // to the record: medium at 0, wire at 16, source at 48, load at 63, reserved bytes from 125.
  for (int k = 1; k <= 3; ++k) {
    const std::size_t r = recordAt(k);
    const Wire& wire = d.wires[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE(k);
    EXPECT_TRUE(allBytesAre(bytes, r, r + 16, 0));  // no media
    EXPECT_EQ(singleAt(bytes, r + 16), wire.end1.x);
    EXPECT_EQ(singleAt(bytes, r + 20), wire.end1.y);
    EXPECT_EQ(singleAt(bytes, r + 24), wire.end1.z);
    EXPECT_EQ(singleAt(bytes, r + 28), wire.end2.x);
    EXPECT_EQ(singleAt(bytes, r + 32), wire.end2.y);
    EXPECT_EQ(singleAt(bytes, r + 36), wire.end2.z);
    EXPECT_EQ(singleAt(bytes, r + 40), wire.diameter);
    EXPECT_EQ(int16At(bytes, r + 44), wire.gauge);
    EXPECT_EQ(int16At(bytes, r + 46), wire.segments);
    // Source 1 repeated in every record.
    EXPECT_EQ(int16At(bytes, r + 48), 2);
    EXPECT_EQ(singleAt(bytes, r + 50), 50.0f);
    EXPECT_EQ(singleAt(bytes, r + 54), 1.5f);
    EXPECT_EQ(singleAt(bytes, r + 58), -30.0f);
    EXPECT_EQ(bytes[r + 62], 'V');
    EXPECT_TRUE(allBytesAre(bytes, r + 63, r + 170, 0));  // no loads, reserved
  }
}

TEST(DescriptionReader, ThreeWireFreeSpaceFileReadsBack) {
  const AntennaDescription written = threeWiresInFreeSpace();
  AntennaDescription d = defaultDescription();
  ASSERT_EQ(decodeDescription(encode(written), d), DecodeResult::Loaded);
  EXPECT_EQ(d.groundType, GroundType::FreeSpace);
  // The file was written with no media, yet one comes back, because the reader raises a count of
  // zero to one. Its values are zero since they are taken from the empty medium slot of record 1.
  ASSERT_EQ(d.media.size(), 1u);
  EXPECT_EQ(d.media[0].conductivity, 0.0f);
  EXPECT_EQ(d.media[0].dielectricConstant, 0.0f);
  EXPECT_EQ(d.media[0].boundaryCoord, 0.0f);
  EXPECT_EQ(d.media[0].height, 0.0f);
  ASSERT_EQ(d.wires.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.wires[i].end1, written.wires[i].end1);
    EXPECT_EQ(d.wires[i].end2, written.wires[i].end2);
    EXPECT_EQ(d.wires[i].diameter, written.wires[i].diameter);
    EXPECT_EQ(d.wires[i].gauge, written.wires[i].gauge);
    EXPECT_EQ(d.wires[i].segments, written.wires[i].segments);
  }
  ASSERT_EQ(d.sources.size(), 1u);
  EXPECT_EQ(d.sources[0].wireNumber, 2);
  EXPECT_EQ(d.sources[0].type, 'V');
  EXPECT_TRUE(d.loads.empty());
  // The file itself holds 180 at offset 76, as the layout test shows, so the 360 can only come
  // from the reader.
  EXPECT_EQ(d.pattern.rangeStop, 360.0f);  // full range recomputed for free space
}

// Decodes into a description that was not given the defaults, so the title and the identical
// second encoding must come from the file. Two wires make the longest list, hence 3 x 170 = 510
// bytes.
TEST(DescriptionFile, DefaultDescriptionRoundTripsByteForByte) {
  const Bytes first = encode(defaultDescription());
  ASSERT_EQ(first.size(), 510u);
  AntennaDescription d;
  ASSERT_EQ(decodeDescription(first, d), DecodeResult::Loaded);
  EXPECT_EQ(d.title, "Default");
  EXPECT_EQ(encode(d), first);
}

// Moves many fields away from their defaults, so that one which is dropped or swapped changes
// either a value read back or the second encoding.
TEST(DescriptionFile, RicherDescriptionRoundTripsByteForByte) {
  AntennaDescription d = defaultDescription();
  d.title = "Four square  ";
  d.units = 'W';
  d.wavelengthDiameterUnits = 'L';
  d.loadForm = 'Z';
  d.boundaryType = 'X';
  d.radials = {16, 0.0025f, 12};
  d.resistivity = 1.74e-8f;
  // The range mode 'P' matters here: with the default full range the reader would replace -45 and
  // 45 by its own limits, and the round trip would fail.
  d.pattern = PatternSpec{PlotType::Azimuth, 12.5f, 'P', -45, 45, 2, 0.5f, -3, 1304.0f, 'T'};
  d.pulseCount = 123;
  d.savedArrayBlocks = 7;
  d.arrayCheckZ = 1.25f;
  d.arrayCheckCurrents = -2.5f;
  d.arrayCheckPattern = 1e-9f;
  d.media.resize(3);
  d.media[2].conductivity = 0.01f;
  d.media[2].dielectricConstant = 20;
  d.media[2].boundaryCoord = 15;
  d.media[2].height = -1.5f;
  // Four loads outnumber the three media and two wires, so this list sets the file length: 1 + 4
  // records.
  d.loads.resize(4);
  d.loads[3].wireNumber = 1;
  d.loads[3].position = 33;
  d.loads[3].resistance = 50;
  d.loads[3].reactance = -25;
  d.sources[0].type = 'V';
  const Bytes first = encode(d);
  ASSERT_EQ(first.size(), 5u * 170u);

  AntennaDescription read;
  ASSERT_EQ(decodeDescription(first, read), DecodeResult::Loaded);
  // Trimming does not spoil the byte comparison below, because the writer pads the shorter title
  // with the same blanks.
  EXPECT_EQ(read.title, "Four square");  // trailing blanks trimmed
  EXPECT_EQ(read.wavelengthDiameterUnits, 'L');
  EXPECT_EQ(read.radials.count, 16);
  EXPECT_EQ(read.radials.gauge, 12);
  EXPECT_EQ(read.pattern.rangeStart, -45.0f);
  EXPECT_EQ(read.pattern.rangeStop, 45.0f);
  EXPECT_EQ(read.pattern.outerRing, 1304.0f);
  EXPECT_EQ(read.pattern.fieldsToPlot, 'T');
  EXPECT_EQ(read.pulseCount, 123);
  EXPECT_EQ(read.savedArrayBlocks, 7);
  EXPECT_EQ(read.arrayCheckZ, 1.25f);
  EXPECT_EQ(read.arrayCheckCurrents, -2.5f);
  EXPECT_EQ(read.arrayCheckPattern, 1e-9f);
  EXPECT_EQ(read.media[2].height, -1.5f);
  EXPECT_EQ(read.loads[3].reactance, -25.0f);
  EXPECT_EQ(encode(read), first);
}

// Form 'S' stores the numerator and denominator coefficients; 'Z' and an unset form store
// resistance and reactance. The group not chosen is written as zeros, although its place in the
// record stays reserved.
TEST(DescriptionWriter, LoadFormChoosesTheLoadFields) {
  struct Case {
    char form;
    bool laplace;
  };
  for (const Case c : {Case{'S', true}, Case{'Z', false}, Case{'\0', false}}) {
    SCOPED_TRACE(c.form);
    AntennaDescription d = defaultDescription();
    d.loadForm = c.form;
    d.loads.resize(2);
    // Fills both groups of fields with nonzero values for every form, so zeros found in the file
    // prove that the writer left a group out. The second load is offset, with numerators 1.5 to
    // 6.5 against 1 to 6, to expose mixed-up records.
    for (std::size_t i = 0; i < 2; ++i) {
      Load& load = d.loads[i];
      load.wireNumber = static_cast<int>(i) + 1;
      load.position = 25.0f * static_cast<float>(i + 1);
      load.resistance = 10.0f + static_cast<float>(i);
      load.reactance = -20.0f - static_cast<float>(i);
      for (std::size_t j = 0; j < 6; ++j) {
        load.numerator[j] = static_cast<float>(j + 1) + 0.5f * static_cast<float>(i);
        load.denominator[j] = -static_cast<float>(j + 1) - 0.25f * static_cast<float>(i);
      }
    }
    const Bytes bytes = encode(d);
    ASSERT_EQ(bytes.size(), 510u);
    EXPECT_EQ(bytes[80], static_cast<std::uint8_t>(c.form));
    for (int k = 1; k <= 2; ++k) {
      const std::size_t r = recordAt(k);
      const Load& load = d.loads[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(int16At(bytes, r + 63), load.wireNumber);
      EXPECT_EQ(singleAt(bytes, r + 65), load.position);
      if (c.laplace) {
        EXPECT_TRUE(allBytesAre(bytes, r + 69, r + 77, 0));
        // Six singles take 24 bytes, so the numerators run from 77 to 100 and the denominators
        // from 101 to 124, ending where the reserved bytes begin.
        for (std::size_t j = 0; j < 6; ++j) {
          EXPECT_EQ(singleAt(bytes, r + 77 + 4 * j), load.numerator[j]);
          EXPECT_EQ(singleAt(bytes, r + 101 + 4 * j), load.denominator[j]);
        }
      } else {
        EXPECT_EQ(singleAt(bytes, r + 69), load.resistance);
        EXPECT_EQ(singleAt(bytes, r + 73), load.reactance);
        EXPECT_TRUE(allBytesAre(bytes, r + 77, r + 125, 0));
      }
      EXPECT_TRUE(allBytesAre(bytes, r + 125, r + 170, 0));
    }

    AntennaDescription read;
    ASSERT_EQ(decodeDescription(bytes, read), DecodeResult::Loaded);
    ASSERT_EQ(read.loads.size(), 2u);
    EXPECT_EQ(read.loadForm, c.form);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(read.loads[i].wireNumber, d.loads[i].wireNumber);
      EXPECT_EQ(read.loads[i].position, d.loads[i].position);
      if (c.laplace) {
        EXPECT_EQ(read.loads[i].numerator, d.loads[i].numerator);
        EXPECT_EQ(read.loads[i].denominator, d.loads[i].denominator);
        // The description was new before the read, and the skipped resistance leaves 0, not the 10
        // or 11 held in memory when the file was written.
        EXPECT_EQ(read.loads[i].resistance, 0.0f);
      } else {
        EXPECT_EQ(read.loads[i].resistance, d.loads[i].resistance);
        EXPECT_EQ(read.loads[i].reactance, d.loads[i].reactance);
        EXPECT_EQ(read.loads[i].numerator, (std::array<float, 6>{}));
      }
    }
  }
}

// The load form lives in the header, so it must be read even when the load count is 0. Starting
// from 'Z' shows that the stored 'S' replaces what was in memory.
TEST(DescriptionReader, LoadFormSurvivesWithoutLoads) {
  AntennaDescription d = defaultDescription();
  d.loadForm = 'S';
  const Bytes bytes = encode(d);
  EXPECT_EQ(int16At(bytes, 52), 0);
  AntennaDescription read;
  read.loadForm = 'Z';
  ASSERT_EQ(decodeDescription(bytes, read), DecodeResult::Loaded);
  EXPECT_EQ(read.loadForm, 'S');
}

// Format 0 needs three things together: a zero check value, a matrix that is still valid, and the
// zebu flag. Failing one of them gives 4. The last case shows that a valid analysis counts as
// having a valid matrix.
TEST(DescriptionWriter, ArrayFormatIsZeroOnlyForUncheckedZebuMatrix) {
  struct Case {
    float checkZ;
    CalcState calcState;
    bool zebu;
    int format;
  };
  const Case cases[] = {{0, CalcState::MatrixValid, true, 0},
                        {0, CalcState::NothingValid, true, 4},
                        {0, CalcState::MatrixValid, false, 4},
                        {2, CalcState::MatrixValid, true, 4},
                        {0, CalcState::AnalysisValid, true, 0}};
  for (const Case& c : cases) {
    AntennaDescription d = defaultDescription();
    d.arrayCheckZ = c.checkZ;
    const Bytes bytes = encodeDescription(d, EncodeContext{4, c.calcState, c.zebu});
    EXPECT_EQ(int16At(bytes, 114), c.format)
        << c.checkZ << " " << storedCalcState(c.calcState) << " " << c.zebu;
    // The encoder also records its choice in the description, so the in-memory format agrees with
    // the file just written.
    EXPECT_EQ(d.arrayFormat, c.format);
  }
}

// Builds a file whose header differs from the defaults both in fields that survive a rejected
// header (load form, units, radial diameter, check value) and in fields that must not (title,
// segments). The change is a plain function pointer, so lambdas passed here cannot capture.
Bytes validFileWithChangedHeader(void (*change)(Bytes&)) {
  AntennaDescription d = defaultDescription();
  d.title = "Stored";
  d.loadForm = 'S';
  d.wavelengthDiameterUnits = 'I';
  d.radials.wireDiameter = 0.004f;
  d.arrayCheckZ = 9;
  d.wires[0].segments = 17;
  Bytes bytes = encode(d);
  change(bytes);
  return bytes;
}

TEST(DescriptionReader, InvalidHeaderGivesDefaultsKeepingWhatTheyKeep) {
  struct Case {
    const char* what;
    void (*change)(Bytes&);
  };
  const Case cases[] = {
      {"mark 1303", [](Bytes& b) { putInt16(b, 63, 1303); }},
      {"mark 0", [](Bytes& b) { putInt16(b, 63, 0); }},
      {"format 100", [](Bytes& b) { putInt16(b, 114, 100); }},
      {"format -1", [](Bytes& b) { putInt16(b, 114, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AntennaDescription d = defaultDescription();
    // Differs from the 'S' in the file, so the check below can tell a value taken from the
    // rejected header from one that was already in memory.
    d.loadForm = 'Z';
    ASSERT_EQ(decodeDescription(validFileWithChangedHeader(c.change), d), DecodeResult::Defaults);
    EXPECT_EQ(d.title, "Default");
    EXPECT_EQ(d.wires[0].segments, 5);
    EXPECT_EQ(d.wires.size(), 2u);
    EXPECT_EQ(d.media.size(), 1u);
    EXPECT_EQ(d.swrZ0, 75.0f);
    // Kept from the rejected header.
    EXPECT_EQ(d.loadForm, 'S');
    EXPECT_EQ(d.wavelengthDiameterUnits, 'I');
    EXPECT_EQ(d.radials.wireDiameter, 0.004f);
    EXPECT_EQ(d.arrayCheckZ, 9.0f);
  }
  // Both ends of the accepted format range. Together with the rejected -1 and 100 above, they fix
  // it at 0 to 99 inclusive.
  for (int format : {0, 99}) {
    AntennaDescription d;
    // The unary plus turns each lambda into a plain function pointer, so both branches have the
    // type the helper takes.
    const Bytes bytes =
        validFileWithChangedHeader(format == 0 ? +[](Bytes& b) { putInt16(b, 114, 0); }
                                               : +[](Bytes& b) { putInt16(b, 114, 99); });
    ASSERT_EQ(decodeDescription(bytes, d), DecodeResult::Loaded) << format;
    EXPECT_EQ(d.arrayFormat, format);
    EXPECT_EQ(d.title, "Stored");
  }
}

// The test is on magnitude: 1e-21 of either sign is replaced by 75, while 1e-19 and -50 are kept.
// The limit therefore lies between 1e-21 and 1e-19.
TEST(DescriptionReader, TinySwrZ0BecomesSeventyFive) {
  struct Case {
    float stored, read;
  };
  const Case cases[] = {{0, 75},  {-0.0f, 75}, {1e-21f, 75},    {-1e-21f, 75},
                        {50, 50}, {-50, -50},  {1e-19f, 1e-19f}};
  for (const Case& c : cases) {
    AntennaDescription d = defaultDescription();
    d.swrZ0 = c.stored;
    AntennaDescription read;
    ASSERT_EQ(decodeDescription(encode(d), read), DecodeResult::Loaded);
    EXPECT_EQ(read.swrZ0, c.read) << c.stored;
  }
}

// In full range mode the stored limits are ignored and recomputed, giving 0 to 180 for the default
// ground, so 10 and 20 are lost. In mode 'P' they are kept.
TEST(DescriptionReader, FullRangeIsReappliedOnReading) {
  AntennaDescription d = defaultDescription();
  d.pattern.rangeStart = 10;
  d.pattern.rangeStop = 20;
  AntennaDescription read;
  ASSERT_EQ(decodeDescription(encode(d), read), DecodeResult::Loaded);
  EXPECT_EQ(read.pattern.rangeStart, 0.0f);
  EXPECT_EQ(read.pattern.rangeStop, 180.0f);

  d.pattern.rangeMode = 'P';
  ASSERT_EQ(decodeDescription(encode(d), read), DecodeResult::Loaded);
  EXPECT_EQ(read.pattern.rangeStart, 10.0f);
  EXPECT_EQ(read.pattern.rangeStop, 20.0f);
}

// A file too short for its lists must leave a complete default description, with nothing from the
// part that was present.
TEST(DescriptionReader, TruncatedFileGivesDefaultsNeverGarbage) {
  AntennaDescription stored = defaultDescription();
  stored.title = "Stored";
  stored.wires.resize(3, stored.wires[1]);
  stored.wires[2].end2 = {5, 5, 5};
  const Bytes whole = encode(stored);
  ASSERT_EQ(whole.size(), 680u);

  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes shortCount = whole;
  putInt16(shortCount, 0, 1);  // header names one record, the lists need three
  // Leaves 340 bytes, the header and one record. That agrees with the patched record count of 1,
  // so the shortage shows only if the reader works out the needed records from the three wires.
  shortCount.resize(340);
  const Case cases[] = {
      {"empty", Bytes{}},
      {"half a header", Bytes(whole.begin(), whole.begin() + 100)},
      {"header only", Bytes(whole.begin(), whole.begin() + 170)},
      {"one byte short", Bytes(whole.begin(), whole.end() - 1)},
      {"count below lists", shortCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AntennaDescription d = defaultDescription();
    d.loadForm = 'S';  // the description in memory before the read
    d.title = "Previous";
    ASSERT_EQ(decodeDescription(c.bytes, d), DecodeResult::Truncated);
    EXPECT_EQ(d.title, "Default");
    EXPECT_EQ(d.wires.size(), 2u);
    EXPECT_EQ(d.wires[1].end2, (Point3{0, -0.25f, 0.5f}));
    // The load form stays as it was in memory, while the file's header holds 0 there. This differs
    // from a rejected header, whose load form is taken over.
    EXPECT_EQ(d.loadForm, 'S');
    EXPECT_EQ(d.pattern.rangeStop, 180.0f);
  }
}

// The counterpart of the short count above: the header claims one record, but the file still holds
// both that the two wires need. The list lengths and the real size decide, so the second wire is
// read.
TEST(DescriptionReader, RecordsPresentBeyondAShortCountAreRead) {
  AntennaDescription stored = defaultDescription();
  stored.wires[1].segments = 9;
  Bytes bytes = encode(stored);
  putInt16(bytes, 0, 1);
  AntennaDescription d;
  ASSERT_EQ(decodeDescription(bytes, d), DecodeResult::Loaded);
  ASSERT_EQ(d.wires.size(), 2u);
  EXPECT_EQ(d.wires[1].segments, 9);
}

// Media, wires and sources are raised to at least 1, loads and radials to 0. The negative record
// count does no harm, since the file has the one record these lists need.
TEST(DescriptionReader, NegativeCountsAreRaised) {
  Bytes bytes = encode(defaultDescription());
  putInt16(bytes, 2, -1);   // media
  putInt16(bytes, 48, -5);  // wires
  putInt16(bytes, 50, -2);  // sources
  putInt16(bytes, 52, -3);  // loads
  putInt16(bytes, 55, -4);  // radials
  putInt16(bytes, 0, -7);   // record count
  AntennaDescription d;
  ASSERT_EQ(decodeDescription(bytes, d), DecodeResult::Loaded);
  EXPECT_EQ(d.media.size(), 1u);
  EXPECT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(d.sources.size(), 1u);
  EXPECT_TRUE(d.loads.empty());
  EXPECT_EQ(d.radials.count, 0);
  EXPECT_EQ(d.wires[0].end1, (Point3{0, 0, 0.25f}));
  EXPECT_FLOAT_EQ(d.media[0].dielectricConstant, 13.0f);
}

// 32767 wires would need 32768 x 170 bytes, over 5 MB, and the file has 510. The result is
// Truncated and not Defective, so the missing length takes precedence over the excessive wire
// count.
TEST(DescriptionReader, HugeCountsInAShortFileAreTruncated) {
  Bytes bytes = encode(defaultDescription());
  putInt16(bytes, 48, 32767);
  putInt16(bytes, 0, 32767);
  AntennaDescription d;
  EXPECT_EQ(decodeDescription(bytes, d), DecodeResult::Truncated);
  EXPECT_EQ(d.wires.size(), 2u);
}

TEST(DescriptionReader, StoredFieldsAreReadAsStored) {
  Bytes bytes = encode(defaultDescription());
  putInt16(bytes, 106, 42);  // pulse count
  putInt16(bytes, 108, 3);   // saved array blocks
  putSingle(bytes, 124, 0.5f);
  putSingle(bytes, 128, 0.25f);
  putSingle(bytes, 132, 0.125f);
  putInt16(bytes, 114, 7);
  // A stored zero is a value like the others and must replace the 'L' set in memory below.
  bytes[116] = 0;
  AntennaDescription d;
  d.wavelengthDiameterUnits = 'L';
  ASSERT_EQ(decodeDescription(bytes, d), DecodeResult::Loaded);
  EXPECT_EQ(d.pulseCount, 42);
  EXPECT_EQ(d.savedArrayBlocks, 3);
  EXPECT_EQ(d.arrayCheckZ, 0.5f);
  EXPECT_EQ(d.arrayCheckCurrents, 0.25f);
  EXPECT_EQ(d.arrayCheckPattern, 0.125f);
  EXPECT_EQ(d.arrayFormat, 7);
  EXPECT_EQ(d.wavelengthDiameterUnits, '\0');
}

// A default description with one load of the given form: two wires, one source, one
// load, one medium, so the file has three records and its second slots repeat the first.
AntennaDescription withOneLoad(char form) {
  AntennaDescription d = defaultDescription();
  d.loadForm = form;
  d.loads.resize(1);
  d.loads[0].wireNumber = 1;
  d.loads[0].position = 50;
  d.loads[0].resistance = 10;
  // Both groups of load fields get finite values, so a file of either form is readable until a
  // test plants a bad number in it.
  d.loads[0].numerator[0] = 10;
  d.loads[0].denominator[0] = 1;
  return d;
}

// Plants one NaN or infinity at a time. The file is refused when the number would enter the
// description and accepted when its slot is unused, so the check has to follow the list counts and
// the load form. For example, 121 = 101 + 4 x 5 is the last denominator, which matters only for
// form 'S'.
TEST(DescriptionReader, ANumberThatIsNotFiniteMakesTheFileDefective) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    char form;
    std::size_t at;
    float value;
    DecodeResult result;
  };
  const Case cases[] = {
      {"frequency", 'R', 5, nan, DecodeResult::Defective},
      {"analysis resolution", 'R', 90, inf, DecodeResult::Defective},
      {"check value", 'R', 128, -inf, DecodeResult::Defective},
      {"medium 1 conductivity", 'R', recordAt(1) + 0, nan, DecodeResult::Defective},
      {"wire 2 end 1 x", 'R', recordAt(2) + 16, inf, DecodeResult::Defective},
      {"wire 1 diameter", 'R', recordAt(1) + 40, nan, DecodeResult::Defective},
      {"source 1 phase", 'R', recordAt(1) + 58, nan, DecodeResult::Defective},
      {"load 1 reactance", 'R', recordAt(1) + 73, inf, DecodeResult::Defective},
      {"load 1 s^5 of the denominator", 'S', recordAt(1) + 121, nan, DecodeResult::Defective},
      // Slots the reader does not take into the description.
      {"load 1 numerator in the R+jX form", 'R', recordAt(1) + 77, nan, DecodeResult::Loaded},
      {"load 1 resistance in the Laplace form", 'S', recordAt(1) + 69, nan, DecodeResult::Loaded},
      {"medium 2 (one medium)", 'R', recordAt(2) + 0, nan, DecodeResult::Loaded},
      {"source 2 (one source)", 'R', recordAt(2) + 54, inf, DecodeResult::Loaded},
      {"reserved header bytes", 'R', 82, nan, DecodeResult::Loaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = encode(withOneLoad(c.form));
    ASSERT_EQ(bytes.size(), recordAt(3));
    putSingle(bytes, c.at, c.value);
    AntennaDescription d = defaultDescription();
    d.title = "Previous";
    ASSERT_EQ(decodeDescription(bytes, d), c.result);
    if (c.result == DecodeResult::Defective) {
      EXPECT_EQ(d.title, "Default");
      EXPECT_EQ(d.frequencyMHz, 299.7925f);
      EXPECT_TRUE(d.loads.empty());
    }
  }
}

TEST(DescriptionReader, ARejectedHeaderIsDefectiveOnlyForTheValuesTheDefaultsKeep) {
  Bytes bytes = encode(defaultDescription());
  putInt16(bytes, 63, 1303);  // not a description header
  // The frequency is not among the values kept from a rejected header, so this NaN does not change
  // the result: the defaults replace it.
  putSingle(bytes, 5, std::numeric_limits<float>::quiet_NaN());
  AntennaDescription d;
  EXPECT_EQ(decodeDescription(bytes, d), DecodeResult::Defaults);
  EXPECT_EQ(d.frequencyMHz, 299.7925f);
  putSingle(bytes, 57, std::numeric_limits<float>::infinity());  // radial wire diameter
  EXPECT_EQ(decodeDescription(bytes, d), DecodeResult::Defective);
  // The second read reuses d, and the infinity must not have reached it even though this field is
  // one that is normally kept.
  EXPECT_TRUE(std::isfinite(d.radials.wireDiameter));
}

// The limit applies to the number of wires plus their segments, which may reach 32767: 1 + 32766
// passes, while 2 + 2 x 16383 = 32768 does not. A wire with 0 segments counts as one, so 16384
// wires give 16384 + 16384 = 32768.
TEST(DescriptionReader, MoreWiresAndSegmentsThanTheEditorsAllowMakeTheFileDefective) {
  struct Case {
    int wires;
    int segments;
    DecodeResult result;
  };
  const Case cases[] = {
      {2000, 32767, DecodeResult::Defective},  // a file of 340 kB asking for 65 million pulses
      {2, 16383, DecodeResult::Defective},     // 2 + 32766
      {2, 16382, DecodeResult::Loaded},        // 2 + 32764
      {1, 32766, DecodeResult::Loaded},        // exactly the editors' limit
      {16384, 0, DecodeResult::Defective},     // no segment still counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wires << " wires of " << c.segments);
    AntennaDescription stored = defaultDescription();
    stored.wires.assign(static_cast<std::size_t>(c.wires), stored.wires[0]);
    for (std::size_t w = 0; w < stored.wires.size(); ++w) {
      stored.wires[w].end2.x = static_cast<float>(w + 1);
      stored.wires[w].segments = c.segments;
    }
    AntennaDescription d = defaultDescription();
    ASSERT_EQ(decodeDescription(encode(stored), d), c.result);
    if (c.result == DecodeResult::Defective) {
      EXPECT_EQ(d.wires.size(), 2u);
    }
  }
}

TEST(DescriptionWriter, LongTitleIsCutToItsField) {
  AntennaDescription d = defaultDescription();
  d.title = std::string(40, 'x');
  const Bytes bytes = encode(d);
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 48), std::string(30, 'x'));
  // The wire count directly follows the title field, so the expected 2 shows that the ten surplus
  // letters did not run over it.
  EXPECT_EQ(int16At(bytes, 48), 2);
}

}  // namespace
}  // namespace tarvo::description
