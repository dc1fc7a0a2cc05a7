/*
 * Holds the catalogue of numbered messages, draws them as full screens, and supplies the file and
 * disk-space checks that decide whether some of them appear. showMessage copies an entry with the
 * caller's arguments filled in, runs the entry's check through checkFile and spaceCheck, and
 * returns early when it passes; otherwise drawMessage paints the screen and pressAnyKey holds it.
 * confirmOverwrite uses the same two checks before a save but reports on the current screen
 * through showFileError and reportDiskShortage. File status numbers tie these together: 0 is fine,
 * 1 is missing, and fileErrorText words the failures. Free space comes as a byte count or, below
 * zero, as a negated failure status.
 */
#include "ui/messages.h"

#include <algorithm>
#include <vector>

#include "description/number_text.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::ui {

namespace fs = platform::file_status;

namespace {

// Left margin that messageLine puts before each text it prints.
const std::string kIndent = "    ";

// A number joined to a text: one blank before it (a minus sign takes its place).
std::string joined(std::int64_t n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// A number printed in running text: a blank or the sign before it, a blank after it.
std::string printed(std::int64_t n) { return joined(n) + " "; }

// How a message's check works.
enum class Check {
  // Nothing is looked up: the message is shown whenever it is asked for, with the status and space
  // figures the caller passed.
  None,
  Exists,           // acceptable: the file exists (0)
  ExistsOrMissing,  // acceptable: 0 or 1
  ExistsThenSpace,  // acceptable 0 or 1, then the free space
  // The name itself is not checked; the status starts as fine, so showMessage goes straight to the
  // free space.
  SpaceOnly,
};

// How the first two parts of the screen read.
enum class Form { Plain, Save, Read, Access, InsufficientSpace };

// A message's template. The form decides which parts reach the screen: Save, Read and Access print
// the status text under the first line, InsufficientSpace and spaceFigures print the two byte
// figures, and the second and third texts appear just in what remains. The catalogue fills this
// with designated initialisers, which must follow the declaration order, so moving a field means
// reordering the entries too.
struct MessageText {
  bool quiet = false;
  Check check = Check::None;
  bool tryOpen = false;        // the check also opens the file (messages about reading it)
  bool checkAllFiles = false;  // the check searches text + "*.*"
  Form form = Form::Plain;
  std::string first{};              // plain first text, or the subject
  std::vector<std::string> more{};  // plain second and third texts
  bool spaceFigures = false;        // plain form followed by the required/available lines
  std::string last{};               // consequence line, or none
  int errorNumber = 0;              // 0 none; negative: written as "ZB" + number
  int variant = 1;
  std::string whenMissing{};  // plain first text instead when the check finds no file
};

// One message of the catalogue. Its texts may name the caller's arguments: {text},
// {required}, {count} and {maximum}. A number after a blank takes that blank for its sign.
struct CatalogueEntry {
  // Key of the lookup in catalogue(), and the number printed at the bottom of the screen. The
  // search takes the first match, so a second entry with the same number would not be reached.
  int number;
  MessageText text;
};

const std::string kRunZebu = "Unable to run Zebu program.";
const std::string kUseArrays = "Unable to use calculated array files.";
const std::string kPathInOptions = "Path can be changed in the Options Menu.";

// The catalogue in message order.
const std::vector<CatalogueEntry>& catalogueTable() {
  // Built once, on the first call, and shared afterwards; callers copy an entry before changing
  // it. The entries copy the three texts above, so the first call has to come after this file's
  // constants are initialised.
  static const std::vector<CatalogueEntry> table = {
      {Message::kTraceDirectoryUnreadable,
       {.check = Check::Exists,
        .form = Form::Read,
        .first = ".VD file directory",
        .errorNumber = 1,
        .variant = 2,
        .whenMissing = "TraceView can't run because no saved traces have been found."}},
      {Message::kPatternNotCalculated,
       {.quiet = true,
        .first = "Pattern must be calculated before analysis can be done.",
        .more = {"This may be done by selecting (TA) or <RET> at the main menu."},
        .variant = 3}},
      {Message::kSourceOnMissingWire,
       {.first = "One or more sources are placed on a nonexistent wire or open wire end.",
        .variant = 5}},
      {Message::kLoadOnMissingWire,
       {.first = "One or more loads are placed on a nonexistent wire or open wire end.",
        .variant = 6}},
      {Message::kOneWireMustRemain,
       {.quiet = true,
        .first = "One wire must be left remaining.",
        .more = {"Change coordinates of the remaining wire to make its length non-zero."},
        .variant = 4}},
      {Message::kNoRamForSavedArrays,
       {.first = "Unable to load saved array files due to insufficient available RAM.",
        .more = {"RAM shortage = {required} bytes."},
        .errorNumber = 2,
        .variant = 8}},
      {Message::kTooManyPulses,
       {.first = "The antenna contains {count} pulses.  Maximum number permitted is {maximum}.",
        .more = {"The number of wires and/or segments must be reduced. (The number of",
                 "pulses approximately equals the number of segments.)"},
        .errorNumber = 3,
        .variant = 4}},
      {Message::kNoRamForAntenna,
       {.first = "Insufficient RAM available to run program with this antenna description.",
        .more = {"{required} bytes must be freed by reducing the antenna complexity.",
                 "Reducing the total number of segments will have the most effect."},
        .errorNumber = 4,
        .variant = 3}},
      {Message::kTwoSourcesOnOnePulse,
       {.first = "Two or more sources are placed at the same pulse.",
        .more = {"No more than one source is permitted at a pulse."},
        .variant = 5}},
      {Message::kWireBelowGround,
       {.first = "One or more wires have negative Z coordinates or are lying on the ground.",
        .more = {"This is not permitted with a ground plane.",
                 "Either wire coordinates or ground type must be changed."},
        .variant = 8}},
      {Message::kDefaultsSaved,
       {.quiet = true, .first = "Current values have been saved as new defaults.", .variant = 9}},
      {Message::kDefaultPathUnreachable,
       {.check = Check::ExistsOrMissing,
        .checkAllFiles = true,
        .form = Form::Access,
        .first = "    default path {text}",
        .errorNumber = 5,
        .variant = 3}},
      {Message::kZebuFilesUnreadable,
       {.check = Check::Exists,
        .tryOpen = true,
        .form = Form::Read,
        .first = "Zebu program temp temporary files",
        .last = "Unable to recover data calculated by Zebu program.",
        .errorNumber = -1,
        .variant = 1}},
      {Message::kCannotSaveDescription,
       {.check = Check::ExistsThenSpace,
        .form = Form::Save,
        .first = "{text}",
        .last = "Change .VD path or exit with 'EX'.",
        .errorNumber = 6,
        .variant = 3}},
      {Message::kNoSpaceForArrays,
       {.form = Form::InsufficientSpace,
        .first = "calculated arrays",
        .last = "In Options Menu, change .VD path or specify not to save calc. arrays.",
        .errorNumber = 7,
        .variant = 3}},
      {Message::kCannotSaveInCurrentDirectory,
       {.check = Check::ExistsThenSpace,
        .form = Form::Save,
        .first = "{text} in the current directory",
        .errorNumber = 8,
        .variant = 9}},
      {Message::kNewPathUnreachable,
       {.check = Check::ExistsOrMissing, .form = Form::Access, .first = "new path", .variant = 9}},
      {Message::kNoSpaceToMoveTemporaryFiles,
       {.first = "Insufficient disk space on new path to transfer temporary files.",
        .spaceFigures = true,
        .errorNumber = -2,
        .variant = 9}},
      {Message::kZebuMatrixUnreadable,
       {.check = Check::Exists,
        .tryOpen = true,
        .form = Form::Read,
        .first = "Zebu temporary Z files",
        .last = "Unable to save calculated arrays.",
        .errorNumber = -3,
        .variant = 3}},
      {Message::kZebuPathUnreachable,
       {.check = Check::ExistsOrMissing,
        .form = Form::Access,
        .first = "Zebu program temp file path",
        .last = kRunZebu,
        .errorNumber = -4,
        .variant = 3}},
      {Message::kNoSpaceInCurrentDirectory,
       {.check = Check::SpaceOnly,
        .form = Form::InsufficientSpace,
        .first = "{text} in the current directory",
        .errorNumber = -4,
        .variant = 3}},
      {Message::kCurrentDirectoryUnreachable,
       {.check = Check::ExistsOrMissing,
        .form = Form::Access,
        .first = "current directory",
        .last = kRunZebu,
        .errorNumber = -4,
        .variant = 3}},
      {Message::kNoSpaceForZebuFiles,
       {.form = Form::InsufficientSpace,
        .first = "temporary Zebu files",
        .last = kRunZebu,
        .errorNumber = -4,
        .variant = 3}},
      {Message::kCannotReadFile,
       {.check = Check::ExistsOrMissing,
        .tryOpen = true,
        .form = Form::Read,
        .first = "{text}",
        .errorNumber = 9,
        .variant = 1}},
      {Message::kZebuDirectoryUnreachable,
       {.check = Check::ExistsOrMissing,
        .form = Form::Access,
        .first = "Zebu temporary directory",
        .last = kUseArrays,
        .errorNumber = -5,
        .variant = 1}},
      {Message::kNoSpaceToMoveArrays,
       {.first = "Insuff. disk space to transfer calculated array files to Zebu dir.",
        .spaceFigures = true,
        .last = kUseArrays,
        .errorNumber = -5,
        .variant = 1}},
      {Message::kExtensionNotAllowed,
       {.first = "Extension {text} is not allowed.",
        .more = {".VDT or .F# are trace files and cannot be recalled as description files.",
                 ".VD is a description file and cannot be recalled as a trace file."},
        .errorNumber = 10,
        .variant = 1}},
      {Message::kNoSpaceForSweepPlots,
       {.form = Form::InsufficientSpace,
        .first = "freq swp pat plot file(s) in .VD file path",
        .last = kPathInOptions,
        .errorNumber = 11,
        .variant = 3}},
      {Message::kNoSpaceForSweepMicroSmith,
       {.form = Form::InsufficientSpace,
        .first = "freq swp MicroSmith files in MS file path",
        .last = kPathInOptions,
        .errorNumber = 11,
        .variant = 3}},
      {Message::kNoSpaceForSweepOutput,
       {.form = Form::InsufficientSpace,
        .first = "freq swp output file in output file path",
        .last = kPathInOptions,
        .errorNumber = 11,
        .variant = 3}},
      {Message::kNetworkUnusable,
       {.first = "A transmission line or network of this antenna cannot be calculated:",
        .more = {"{text}."},
        .variant = 3}},
      {Message::kZebuTakesNoNetworks,
       {.first = "This antenna has transmission lines or networks, which the Zebu program",
        .more = {"cannot calculate. This program calculates them itself, up to {maximum}",
                 "pulses, when the use of the Zebu program is not forced."},
        .variant = 3}},
  };
  return table;
}

// The text with the caller's arguments in place of their names.
std::string withArguments(std::string text, const MessageArgs& args) {
  // The order matters because each name is replaced over the whole text before the next one
  // starts. With {text} earlier, a file called "a{count}.vd" would have its own name altered by
  // the {count} pass.
  const std::pair<const char*, std::string> values[] = {
      {"{required}", std::to_string(args.required)},
      {"{count}", std::to_string(args.count)},
      {"{maximum}", std::to_string(args.maximum)},
      {"{text}", args.text},  // last: a file name is never read as a name
  };
  for (const auto& [name, value] : values) {
    const std::string key = name;
    // The search resumes behind the inserted value, not at its start, so a file name that itself
    // contains "{text}" is not replaced again without end.
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
      // With required = -5, "RAM shortage = {required} bytes." becomes "RAM shortage =-5 bytes.",
      // while 5 keeps the blank. File names are exempt: one that begins with a minus sign keeps
      // the blank before it.
      if (key != "{text}" && at > 0 && text[at - 1] == ' ' && value.starts_with('-')) {
        text.erase(at - 1, 1);  // the sign takes the blank's place
        // The value moved one place left with the erased blank, so the position follows it;
        // otherwise the next search would start one character too far on.
        --at;
      }
    }
  }
  return text;
}

// The catalogue entry for a message number with its arguments.
MessageText catalogue(int number, const MessageArgs& args) {
  const auto& table = catalogueTable();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [number](const CatalogueEntry& e) { return e.number == number; });
  MessageText m;
  // An unknown number still gives a usable message: the bare text "Message 99", no check, an error
  // beep and the "continue" prompt.
  if (found == table.end()) {
    m.first = "Message " + std::to_string(number);
    return m;
  }
  m = found->text;
  // Names of arguments are replaced in the first text and the further texts. The consequence line
  // and the whenMissing text are copied as they stand, so a {text} put there would be printed
  // literally.
  m.first = withArguments(m.first, args);
  for (std::string& text : m.more) text = withArguments(text, args);
  return m;
}

