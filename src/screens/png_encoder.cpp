/*
 * Turns pixel data into a complete PNG file held in memory. Both encoders first check that the
 * dimensions match the data, then flatten the picture into rows that each start with a filter
 * byte. They hand these rows to one shared assembler, which deflates them and wraps header,
 * palette and data in checksummed chunks. No state is kept between calls, and an empty result
 * signals failure.
 */
#include "screens/png_encoder.h"

#include <zlib.h>

#include <array>

namespace tarvo::platform {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kPngBitDepth = 8;
constexpr std::uint8_t kPngColourRgb = 2;
constexpr std::uint8_t kPngColourIndexed = 3;
constexpr std::uint8_t kPngFilterNone = 0;

// PNG stores integers most significant byte first, whatever the host order; 258 is appended as 0,
// 0, 1, 2.
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. The type must supply four characters.
void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
  appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // An offset, not a pointer, because the inserts below may reallocate the buffer.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeStart, static_cast<uInt>(4 + data.size()));
  appendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// Signature, header, optional palette, the deflated rows (each led by filter "none") and
// the end chunk; empty when the rows cannot be compressed.
std::vector<std::uint8_t> assemblePng(int width, int height, std::uint8_t colourType,
                                      const std::vector<std::uint8_t>& rows,
                                      const std::vector<std::uint8_t>& palette) {
  // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the size
  // really written, to which the buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> png(kPngSignature.begin(), kPngSignature.end());
  std::vector<std::uint8_t> header;
  appendBigEndian32(header, static_cast<std::uint32_t>(width));
  appendBigEndian32(header, static_cast<std::uint32_t>(height));
  // Deflate compression, adaptive filtering (every row "none" here), no interlace.
  header.insert(header.end(), {kPngBitDepth, colourType, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  // The palette has to come before the image data; RGB images pass an empty one and get no such
  // chunk.
  if (!palette.empty()) appendChunk(png, "PLTE", palette);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PixelImage& image) {
  // Widening before the multiplication keeps large dimensions from overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  std::vector<std::uint8_t> rows;
  rows.reserve(static_cast<std::size_t>(image.height) * (3 * image.width + 1));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(kPngFilterNone);
    const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      // The top byte, alpha, is left out: 0xFF102030 becomes 0x10, 0x20, 0x30.
      rows.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      rows.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      rows.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  return assemblePng(image.width, image.height, kPngColourRgb, rows, {});
}

std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           const std::vector<std::uint8_t>& indices,
                                           const std::vector<std::uint32_t>& palette) {
  // One-byte indices can address at most 256 palette entries.
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width) * height) {
    return {};
  }
  std::vector<std::uint8_t> rows;
  rows.reserve(static_cast<std::size_t>(height) * (width + 1));
  for (int y = 0; y < height; ++y) {
    // With width 2, indices 5, 6, 7, 8 become 0, 5, 6, 0, 7, 8.
    rows.push_back(kPngFilterNone);
    const auto row = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
    rows.insert(rows.end(), row, row + width);
  }
  std::vector<std::uint8_t> paletteBytes;
  for (const std::uint32_t rgb : palette) {
    paletteBytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
    paletteBytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
    paletteBytes.push_back(static_cast<std::uint8_t>(rgb));
  }
  return assemblePng(width, height, kPngColourIndexed, rows, paletteBytes);
}

}  // namespace tarvo::platform
