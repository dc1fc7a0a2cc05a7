#pragma once
// The lines of the "CURRENT DATA", "SOURCE DATA" and "LOAD DATA" tables and the values
// they are made from. Pure text: the output goes through the common result output.
#include <complex>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "solver/current_solution.h"
#include "solver/pulse_layout.h"

namespace tarvo::solver {

struct Polar {
  float magnitude = 0;
  float phaseDeg = 0;  // -180 .. 180; a negative real axis gives 180
};

Polar toPolar(std::complex<float> z);

struct PortValues {
  float resistance = 0, reactance = 0;  // ohms (1e20 when the current is 0)
  float power = 0;                      // watts
  Polar voltage, current;
};

enum class PortKind { Source, Load };

// Values of source or load n (1-based).
PortValues portValues(PortKind kind, int n, const description::AntennaDescription& description,
                      const CurrentSolution& solution);

// The SWR of R + jX referred to z0 (1e12 when |R| is at most 1e-12; not finite when z0
// is 0).
double swrValue(float resistance, float reactance, float z0);
// "=" + the SWR with 3 decimals, or "> 100".
std::string swrText(float resistance, float reactance, float z0);

struct EndCurrent {
  std::string label;  // "End" or "Jctn"
  std::complex<float> value;
};
// Current at end 1 (end = 1) or end 2 (end = 2) of wire w.
EndCurrent endCurrent(int wire, int end, const PulseLayout& layout,
                      const CurrentSolution& solution);

// Table lines numbered from 1 (element 0 is line 1); lines never written are empty.
std::vector<std::string> currentTableLines(const description::AntennaDescription& description,
                                           const PulseLayout& layout,
                                           const CurrentSolution& solution, float frequencyMHz);
std::vector<std::string> sourceTableLines(const description::AntennaDescription& description,
                                          const CurrentSolution& solution, float frequencyMHz);
std::vector<std::string> loadTableLines(const description::AntennaDescription& description,
                                        const CurrentSolution& solution, float frequencyMHz);

// The *Z listing: header line, empty line, then one line per element of the block.
std::vector<std::string> matrixListingLines(const ImpedanceMatrix& matrix, int iStart, int jStart,
                                            int iEnd, int jEnd);

}  // namespace tarvo::solver
