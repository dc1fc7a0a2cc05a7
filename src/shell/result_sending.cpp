/*
 * Puts a result header in front of the caller's lines and passes both to the common output, which
 * returns the file status. The overload without a destination takes the output choice held in the
 * program state and forwards to the other one.
 */
#include "shell/result_sending.h"

namespace tarvo::shell {

int sendResult(Program& program, const ui::ResultDestination& destination,
               const std::vector<std::string>& lines, const ResultSending& how) {
  const ui::ResultHeaderInfo info{kVersionText, program.description.title, program.cfg.dateFormat};
  std::vector<std::string> header =
      ui::resultHeader(program.console, destination, how.headerMode, info);
  // These lines follow the standard header, so headingRows has to count them too if they are to
  // stay fixed.
  header.insert(header.end(), how.extraHeader.begin(), how.extraHeader.end());
  ui::ResultOutputOptions options;
  options.headerMode = how.headerMode;
  options.headingRows = how.headingRows;
  options.pageHeading = how.pageHeading;
  return ui::showResultLines(program.console, program.files, program.printer, destination, header,
                             lines, options);
}

int sendResult(Program& program, const std::vector<std::string>& lines, const ResultSending& how) {
  const auto& s = program.state;
  return sendResult(program, ui::ResultDestination{s.outputDest, s.outputFileName}, lines, how);
}

}  // namespace tarvo::shell