// For forms other than Plain, the first text is a subject set into a fixed sentence: Save with
// "a.vd" gives "Unable to save a.vd due to:". The "due to:" forms rely on drawMessage to print the
// status text below.
std::string firstLine(const MessageText& m) {
  switch (m.form) {
    case Form::Save: return "Unable to save " + m.first + " due to:";
    case Form::InsufficientSpace: return "Insufficient disk space to save " + m.first + ".";
    case Form::Read: return "Unable to read " + m.first + " due to:";
    case Form::Access: return "Unable to access " + m.first + " due to:";
    case Form::Plain: break;
  }
  return m.first;
}

// The leading blank is part of the result because the caller appends it directly to "error": 6
// gives " 6" and -4 gives " ZB4".
std::string errorNumberText(int errorNumber) {
  if (errorNumber < 0) return " ZB" + std::to_string(-errorNumber);
  return joined(errorNumber);
}

// Prints one line of the message screen at the cursor and moves to the next row.
void messageLine(Console& console, const std::string& text, int colour = kNormalColour) {
  // An empty text leaves the row blank but still moves down, which is how drawMessage spaces its
  // blocks and why a status without a text does no harm to the layout.
  if (!text.empty()) {
    console.colour(colour);
    console.print(kIndent + text);
    console.normal();
  }
  console.screen.newLine();
}

