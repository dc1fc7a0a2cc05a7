/*
 * Decides whether a command may go on to calculate or save. Sources and loads are placed on pulses
 * first, and the later tests use that placement. The first failure ends the checks with a message,
 * and most failures open the editor where the cause can be mended.
 */
#include "shell/pre_calc_checks.h"

#include "shell/source_load_commands.h"
#include "shell/wire_commands.h"
#include "solver/calculated_arrays.h"
#include "solver/geometry.h"
#include "solver/placement.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

bool checkGroundPlane(Program& program) {
  if (solver::groundPlaneClear(program.description)) return true;
  ui::showMessage(program.console, program.files, 110);
  return false;
}

std::optional<After> checkBeforeCalculating(Program& program, const std::string& command) {
  auto& d = program.description;
  ui::Console& c = program.console;
  // Tested before anything is placed, so this refusal leaves the description and the editor tables
  // untouched.
  if (command == "LD" && !program.state.sweep.on() && d.loads.empty()) {
    ui::clearSpan(c, 23, 2, 78);
    c.colour(ui::kWarningColour);
    c.printAt(23, 10, "No loads have been specified");
    c.normal();
    ui::delaySeconds(c, 1.5);
    return After::RedrawBar;
  }

  solver::checkGeometry(d);
  const solver::PlacementFlags placement = solver::placeAll(d, program.layout);
  // Placing may move entries, so both tables are marked stale even when a later check refuses the
  // command.
  program.editor.sourceTableStale = true;
  program.editor.loadTableStale = true;
  if (placement.sourceUnplaced) {
    ui::showMessage(c, program.files, 103);
    return sourcesCommand(program);
  }
  if (placement.loadUnplaced) {
    ui::showMessage(c, program.files, 104);
    return loadsCommand(program);
  }
  // Sources share a pulse only once each has one, so this follows the test for unplaced sources.
  program.editor.someSourceDuplicate = solver::markDuplicateSources(d);
  if (program.editor.someSourceDuplicate) {
    ui::showMessage(c, program.files, 109);
    return sourcesCommand(program);
  }
  if (!checkGroundPlane(program)) return After::RedrawAll;

  // SA and QU skip both limits, so an oversized antenna can still be saved. Without the
  // large-model program 127 pulses pass and 128 are refused; with it, 128 go on to the next limit.
  if (command != "SA" && command != "QU" && !program.state.zebuInUse(d.pulseCount) &&
      d.pulseCount > kMaxPulses) {
    ui::MessageArgs args;
    args.count = d.pulseCount;
    args.maximum = kMaxPulses;
    args.variant = 11;
    ui::showMessage(c, program.files, 107, args);
    return wiresCommand(program);
  }
  // The exchange files hold 16-bit lengths: 8 N bytes fit up to 8191 pulses.
  if (command != "SA" && command != "QU" && program.state.zebuInUse(d.pulseCount) &&
      d.pulseCount > solver::arrays::kMaxPulses) {
    ui::MessageArgs args;
    args.count = d.pulseCount;
    args.maximum = solver::arrays::kMaxPulses;
    args.variant = 11;
    ui::showMessage(c, program.files, 107, args);
    return wiresCommand(program);
  }
  return std::nullopt;
}

}  // namespace tarvo::shell
