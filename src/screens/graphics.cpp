#include "screens/graphics.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "screens/font.h"
#include "screens/png_encoder.h"

namespace tarvo::platform {

namespace {

// Graphics modes a display can offer; mode 1 has a size but is never offered.
bool isGraphicsMode(int mode) { return mode == 2 || mode == 3 || mode == 9 || mode == 12; }

constexpr int kTextColumns = 80;

// Physical coordinates beyond this are certainly outside every page; keeping them here
// lets them be converted to int safely.
constexpr double kFarOutside = 1.0e9;

int toPixel(double value) {
  if (std::isnan(value)) return INT_MIN;
  return static_cast<int>(std::nearbyint(std::clamp(value, -kFarOutside, kFarOutside)));
}

}  // namespace

ModeSize modeSize(int mode) {
  switch (mode) {
    case 1: return ModeSize{320, 200, 25, 1, 8};
    case 2: return ModeSize{640, 200, 25, 1, 8};
    case 3: return ModeSize{720, 348, 25, 2, 14};
    case 9: return ModeSize{640, 350, 25, 2, 14};
    case 12: return ModeSize{640, 480, 30, 1, 16};
    default: return ModeSize{};
  }
}

Graphics::Graphics(std::set<int> supportedModes) {
  for (int mode : supportedModes) {
    if (isGraphicsMode(mode)) supported_.insert(mode);
  }
}

bool Graphics::setMode(int mode) {
  if (!supports(mode)) return false;
  mode_ = mode;
  size_ = mode == 0 ? ModeSize{} : modeSize(mode);
  pages_.assign(mode == 0 ? 0 : size_.pages,
                std::vector<std::uint8_t>(static_cast<std::size_t>(size_.width) * size_.height));
  visible_ = 0;
  drawing_ = 0;
  background_ = 0;
  resetViewport();
  resetWindow();
  ++version_;
  return true;
}

void Graphics::setVisiblePage(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  visible_ = page;
  ++version_;
}

void Graphics::setDrawingPage(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  drawing_ = page;
}

void Graphics::setBackgroundColour(int colour) {
  background_ = colour & 15;
  ++version_;
}

void Graphics::setViewport(int x1, int y1, int x2, int y2) {
  if (size_.width == 0) return;
  const int maxX = size_.width - 1;
  const int maxY = size_.height - 1;
  vx1_ = std::clamp(std::min(x1, x2), 0, maxX);
  vx2_ = std::clamp(std::max(x1, x2), 0, maxX);
  vy1_ = std::clamp(std::min(y1, y2), 0, maxY);
  vy2_ = std::clamp(std::max(y1, y2), 0, maxY);
}

void Graphics::resetViewport() {
  vx1_ = 0;
  vy1_ = 0;
  vx2_ = size_.width - 1;
  vy2_ = size_.height - 1;
}

void Graphics::setWindow(double x1, double y1, double x2, double y2) {
  // As on DOS the corners may come in any order: the smaller x is at the left, the
  // smaller y at the bottom. A window without width or height cannot map anything.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
      x1 == x2 || y1 == y2) {
    return;
  }
  wx1_ = std::min(x1, x2);
  wx2_ = std::max(x1, x2);
  wy1_ = std::min(y1, y2);
  wy2_ = std::max(y1, y2);
  windowSet_ = true;
}

void Graphics::resetWindow() {
  windowSet_ = false;
  wx1_ = 0;
  wy1_ = 0;
  wx2_ = 1;
  wy2_ = 1;
}

void Graphics::clearPage(int colour) {
  if (pages_.empty()) return;
  auto& page = pages_[drawing_];
  std::fill(page.begin(), page.end(), static_cast<std::uint8_t>(colour & 15));
  ++version_;
}

void Graphics::clearViewport(int colour) {
  if (pages_.empty()) return;
  fillPhysical(vx1_, vy1_, vx2_, vy2_, colour);
}

bool Graphics::toPhysicalExact(double x, double y, double& px, double& py) const {
  if (windowSet_) {
    px = vx1_ + (x - wx1_) * (vx2_ - vx1_) / (wx2_ - wx1_);
    py = vy2_ - (y - wy1_) * (vy2_ - vy1_) / (wy2_ - wy1_);
  } else {
    px = vx1_ + x;
    py = vy1_ + y;
  }
  return std::isfinite(px) && std::isfinite(py);
}

void Graphics::toPhysical(double x, double y, int& px, int& py) const {
  double exactX = 0, exactY = 0;
  if (!toPhysicalExact(x, y, exactX, exactY)) {
    px = INT_MIN;
    py = INT_MIN;
    return;
  }
  px = toPixel(exactX);
  py = toPixel(exactY);
}

void Graphics::plot(int px, int py, int colour) {
  // The one place that writes pixels: the viewport lies within the page.
  if (pages_.empty() || px < vx1_ || px > vx2_ || py < vy1_ || py > vy2_) return;
  pages_[drawing_][static_cast<std::size_t>(py) * size_.width + px] =
      static_cast<std::uint8_t>(colour & 15);
}

