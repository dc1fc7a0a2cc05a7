#pragma once
// Reads printer jobs back the way the printers would: a small Epson bit-image interpreter
// and a small PCL raster interpreter turn a job into the dots it prints. Written apart
// from the encoder, so tests can compare the dots with the page that was dumped.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::testing {

using Bytes = std::vector<std::uint8_t>;
using Bitmap = std::vector<std::vector<std::uint8_t>>;  // rows of 0/1 dots

// ---- Epson ----

struct EpsonPass {
  int blanks = 0;   // blanks sent before the bit image
  int command = 0;  // '*' or 'L'
  int density = 0;  // m of ESC "*" m (0 for ESC "L")
  int columns = 0;
  int pins = 8;
  int lineFeed = -1;  // n of the ESC "J" n after the image
  bool carriageReturn = false;
  std::vector<std::uint32_t> column;  // pins bits, pin 1 in the highest bit
};

struct EpsonJob {
  int leadingLineEnds = 0;  // CR LF pairs before the first image
  std::vector<EpsonPass> passes;
  int formFeeds = 0;
  std::string error;  // empty when every byte was understood
};

inline EpsonJob readEpson(const Bytes& job) {
  EpsonJob out;
  std::size_t i = 0;
  int blanks = 0;
  const auto need = [&](std::size_t n) { return i + n <= job.size(); };
  while (i < job.size()) {
    const std::uint8_t b = job[i++];
    if (b == '\r' && out.passes.empty() && need(1) && job[i] == '\n') {
      ++i;
      ++out.leadingLineEnds;
    } else if (b == '\r' && !out.passes.empty()) {
      out.passes.back().carriageReturn = true;
    } else if (b == ' ') {
      ++blanks;
    } else if (b == 12) {
      ++out.formFeeds;
    } else if (b == 27 && need(1)) {
      const std::uint8_t c = job[i++];
      if (c == '*' || c == 'L') {
        EpsonPass pass;
        pass.blanks = blanks;
        blanks = 0;
        pass.command = c;
        if (c == '*') {
          if (!need(1)) break;
          pass.density = job[i++];
        }
        if (!need(2)) break;
        pass.columns = job[i] | (job[i + 1] << 8);
        i += 2;
        // 24-pin densities are 32 and above (three bytes a column).
        pass.pins = pass.density >= 32 ? 24 : 8;
        const int perColumn = pass.pins / 8;
        if (!need(std::size_t(pass.columns * perColumn))) {
          out.error = "bit image cut short";
          return out;
        }
        for (int x = 0; x < pass.columns; ++x) {
          std::uint32_t bits = 0;
          for (int k = 0; k < perColumn; ++k) bits = (bits << 8) | job[i++];
          pass.column.push_back(bits);
        }
        out.passes.push_back(pass);
      } else if (c == 'J' && need(1)) {
        if (out.passes.empty() || out.passes.back().lineFeed >= 0) {
          out.error = "line feed without a pass";
          return out;
        }
        out.passes.back().lineFeed = job[i++];
      } else {
        out.error = "unknown escape " + std::to_string(c);
        return out;
      }
    } else {
      out.error = "unexpected byte " + std::to_string(b) + " at " + std::to_string(i - 1);
      return out;
    }
  }
  return out;
}

// The dots of all passes, one under the other: pass j, pin u is dot row j x pins + u.
inline Bitmap epsonDots(const EpsonJob& job) {
  Bitmap dots;
  for (const EpsonPass& pass : job.passes) {
    for (int u = 0; u < pass.pins; ++u) {
      std::vector<std::uint8_t> row(std::size_t(pass.columns), 0);
      for (int x = 0; x < pass.columns; ++x) {
        row[std::size_t(x)] = (pass.column[std::size_t(x)] >> (pass.pins - 1 - u)) & 1u;
      }
      dots.push_back(std::move(row));
    }
  }
  return dots;
}

// ---- PCL ----

struct PclJob {
  bool reset = false;
  int leadingLineEnds = 0;
  Bitmap dots;  // at 300 dpi, from the first raster row, column 0 at the page's left edge
  int formFeeds = 0;
  bool endedGraphics = false;             // ESC "*rB" after the last row
  std::vector<int> rowsPerResolution[2];  // rows sent at 100 and at 300 dpi
  std::string error;
};

