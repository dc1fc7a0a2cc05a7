/*
 * Delivers a finished text result to the screen, the printer or a file. A caller gets the header
 * lines from resultHeader() and passes them with the result lines to showResultLines(), which
 * picks the way out by the destination's kind. For the screen the header rows are printed once and
 * pageText() scrolls the rest; for the other two outputBytes() builds one block of bytes that goes
 * out in a single call. Both public calls need the same header mode, since 2 and above shortens
 * the header in one and selects appending to a file in the other.
 */
#include "ui/result_output.h"

#include <algorithm>
#include <cstdint>

#include "ui/messages.h"
#include "ui/screen_ops.h"
#include "ui/text_viewer.h"

namespace tarvo::ui {

namespace {

constexpr int kTitleWidth = 30;
constexpr int kTextRows = 23;  // rows 24 and 25 hold the hints
constexpr int kHintRow = 25;
constexpr std::uint8_t kFormFeed = 12;
// Printed lines per page; a page with a repeated column heading holds one line less.
constexpr int kPageLines = 59;
constexpr int kPageLinesWithHeading = 58;

std::string fitted(const std::string& text, std::size_t width) {
  std::string result = text.substr(0, std::min(text.size(), width));
  result.resize(width, ' ');
  return result;
}

bool onPrinter(const ResultDestination& destination) { return destination.kind == 'P'; }
bool toFile(const ResultDestination& destination) { return destination.kind == 'F'; }

void appendLine(std::vector<std::uint8_t>& bytes, const std::string& line) {
  bytes.insert(bytes.end(), line.begin(), line.end());
  bytes.push_back('\r');
  bytes.push_back('\n');
}

// The bytes of the printed or filed output: every line with CR LF, and on the printer the
// page breaks (a form feed without a line end) and the final form feed.
std::vector<std::uint8_t> outputBytes(const std::vector<std::string>& header,
                                      const std::vector<std::string>& lines,
                                      const ResultOutputOptions& options, bool printer) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : header) appendLine(bytes, line);
  // The first page also carries the header, so it takes fewer result lines: with 4 heading rows 59
  // - 4 = 55.
  const int breakAt = kPageLines - options.headingRows;
  const int pageLines = options.pageHeading ? kPageLinesWithHeading : kPageLines;
  const int count = static_cast<int>(lines.size());
  for (int m = 1; m <= count; ++m) {
    appendLine(bytes, lines[static_cast<std::size_t>(m - 1)]);
    if (!printer || m % pageLines != breakAt) continue;
    bytes.push_back(kFormFeed);
    // After the last line no heading is added, as it would stand on a page with nothing below it.
    if (options.pageHeading && m < count) appendLine(bytes, *options.pageHeading);
  }
  if (printer) bytes.push_back(kFormFeed);
  return bytes;
}

void showOnScreen(Console& console, const std::vector<std::string>& header,
                  const std::vector<std::string>& lines, int headingRows) {
  console.normal();
  console.screen.clear();
  // With 4 heading rows 19 lines fit, so the scroll hint appears from 20 lines on.
  if (static_cast<int>(lines.size()) > kTextRows - headingRows) {
    console.at(kHintRow, 10);
    printHighlighted(console, "\x18\x19<PU><PD> HOME END");
    console.print(" to scroll");
  }
  console.at(kHintRow, 55);
  printHighlighted(console, "<ESC>");
  console.print(" to return to menu");
  const int headerRows = std::min(static_cast<int>(header.size()), kTextRows);
  for (int row = 1; row <= headerRows; ++row) {
    // Cut at the screen edge so that a long line does not wrap into the next row.
    const std::string& line = header[static_cast<std::size_t>(row - 1)];
    console.printAt(row, 1, std::string_view(line).substr(0, platform::kScreenColumns));
  }
  PageOptions page;
  // At most 22 rows are reserved at the top, so that beside the 2 hint rows one row is left for
  // text.
  page.reservedTop = std::clamp(headingRows, 0, kTextRows - 1);
  page.reservedBottom = 25 - kTextRows;
  pageText(console, lines, page);
}

}  // namespace

std::string arrangeDate(const std::string& monthDayYear, int dateFormat) {
  // "MM-DD-YYYY": month at 0, day at 3, year at 6.
  if (monthDayYear.size() != 10) return monthDayYear;
  // Only the length was checked: the separators are skipped, whatever they are, and the rearranged
  // forms get dashes.
  const std::string month = monthDayYear.substr(0, 2);
  const std::string day = monthDayYear.substr(3, 2);
  const std::string year = monthDayYear.substr(6, 4);
  switch (dateFormat) {
    case 1: return day + "-" + month + "-" + year;
    case 2: return year + "-" + month + "-" + day;
    default: return monthDayYear;
  }
}

std::vector<std::string> resultHeader(Console& console, const ResultDestination& destination,
                                      int headerMode, const ResultHeaderInfo& info) {
  // One empty line sets the appended block apart from what the file already holds.
  if (headerMode >= 2) return {""};
  if (headerMode == 0 && (onPrinter(destination) || toFile(destination))) {
    console.normal();
    console.screen.clear();
    std::string notice = "Printing";
    if (toFile(destination)) notice += " to " + destination.name;
    console.printAt(10, 10, notice + ". . .");
  }
  const std::string dateAndTime = arrangeDate(console.clock.dateText(), info.dateFormat) +
                                  std::string(5, ' ') + console.clock.timeText();
  return {std::string(23, ' ') + "TARVO  ver. " + info.versionText, "",
          fitted(info.title, kTitleWidth) + std::string(15, ' ') + dateAndTime, ""};
}

int showResultLines(Console& console, const platform::Files& files,
                    const platform::Printer& printer, const ResultDestination& destination,
                    const std::vector<std::string>& header, const std::vector<std::string>& lines,
                    const ResultOutputOptions& options) {
  // A kind other than 'P' or 'F' is treated as the screen, which reports success once the viewer
  // is left.
  if (!onPrinter(destination) && !toFile(destination)) {
    showOnScreen(console, header, lines, options.headingRows);
    return platform::file_status::kOk;
  }
  const std::vector<std::uint8_t> bytes =
      outputBytes(header, lines, options, onPrinter(destination));
  int status = platform::file_status::kOk;
  if (onPrinter(destination)) {
    status = printer.print(destination.name, bytes);
  } else if (options.headerMode >= 2) {
    status = files.append(destination.name, bytes);
  } else {
    status = files.writeAll(destination.name, bytes);
  }
  if (status != platform::file_status::kOk) showFileError(console, status);
  return status;
}

}  // namespace tarvo::ui
