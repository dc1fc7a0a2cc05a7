#pragma once
// Notes on a segmentation outside the range the thin-wire model of the method is good
// for, and the convergence check: the antenna as given against the same antenna with
// every wire's segment count doubled.
#include <complex>
#include <string>
#include <vector>

#include "batch/frequency_run.h"

namespace tarvo::batch {

// One note per finding, in wire order: a segment longer than 0.1 wavelength at the
// highest frequency, a segment shorter than twice its wire's diameter, and wires joined
// end to end whose segment lengths differ by more than 5 : 1. Consecutive wires with the
// same segments and finding give one note ("wires 1 to 40: their segments of ...").
std::vector<std::string> segmentationNotes(const PreparedAntenna& antenna,
                                           float highestFrequencyMHz);

// The description with every wire's segment count doubled; when that would exceed
// `maxPulses`, multiplied by the largest factor below 2 (in steps of 0.05) that keeps
// within it. The pulse count is not checked here.
description::AntennaDescription refinedSegmentation(const description::AntennaDescription& d,
                                                    int maxPulses = solver::kMaxPulses);

struct SourceChange {
  int source = 0;                       // 1-based
  std::complex<double> given, refined;  // ohms
  double changePercent = 0;             // |refined - given| / |given|
};

struct FrequencyConvergence {
  float frequencyMHz = 0;
  std::string failure;  // "" when both were calculated
  std::vector<SourceChange> sources;
  bool gainKnown = false;                // the pattern analysis found a maximum in both
  float gainGiven = 0, gainRefined = 0;  // maximum gain
  std::string gainLabel;                 // "dBi" or "dBref"
};

struct ConvergenceReport {
  int pulsesGiven = 0, pulsesRefined = 0;
  double thresholdPercent = 2;
  std::vector<FrequencyConvergence> frequencies;
  double largestChangePercent = 0;  // over every source and frequency
  bool converged = false;           // every change within the threshold, none failed
};

// Compares the results of the two segmentations frequency by frequency (the same
// frequencies in the same order).
ConvergenceReport compareSegmentations(const std::vector<FrequencyResult>& given,
                                       const std::vector<FrequencyResult>& refined, int pulsesGiven,
                                       int pulsesRefined, double thresholdPercent);

}  // namespace tarvo::batch
