/*
 * Turns PNG bytes into an RgbPicture that tests can query pixel by pixel. readRgbPng loads a file
 * and hands the bytes to decodeRgbPng, which walks the chunks, joins the image data, inflates it
 * in one go and unpacks three bytes per pixel. Mismatches are recorded as test failures, so a test
 * can fail here even though a picture comes back.
 */
#pragma once
// Reads back the 8-bit RGB PNG files the screen pictures are written as, checking the
// signature, every chunk's CRC and the header; rows must be unfiltered, as written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvo::testing {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB

  // Rows lie one after the other without padding. Only the final index is checked, so x must stay
  // below width: at width 640, (640, 0) would name pixel (0, 1).
  std::uint32_t at(int x, int y) const {
    return pixels.at(static_cast<std::size_t>(y) * width + x);
  }
};

// Most significant byte first: 00 00 02 80 gives 640. Bytes past the end throw std::out_of_range.
inline std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes.at(at)) << 24 | std::uint32_t(bytes.at(at + 1)) << 16 |
         std::uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// Empty picture (with a test failure) when the bytes are not such a PNG.
inline RgbPicture decodeRgbPng(const std::vector<std::uint8_t>& bytes) {
  RgbPicture picture;
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(signature.begin(), signature.end(), bytes.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return picture;
  }
  // One zlib stream may be split over several IDAT chunks, so their data is joined before
  // inflating.
  std::vector<std::uint8_t> packed;
  bool ended = false;
  // A chunk is length, type, data and CRC; 12 bytes is the size of one without data.
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const std::uint32_t length = bigEndian32(bytes, at);
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    // The length comes from the file. Leaving here keeps ended false, which is reported below.
    if (at + 12 + length > bytes.size()) break;
    const std::uint8_t* data = bytes.data() + at + 8;
    // The CRC covers type and data but not the length field, hence the start at + 4 and the length
    // + 4.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data() + at + 4, length + 4);
    EXPECT_EQ(crc, bigEndian32(bytes, at + 8 + length)) << type;
    if (type == "IHDR") {
      const std::vector<std::uint8_t> header(data, data + length);
      picture.width = static_cast<int>(bigEndian32(header, 0));
      picture.height = static_cast<int>(bigEndian32(header, 4));
      EXPECT_EQ(header.at(8), 8);   // bit depth
      EXPECT_EQ(header.at(9), 2);   // RGB
      EXPECT_EQ(header.at(12), 0);  // not interlaced
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended) << "no IEND chunk";
  // A filter byte precedes the pixels of each row: a width of 2 gives 7 bytes.
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3 + 1;
  std::vector<std::uint8_t> raw(stride * picture.height);
  uLongf rawSize = raw.size();
  // rawSize goes in as the capacity and comes back as the inflated size, so too little data fails
  // the comparison and too much fails the call. Without a header the height is 0 and raw is empty.
  if (raw.empty() || uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
      rawSize != raw.size()) {
    ADD_FAILURE() << "image data does not inflate to " << picture.width << " x " << picture.height;
    return RgbPicture{};
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = raw.data() + y * stride;
    EXPECT_EQ(row[0], 0) << "row " << y << " is filtered";
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* rgb = row + 1 + 3 * x;
      picture.pixels.push_back(std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2]);
    }
  }
  return picture;
}

// An unreadable file yields no bytes, so it also fails the signature check and gives an empty
// picture.
inline RgbPicture readRgbPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return decodeRgbPng({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

}  // namespace tarvo::testing