// Paints the whole message screen and returns after a key is pressed. The status counts just for
// the Save, Read and Access forms, the two byte figures just for the forms that print them; the
// others ignore what is passed.
void drawMessage(Console& console, int number, const MessageText& m, int status,
                 std::int64_t required, std::int64_t available, int variant) {
  if (!m.quiet) errorBeep(console);
  console.normal();
  console.screen.clear();
  // Written before the body because it moves the cursor to the bottom row; the next call brings
  // the cursor back to row 10, from where the lines run downwards.
  console.printAt(25, 60, "(Message number " + std::to_string(number) + ")");

  console.at(10, 1);
  console.screen.setCursorVisible(false);
  messageLine(console, firstLine(m), kWarningColour);
  messageLine(console, "");
  // The three branches exclude each other, so an entry that has further texts as well as a status
  // or space form would not show those texts.
  if (m.form == Form::Save || m.form == Form::Read || m.form == Form::Access) {
    messageLine(console, fileErrorText(status), kWarningColour);
  } else if (m.form == Form::InsufficientSpace || m.spaceFigures) {
    // No blank stands after the equals sign because joined supplies it: 2048 gives "Required space
    // = 2048 bytes".
    messageLine(console, "Required space =" + joined(required) + " bytes");
    messageLine(console, "Available space =" + joined(available) + " bytes");
  } else {
    for (const std::string& text : m.more) messageLine(console, text);
  }
  if (!m.last.empty()) {
    messageLine(console, "");
    messageLine(console, m.last);
  }
  messageLine(console, "");
  if (m.errorNumber != 0) {
    messageLine(console, "TARVO error" + errorNumberText(m.errorNumber) + ". See manual.");
    messageLine(console, "");
  }
  pressAnyKey(console, 8, variant);
}

}  // namespace

