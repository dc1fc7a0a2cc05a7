/*
 * Saves trace 0 as a trace file, reads such files back into program.traces, and wraps both in file
 * dialogs. A save joins the first record of the current description, a summary of the program
 * state and the samples. A recall reads and decodes the whole file before it changes the program.
 * A file added to an empty store becomes the primary trace, which also sets the pattern maximum
 * and, in TraceView, replaces the description through restoreTraceView. Results travel as file
 * statuses, and the callers that face the user turn them into messages.
 */
#include "shell/trace_files.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "description/description_file.h"
#include "description/number_text.h"
#include "report/file_dialog.h"
#include "shell/description_files.h"
#include "shell/trace_view.h"
#include "solver/result_tables.h"
#include "ui/messages.h"

namespace tarvo::shell {

namespace {

namespace fs = platform::file_status;

constexpr float kUnknownMaximum = -100.0f;
// Upper limit for a stored SWR; infinite and undefined values are written as this number too.
constexpr float kSwrShownAsInfinite = 1e12f;

float wireLength(const description::Wire& w) {
  // The differences are taken and squared in double: a difference of 1e20 gives 1e40, which a
  // single cannot hold.
  const double dx = double(w.end2.x) - w.end1.x, dy = double(w.end2.y) - w.end1.y,
               dz = double(w.end2.z) - w.end1.z;
  // Held within a single: the trace file's reader refuses what is not finite.
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  return static_cast<float>(std::min(length, double(std::numeric_limits<float>::max())));
}

// Starts from a real wire end and not from 0, so wires wholly below zero give their true top: ends
// at -5 and -2 give -2. Without wires the result is 0.
float peakHeight(const description::AntennaDescription& d) {
  if (d.wires.empty()) return 0;
  float peak = d.wires[0].end1.z;
  for (const description::Wire& w : d.wires) peak = std::max({peak, w.end1.z, w.end2.z});
  return peak;
}

// An SWR as a finite single for the file.
float storedSwr(float resistance, float reactance, float z0) {
  // An SWR of 2.5 is kept, while 3e15, infinity and NaN all become 1e12. The finite test comes
  // first, and the limit also keeps the narrowing to float within range.
  const double swr = solver::swrValue(resistance, reactance, z0);
  return std::isfinite(swr) && swr < kSwrShownAsInfinite ? static_cast<float>(swr)
                                                         : kSwrShownAsInfinite;
}

// The mode is 'S', 'R' or 'D' for save, recall and delete. Only a save passes a size; the others
// leave it at 0. An empty name in the result means that no file was chosen.
report::FileDialogResult traceDialog(Program& program, char mode, std::int64_t requiredBytes = 0) {
  report::FileDialogRequest request;
  request.mode = mode;
  request.kind = "T";
  request.directory = program.state.descriptionPath;
  request.requiredBytes = requiredBytes;
  return report::fileDialog(program.console, program.files, request);
}

void showReadFailure(Program& program, const std::string& path, int status) {
  ui::MessageArgs args;
  args.text = path;
  args.status = status;
  args.alreadyChecked = true;
  ui::showMessage(program.console, program.files, ui::Message::kCannotReadFile, args);
}

}  // namespace

farfield::TraceSummary currentTraceSummary(const Program& program, const std::string& fileName) {
  const auto& d = program.description;
  const auto& s = program.state;
  farfield::TraceSummary summary;
  summary.stamp = s.headerStamp;
  // Wire, load, source and medium values are filled in only where the description has them;
  // otherwise the summary keeps its initial values.
  if (!d.wires.empty()) {
    summary.wire1Segments = d.wires[0].segments;
    summary.wire1Length = wireLength(d.wires[0]);
  }
  if (!d.loads.empty()) {
    summary.load1Resistance = d.loads[0].resistance;
    summary.load1Reactance = d.loads[0].reactance;
  }
  summary.peakHeight = peakHeight(d);
  if (!program.traces.empty()) summary.maxGain = program.traces.sample(0, farfield::kFieldTotal, 0);
  summary.frequencyMHz = s.workingFrequency;
  if (s.traceViewMode) {
    // Nothing was calculated: the port values are those of the primary trace file.
    const farfield::TraceSummary& restored = s.restoredTrace.summary;
    summary.source1Resistance = restored.source1Resistance;
    summary.source1Reactance = restored.source1Reactance;
    summary.swr50 = restored.swr50;
    summary.swrZ0 = restored.swrZ0;
  } else if (program.solution.valid() && !d.sources.empty()) {
    const solver::PortValues port =
        solver::portValues(solver::PortKind::Source, 1, d, program.solution);
    summary.source1Resistance = port.resistance;
    summary.source1Reactance = port.reactance;
    // The same impedance is rated twice, against 50 ohms and against the description's own
    // reference impedance.
    summary.swr50 = storedSwr(port.resistance, port.reactance, 50.0f);
    summary.swrZ0 = storedSwr(port.resistance, port.reactance, d.swrZ0);
  }
  // Media may be listed under another ground type, but their values are stored only for real
  // ground.
  if (d.groundType == description::GroundType::Real && !d.media.empty()) {
    summary.medium1Conductivity = d.media[0].conductivity;
    summary.medium1Dielectric = d.media[0].dielectricConstant;
  }
  summary.coordinateUnit = program.units.coordinateLabel;
  summary.diameterUnit = program.units.diameterLabel;
  summary.firstAngle = program.range.start;
  summary.lastAngle = program.range.stop;
  summary.fileName = fileName;
  return summary;
}

int saveTrace(Program& program, const std::string& path) {
  // The header exactly as a save of the description would write it now.
  description::AntennaDescription copy = program.description;
  // Works on a copy, so the program's own description cannot be altered by building the bytes.
  std::vector<std::uint8_t> header = descriptionFileBytes(program, copy);
  // Cuts the description down to its first record, the only part of it that goes into the trace
  // file.
  header.resize(description::kRecordBytes);
  if (program.state.traceViewMode) {
    // The description holds one of each only to carry the primary file's values: the
    // header keeps the counts that file named.
    const RestoredTrace& file = program.state.restoredTrace;
    description::putHeaderCounts(header, {file.recordCount, file.mediaCount, file.wireCount,
                                          file.sourceCount, file.loadCount});
  }
  // The path is also stored inside the file, as the summary's file name.
  const std::vector<std::uint8_t> bytes =
      farfield::encodeTraceFile(header, currentTraceSummary(program, path), program.traces, 0);
  return program.files.writeAll(path, bytes);
}

int recallTraceQuietly(Program& program, const std::string& path) {
  // A FIFO or socket is not read: the screen would wait for its writer without end.
  if (program.files.isStream(path)) return fs::kDefective;
  std::vector<std::uint8_t> bytes;
  const int status = program.files.readAll(path, bytes, farfield::kMaxTraceFileBytes);
  if (status != fs::kOk) return status;
  const farfield::DecodedTrace trace = farfield::decodeTraceFile(bytes);
  if (trace.error != farfield::TraceFileError::None) return fs::kDefective;
  farfield::TraceStore& store = program.traces;
  // Has to be noted before the trace is added, because the store is no longer empty afterwards.
  const bool primary = store.empty();
  // The restore comes before the add, so a header it refuses leaves both the program state and the
  // store unchanged. Further traces, and recalls outside TraceView, skip it.
  if (primary && program.state.traceViewMode && !restoreTraceView(program, trace, path)) {
    return fs::kDefective;
  }
  farfield::addDecodedTrace(store, trace);
  if (primary) {
    // A stored 0 means the maximum was not known: it is found from the samples.
    program.state.patternMaxGain =
        trace.summary.maxGain != 0 ? trace.summary.maxGain : kUnknownMaximum;
  }
  return fs::kOk;
}

bool recallTrace(Program& program, const std::string& path) {
  const int status = recallTraceQuietly(program, path);
  if (status != fs::kOk) showReadFailure(program, path, status);
  return status == fs::kOk;
}

// With the name DIPOLE, step 3 gives DIPOLE.F3.
std::string sweepTraceFileName(const std::string& patternPlotName, int k) {
  return patternPlotName + ".F" + countText(k);
}

void saveTraceWithDialog(Program& program) {
  // The point count of trace 0 gives the file size, which the dialog gets before a name is chosen.
  // An empty store counts as 0 points.
  const int n = program.traces.empty() ? 0 : program.traces.pointCount(0);
  const report::FileDialogResult chosen = traceDialog(program, 'S', farfield::traceFileBytes(n));
  if (chosen.name.empty()) return;
  const int status = saveTrace(program, chosen.name);
  if (status != fs::kOk) {
    ui::Console& c = program.console;
    c.normal();
    c.screen.clear();
    ui::showFileError(c, status);
  }
}

bool recallTraceWithDialog(Program& program) {
  const report::FileDialogResult chosen = traceDialog(program, 'R');
  if (chosen.name.empty()) return false;
  return recallTrace(program, chosen.name);
}

// The dialog does the deleting itself; only the name is passed on.
std::string deleteTraceWithDialog(Program& program) { return traceDialog(program, 'D').name; }

// The actions hold the program by reference, so it must outlive them. The recall action drops the
// result, as recallTrace has by then shown a message for a failed read.
plot::TraceFileActions traceFileActions(Program& program) {
  plot::TraceFileActions actions;
  actions.save = [&program] { saveTraceWithDialog(program); };
  actions.recall = [&program] { recallTraceWithDialog(program); };
  actions.deleteFile = [&program] { return deleteTraceWithDialog(program); };
  return actions;
}

}  // namespace tarvo::shell
