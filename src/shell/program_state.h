#pragma once
// Program-wide state that is not part of the antenna description.
#include <array>
#include <cstdint>
#include <string>

#include "description/calc_state.h"
#include "farfield/trace_file.h"
#include "solver/preparation.h"

namespace tarvo::shell {

using description::CalcState;

inline constexpr const char* kVersionText = "3.05N";
inline constexpr const char* kTraceExtension = "VDT";
inline constexpr const char* kDescriptionExtension = "VD";
inline constexpr int kMaxPulses = solver::kMaxPulsesWithoutZebu;

// Values of the pattern settings kept for the plot type not in use.
struct OtherPlotTypeValues {
  float fixedAngle = 0;
  float rangeStop = 0;
  char rangeMode = 'F';
  float rangeStart = 0;
};

struct SweepSettings {
  int flags = 0;  // bit 0 sweep on; see the sweep menu for the others
  float start = 0, stop = 0, step = 0;
  std::string patternPlotName, microSmithName, sweepFileName;
  float microSmithZ0 = 50.0f;
  int index = 0;
  int option = 0;
  bool on() const { return (flags & 1) != 0; }
};

// What TraceView restored from its primary trace file beyond the description header.
struct RestoredTrace {
  farfield::TraceSummary summary;
  // The element counts of the file's description header; the description itself holds
  // one wire, one source, one load and one medium.
  int wireCount = 0, sourceCount = 0, loadCount = 0, mediaCount = 0, recordCount = 0;
};

struct ProgramState {
  bool traceViewMode = false;
  bool zebuAvailable = false;
  std::string zebuProgram = "ZEBU.EXE";
  bool zebuForced = false;
  int zebuReturn = 0;
  float closeWireConstOn = 1.0001f;
  float closeWireConst = 1.0001f;
  std::string pageFlipSetting;
  int screenMode = 0;
  int screenWidth = 0, screenHeight = 0;
  int highlightColour = 7;
  int screenBackground = 0;
  int startScreenAttr = 7;
  std::string descriptionPath, outputPath, microSmithPath;
  std::string lastFileName;
  std::string zebuTempBase, zebuStateFile;
  std::string zebuConfigFile = "$ZBTEMP.C";
  std::string printerName = "EPS8";
  std::string printerPort = "LPT1:";
  CalcState calcState = CalcState::NothingValid;
  float workingFrequency = 0;
  std::int64_t startFreeMemory = 0;
  std::string currentFileName;
  char outputKind = 'P';
  char outputDest = 'S';
  std::string outputFileName = "SCRN:";
  std::string resumeCommand;
  float zCalcSeconds = 0, iCalcSeconds = 0;
  double runStartTime = 0;
  double lastRunEndTime = 0;       // the first plot menu, else the end of the run step
  float patternMaxGain = -100.0f;  // maximum gain of the current pattern, -100 until known
  std::string referenceLabel = "dBi";
  OtherPlotTypeValues otherPlotType;
  SweepSettings sweep;
  bool geometryCheckDone = false;
  bool antennaViewReset = true;
  bool restartAfterZebu = false;
  bool offerFileNameOnSave = true;  // cleared when the description path changes
  bool startedUp = false;           // the description is loaded: the LAST file may be written
  // Date and time of the last "Standard" plot or antenna-view header (trace files).
  farfield::HeaderStamp headerStamp;
  RestoredTrace restoredTrace;  // TraceView only

  // The large-model program is used for this antenna.
  bool zebuInUse(int pulseCount) const {
    return pulseCount <= kMaxPulses ? (zebuAvailable && zebuForced) : zebuAvailable;
  }
  // Raises the calculation state (lower is more complete); never lowers it. TraceView
  // computes nothing: there the stored pattern stays valid.
  void invalidate(CalcState atLeast) {
    if (traceViewMode && atLeast > CalcState::PatternValid) atLeast = CalcState::PatternValid;
    calcState = raised(calcState, atLeast);
  }
};

}  // namespace tarvo::shell