// Words a file status without a closing full stop; showFileError adds one, the message screen does
// not. Status 0 and numbers not listed give an empty text.
std::string fileErrorText(int status) {
  switch (status) {
    case 1: return "Can't find specified file";
    case 2: return "Invalid file name";
    case 3: return "Device I/O error (problem with drive)";
    case 4: return "File already exists";
    case 5: return "Insufficient disk space to write file";
    case 6: return "Specified file name not permitted by DOS";
    case 7: return "Device unavailable or drive nonexistent";
    case 8: return "Diskette is write-protected";
    case 9: return "Disk drive not ready";
    case 10: return "Disk appears to be damaged";
    case 11: return "Can't find or write file in specified path";
    case 12: return "Invalid path specified";
    case 13: return "Unable to write file";
    case -1: return "Defective file";
    default: return "";
  }
}

// Prints below the current cursor position without clearing the screen, then puts the prompt at
// the fixed row 16. Returns after the key press.
void showFileError(Console& console, int status) {
  errorBeep(console);
  console.screen.newLine();
  console.screen.newLine();
  console.colour(kWarningColour);
  console.print("        " + fileErrorText(status) + ".");
  console.normal();
  console.at(16, 1);
  pressAnyKey(console, 8, 1);
}

// The numbers match the constants in ui/key_prompts.h and the variants in the catalogue, so all
// three have to change together. An unknown number reads "continue".
std::string pressAnyKeyText(int variant) {
  switch (variant) {
    case 1: return "continue";
    case 2: return "end program";
    case 3: return "return to the main menu";
    case 4: return "return to the wires menu";
    case 5: return "go to the sources menu";
    case 6: return "go to the loads menu";
    case 7: return "go to the media menu";
    case 8: return "go to the main menu";
    case 9: return "return to the options menu";
    case 10: return "return to the plot screen";
    case 11: return "go to the wires menu";
    case 12: return "return to Antenna View";
    default: return "continue";
  }
}

