/*
 * Builds the printed description as a list of text lines, turns it into one byte stream and hands
 * that to the printer. printDescription drives the sequence: it refreshes the cached table lines
 * in the editor state, gets the header lines, calls printedDescriptionLines for the body and
 * passes both through printedDescriptionBytes. The table rows are not formatted here but copied
 * from that cache, so the refresh has to come before the body is built. The two middle functions
 * touch neither printer nor console and work only from their arguments.
 */
#include "report/printed_description.h"

#include <algorithm>

#include "description/number_text.h"
#include "editor/description_tables.h"
#include "editor/laplace_entry.h"
#include "editor/loads_kind.h"
#include "editor/media_kind.h"
#include "editor/media_table.h"
#include "editor/radials_dialog.h"
#include "editor/source_load_tables.h"
#include "editor/sources_kind.h"
#include "editor/wires_kind.h"
#include "ui/messages.h"

namespace tarvo::report {

namespace {

using Lines = std::vector<std::string>;

// `more` must be a different vector from `lines`, because insert does not accept a range taken
// from the vector it grows.
void add(Lines& lines, const Lines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

// The table rows as the printed table window writes them: the item number in its
// field, blanks up to the first column, and the cached line (blank when none is kept).
template <typename Item>
void addRows(Lines& lines, char kind, const std::vector<Item>& items, const Lines& cached) {
  const editor::ColumnLayout layout = editor::columnLayout(kind);
  // A negative length would become a huge size_t in the cast and make the resize below fail, hence
  // the floor of 0.
  const auto lineLength = static_cast<std::size_t>(std::max(layout.lineLength(), 0));
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string row = formatCount(static_cast<int>(i) + 1, layout.numberWidth);
    // Column starts count from 1: with a first column at 6 the number field is brought to 5
    // characters, so the cached line begins in column 6.
    row.resize(static_cast<std::size_t>(std::max(layout.columnStart[0] - 1, 0)), ' ');
    // The cache is used only when it has one line per item. With 3 items and 2 cached lines all 3
    // rows print blank after their number, rather than pairing lines with the wrong items or
    // reading past the end.
    std::string line = cached.size() == items.size() ? cached[i] : std::string();
    line.resize(lineLength, ' ');
    lines.push_back(row + line);
  }
}

std::string groundName(description::GroundType groundType) {
  switch (groundType) {
    case description::GroundType::Perfect: return "Perfect";
    case description::GroundType::Real: return "Real";
    default: return "Free Space";
  }
}

}  // namespace

Lines printedDescriptionLines(const description::AntennaDescription& d,
                              const editor::TableLines& tableLines,
                              const description::UnitFactors& units, float workingFrequencyMHz) {
  Lines lines = {"", "Frequency =" + numberItem(workingFrequencyMHz) + " MHz.", ""};

  std::string loss = "Wire Loss: " + description::wireLossName(d);
  // Zero resistivity prints the loss name alone; the extra blank line below depends on the same
  // test.
  if (d.resistivity != 0) {
    loss += " -- Resistivity =" + numberItem(d.resistivity) +
            "ohm-m, Rel. Perm. =" + numberItem(d.relativePermeability);
  }
  lines.push_back(loss);
  lines.push_back("");
  if (d.resistivity != 0) lines.push_back("");

  add(lines, editor::wiresHeadingLines(units));
  addRows(lines, 'G', d.wires, tableLines.wires);
  lines.push_back("");
  add(lines, editor::sourcesHeadingLines());
  addRows(lines, 'S', d.sources, tableLines.sources);
  lines.push_back("");

  if (d.loads.empty()) {
    lines.push_back("No loads specified");
  } else {
    // One kind holds for the whole load list, and the headings, the column layout and the cached
    // lines must all follow it, or the rows would not fit their headings.
    const bool laplace = description::laplaceLoads(d);
    const char kind = laplace ? 'P' : 'L';
    add(lines, editor::loadsHeadingLines(kind));
    addRows(lines, kind, d.loads, laplace ? tableLines.laplaceLoads : tableLines.loads);
    if (laplace) {
      // The number passed is i + 1, the same one addRows prints, so each coefficient table can be
      // matched to its load's row.
      for (std::size_t i = 0; i < d.loads.size(); ++i) {
        lines.push_back("");
        for (const std::string& row :
             editor::laplaceTableLines(d.loads[i], static_cast<int>(i) + 1)) {
          lines.push_back(row);
        }
        lines.push_back("");
      }
    }
  }

  lines.push_back("");
  lines.push_back("Ground type is " + groundName(d.groundType));
  if (d.groundType == description::GroundType::Real) {
    if (d.boundaryType == 'R') {
      lines.push_back("");
      add(lines, editor::radialsTableLines(d.radials, units));
    }
    lines.push_back("");
    add(lines, editor::mediaHeadingLines(d, units));
    addRows(lines, 'M', d.media, tableLines.media);
  }
  return lines;
}

std::vector<std::uint8_t> printedDescriptionBytes(const Lines& header, const Lines& lines) {
  std::vector<std::uint8_t> bytes;
  for (const Lines* part : {&header, &lines}) {
    for (const std::string& line : *part) {
      // Characters go out byte for byte, with no character set conversion.
      bytes.insert(bytes.end(), line.begin(), line.end());
      bytes.insert(bytes.end(), {'\r', '\n'});
    }
  }
  bytes.push_back(12);
  return bytes;
}

int printDescription(editor::EditorContext& context, const platform::Printer& printer,
                     const std::string& device, const ui::ResultHeaderInfo& header,
                     float workingFrequencyMHz) {
  // The tables print the cached lines; stale ones are rebuilt first, as on the screen.
  editor::makeWiresKind()->refreshStaleLines(context);
  editor::makeSourcesKind()->refreshStaleLines(context);
  editor::makeLoadsKind()->refreshStaleLines(context);
  editor::makeMediaKind()->refreshStaleLines(context);

  const ui::ResultDestination destination{'P', device};
  const Lines headerLines = ui::resultHeader(context.console, destination, 0, header);
  // Reads the lines the refreshes above have just updated.
  const Lines lines = printedDescriptionLines(context.description, context.state.lines,
                                              context.units, workingFrequencyMHz);
  const int status = printer.print(device, printedDescriptionBytes(headerLines, lines));
  if (status != platform::file_status::kOk) ui::showFileError(context.console, status);
  return status;
}

}  // namespace tarvo::report
