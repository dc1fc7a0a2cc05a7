#pragma once
// The numbered message screens, the press-any-key line, file-error texts and the checks
// some messages run first (existence, free space, overwrite).
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "ui/console.h"

namespace tarvo::ui {

// Texts of the file statuses ("" for 0).
std::string fileErrorText(int status);
// The file error on its own: beep, two blank lines, 8 blanks, text + "." in colour 15,
// then the press-any-key line (variant 1) at row 16.
void showFileError(Console& console, int status);

// Text after "----- Press any key to " of a variant 1-12.
std::string pressAnyKeyText(int variant);
// indent blanks + "----- Press any key to " + text + " -----"; waits for one key.
void pressAnyKey(Console& console, int indent, int variant);

// Existence check: names with "\" or a blank give 2 without touching the disk; then 0
// found, 1 not found, or the failure's status; with tryOpen also opened for reading.
int checkFile(const platform::Files& files, const std::string& name, bool tryOpen);

std::int64_t roundToBlocks(std::int64_t bytes);

struct SpaceCheck {
  bool ok = false;
  std::int64_t required = 0;   // rounded to blocks
  std::int64_t available = 0;  // or -status when the free space could not be read
};
// Required bytes (rounded to blocks) against the free space of the file's directory.
SpaceCheck spaceCheck(const platform::Files& files, const std::string& name,
                      std::int64_t requiredBytes);

// The numbers of the catalogue's messages; the screen shows the number ("Message number
// 107"), so each keeps its own.
enum Message : int {
  kTraceDirectoryUnreadable = 101,  // TraceView finds no saved traces or cannot read them
  kPatternNotCalculated = 102,
  kSourceOnMissingWire = 103,  // or on an open wire end
  kLoadOnMissingWire = 104,    // or on an open wire end
  kOneWireMustRemain = 105,
  kNoRamForSavedArrays = 106,
  kTooManyPulses = 107,
  kNoRamForAntenna = 108,
  kTwoSourcesOnOnePulse = 109,
  kWireBelowGround = 110,  // below or on a ground plane
  kDefaultsSaved = 111,
  kDefaultPathUnreachable = 112,
  kZebuFilesUnreadable = 113,  // the large-model program's temporary files
  kCannotSaveDescription = 114,
  kNoSpaceForArrays = 115,  // the calculated arrays
  kCannotSaveInCurrentDirectory = 117,
  kNewPathUnreachable = 118,
  kNoSpaceToMoveTemporaryFiles = 119,
  kZebuMatrixUnreadable = 120,  // the large-model program's Z files
  kZebuPathUnreachable = 121,
  kNoSpaceInCurrentDirectory = 122,
  kCurrentDirectoryUnreachable = 123,
  kNoSpaceForZebuFiles = 124,
  kCannotReadFile = 125,
  kZebuDirectoryUnreachable = 127,
  kNoSpaceToMoveArrays = 128,  // to the large-model program's directory
  kExtensionNotAllowed = 129,
  kNoSpaceForSweepPlots = 140,       // a sweep's pattern plot files
  kNoSpaceForSweepMicroSmith = 141,  // a sweep's MicroSmith files
  kNoSpaceForSweepOutput = 142,      // a sweep's output file
  kNetworkUnusable = 143,            // a transmission line or network cannot be calculated
  kZebuTakesNoNetworks = 144,        // the large-model program has no networks
};

struct MessageArgs {
  std::string text;           // file name, path or extension the message names
  std::int64_t required = 0;  // bytes, for the space messages and the RAM shortages
  std::int64_t available = 0;
  int status = 0;     // file status shown by the file-error forms
  int count = 0;      // kTooManyPulses: the pulse count
  int maximum = 127;  // kTooManyPulses: the maximum
  int variant = 0;    // overrides the catalogue's variant when nonzero
  // For a checking message: the caller has already found the failure in `status`; the
  // check is not run again and the message is shown with that status.
  bool alreadyChecked = false;
};

struct MessageResult {
  bool shown = false;  // false when a checking message's check passed
  int status = 0;      // status of the check (-1 = not enough space)
  int variant = 0;     // where the caller goes next
  std::int64_t required = 0;
  std::int64_t available = 0;
};

// Shows message `number` of the catalogue (a `Message`), first running its check when it has
// one; returns after a key, or at once when the check passed.
MessageResult showMessage(Console& console, const platform::Files& files, int number,
                          MessageArgs args = {});

// Insufficient-disk-space notice at the cursor.
void reportDiskShortage(Console& console, std::int64_t missingBytes);

struct OverwriteAnswer {
  int status = 0;  // 1 go ahead, 0 declined, -1 not enough space, > 1 file error
  bool confirmed = false;
};
OverwriteAnswer confirmOverwrite(Console& console, const platform::Files& files,
                                 const std::string& name, std::int64_t requiredBytes);

}  // namespace tarvo::ui
