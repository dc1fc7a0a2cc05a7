#pragma once
// The raster image of a graphics page in the command language of a printer: Epson bit
// images for the dot-matrix types ("EPS8", "EPSMX", "EPS24" draft or high resolution)
// and PCL raster rows for the page printers ("HPLJ", "HPDJ" with PackBits rows).
// A pixel prints when its colour number is not 0.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/graphics.h"

namespace tarvo::report {

enum class PrinterType { Eps8, EpsMx, Eps24, Hplj, Hpdj };

// "EPS24", "HPLJ", "EPSMX", "HPDJ"; any other name is "EPS8".
PrinterType printerTypeNamed(const std::string& name);

// One page of colour numbers, row by row, in one of the modes 2, 3, 9 and 12.
struct RasterPage {
  int mode = 12;
  int width = 640;
  int height = 480;
  const std::vector<std::uint8_t>* pixels = nullptr;  // width x height, row by row
};

// The whole print job of the page: top margin, the image, the end of raster graphics of
// the page printers, and a form feed when `eject`. `highResolution` (print quality 1)
// changes "EPS24" only. Empty for a mode that is not a graphics mode.
std::vector<std::uint8_t> encodeGraphicsDump(const RasterPage& page, PrinterType type,
                                             bool highResolution, bool eject);

// The visible page of the graphics surface (empty in text mode).
std::vector<std::uint8_t> dumpScreen(const platform::Graphics& graphics, PrinterType type,
                                     bool highResolution, bool eject);

// PCL compression mode 2 as the page printers get it: runs of zero bytes as repeat
// runs (257 - k, 0) of at most 128, a single zero as the literal (0, 0), and the other
// bytes as literal runs of at most 128 (count - 1, bytes).
std::vector<std::uint8_t> packBits(const std::vector<std::uint8_t>& data);

// Number of passes of the dot-matrix types (0 for the page printers).
int dotMatrixPasses(int mode, PrinterType type, bool highResolution);

}  // namespace tarvo::report