void Graphics::pset(double x, double y, int colour) {
  int px = 0, py = 0;
  toPhysical(x, y, px, py);
  plot(px, py, colour);
  ++version_;
}

int Graphics::point(int physicalX, int physicalY) const {
  if (pages_.empty() || physicalX < 0 || physicalX >= size_.width || physicalY < 0 ||
      physicalY >= size_.height) {
    return -1;
  }
  return pages_[drawing_][static_cast<std::size_t>(physicalY) * size_.width + physicalX];
}

void Graphics::physicalLine(double x1, double y1, double x2, double y2, int colour,
                            std::uint16_t pattern) {
  if (pages_.empty()) return;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  x1 = std::nearbyint(x1);
  y1 = std::nearbyint(y1);
  x2 = std::nearbyint(x2);
  y2 = std::nearbyint(y2);
  // Liang-Barsky clipping against the viewport, in doubles so any coordinates work.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - vx1_, vx2_ - x1, y1 - vy1_, vy2_ - y1};
  for (int edge = 0; edge < 4; ++edge) {
    if (p[edge] == 0.0) {
      if (q[edge] < 0.0) return;
      continue;
    }
    const double t = q[edge] / p[edge];
    if (p[edge] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
  }
  const auto clampX = [this](double v) {
    return std::clamp(static_cast<int>(std::nearbyint(v)), vx1_, vx2_);
  };
  const auto clampY = [this](double v) {
    return std::clamp(static_cast<int>(std::nearbyint(v)), vy1_, vy2_);
  };
  const int ax = clampX(x1 + t0 * dx), ay = clampY(y1 + t0 * dy);
  const int bx = clampX(x1 + t1 * dx), by = clampY(y1 + t1 * dy);
  // The pattern keeps its phase from the line's real start, counted in pixels along the
  // major axis, so a clipped line shows the same dashes as an unclipped one.
  const double skipped = std::nearbyint(t0 * std::max(std::fabs(dx), std::fabs(dy)));
  int step = static_cast<int>(std::fmod(skipped, 16.0));

  // Bresenham between the clipped end points.
  const int sx = ax < bx ? 1 : -1;
  const int sy = ay < by ? 1 : -1;
  const int ddx = std::abs(bx - ax);
  const int ddy = -std::abs(by - ay);
  int error = ddx + ddy;
  int x = ax, y = ay;
  for (;;) {
    if (pattern & (0x8000u >> (step & 15))) plot(x, y, colour);
    ++step;
    if (x == bx && y == by) break;
    const int twice = 2 * error;
    if (twice >= ddy) {
      error += ddy;
      x += sx;
    }
    if (twice <= ddx) {
      error += ddx;
      y += sy;
    }
  }
  ++version_;
}

void Graphics::fillPhysical(double x1, double y1, double x2, double y2, int colour) {
  if (pages_.empty()) return;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  const int left = std::max(toPixel(std::min(x1, x2)), vx1_);
  const int right = std::min(toPixel(std::max(x1, x2)), vx2_);
  const int top = std::max(toPixel(std::min(y1, y2)), vy1_);
  const int bottom = std::min(toPixel(std::max(y1, y2)), vy2_);
  auto& page = pages_[drawing_];
  for (int y = top; y <= bottom; ++y) {
    auto row = page.begin() + static_cast<std::ptrdiff_t>(y) * size_.width;
    std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(colour & 15));
  }
  ++version_;
}

void Graphics::line(double x1, double y1, double x2, double y2, int colour, std::uint16_t pattern) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  if (!toPhysicalExact(x1, y1, ax, ay) || !toPhysicalExact(x2, y2, bx, by)) return;
  physicalLine(ax, ay, bx, by, colour, pattern);
}

void Graphics::box(double x1, double y1, double x2, double y2, int colour, bool filled,
                   std::uint16_t pattern) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  if (!toPhysicalExact(x1, y1, ax, ay) || !toPhysicalExact(x2, y2, bx, by)) return;
  if (filled) {
    fillPhysical(ax, ay, bx, by, colour);
    return;
  }
  physicalLine(ax, ay, bx, ay, colour, pattern);
  physicalLine(bx, ay, bx, by, colour, pattern);
  physicalLine(bx, by, ax, by, colour, pattern);
  physicalLine(ax, by, ax, ay, colour, pattern);
}

