/*
 * Draws a chart's primitives through cairo and returns the result as bytes in memory. renderChart
 * checks the size and that cairo is loaded, makes a surface for the format, paints a white page,
 * sets up the scaling from chart units and hands the context to draw. SVG and PDF bytes come in
 * through appendBytes while cairo writes them, the last ones when the surface is finished, whereas
 * a PNG is drawn as an image first and encoded afterwards. A failure at any of these steps returns
 * its text and no bytes.
 */
#include "chartfiles/chart_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>

#include "chartfiles/cairo_routines.h"

namespace tarvo::chartfiles {

namespace {

using charts::Ink;
using charts::Stroke;

const CairoRoutines& cairo() { return cairoRoutines(); }

struct Rgb {
  double r, g, b;
};

// The inks on white paper: dark grid and text, the curves in strong distinct colours.
Rgb inkColour(Ink ink) {
  switch (ink) {
    case Ink::Axis: return {0.25, 0.25, 0.25};
    case Ink::Grid: return {0.72, 0.72, 0.72};
    case Ink::Reference: return {0.85, 0.45, 0.0};
    case Ink::Curve1: return {0.0, 0.27, 0.80};
    case Ink::Curve2: return {0.80, 0.0, 0.0};
    case Ink::Curve3: return {0.0, 0.55, 0.0};
    case Ink::Marker: return {0.55, 0.0, 0.55};
    case Ink::Text: return {0.0, 0.0, 0.0};
    case Ink::Note: return {0.60, 0.30, 0.0};
  }
  return {0, 0, 0};
}

// Cairo's write callback. The closure is the byte vector given along with the callback, and blocks
// are appended in the order they come, so the vector has to stay in place until the surface is
// finished.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void setInk(cairo_t* cr, Ink ink) {
  const Rgb c = inkColour(ink);
  cairo().cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void setStroke(cairo_t* cr, Stroke stroke, double width) {
  cairo().cairo_set_line_width(cr, width);
  if (stroke == Stroke::Solid) {
    // The dash pattern stays in the context from one stroke to the next, so a solid line has to
    // clear it; a count of zero turns dashing off.
    cairo().cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    // Lengths of line and gap in chart units, because the context is scaled when the line is
    // stroked.
    const std::array<double, 2> dashes =
        stroke == Stroke::Dashed ? std::array<double, 2>{10, 6} : std::array<double, 2>{2, 4};
    cairo().cairo_set_dash(cr, dashes.data(), 2, 0);
  }
}

// Widths are in chart units and grow with the page: at 2000 x 1500 the scale is 2 and a curve is
// 5.2 pixels wide.
double strokeWidth(Ink ink, bool curve) {
  if (curve) return 2.6;
  return ink == Ink::Grid ? 0.8 : 1.4;
}

// Later drawing covers earlier drawing, so dots and circles lie under the lines, and markers and
// text come last. The context must already be scaled to chart units.
void draw(cairo_t* cr, const charts::Chart& chart) {
  cairo().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const charts::ChartPoint& dot : chart.dots) {
    setInk(cr, Ink::Axis);
    cairo().cairo_arc(cr, dot.x, dot.y, 2, 0, 2 * std::numbers::pi);
    cairo().cairo_fill(cr);
  }
  for (const charts::Circle& circle : chart.circles) {
    setInk(cr, circle.ink);
    setStroke(cr, circle.stroke, strokeWidth(circle.ink, false));
    // cairo_arc would join a leftover current point to the start of the arc by a straight line; a
    // new path has no such point.
    cairo().cairo_new_path(cr);
    cairo().cairo_arc(cr, circle.centre.x, circle.centre.y, circle.radius, 0, 2 * std::numbers::pi);
    cairo().cairo_stroke(cr);
  }
  // Goes through the lines once per layer, so a grid line added after a curve still lies beneath
  // it. Within a layer the chart's own order holds.
  for (const charts::DrawingLayer layer : charts::kDrawingLayers) {
    for (const charts::Polyline& line : chart.lines) {
      // A line of fewer than two points has nothing to stroke, and an empty one has no front() to
      // move to.
      if (charts::layerOf(line) != layer || line.points.size() < 2) continue;
      setInk(cr, line.ink);
      setStroke(cr, line.stroke, strokeWidth(line.ink, line.curve));
      cairo().cairo_new_path(cr);
      cairo().cairo_move_to(cr, line.points.front().x, line.points.front().y);
      for (std::size_t k = 1; k < line.points.size(); ++k)
        cairo().cairo_line_to(cr, line.points[k].x, line.points[k].y);
      cairo().cairo_stroke(cr);
    }
  }
  for (const charts::Marker& marker : chart.markers) {
    setInk(cr, marker.ink);
    cairo().cairo_new_path(cr);
    cairo().cairo_rectangle(cr, marker.at.x - 5, marker.at.y - 5, 10, 10);
    cairo().cairo_fill(cr);
  }
  cairo().cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                 CAIRO_FONT_WEIGHT_NORMAL);
  cairo().cairo_set_font_size(cr, 19);
  for (const charts::Label& label : chart.labels) {
    setInk(cr, label.ink);
    cairo_text_extents_t extents;
    cairo().cairo_text_extents(cr, label.text.c_str(), &extents);
    // Text is drawn rightwards from the current point, so the anchor is turned into a left start.
    // With an advance of 80 and an anchor at 500, centred text starts at 460 and right-aligned
    // text at 420. The extents depend on the font and size set above.
    double x = label.at.x;
    if (label.anchor == charts::Anchor::Centre) x -= extents.x_advance / 2;
    if (label.anchor == charts::Anchor::Right) x -= extents.x_advance;
    cairo().cairo_move_to(cr, x, label.at.y);
    cairo().cairo_show_text(cr, label.text.c_str());
  }
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo().cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo().cairo_destroy(c); }
};

}  // namespace

