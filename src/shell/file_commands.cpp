// The main menu's file commands: save (SA), recall (RE), delete (DE) and browse (BR),
// each choosing its file in the file dialog.
#include "shell/file_commands.h"

#include <functional>

#include "description/description_file.h"
#include "report/file_dialog.h"
#include "shell/array_files.h"
#include "shell/description_files.h"
#include "shell/start_up.h"
#include "ui/messages.h"
#include "ui/text_viewer.h"

namespace tarvo::shell {

namespace {

// An empty name in the result means that nothing was chosen, and each command here tests for it
// before going on.
report::FileDialogResult chooseFile(
    Program& program, char mode, const std::string& kind, const std::string& directory,
    const std::string& defaultName = {}, std::int64_t requiredBytes = 0,
    std::function<report::ArraySpaceAnswer(const std::string&)> arraySpace = {}) {
  report::FileDialogRequest request;
  request.mode = mode;
  request.kind = kind;
  request.directory = directory;
  request.defaultName = defaultName;
  request.requiredBytes = requiredBytes;
  request.arraySpace = std::move(arraySpace);
  return report::fileDialog(program.console, program.files, request);
}

}  // namespace

After saveWithFileDialog(Program& program) {
  auto& s = program.state;
  const std::string offered = s.offerFileNameOnSave ? s.currentFileName : std::string();
  // Asks for room for one record more than recordCount gives: a count of 3 requires 4 *
  // kRecordBytes.
  const std::int64_t bytes =
      std::int64_t(description::kRecordBytes) * (description::recordCount(program.description) + 1);
  std::function<report::ArraySpaceAnswer(const std::string&)> arraySpace;
  // Without savable arrays the function stays empty. Otherwise the dialog can ask for each name in
  // turn, since the space is worked out for the stem of that name.
  if (arraysSavable(program)) {
    arraySpace = [&program](const std::string& name) {
      const ArraySpace space = arraySpaceNeeded(program, arrayStem(name), program.state.calcState);
      return report::ArraySpaceAnswer{space.ok, space.need, space.free};
    };
  }
  const report::FileDialogResult chosen =
      chooseFile(program, 'S', "D", s.descriptionPath, offered, bytes, arraySpace);
  if (chosen.name.empty()) return After::RedrawAll;
  // The name becomes the current one only after a complete save; a failure leaves the earlier name
  // and the offer as they were.
  if (saveDescription(program, chosen.name, chosen.saveArrays)) {
    s.currentFileName = chosen.name;
    s.offerFileNameOnSave = true;
  }
  return After::RedrawAll;
}

After recallCommand(Program& program) {
  auto& s = program.state;
  const report::FileDialogResult chosen = chooseFile(program, 'R', "D", s.descriptionPath);
  if (chosen.name.empty()) return After::RedrawAll;
  const ReadOutcome outcome = readDescriptionInto(program, chosen.name);
  // After a failed read the program holds the default description, which must not be offered for
  // saving under the name of the file that failed.
  s.currentFileName = outcome == ReadOutcome::Failed ? std::string() : chosen.name;
  s.offerFileNameOnSave = true;
  // Runs after a failed recall too, since the description has been replaced by the defaults in
  // that case as well.
  afterDescriptionLoaded(program);
  return After::RedrawAll;
}

After deleteCommand(Program& program) {
  // The body is empty because the name is only tested here, not acted on: the dialog opens again
  // after each choice until it returns an empty name.
  while (!chooseFile(program, 'D', "D", program.state.descriptionPath).name.empty()) {
  }
  return After::RedrawAll;
}

After browseCommand(Program& program) {
  ui::Console& c = program.console;
  const report::FileDialogResult chosen = chooseFile(program, 'B', "O", program.state.outputPath);
  if (chosen.name.empty()) return After::RedrawAll;
  const int status = ui::viewTextFile(c, program.files, chosen.name);
  if (status != platform::file_status::kOk) {
    c.normal();
    c.screen.clear();
    ui::showFileError(c, status);
  }
  return After::RedrawAll;
}

}  // namespace tarvo::shell
