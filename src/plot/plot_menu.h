#pragma once
// The plot menu at the top right of the plot, and its analysis annotation.
#include "farfield/analysis_annotation.h"
#include "plot/pattern_plot.h"

namespace tarvo::plot {

struct TextPosition {
  int row = 0;  // designed row
  int column = 0;
  bool operator==(const TextPosition&) const = default;
};

// Where the annotation block goes: opposite the main lobe, or low left of an elevation
// plot over ground.
TextPosition annotationBlockPosition(bool elevationOverGround, float mainLobeDeg);

// Blanks the menu area at the top right.
void clearPlotMenu(PlotCanvas& canvas);

// The analysis annotation of the pattern (the searches run while the analysis is not valid;
// afterwards the kept results give the same lines); sets the pattern maximum.
farfield::AnalysisAnnotation analysePattern(PlotVisit& visit);

// Analyses the pattern and draws the annotation block and the direction lines.
void analyseAndAnnotate(PlotVisit& visit);

// Shows the menu and carries out its keys until one leaves the plot.
void runPlotMenu(PlotVisit& visit);

}  // namespace tarvo::plot