// Only a dot in the last part of the path counts: "plots.svg/out" has no extension and gives no
// format.
std::optional<ChartFileFormat> chartFileFormat(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, which a plain char may hold for
  // non-ASCII bytes; hence the step through unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "svg") return ChartFileFormat::Svg;
  if (extension == "pdf") return ChartFileFormat::Pdf;
  if (extension == "png") return ChartFileFormat::Png;
  return std::nullopt;
}

RenderedChart renderChart(const charts::Chart& chart, ChartFileFormat format, ChartFileSize size) {
  RenderedChart out;
  if (size.width < 1 || size.height < 1 || size.width > kLargestChartSide ||
      size.height > kLargestChartSide) {
    out.failure = "the chart size must be from 1x1 to " + std::to_string(kLargestChartSide) + "x" +
                  std::to_string(kLargestChartSide);
    return out;
  }
  if (!cairo().loaded()) {
    out.failure = cairo().error;
    return out;
  }
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
  switch (format) {
    case ChartFileFormat::Svg:
      surface.reset(cairo().cairo_svg_surface_create_for_stream(appendBytes, &out.bytes, size.width,
                                                                size.height));
      break;
    case ChartFileFormat::Pdf:
      surface.reset(cairo().cairo_pdf_surface_create_for_stream(appendBytes, &out.bytes, size.width,
                                                                size.height));
      break;
    case ChartFileFormat::Png:
      surface.reset(
          cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
      break;
  }
  // Cairo returns a surface object in an error state rather than a null pointer, so the status is
  // what tells whether creation worked.
  if (cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    out.failure = cairo().cairo_status_to_string(cairo().cairo_surface_status(surface.get()));
    out.bytes.clear();
    return out;
  }
  {
    // The block ends the context's life before the surface is encoded and finished.
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo().cairo_create(surface.get()));
    cairo().cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo().cairo_paint(cr.get());
    // The smaller ratio fits the whole canvas: 1200 x 600 gives min(1.2, 0.8) = 0.8, a drawing 800
    // wide with 200 free on each side.
    const double scale =
        std::min(size.width / charts::kChartWidth, size.height / charts::kChartHeight);
    // The shift is in page units, so it has to come before the scaling.
    cairo().cairo_translate(cr.get(), (size.width - scale * charts::kChartWidth) / 2,
                            (size.height - scale * charts::kChartHeight) / 2);
    cairo().cairo_scale(cr.get(), scale, scale);
    draw(cr.get(), chart);
    // A context keeps its first error and ignores later drawing, so one check after draw covers
    // all its calls.
    if (cairo().cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      out.failure = cairo().cairo_status_to_string(cairo().cairo_status(cr.get()));
    }
  }
  if (format == ChartFileFormat::Png && out.failure.empty()) {
    const cairo_status_t status =
        cairo().cairo_surface_write_to_png_stream(surface.get(), appendBytes, &out.bytes);
    if (status != CAIRO_STATUS_SUCCESS) out.failure = cairo().cairo_status_to_string(status);
  }
  // Finishing writes out the rest of an SVG or PDF, so it comes before the last status check and
  // before the bytes are returned.
  cairo().cairo_surface_finish(surface.get());
  if (out.failure.empty() && cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    out.failure = cairo().cairo_status_to_string(cairo().cairo_surface_status(surface.get()));
  }
  if (!out.failure.empty()) out.bytes.clear();
  return out;
}

}  // namespace tarvo::chartfiles
