#pragma once
// Which calculated results are valid. Each step needs the one before it, so the states
// are ordered: a lower state is more complete (the comparison operators of the enum
// follow that order, e.g. `state <= CalcState::CurrentsValid` means the currents are
// valid). The numbers are the ones the hand-over and exchange records store.

namespace tarvo::description {

enum class CalcState : int {
  AnalysisValid = 0,  // everything valid, the pattern analysis included
  PatternValid = 1,   // the pattern is valid, its analysis not
  CurrentsValid = 2,  // the currents (and the source and load data) are valid, the pattern not
  MatrixValid = 3,    // the impedance matrix is valid, the currents not
  NothingValid = 4,   // the impedance matrix must be calculated
};

// The more complete of the two states is kept out: raising never lowers a state.
constexpr CalcState raised(CalcState state, CalcState atLeast) {
  return state < atLeast ? atLeast : state;
}

// The number a record stores for the state.
constexpr int storedCalcState(CalcState state) { return static_cast<int>(state); }

// The state a record's number stands for; a number outside 0..4 validates nothing.
constexpr CalcState calcStateFromStored(int value) {
  return value >= 0 && value <= 4 ? static_cast<CalcState>(value) : CalcState::NothingValid;
}

}  // namespace tarvo::description
