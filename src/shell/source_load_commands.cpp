// The main menu's SO, LO and GD commands: the sources, loads and media editors.
#include "shell/source_load_commands.h"

#include "editor/item_editor.h"
#include "editor/loads_kind.h"
#include "editor/media_kind.h"
#include "editor/sources_kind.h"
#include "shell/wire_commands.h"
#include "solver/placement.h"

namespace tarvo::shell {

namespace {

// The placements shown in the tables are those of the current wires.
void placeOnCurrentLayout(Program& program) {
  // The layout keeps one more `endPulse` entry than there are wires: 3 wires need 4. A different
  // size or pulse count shows that it belongs to other wires.
  const std::size_t wires = program.description.wires.size() + 1;
  if (program.layout.endPulse.size() != wires ||
      program.layout.pulseCount != program.description.pulseCount) {
    program.rebuildLayout();
    return;
  }
  // The layout still fits, so only the placements are renewed, and both tables are marked stale
  // because their rows show them.
  solver::placeAll(program.description, program.layout);
  program.editor.sourceTableStale = true;
  program.editor.loadTableStale = true;
}

// Placement comes before the context is made, so the editor opens on current positions. `kind` is
// borrowed; the calling command owns it until the editor returns.
After runEditor(Program& program, editor::ItemKind& kind) {
  placeOnCurrentLayout(program);
  editor::EditorContext context = editorContext(program);
  editor::editItems(context, kind);
  return After::RedrawAll;
}

}  // namespace

After sourcesCommand(Program& program) {
  const auto kind = editor::makeSourcesKind();
  return runEditor(program, *kind);
}

After loadsCommand(Program& program) {
  const auto kind = editor::makeLoadsKind();
  return runEditor(program, *kind);
}

After mediaCommand(Program& program) {
  auto& d = program.description;
  // Without real ground there are no media to edit; the menu goes back to reading a command with
  // nothing redrawn.
  if (d.groundType != description::GroundType::Real) return After::ReadCommand;
  // An empty list gets one medium with the configured ground constants, so the editor has a first
  // row. This medium stays in the description even if the user changes nothing.
  if (d.media.empty()) {
    description::resizeMedia(d, 1);
    d.media[0].conductivity = program.cfgWorking.conductivity;
    d.media[0].dielectricConstant = program.cfgWorking.dielectric;
    program.editor.mediaTableStale = true;
  }
  const auto kind = editor::makeMediaKind();
  editor::EditorContext context = editorContext(program);
  editor::editItems(context, *kind);
  return After::RedrawAll;
}

}  // namespace tarvo::shell
