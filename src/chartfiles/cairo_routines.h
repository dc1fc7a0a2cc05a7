#pragma once
// The routines of cairo that chart files are drawn with, loaded when the first chart is
// drawn rather than linked: cairo brings some twenty libraries (X11, fontconfig,
// freetype, ...) whose loading took about a millisecond at every start of the program,
// most of whose runs draw no chart.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <string>

namespace tarvo::chartfiles {

// clang-format off
#define TARVO_CAIRO_ROUTINES(ROUTINE) \
  ROUTINE(cairo_arc) \
  ROUTINE(cairo_create) \
  ROUTINE(cairo_destroy) \
  ROUTINE(cairo_fill) \
  ROUTINE(cairo_image_surface_create) \
  ROUTINE(cairo_line_to) \
  ROUTINE(cairo_move_to) \
  ROUTINE(cairo_new_path) \
  ROUTINE(cairo_paint) \
  ROUTINE(cairo_pdf_surface_create_for_stream) \
  ROUTINE(cairo_rectangle) \
  ROUTINE(cairo_scale) \
  ROUTINE(cairo_select_font_face) \
  ROUTINE(cairo_set_dash) \
  ROUTINE(cairo_set_font_size) \
  ROUTINE(cairo_set_line_join) \
  ROUTINE(cairo_set_line_width) \
  ROUTINE(cairo_set_source_rgb) \
  ROUTINE(cairo_show_text) \
  ROUTINE(cairo_status) \
  ROUTINE(cairo_status_to_string) \
  ROUTINE(cairo_stroke) \
  ROUTINE(cairo_surface_destroy) \
  ROUTINE(cairo_surface_finish) \
  ROUTINE(cairo_surface_status) \
  ROUTINE(cairo_surface_write_to_png_stream) \
  ROUTINE(cairo_svg_surface_create_for_stream) \
  ROUTINE(cairo_text_extents) \
  ROUTINE(cairo_translate)
// clang-format on

struct CairoRoutines {
#define TARVO_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
  TARVO_CAIRO_ROUTINES(TARVO_CAIRO_POINTER)
#undef TARVO_CAIRO_POINTER
  std::string error;  // why cairo could not be loaded; "" when every routine is there
  bool loaded() const { return error.empty(); }
};

// The routines, loaded on the first call (thread-safe) and unchanged after.
const CairoRoutines& cairoRoutines();

}  // namespace tarvo::chartfiles
