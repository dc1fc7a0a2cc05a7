// The current, source and load tables and the impedance-matrix listing, sent through the
// common result output to the destination chosen at the output-destination prompt.
#include "shell/table_commands.h"

#include <cmath>

#include "description/number_text.h"
#include "shell/result_sending.h"
#include "solver/result_tables.h"
#include "ui/input.h"

namespace tarvo::shell {

namespace {

After showLines(Program& program, std::vector<std::string> header,
                const std::vector<std::string>& lines, int headingRows) {
  ResultSending how;
  how.extraHeader = std::move(header);
  how.headingRows = headingRows;
  sendResult(program, lines, how);
  return After::RedrawAll;
}

struct MatrixBlock {
  int iStart = 1, jStart = 1, iEnd = 1, jEnd = 1;
};

bool withinMatrix(const ui::FieldsInput& input, int n) {
  for (int k = 0; k < 4; ++k) {
    const double v = input.values[static_cast<std::size_t>(k)];
    if (!(v >= 1 && v <= n) || v != std::floor(v)) return false;
  }
  return true;
}

// Asks until four indices within 1..N are given; "a" or an empty line is the whole
// matrix. Empty on <ESC>.
std::optional<MatrixBlock> askMatrixBlock(Program& program) {
  ui::Console& c = program.console;
  const int n = program.matrix.size;
  const std::string prompt = "Istart, Jstart, Iend, Jend (" +
                             standardNumber(static_cast<float>(n)) + " tot); 'a'= all [a]? ";
  c.normal();
  c.screen.clear();
  for (;;) {
    ui::FieldForms forms{{"Istart", "Jstart", "Iend", "Jend"}};
    forms.takes = [](const std::string& text, int, int count) { return count == 1 && text == "A"; };
    const ui::FieldsInput input =
        ui::readFields(c, false, 10, 4, prompt, ui::kEscapeEnter + "A", "-", forms);
    if (input.terminator == platform::keys::kEscape) return std::nullopt;
    if (input.terminator == "A" || input.count == 0 ||
        (input.count == 1 && input.texts[0] == "A")) {
      return MatrixBlock{1, 1, n, n};
    }
    if (input.count == 4 && withinMatrix(input, n)) {
      return MatrixBlock{static_cast<int>(input.values[0]), static_cast<int>(input.values[1]),
                         static_cast<int>(input.values[2]), static_cast<int>(input.values[3])};
    }
  }
}

}  // namespace

After showCurrentTable(Program& program) {
  return showLines(program, {},
                   solver::currentTableLines(program.description, program.layout, program.solution,
                                             program.state.workingFrequency),
                   4);
}

After showSourceData(Program& program) {
  return showLines(program, {},
                   solver::sourceTableLines(program.description, program.solution,
                                            program.state.workingFrequency),
                   4);
}

After showLoadData(Program& program) {
  return showLines(
      program, {},
      solver::loadTableLines(program.description, program.solution, program.state.workingFrequency),
      4);
}

After showMatrixListing(Program& program) {
  const auto block = askMatrixBlock(program);
  if (!block) return After::RedrawAll;
  std::vector<std::string> lines = solver::matrixListingLines(
      program.matrix, block->iStart, block->jStart, block->iEnd, block->jEnd);
  // The column heading and its empty line stay with the header on every screen page.
  std::vector<std::string> heading(lines.begin(), lines.begin() + 2);
  lines.erase(lines.begin(), lines.begin() + 2);
  return showLines(program, heading, lines, 6);
}

}  // namespace tarvo::shell
