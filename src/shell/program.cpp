/*
 * Builds the program object and keeps its derived values in step with what they come from:
 * frequency and units, pulse layout, file names, screen colours. Each method recalculates a whole
 * group, so callers change the origin first and then call the matching method.
 */
#include "shell/program.h"

#include "screens/graphics.h"
#include "solver/placement.h"

namespace tarvo::shell {

// Members are initialised in the order the struct declares them. The printer is built from the
// environment and files members, and exchange reads options, so those must stay declared earlier;
// the moved-from parameters can no longer be used.
Program::Program(platform::Backend& backendIn, std::filesystem::path currentDirectory,
                 platform::Environment environmentIn, ProgramOptions optionsIn)
    : backend(backendIn),
      environment(std::move(environmentIn)),
      files(std::move(currentDirectory)),
      printer(environment, files),
      options(std::move(optionsIn)),
      console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound(), 0},
      exchange(options.exchange ? options.exchange : std::make_shared<ExchangeClaim>()) {}

void Program::applyFrequencyAndUnits() {
  // The frequency values come first because the unit factors are calculated from them.
  frequency = description::frequencyValues(state.workingFrequency);
  units = description::unitFactors(description, frequency);
}

void Program::setWorkingFrequency(float frequencyMHz) {
  state.workingFrequency = frequencyMHz;
  applyFrequencyAndUnits();
}

void Program::rebuildLayout() {
  layout = solver::buildPulseLayout(description);
  const solver::PlacementFlags flags = solver::placeAll(description, layout);
  (void)flags;  // the pre-calculation checks look at the placements themselves
  editor.sourceTableStale = true;
  editor.loadTableStale = true;
}

void Program::applyConfiguredPaths() {
  state.descriptionPath = cfg.descriptionPath;
  state.outputPath = cfg.outputPath;
  state.microSmithPath = cfg.microSmithPath;
  // Paths are joined without adding a separator: "OUT/" gives "OUT/LAST.VD", an empty path gives
  // "LAST.VD".
  state.lastFileName = state.descriptionPath + "LAST." + kDescriptionExtension;
  state.zebuTempBase = cfg.zebuTempPath + "$ZBTEMP";
  state.zebuStateFile = state.zebuTempBase + ".M";
  // Pictures of the screen (F12 in the window) go with the other output files.
  backend.setPictureDirectory(files.resolve(state.outputPath));
}

void Program::setScreenMode(int mode) {
  state.screenMode = mode;
  const platform::ModeSize size = platform::modeSize(mode);
  state.screenWidth = size.width;
  state.screenHeight = size.height;
  // Must follow the new mode, since the highlight colour depends on it: mode 9 gives 4 on a colour
  // monitor, mode 0 gives 7.
  applyMonitorType();
}

void Program::applyMonitorType() {
  const int mono = cfgWorking.monoFlag;
  state.screenBackground = mono != 0 ? 0 : cfg.backgroundColour;
  console.background = state.screenBackground;
  state.highlightColour = (state.screenMode == 0 || state.screenMode == 3 || mono != 0) ? 7 : 4;
}

}  // namespace tarvo::shell
