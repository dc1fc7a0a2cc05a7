#pragma once
// The calculated-array files saved beside a description and exchanged with the
// large-model program: the impedance matrix in blocks of columns (".ZR"/".ZI", then
// ".ZR2"/".ZI2", ...), the currents (".I"), the excitation (".V") and the pattern store of
// trace 0 (".DB"). Each file is the byte 0xFD, two address words nobody reads, the 16-bit
// data length L and L bytes of singles (records/array_file.h). Encoding and decoding
// only; the caller reads and writes the files.
//
// Readers take every size from the pulse count N and the pattern point count n, never
// from L, never read past the end of the bytes they are given and refuse any value that
// is not finite: a refused file counts as missing.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "records/array_file.h"
#include "solver/current_solution.h"
#include "solver/impedance_matrix.h"
#include "solver/preparation.h"

namespace tarvo::solver::arrays {

using records::arrays::kHeaderBytes;
using records::arrays::kMarkByte;
// L is an unsigned 16-bit count: 8 N bytes of a vector fit for N up to 8191 and
// 16 (n + 1) bytes of the pattern store for n up to 4094.
inline constexpr int kMaxPulses = solver::kMaxPulses;
inline constexpr int kMaxPatternPoints = 4094;
using records::arrays::kMaxArrayFileBytes;
using records::arrays::kMaxBlockElements;

// Columns per matrix block: 16383 div N; 0 when N is outside 1..16383.
int columnsPerBlock(int pulseCount);
// Blocks needed for N pulses (`savedArrayBlocks`): round(N / B + 0.49999); 0 when
// no block layout exists (N outside 1..16383).
int blockCount(int pulseCount);

struct BlockColumns {
  int first = 0;  // 1-based first column of the block
  int count = 0;  // columns in the block
};
// Columns of block k (1-based) of an N x N matrix; count 0 when k is not a block.
BlockColumns blockColumns(int pulseCount, int block);

// "ZR", "ZI" for block 1; "ZR2", "ZI2", ... for the others (no blanks, whole number).
std::string blockExtension(int block, bool imaginary);

// True for the extensions of calculated-array files (upper case, without the dot):
// "ZR", "ZI", "ZR" or "ZI" followed by digits, "I", "V", "DB". Nothing else that begins
// with "Z" ("ZIP", "ZOO") is one.
bool isArrayFileExtension(const std::string& extension);
// True for the matrix files alone ("ZR", "ZI" and their numbered blocks).
bool isMatrixFileExtension(const std::string& extension);

using records::arrays::fileBytes;
std::int64_t matrixBlockFileBytes(int pulseCount, int block);
inline std::int64_t vectorFileBytes(int pulseCount) { return fileBytes(8LL * pulseCount); }
inline std::int64_t patternFileBytes(int points) { return fileBytes(16LL * (points + 1)); }

// Disk bytes the files of a save from calculation state `state` take, each file rounded
// up to a multiple of 512 bytes: the matrix unless the state is 4, the two vectors when
// it is below 3, the pattern store when it is below 2.
std::int64_t arraySpaceNeeded(int pulseCount, int state, int patternPoints);

// The state whose arrays can actually be saved: the pattern store only for n up to 4094
// (otherwise as state 2), nothing above 8191 pulses (state 4).
int savableState(int pulseCount, int state, int patternPoints);

// ---- encoders -------------------------------------------------------------------------

// Block k of the real (or imaginary) part, column after column, each column rows 1..N,
// from the row-major matrix in memory.
std::vector<std::uint8_t> encodeMatrixBlock(const ImpedanceMatrix& matrix, int block,
                                            bool imaginary);
using records::arrays::encodeSingles;
// Elements 1..N of a vector indexed from 1 (index 0 unused), real then imaginary.
std::vector<std::uint8_t> encodeVector(const std::vector<std::complex<float>>& values,
                                       int pulseCount);

// Trace 0 of the pattern store: points 0..n, field after field (0 angles with n in cell
// 0, 1 total with the maximum or 0 in cell 0, 2 horizontal, 3 vertical).
struct PatternCells {
  int points = 0;            // n
  std::vector<float> cells;  // 4 (n + 1): cells[field * (n + 1) + point]
  float& at(int field, int point) { return cells[std::size_t(field) * (points + 1) + point]; }
  float at(int field, int point) const { return cells[std::size_t(field) * (points + 1) + point]; }
};
std::vector<std::uint8_t> encodePattern(const PatternCells& pattern);

// ---- decoders -------------------------------------------------------------------------

using records::arrays::decodeSingles;
using records::arrays::ReadRules;

// Block k of the real (or imaginary) part into the row-major matrix, which must already
// have N rows and columns. False (matrix unchanged) when the file is refused.
bool decodeMatrixBlock(const std::vector<std::uint8_t>& bytes, int block, bool imaginary,
                       ImpedanceMatrix& matrix, const ReadRules& rules);
// Elements 1..N into a vector of N + 1 entries (index 0 zero).
std::optional<std::vector<std::complex<float>>> decodeVector(const std::vector<std::uint8_t>& bytes,
                                                             int pulseCount,
                                                             const ReadRules& rules);
// The pattern store of n points; also refused when cell 0 of field 0 is not n.
std::optional<PatternCells> decodePattern(const std::vector<std::uint8_t>& bytes, int points,
                                          const ReadRules& rules);

// ---- check values ---------------------------------------------------------------------

// zReal(1,1) + zImag(1,1) + zReal(N,N) + zImag(N,1).
float matrixCheckValue(const ImpedanceMatrix& matrix);
// A double element as the matrix files store it: rounded to the nearest single, held
// within the single's range.
float storedSingle(double value);
// The same sum of those four elements as read from the matrix files.
float matrixCheckValue(float re11, float im11, float reNN, float imN1);
// Re and Im of excitation(1), excitation(N), currents(1), currents(N), summed.
float currentsCheckValue(const CurrentSolution& solution);
// total(1) + vertical(1) + horizontal(n) + vertical(n).
float patternCheckValue(const PatternCells& pattern);

// Passes when the test is off (VDCS "OFF"), when the stored value rounds to 0 and the
// description's array format is 0, when both are equal, or when the relative difference
// |(stored - computed) / stored| (|computed| when |stored| <= 1e-10) is at most 1e-4.
// A value that is not a number never passes.
bool checkValuePasses(float stored, float computed, int arrayFormat, bool testOff);

// Sum over the sources of Re(V conj(I)) at their pulses; a total of 0 becomes 1e-10.
float totalPowerAtSources(const description::AntennaDescription& description,
                          const CurrentSolution& solution);

}  // namespace tarvo::solver::arrays
