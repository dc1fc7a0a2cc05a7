#pragma once
// The common output of text results (tables, listings, analyses): a header of up to four
// lines and the result lines, shown on the screen with scrolling, sent to the printer
// with page breaks, or written or appended to a file with CR LF line ends.
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/printer.h"
#include "ui/console.h"

namespace tarvo::ui {

struct ResultDestination {
  char kind = 'S';             // 'S' screen, 'P' printer, 'F' file
  std::string name = "SCRN:";  // the printer port or the file name
};

// What the 4-line header shows.
struct ResultHeaderInfo {
  std::string versionText;
  std::string title;
  int dateFormat = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
};

// "MM-DD-YYYY" rearranged by the date format.
std::string arrangeDate(const std::string& monthDayYear, int dateFormat);

// The header lines: with header mode 0 or 1 the 4 lines (version, empty, title + date +
// time, empty), and with mode 0 the "Printing . . ." notice for the printer or a file;
// with mode 2 and above one empty line (the file is then appended to).
std::vector<std::string> resultHeader(Console& console, const ResultDestination& destination,
                                      int headerMode, const ResultHeaderInfo& info);

struct ResultOutputOptions {
  int headerMode = 0;
  int headingRows = 4;  // heading rows kept fixed on the screen
  // On the printer, repeated after each form feed when lines remain (far-field table).
  std::optional<std::string> pageHeading;
};

// Sends the lines to the destination. Screen: the viewer until <ESC>. Printer and file:
// one job or one write; a failure is shown as its file message. Returns the file status
// (0 when delivered).
int showResultLines(Console& console, const platform::Files& files,
                    const platform::Printer& printer, const ResultDestination& destination,
                    const std::vector<std::string>& header, const std::vector<std::string>& lines,
                    const ResultOutputOptions& options);

}  // namespace tarvo::ui
