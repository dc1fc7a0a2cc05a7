#pragma once
// Text results through the common result output: the 4-line header (or, appended to a
// sweep file, one empty line) and the lines, to the screen, the printer or a file.
#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"
#include "ui/result_output.h"

namespace tarvo::shell {

struct ResultSending {
  int headerMode = 0;                        // 0 shows "Printing . . ."; 2 and above append
  std::vector<std::string> extraHeader{};    // lines after the header (column headings)
  int headingRows = 4;                       // rows kept fixed on the screen
  std::optional<std::string> pageHeading{};  // repeated after a printer's page break
};

// The file status (0 when delivered; a failure has been shown).
int sendResult(Program& program, const ui::ResultDestination& destination,
               const std::vector<std::string>& lines, const ResultSending& how);

// To the destination chosen at the output-destination prompt.
int sendResult(Program& program, const std::vector<std::string>& lines, const ResultSending& how);

}  // namespace tarvo::shell
