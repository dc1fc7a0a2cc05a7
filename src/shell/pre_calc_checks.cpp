/*
 * Decides whether a command may go on to calculate, save or quit. The solver prepares the
 * description once, and the refusals it reports are then taken in a fixed order: unplaced sources,
 * unplaced loads, duplicate sources, networks, ground, pulse limit. The first one found shows its
 * message and ends the check, so several problems come up one at a time, over repeated commands.
 * Problems with sources, loads or the pulse count lead into the matching editor; the others go
 * back to the menu.
 */
#include "shell/pre_calc_checks.h"

#include "shell/source_load_commands.h"
#include "shell/wire_commands.h"
#include "solver/geometry.h"
#include "solver/preparation.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

// Asks about the ground alone, without preparing the description or marking the editor tables
// stale.
bool checkGroundPlane(Program& program) {
  if (solver::groundPlaneClear(program.description)) return true;
  ui::showMessage(program.console, program.files, ui::Message::kWireBelowGround);
  return false;
}

std::optional<After> checkBeforeCalculating(Program& program, const std::string& command) {
  auto& d = program.description;
  ui::Console& c = program.console;
  if (command == "LD" && !program.state.sweep.on() && d.loads.empty()) {
    ui::clearSpan(c, 23, 2, 78);
    c.colour(ui::kWarningColour);
    c.printAt(23, 10, "No loads have been specified");
    c.normal();
    ui::delaySeconds(c, 1.5);
    return After::RedrawBar;
  }

  // A save or the quit takes any pulse count; a calculation up to the limit of the
  // program that will calculate it.
  const bool calculating = command != "SA" && command != "QU";
  solver::PreparationRules rules;
  // A limit of 0 lets any count through, which is what a save or the quit needs.
  rules.maxPulses = !calculating                            ? 0
                    : program.state.zebuInUse(d.pulseCount) ? solver::kMaxPulses
                                                            : solver::kMaxPulsesWithoutZebu;
  // The calculation step itself refuses an unusable wire (after a hand-over is decided),
  // and an antenna without pulses calculates nothing.
  rules.wiresChecked = false;
  rules.pulsesRequired = false;
  const solver::Preparation preparation = solver::prepareForCalculation(d, program.layout, rules);
  // Passed on before any refusal is looked at, so an editor opened below already has the new wire
  // ends and stale table flags.
  program.editor.lines.wireEnds = preparation.wireEnds;
  program.editor.sourceTableStale = true;
  program.editor.loadTableStale = true;
  using solver::Refusal;
  if (preparation.refused(Refusal::SourceUnplaced)) {
    ui::showMessage(c, program.files, ui::Message::kSourceOnMissingWire);
    return sourcesCommand(program);
  }
  if (preparation.refused(Refusal::LoadUnplaced)) {
    ui::showMessage(c, program.files, ui::Message::kLoadOnMissingWire);
    return loadsCommand(program);
  }
  // Assigned on both outcomes, so the flag also clears once the duplicates are gone.
  program.editor.someSourceDuplicate = preparation.refused(Refusal::DuplicateSources);
  if (program.editor.someSourceDuplicate) {
    ui::showMessage(c, program.files, ui::Message::kTwoSourcesOnOnePulse);
    return sourcesCommand(program);
  }
  if (preparation.refused(Refusal::NetworkUnusable)) {
    ui::MessageArgs args;
    args.text = solver::networkProblemText(d, preparation.networkProblem);
    ui::showMessage(c, program.files, ui::Message::kNetworkUnusable, args);
    return After::RedrawAll;
  }
  if (preparation.refused(Refusal::BelowGround)) {
    ui::showMessage(program.console, program.files, ui::Message::kWireBelowGround);
    return After::RedrawAll;
  }
  // Stands before the pulse limit because the large-model program takes no networks at any count.
  // The maximum in the message is the pulse limit that applies without that program.
  if (calculating && !d.networks.empty() && program.state.zebuInUse(d.pulseCount)) {
    ui::MessageArgs args;
    args.maximum = solver::kMaxPulsesWithoutZebu;
    ui::showMessage(c, program.files, ui::Message::kZebuTakesNoNetworks, args);
    return After::RedrawAll;
  }
  if (preparation.refused(Refusal::TooManyPulses)) {
    ui::MessageArgs args;
    args.count = d.pulseCount;
    args.maximum = preparation.maxPulses;
    args.variant = ui::key_prompt::kGoToWiresMenu;
    ui::showMessage(c, program.files, ui::Message::kTooManyPulses, args);
    return wiresCommand(program);
  }
  return std::nullopt;
}

}  // namespace tarvo::shell
