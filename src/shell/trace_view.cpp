/*
 * Runs the program on stored traces, with the primary file standing in for a description and a
 * calculation. The start empties the store before each attempt, so that recallTrace takes the
 * chosen file as primary and calls restoreTraceView. That replaces the description, frequency and
 * angle range and marks the pattern as valid, after which further files can be added and shown.
 * The counts named by the file are kept apart, because the rebuilt lists hold one item each.
 */
#include "shell/trace_view.h"

#include <algorithm>
#include <cmath>

#include "description/description_file.h"
#include "report/file_dialog.h"
#include "shell/pattern_commands.h"
#include "shell/plot_commands.h"
#include "shell/start_up.h"
#include "shell/trace_files.h"
#include "shell/value_commands.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

std::string chooseTraceFile(Program& program) {
  report::FileDialogRequest request;
  request.mode = 'R';
  request.kind = "T";
  request.directory = program.state.descriptionPath;
  return report::fileDialog(program.console, program.files, request).name;
}

bool usableHeader(const description::DescriptionHeader& header) {
  const auto& d = header.description;
  const auto& p = d.pattern;
  // Every number the restored state shows or works with must be a number.
  for (float value :
       {d.frequencyMHz, p.stepSize, p.fixedAngle, p.outerRing, p.rangeStart, p.rangeStop,
        p.referenceDb, d.swrZ0, d.resistivity, d.relativePermeability, d.radials.wireDiameter}) {
    // Tested separately because infinity would pass the comparisons below.
    if (!std::isfinite(value)) return false;
  }
  return header.versionMark == description::kVersionMark && d.frequencyMHz > 0 &&
         p.stepSize >= kMinAngleStep;
}

// The one wire, source, load and medium that hold the values of record 2: a straight
// wire of the stored length at the stored peak height.
void setUpRestoredLists(description::AntennaDescription& d, const farfield::TraceSummary& s) {
  // The defaults supply the wire, source and medium fields that the summary does not carry.
  description::AntennaDescription defaults;
  description::setNewDescriptionDefaults(defaults);
  description::Wire wire = defaults.wires.at(0);
  // A file saved without wires may hold 0 segments; the wire still gets one.
  wire.segments = std::max(s.wire1Segments, 1);
  wire.end1 = {0, 0, s.peakHeight};
  // A length of 10 at height 12 gives a wire from (0, 0, 12) to (10, 0, 12), so a later save finds
  // the same length and peak height again.
  wire.end2 = {s.wire1Length, 0, s.peakHeight};
  d.wires = {wire};
  d.sources = {defaults.sources.at(0)};
  description::Load load;
  load.wireNumber = 1;
  load.position = 50;
  load.resistance = s.load1Resistance;
  load.reactance = s.load1Reactance;
  d.loads = {load};
  description::Medium medium = defaults.media.empty() ? description::Medium{} : defaults.media[0];
  medium.conductivity = s.medium1Conductivity;
  medium.dielectricConstant = s.medium1Dielectric;
  d.media = {medium};
}

}  // namespace

bool restoreTraceView(Program& program, const farfield::DecodedTrace& trace,
                      const std::string& path) {
  description::DescriptionHeader header;
  // Decodes into a local header and checks it before anything is assigned, so a refusal changes
  // nothing.
  if (!description::decodeDescriptionHeader(trace.headerRecord, header) || !usableHeader(header)) {
    return false;
  }
  auto& s = program.state;
  const farfield::TraceSummary& summary = trace.summary;
  program.description = header.description;
  program.editor.lines = {};  // the lines of the description replaced are built afresh
  auto& d = program.description;
  setUpRestoredLists(d, summary);
  d.pattern.analysisResolution = d.pattern.stepSize;
  // Keeps the file's own counts, which saveTrace writes back in place of the single items set up
  // above.
  s.restoredTrace = {summary,      header.wires, header.sources,
                     header.loads, header.media, header.records};
  s.headerStamp = summary.stamp;
  // A sweep step's file carries its own frequency; otherwise the design frequency.
  program.setWorkingFrequency(summary.frequencyMHz > 0 ? summary.frequencyMHz : d.frequencyMHz);
  program.range = {summary.firstAngle, summary.lastAngle};
  // A reference level of 0 means plain dBi; any other level makes the gains relative.
  s.referenceLabel = d.pattern.referenceDb != 0 ? "dBref" : "dBi";
  s.currentFileName = path;
  // The samples count as a computed pattern, not yet as an analysed one.
  s.calcState = CalcState::PatternValid;
  return true;
}

std::optional<After> startTraceView(Program& program) {
  auto& s = program.state;
  ui::MessageArgs args;
  args.text = s.descriptionPath + "*." + kTraceExtension;
  if (ui::showMessage(program.console, program.files, ui::Message::kTraceDirectoryUnreadable, args)
          .shown) {
    // Without a trace file to choose there is nothing to show, so the program ends here, as it
    // does when the dialog is left without a name.
    exitProgram(program, false);
    return After::Exit;
  }
  for (;;) {
    const std::string name = chooseTraceFile(program);
    if (name.empty()) {
      exitProgram(program, false);
      return After::Exit;
    }
    // Cleared on each pass, since only a recall into an empty store restores the state. After a
    // failed one the dialog comes up again.
    program.traces = farfield::TraceStore{};
    if (recallTrace(program, name)) break;
  }
  program.applyFrequencyAndUnits();
  return std::nullopt;
}

After recallTraceCommand(Program& program) {
  if (!program.state.traceViewMode) return After::ReadCommand;
  // A cancelled or failed recall adds nothing, so the state is left alone.
  if (recallTraceWithDialog(program)) program.state.invalidate(CalcState::PatternValid);
  return After::RedrawAll;
}

After showStoredTraces(Program& program) {
  auto& s = program.state;
  if (s.screenMode != 0) {
    s.outputKind = 'P';
    return showPatternPlot(program);
  }
  // The destination is set along with the kind, or one chosen earlier would stay in force for the
  // table.
  s.outputKind = 'T';
  s.outputDest = 'S';
  s.outputFileName = "SCRN:";
  return showFieldTable(program);
}

}  // namespace tarvo::shell
