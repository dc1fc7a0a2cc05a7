/*
 * Runs the antenna view on the program's data and afterwards brings the text screen back. The menu
 * command first makes sure that the wire ends and the layout are up to date, then hands over to
 * the view, which gets currents and pattern only when the calculation state and the stored sizes
 * agree. What the view asks for while it runs, such as wire details, printing or saving its
 * colours, comes back through callbacks on the same program. A colour save is checked, then
 * written, and changes the settings in memory last.
 */
#include "shell/antenna_view_command.h"

#include "editor/description_tables.h"
#include "plot/antenna_view.h"
#include "shell/print_commands.h"
#include "solver/geometry.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

// The space check gets this as the room needed, but may report another figure, which then goes
// into the message.
constexpr std::int64_t kConfigSpace = 519;

plot::ViewEnvironment viewEnvironment(Program& program) {
  const platform::Graphics& graphics = program.backend.graphics();
  plot::ViewEnvironment environment;
  environment.screenMode = program.state.screenMode;
  environment.pageFlipSetting = program.state.pageFlipSetting;
  environment.monochrome = program.cfgWorking.monoFlag != 0;
  // Mode 12 flips its pages in mode 9; the other modes need two pages of their own.
  const int flipMode = plot::viewMode(environment.screenMode, true);
  // The page count is asked only for a mode the graphics support; one page is not enough, as
  // flipping draws on one while the other shows.
  environment.canFlip = graphics.supports(flipMode) && platform::modeSize(flipMode).pages >= 2;
  return environment;
}

// Mode 0 brings the text screen back. setRows also clears it, so a message has to be shown after
// this call, not before.
void leaveGraphics(Program& program) {
  program.backend.graphics().setMode(0);
  program.console.screen.setRows(25);
  program.console.normal();
}

// The check of message 117 made without a screen: the file exists or may be created, and
// there is room for it. 0 when the save may go ahead.
int configWriteCheck(Program& program, ui::MessageArgs& args) {
  const int status = ui::checkFile(program.files, args.text, false);
  // A missing file is no obstacle, since the write may create it.
  if (status != platform::file_status::kOk && status != platform::file_status::kNotFound) {
    return status;
  }
  const ui::SpaceCheck space = ui::spaceCheck(program.files, args.text, args.required);
  if (space.ok) return platform::file_status::kOk;
  args.required = space.required;
  args.available = space.available;
  // Lack of room is reported under this status, and only here are the two figures in args replaced
  // by those of the check.
  return platform::file_status::kDefective;
}

}  // namespace

bool saveViewColours(Program& program, const plot::ViewColours& colours) {
  ui::MessageArgs args;
  args.text = kConfigFileName;
  args.required = kConfigSpace;
  int status = configWriteCheck(program, args);
  if (status == platform::file_status::kOk) {
    status = writeViewColours(program.files, kConfigFileName, colours, program.storedRecord1);
  }
  if (status == platform::file_status::kOk) {
    // Both copies change only after a successful write, so a failed save leaves the settings in
    // memory as they were. storedRecord1 is handed to the next write and must carry the same
    // colours.
    program.cfg.viewColours = colours;
    program.storedRecord1.cfg.viewColours = colours;
    return true;
  }
  leaveGraphics(program);
  args.status = status;
  args.alreadyChecked = true;
  args.variant = ui::key_prompt::kReturnToAntennaView;
  ui::showMessage(program.console, program.files, ui::Message::kCannotSaveInCurrentDirectory, args);
  return false;
}

void runAntennaView(Program& program) {
  const auto& s = program.state;
  // Smaller states mean that more is valid, so a valid pattern passes this test too. The size test
  // guards against currents of another layout: 50 pulses need 51 entries.
  const bool currentsValid =
      s.calcState <= CalcState::CurrentsValid && program.solution.valid() &&
      program.solution.currents.size() == static_cast<std::size_t>(program.layout.pulseCount) + 1;
  const bool patternValid = s.calcState <= CalcState::PatternValid && !program.traces.empty() &&
                            program.traces.pointCount(0) >= 1;
  plot::AntennaViewContext context{
      program.console,
      program.backend.graphics(),
      program.description,
      program.layout,
      currentsValid ? &program.solution.currents : nullptr,
      patternValid ? &program.traces : nullptr,
      program.cfg.gridStyle == 1 ? plot::GridStyle::LinearDb : plot::GridStyle::Arrl,
      viewEnvironment(program),
      program.cfg.viewColours,
      program.cfg.dateFormat,
      kVersionText,
      program.antennaView,
      program.state.antennaViewReset,
      [&program](int wire) {
        // The view counts wires from 1, the vector from 0: wire 1 is index 0. The number must lie
        // between 1 and the wire count, as nothing here tests it.
        const auto index = static_cast<std::size_t>(wire - 1);
        const std::size_t count = program.description.wires.size();
        editor::showWireInfo(program.console, program.description.wires[index],
                             program.editor.wireEnds(count, index), program.units);
      },
      [&program](const plot::ViewColours& colours) { return saveViewColours(program, colours); },
      [&program] { return program.printer.ready(program.state.printerPort); },
      [&program] { return printGraphicsPage(program); },
      &program.state.headerStamp,
      [&program] { return printedWhere(program); }};
  plot::showAntennaView(context);
  leaveGraphics(program);
}

After viewAntennaCommand(Program& program) {
  if (!program.state.geometryCheckDone) {
    // The flag is set last, so an exception on the way leaves the check to be run again.
    program.editor.lines.wireEnds = solver::checkGeometry(program.description);
    program.rebuildLayout();
    program.state.geometryCheckDone = true;
  }
  runAntennaView(program);
  // Leaving graphics has cleared the text screen, so the caller has to draw everything anew.
  return After::RedrawAll;
}

void applyRestoredViewColours(Program& program) {
  const bool monochrome = program.cfgWorking.monoFlag != 0;
  // Without colour the view gets the fixed monochrome set, while cfg keeps the user's colours.
  program.antennaView.colours = plot::colourMode(program.state.screenMode, monochrome)
                                    ? program.cfg.viewColours
                                    : plot::kMonochromeViewColours;
}

}  // namespace tarvo::shell
