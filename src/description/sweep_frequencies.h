#pragma once
// The frequencies of a sweep: how many a range holds and how the working frequency
// moves from one to the next. The interactive sweep and the batch run count with these,
// so both visit as many frequencies; the batch run computes each frequency afresh
// instead of adding the step again and again.
namespace tarvo::description {

// The most frequencies a sweep may have (its step number is a 16-bit field).
inline constexpr int kMaxSweepFrequencies = 32767;

// Frequencies of the range: (stop - start) / step + 1.00001 in single precision, rounded;
// 0 without a usable range, and kMaxSweepFrequencies + 1 for any count above the largest.
int sweepFrequencyCount(float start, float stop, float step);

// The working frequency after `frequency`: the step added in single precision, so the
// k-th frequency carries the rounding of k - 1 additions, as the sweep always had it.
inline float nextSweepFrequency(float frequency, float step) { return frequency + step; }

}  // namespace tarvo::description