// Waits for the key but returns nothing; where to go next is for the caller to decide from the
// variant. Keys typed ahead are discarded by waitKey, so an earlier key press cannot dismiss the
// text unread.
void pressAnyKey(Console& console, int indent, int variant) {
  // A negative indent is raised to 0 first, since converted to an unsigned size it would ask for
  // an enormous string.
  console.print(std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') +
                "----- Press any key to " + pressAnyKeyText(variant) + " -----");
  waitKey(console);
}

// Gives a file status for a name or a wildcard pattern. The form of the name is tested before the
// disk is touched, and opening is tried just for a plain name that exists.
int checkFile(const platform::Files& files, const std::string& name, bool tryOpen) {
  // A blank is refused in the file's own name; directories on Linux may well hold one
  // (a path chosen in the options menu), and refusing those would refuse every save.
  const std::size_t slash = name.find_last_of('/');
  const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
  // "/my dir/a.vd" passes because its blank is in the directory, while "/dir/my a.vd" is refused.
  // A backslash is refused anywhere in the path, and so is an empty name.
  if (name.empty() || name.find('\\') != std::string::npos ||
      fileName.find(' ') != std::string::npos) {
    return fs::kBadName;
  }
  // A pattern is judged by its matches: a failed search returns its own status, and a search that
  // worked but matched nothing counts as not found. Patterns return here, so tryOpen has no effect
  // on them.
  if (name.find_first_of("*?") != std::string::npos) {
    int status = fs::kOk;
    const std::vector<std::string> found = files.find(name, &status);
    if (status != fs::kOk) return status;
    return found.empty() ? fs::kNotFound : fs::kOk;
  }
  const int status = files.exists(name);
  if (status != fs::kOk || !tryOpen) return status;
  return files.canOpen(name);
}

std::int64_t roundToBlocks(std::int64_t bytes) { return roundUpToBlock(bytes); }

// Compares the need, rounded up to whole blocks, with the free space for the named file. A
// negative available figure means the space could not be read; callers test for that before they
// treat a false ok as a shortage.
SpaceCheck spaceCheck(const platform::Files& files, const std::string& name,
                      std::int64_t requiredBytes) {
  SpaceCheck result;
  result.required = roundToBlocks(requiredBytes);
  // A replaced file is written beside the old one before the old one goes, so the old
  // file's length is not counted as free.
  result.available = files.freeSpace(name);
  result.ok = result.available >= 0 && result.required <= result.available;
  return result;
}

