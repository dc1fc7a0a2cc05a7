#pragma once
// Images and their PNG encoding (8-bit RGB or indexed, deflate, no interlace).
#include <cstdint>
#include <vector>

namespace tarvo::platform {

// An image of 0xAARRGGBB pixels.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The PNG file bytes of the image; empty when the image is empty or inconsistent.
std::vector<std::uint8_t> encodePng(const PixelImage& image);

// An 8-bit indexed PNG: one palette index a pixel, row by row, and the palette as 0xRRGGBB
// entries.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           const std::vector<std::uint8_t>& indices,
                                           const std::vector<std::uint32_t>& palette);

}  // namespace tarvo::platform
