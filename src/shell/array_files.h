#pragma once
// The calculated arrays on disk: saving them beside a description, reading them back
// when a description is recalled or after a large-model run, copying the matrix blocks
// between stems, and deleting them. The byte layouts are the solver's codec.
#include <cstdint>
#include <optional>
#include <string>

#include "shell/program.h"

namespace tarvo::shell {

// A file name without its extension: "A/ANT.VD" -> "A/ANT".
std::string arrayStem(const std::string& path);
// stem + "." + extension.
std::string arrayFile(const std::string& stem, const std::string& extension);

// VDCL "OFF" turns the file-size checks off; VDCS "OFF" the check-value test.
bool arraySizeCheckOn(const Program& program);
bool checkValueTestOff(const Program& program);

// Deletes stem + ".ZR", ".ZI" (and their numbered blocks), ".I", ".V" and ".DB" where
// they exist; nothing else of that stem.
void deleteArrayFiles(const platform::Files& files, const std::string& stem);

struct ArraySpace {
  bool ok = false;
  std::int64_t need = 0;
  std::int64_t free = 0;
};
// Space the arrays of `state` need on the stem's drive, the existing files that will be
// replaced counted as free when the drive is short.
ArraySpace arraySpaceNeeded(const Program& program, const std::string& stem, CalcState state);

// The calculation state holds arrays to save, and the matrix is where a save takes it
// from (memory, or the large-model files when that program is in use).
bool arraysSavable(const Program& program);

// Writes the arrays of the current state beside the description file (the matrix from
// the large-model program's files when it is in use). On failure the message has been
// shown and every file written so far is gone.
bool saveArrays(Program& program, const std::string& descriptionFile);

// Reads back the arrays saved with a recalled description as far as the files allow,
// lowering the calculation state only after each step's files were read and tested.
void recoverSavedArrays(Program& program, const std::string& descriptionFile);

// After a large-model run: the currents from the large-model files. True when they
// were read (the state is then 2).
bool recoverZebuCurrents(Program& program);

// All matrix blocks of the current pulse count exist at the stem with their lengths.
bool matrixFilesComplete(const Program& program, const std::string& stem);

// The matrix check value of the matrix files at the stem (blocks of the current pulse
// count); nothing when a file it needs is missing or refused.
std::optional<float> matrixFilesCheckValue(const Program& program, const std::string& stem);

// Copies every matrix block of the current pulse count; with `testCheck` the matrix
// check value of the description is tested first. False (nothing left half-written at
// the target) when a block is missing, damaged or cannot be written.
bool copyMatrixBlocks(Program& program, const std::string& fromStem, const std::string& toStem,
                      bool testCheck);

// Before the large-model temporary path changes to `newPath`: when the matrix is valid
// in the large-model files, checks the new directory (message 118) and its room for the
// matrix (message 119), copies the blocks there and removes the old ones. Without
// complete matrix files the state becomes 4. The other exchange files at the old place
// are removed. True when a message was shown (nothing moved).
bool moveZebuFiles(Program& program, const std::string& newPath);

}  // namespace tarvo::shell