// Doubles as a test: when the entry's check passes, it returns the status without touching the
// screen, and the caller tells the cases apart by the shown flag. Entries without a check, and
// calls with alreadyChecked set, go on to the screen.
MessageResult showMessage(Console& console, const platform::Files& files, int number,
                          MessageArgs args) {
  const MessageText m = catalogue(number, args);
  MessageResult result;
  result.status = args.status;
  // A caller's variant other than 0 overrides the one in the catalogue; 0 means that the entry
  // decides.
  result.variant = args.variant != 0 ? args.variant : m.variant;
  result.required = args.required;
  result.available = args.available;

  // The form and first text may change below according to what the check finds, while the
  // conditions go on reading the unchanged entry.
  MessageText shown = m;
  const bool checksSpace = m.check == Check::ExistsThenSpace || m.check == Check::SpaceOnly;
  if (m.check != Check::None && args.alreadyChecked) {
    // The caller's earlier check uses kDefective for too little space, as the check below does.
    // Without the change of form, a save message would show the text for a defective file instead
    // of the byte figures.
    if (checksSpace && args.status == fs::kDefective) shown.form = Form::InsufficientSpace;
  } else if (m.check != Check::None) {
    int status = fs::kOk;
    if (m.check != Check::SpaceOnly) {
      status = checkFile(files, m.checkAllFiles ? args.text + "*.*" : args.text, m.tryOpen);
    }
    // Everything but Exists tolerates a missing file: a new file may be about to be written, or an
    // empty directory may still be reachable.
    const bool missingAccepted = m.check != Check::Exists;
    const bool acceptable = status == fs::kOk || (status == fs::kNotFound && missingAccepted);
    if (acceptable && checksSpace) {
      const SpaceCheck space = spaceCheck(files, args.text, args.required);
      // From here on the result holds the rounded need and the measured space, replacing the
      // caller's figures both on the screen and in what is returned.
      result.required = space.required;
      result.available = space.available;
      if (space.ok) {
        result.status = status;
        return result;
      }
      if (space.available < 0) {
        // The free space itself could not be read: report that failure.
        status = static_cast<int>(-space.available);
        // A failure must not come out as 0 or 1, which would read as fine or merely missing, so
        // such values become a bad path. An available figure of -7 gives status 7 and its text
        // unchanged.
        if (status <= fs::kNotFound) status = fs::kBadPath;
        // The space form would print the negated status as a byte count. The Save form prints the
        // reason instead, using the same subject.
        if (shown.form == Form::InsufficientSpace) shown.form = Form::Save;
      } else {
        status = fs::kDefective;  // not enough space
        shown.form = Form::InsufficientSpace;
      }
    } else if (acceptable) {
      result.status = status;
      return result;
    }
    result.status = status;
  }
  // Applies to the caller's own status as well as to one found here. The form turns Plain so that
  // the replacement stands as a full sentence, without "Unable to read" around it or a status text
  // below it.
  if (!m.whenMissing.empty() && result.status == fs::kNotFound) {
    shown.form = Form::Plain;
    shown.first = m.whenMissing;
  }
  result.shown = true;
  drawMessage(console, number, shown, result.status, result.required, result.available,
              result.variant);
  return result;
}

// Takes the missing amount, not the total need. The message and its prompt go below the cursor on
// the current screen, and after the key press rows are cleared again so that the screen can be
// used further.
void reportDiskShortage(Console& console, std::int64_t missingBytes) {
  console.screen.setCursorVisible(false);
  errorBeep(console);
  console.colour(kWarningColour);
  console.screen.newLine();
  console.screen.newLine();
  // printed puts its own blank on both sides of the number, in addition to those in the
  // surrounding texts.
  console.print("        Insufficient disk space. " + printed(missingBytes) +
                " additional bytes required.");
  console.normal();
  console.screen.newLine();
  pressAnyKey(console, 10, 1);
  // The prompt ends without a new line, so the cursor is still on its row and the row above is the
  // one with the shortage text.
  clearRows(console, console.screen.cursorRow() - 1, 2, -1);
}

// Returns status 1 when writing may go ahead, either because the file is missing or because the
// user agreed; confirmed is set just in the second case. Status 0 means the user declined, and
// other values are failures already shown to the user.
OverwriteAnswer confirmOverwrite(Console& console, const platform::Files& files,
                                 const std::string& name, std::int64_t requiredBytes) {
  OverwriteAnswer answer;
  const int status = checkFile(files, name, false);
  // A missing file is no failure here, since the caller is about to create it.
  if (status > fs::kNotFound) {
    showFileError(console, status);
    answer.status = status;
    return answer;
  }
  // Space is tested before the question, so the user is not asked to replace a file whose
  // successor would not fit. This holds for new files too.
  const SpaceCheck space = spaceCheck(files, name, requiredBytes);
  if (space.available < 0) {
    // Not a shortage: the free space could not be read.
    int failure = static_cast<int>(-space.available);
    if (failure <= fs::kNotFound) failure = fs::kBadPath;
    showFileError(console, failure);
    answer.status = failure;
    return answer;
  }
  if (!space.ok) {
    // With 4096 bytes needed after rounding and 1024 free, the user is told that 3072 more are
    // required.
    reportDiskShortage(console, space.required - space.available);
    answer.status = fs::kDefective;
    return answer;
  }
  if (status == fs::kNotFound) {
    answer.status = 1;
    return answer;
  }
  console.at(23, 1);
  console.screen.setCursorVisible(true);
  console.colour(kWarningColour);
  console.print("File " + name + " already exists.  Overwrite (y,n)? ");
  console.normal();
  // readKey returns upper case, so y and Y both agree. Any other key, Enter and Escape included,
  // counts as a no, and the old file is kept.
  if (readKey(console) == "Y") {
    clearRows(console, 23, 1, -1);
    answer.confirmed = true;
    answer.status = 1;
    return answer;
  }
  answer.status = 0;
  return answer;
}

}  // namespace tarvo::ui
