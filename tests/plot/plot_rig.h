#pragma once
// A plot context on the headless backend with a synthetic pattern: the fields are
// simple functions of the angle, so where the curve must be is known in advance.
#include <cmath>
#include <functional>

#include "farfield/field_direction.h"
#include "plot/pattern_plot.h"
#include "screens/headless_backend.h"

namespace tarvo::plot::testing {

// Angular distance between two directions, 0..180.
inline float angularDistance(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180 ? 360 - d : d;
}

struct PlotRig {
  explicit PlotRig(int mode = 12) : screenMode(mode) {
    description.groundType = description::GroundType::FreeSpace;
    description.pattern.plotType = description::PlotType::Azimuth;
    description.pattern.fixedAngle = 10;
    description.pattern.stepSize = 5;
    description.pattern.analysisResolution = 5;
    description.pattern.outerRing = description::kAutomaticOuterRing;
    description.pattern.fieldsToPlot = 'A';
    settings.gridColour = 8;
    settings.fieldColours = {15, 2, 4};
    settings.outerRingRounding = OuterRingRounding::PatternMax;
    // A lobe of 6 dBi at 60 degrees falling 0.1 dB per degree; H 3 dB and V 6 dB below.
    total = [](float angle) { return 6.0f - 0.1f * angularDistance(angle, 60); };
  }

  // Sizes the store for the range and step, as the shell does before a new pattern.
  void sizeStore() {
    const float step = description.pattern.stepSize;
    traces.recreate(static_cast<int>(std::nearbyint((range.stop - range.start) / step + 1)));
  }

  PlotContext context() {
    return PlotContext{console,
                       backend.graphics(),
                       description,
                       range,
                       traces,
                       analysis,
                       settings,
                       screenMode,
                       frequencyMHz,
                       "dBi",
                       [this](float angle) {
                         ++fieldCalls;
                         const float t = total(angle);
                         return farfield::FieldGains{t - 6, t - 3, t};
                       },
                       calcState,
                       patternMaxGain,
                       menuTime};
  }

  int pixel(ScreenPoint p) { return backend.graphics().point(p.x, p.y); }

  platform::HeadlessBackend backend;
  ui::Console console{backend.screen(), backend.keyboard(), backend.clock(), backend.sound()};
  description::AntennaDescription description;
  description::ComputedRange range{0, 360};
  farfield::TraceStore traces;
  farfield::PatternAnalysis analysis;
  PlotSettings settings;
  int screenMode;
  float frequencyMHz = 14.2f;
  CalcState calcState = CalcState::CurrentsValid;
  float patternMaxGain = -100;
  double menuTime = 0;
  int fieldCalls = 0;
  std::function<float(float)> total;
};

}  // namespace tarvo::plot::testing