// PackBits as a PCL printer decodes it.
inline bool unpackBits(const Bytes& in, Bytes& out) {
  for (std::size_t i = 0; i < in.size();) {
    const int n = in[i++];
    if (n < 128) {
      if (i + std::size_t(n) + 1 > in.size()) return false;
      out.insert(out.end(), in.begin() + std::ptrdiff_t(i),
                 in.begin() + std::ptrdiff_t(i + std::size_t(n) + 1));
      i += std::size_t(n) + 1;
    } else if (n > 128) {
      if (i >= in.size()) return false;
      out.insert(out.end(), std::size_t(257 - n), in[i++]);
    }
  }
  return true;
}

inline PclJob readPcl(const Bytes& job) {
  PclJob out;
  std::size_t i = 0;
  int resolution = 75;
  int positionX = 0;
  int compression = 0;
  bool graphics = false;
  int startX = 0;
  int y = 0;
  bool lastWasEnd = false;
  while (i < job.size()) {
    const std::uint8_t b = job[i++];
    if (b == '\r' && i < job.size() && job[i] == '\n' && out.dots.empty()) {
      ++i;
      ++out.leadingLineEnds;
      continue;
    }
    if (b == 12) {
      ++out.formFeeds;
      continue;
    }
    if (b != 27 || i >= job.size()) {
      out.error = "unexpected byte " + std::to_string(b) + " at " + std::to_string(i - 1);
      return out;
    }
    const std::uint8_t c = job[i++];
    if (c == 'E') {
      out.reset = true;
      continue;
    }
    if (c != '*' || i >= job.size()) {
      out.error = "unknown escape";
      return out;
    }
    const char group = static_cast<char>(job[i++]);
    // Parameterised commands: a value and a letter, lower case letters chain the next one.
    for (;;) {
      int value = 0;
      bool digits = false;
      while (i < job.size() && job[i] >= '0' && job[i] <= '9') {
        value = value * 10 + (job[i++] - '0');
        digits = true;
      }
      if (i >= job.size()) {
        out.error = "command cut short";
        return out;
      }
      const char letter = static_cast<char>(job[i++]);
      const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
      lastWasEnd = false;
      if (group == 'r' && upper == 'B') {
        graphics = false;
        lastWasEnd = true;
      } else if (group == 'r' && upper == 'A') {
        graphics = true;
        startX = positionX;
      } else if (group == 't' && upper == 'R') {
        resolution = value;
      } else if (group == 'p' && upper == 'X') {
        positionX = value;
      } else if (group == 'b' && upper == 'M') {
        compression = value;
      } else if (group == 'b' && upper == 'W') {
        if (!graphics || !digits || i + std::size_t(value) > job.size()) {
          out.error = "row outside raster graphics or cut short";
          return out;
        }
        Bytes data(job.begin() + std::ptrdiff_t(i),
                   job.begin() + std::ptrdiff_t(i + std::size_t(value)));
        i += std::size_t(value);
        Bytes row;
        if (compression == 2) {
          if (!unpackBits(data, row)) {
            out.error = "bad PackBits row";
            return out;
          }
        } else {
          row = data;
        }
        if (resolution != 100 && resolution != 300) {
          out.error = "resolution " + std::to_string(resolution);
          return out;
        }
        const int size = 300 / resolution;  // dots of 1/300 inch per pixel
        out.rowsPerResolution[resolution == 300 ? 1 : 0].push_back(y);
        for (int k = 0; k < size; ++k) {
          if (out.dots.size() <= std::size_t(y + k)) out.dots.resize(std::size_t(y + k) + 1);
          std::vector<std::uint8_t>& target = out.dots[std::size_t(y + k)];
          for (std::size_t bit = 0; bit < row.size() * 8; ++bit) {
            if (!((row[bit / 8] >> (7 - bit % 8)) & 1u)) continue;
            for (int s = 0; s < size; ++s) {
              const std::size_t x = std::size_t(startX) + bit * std::size_t(size) + std::size_t(s);
              if (target.size() <= x) target.resize(x + 1, 0);
              target[x] = 1;
            }
          }
        }
        y += size;
      } else {
        out.error = std::string("unknown command ") + group + letter;
        return out;
      }
      if (letter == upper) break;  // an upper-case letter ends the command
    }
  }
  out.endedGraphics = lastWasEnd && !graphics;
  return out;
}

}  // namespace tarvo::testing
