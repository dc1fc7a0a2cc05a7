/*
 * Builds the context that the description editors work on and runs the wires editor with it. The
 * editor's return code then decides the next step: sources, loads, a save followed by tapering, or
 * a return to the menu. The taper path loops back into the editor, while the other paths leave the
 * function.
 */
#include "shell/wire_commands.h"

#include "editor/item_editor.h"
#include "editor/wires_kind.h"
#include "shell/antenna_view_command.h"
#include "shell/file_commands.h"
#include "shell/pre_calc_checks.h"
#include "shell/source_load_commands.h"

namespace tarvo::shell {

editor::EditorContext editorContext(Program& program) {
  // The antennaView callback captures the program by reference, so the context must not outlive
  // it.
  editor::EditorContext context{.console = program.console,
                                .files = program.files,
                                .description = program.description,
                                .frequency = program.frequency,
                                .units = program.units,
                                .layout = program.layout,
                                .state = program.editor,
                                .calcState = program.state.calcState,
                                .antennaView = [&program] { runAntennaView(program); }};
  context.zebuAvailable = program.state.zebuAvailable;
  context.graphicsAvailable = program.state.screenMode != 0;
  context.monochrome = program.cfgWorking.monoFlag != 0;
  context.highlightColour = program.state.highlightColour;
  context.defaultConductivity = program.cfgWorking.conductivity;
  context.defaultDielectric = program.cfgWorking.dielectric;
  return context;
}

After runWiresEditor(Program& program, bool startWithTaper) {
  while (true) {
    // Built again on each pass, so that settings are read afresh after a save.
    editor::EditorContext context = editorContext(program);
    const std::unique_ptr<editor::ItemKind> wires = editor::makeWiresKind();
    const std::string returnCode = editor::editItems(context, *wires, startWithTaper);
    program.state.geometryCheckDone = true;
    if (returnCode == "S") return sourcesCommand(program);
    if (returnCode == "L" || returnCode == "P") return loadsCommand(program);
    if (returnCode != "T") return After::RedrawAll;
    // Save before tapering: the placement checks first, then the save command.
    if (const auto after = checkBeforeCalculating(program, "SA")) return *after;
    saveWithFileDialog(program);
    // The next pass opens the editor directly in tapering.
    startWithTaper = true;
  }
}

After wiresCommand(Program& program) { return runWiresEditor(program, false); }

}  // namespace tarvo::shell