void Graphics::circle(double x, double y, double radius, int colour, double aspect) {
  if (pages_.empty()) return;
  double cx = 0, cy = 0;
  if (!toPhysicalExact(x, y, cx, cy)) return;
  const double scale = windowSet_ ? (vx2_ - vx1_) / (wx2_ - wx1_) : 1.0;
  const double rx = std::fabs(radius * scale);
  const double ry = std::fabs(radius * scale * aspect);
  if (!std::isfinite(rx) || !std::isfinite(ry)) return;
  cx = std::nearbyint(cx);
  cy = std::nearbyint(cy);
  if (rx < 0.5 && ry < 0.5) {
    plot(toPixel(cx), toPixel(cy), colour);
    ++version_;
    return;
  }
  // The outline is found column by column where it is flat and row by row where it is
  // steep, over the viewport only: the work is bounded by the viewport whatever the
  // radius, and the outline has no gaps.
  const auto plotIfInside = [this, colour](double px, double py) {
    if (px >= vx1_ && px <= vx2_ && py >= vy1_ && py <= vy2_) {
      plot(static_cast<int>(std::nearbyint(px)), static_cast<int>(std::nearbyint(py)), colour);
    }
  };
  if (rx > 0) {
    const int first = std::max(vx1_, toPixel(std::ceil(cx - rx)));
    const int last = std::min(vx2_, toPixel(std::floor(cx + rx)));
    for (int px = first; px <= last; ++px) {
      const double u = (px - cx) / rx;
      const double dy = ry * std::sqrt(std::max(0.0, 1.0 - u * u));
      // Flat where the slope (ry^2 dx) / (rx^2 dy) is at most 1.
      if (ry * ry * std::fabs(px - cx) <= rx * rx * dy + 1e-9) {
        plotIfInside(px, std::nearbyint(cy - dy));
        plotIfInside(px, std::nearbyint(cy + dy));
      }
    }
  }
  if (ry > 0) {
    const int first = std::max(vy1_, toPixel(std::ceil(cy - ry)));
    const int last = std::min(vy2_, toPixel(std::floor(cy + ry)));
    for (int py = first; py <= last; ++py) {
      const double v = (py - cy) / ry;
      const double dx = rx * std::sqrt(std::max(0.0, 1.0 - v * v));
      if (rx * rx * std::fabs(py - cy) <= ry * ry * dx + 1e-9) {
        plotIfInside(std::nearbyint(cx - dx), py);
        plotIfInside(std::nearbyint(cx + dx), py);
      }
    }
  }
  ++version_;
}

void Graphics::drawText(int row, int column, std::string_view cp437, int colour, bool transparent) {
  if (pages_.empty() || fonts_ == nullptr) return;
  const BitmapFont& font = fonts_->forHeight(size_.cellHeight);
  if (font.height <= 0 || font.rows.size() < static_cast<std::size_t>(256 * font.height)) return;
  const int cellWidth = size_.width / kTextColumns;
  const int cellHeight = size_.cellHeight;
  const int glyphRows = std::min(font.height, cellHeight);
  auto& page = pages_[drawing_];
  const auto put = [&](int px, int py, bool on) {
    if (px < 0 || px >= size_.width || py < 0 || py >= size_.height) return;
    if (!on && transparent) return;
    page[static_cast<std::size_t>(py) * size_.width + px] =
        static_cast<std::uint8_t>(on ? colour & 15 : 0);
  };
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const long long textColumn = static_cast<long long>(column) + static_cast<long long>(i);
    if (textColumn < 1) continue;
    if (textColumn > kTextColumns) break;
    const auto code = static_cast<std::uint8_t>(cp437[i]);
    const std::uint8_t* glyph = font.glyph(code);
    const int left = static_cast<int>(textColumn - 1) * cellWidth;
    const long long topRow = (static_cast<long long>(row) - 1) * cellHeight;
    if (topRow < -cellHeight || topRow >= size_.height) return;
    const int top = static_cast<int>(topRow);
    // Box-drawing characters reach into a ninth pixel column, as on the 9-pixel cells
    // of a text adapter.
    const bool extendRight = code >= 0xC0 && code <= 0xDF;
    for (int r = 0; r < cellHeight; ++r) {
      const std::uint8_t bits = r < glyphRows ? glyph[r] : 0;
      for (int c = 0; c < cellWidth; ++c) {
        bool on = false;
        if (c < 8) {
          on = (bits & (0x80 >> c)) != 0;
        } else if (extendRight) {
          on = (bits & 0x01) != 0;
        }
        put(left + c, top + r, on);
      }
    }
  }
  ++version_;
}

std::vector<std::uint8_t> Graphics::visiblePagePng() const {
  if (pages_.empty()) return {};
  const int width = size_.width;
  const int height = width * 3 / 4;
  const auto& page = pages_[visible_];
  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<std::size_t>(height) * width);
  for (int y = 0; y < height; ++y) {
    // Each image row shows the page row it covers: the page is stretched to 4:3.
    const int source = static_cast<int>(static_cast<long long>(y) * size_.height / height);
    const auto row = page.begin() + static_cast<std::ptrdiff_t>(source) * width;
    indices.insert(indices.end(), row, row + width);
  }
  std::vector<std::uint32_t> palette;
  for (int colour = 0; colour < 16; ++colour) {
    palette.push_back(kVgaPalette[colour == 0 ? background_ : colour]);
  }
  return encodeIndexedPng(width, height, indices, palette);
}

int Graphics::savePng(const std::string& path) const {
  const std::vector<std::uint8_t> png = visiblePagePng();
  if (png.empty()) return file_status::kDeviceIo;
  // The same writer as every other file: an old picture is replaced only once the new one
  // is whole; a link is written through, a device or FIFO written as it is. A relative
  // path is taken from the process's working directory.
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return Files(error ? std::filesystem::path("/") : here).writeAll(path, png);
}

}  // namespace tarvo::platform
