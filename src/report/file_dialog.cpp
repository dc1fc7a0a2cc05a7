/*
 * Runs the full-screen dialog in which the user lists files and picks one to recall, delete,
 * browse or save. A loop gathers the names, draws them, reads one entry and acts on it, until a
 * name is accepted or Escape is pressed. Handlers return true to end the dialog and false to go
 * round again, which also clears away any message they left on the screen. The chosen name, the
 * last file status and the wish to save calculated arrays build up in one result shared by the
 * handlers. Deleting is done here, while reading and writing the chosen file are left to the
 * caller.
 */
#include "report/file_dialog.h"

#include <algorithm>
#include <set>
#include <vector>

#include "description/number_text.h"
#include "records/network_file.h"
#include "report/file_names.h"
#include "screens/keyboard.h"
#include "solver/calculated_arrays.h"
#include "ui/input.h"
#include "ui/key_prompts.h"
#include "ui/messages.h"
#include "ui/screen_ops.h"

namespace tarvo::report {

namespace {

namespace keys = platform::keys;
namespace fs = platform::file_status;

constexpr int kListTop = 3;
constexpr int kListRows = 16;
constexpr int kPromptRow = 20;
constexpr int kHintRow = 21;
constexpr int kQuestionRow = 23;
constexpr int kLastRow = 25;
// Shown after the name of a description whose calculated arrays are saved beside it.
constexpr char kArraysMark = 16;

// The scrolling keys end the entry too, so that run() gets to see them; text typed before such a
// key is not used.
const std::string kTerminators = keys::kEscape + keys::kEnter + keys::kUp + keys::kDown +
                                 keys::kPageUp + keys::kPageDown + keys::kHome + keys::kEnd;

// A byte count in the standard number form: a blank before it.
std::string byteCount(std::int64_t bytes) { return " " + countText(long(bytes)); }

// A name the file system cannot hold: control characters (extended keys typed into the
// entry arrive as character 0 and a scan code) or an empty file-name part.
bool unusableName(const std::string& name) {
  // A path that ends in its directory part names no file.
  if (fileNameOf(name).empty()) return true;
  // Without the cast, characters above 127 would be negative where char is signed and would pass
  // for control characters.
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// Serves a single run. It keeps references to the console, the file access and the request, so all
// three must outlive it.
class Dialog {
 public:
  Dialog(ui::Console& console, const platform::Files& files, const FileDialogRequest& request)
      : c_(console),
        files_(files),
        request_(request),
        saving_(request.mode == 'S'),
        rules_(fileKindRules(request.kind, saving_)) {}

  FileDialogResult run() {
    // If the message about the default directory appears, the dialog ends with that message's
    // status before anything is listed.
    if (!request_.directory.empty()) {
      ui::MessageArgs args;
      args.text = request_.directory;
      const ui::MessageResult missing =
          ui::showMessage(c_, files_, ui::Message::kDefaultPathUnreachable, args);
      if (missing.shown) {
        result_.status = missing.status;
        return result_;
      }
    }
    for (;;) {
      // The names are read afresh on each pass, so the list follows changes on the disk.
      const std::vector<std::string> rows = listRows(collectNames());
      draw(rows);
      const ui::LineInput entry = ui::readLine(c_, kTerminators);
      // No name has been chosen at this point, but the status of the last failed attempt is still
      // in the result.
      if (entry.terminator == keys::kEscape) return result_;
      // An empty terminator is handled like Enter.
      if (entry.terminator != keys::kEnter && !entry.terminator.empty()) {
        scroll(entry.terminator, static_cast<int>(rows.size()));
        continue;
      }
      // Blanks around the entry are removed first, so an entry of blanks alone counts as empty and
      // takes the default name.
      if (accept(trimText(entry.text))) return result_;
    }
  }

 private:
  // The names of the listing: the typed pattern's, or the kind's patterns'.
  std::vector<std::string> collectNames() const {
    std::vector<std::string> names;
    // A typed pattern may point to another directory, and the search for saved arrays has to look
    // in the same one.
    std::string directory = request_.directory;
    if (!listingPattern_.empty()) {
      names = files_.find(listingPattern_);
      directory = directoryOf(listingPattern_);
    } else {
      for (const std::string& pattern : rules_.patterns) {
        for (const std::string& name : files_.find(request_.directory + pattern)) {
          // The pattern "*.F*" matches any extension that begins with F, so names that are not
          // sweep traces are dropped here.
          if (pattern == "*.F*" && !isSweepTraceExtension(extensionOf(name))) continue;
          names.push_back(name);
        }
      }
      // Several patterns can find the same name, and std::unique removes neighbours only, hence
      // the sort. The names of a typed pattern keep the order in which they were found.
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    // Marking comes last because it changes the text of the names, which would disturb the sorting
    // and the removal of duplicates.
    if (request_.kind == "D") markSavedArrays(names, directory);
    return names;
  }

  void markSavedArrays(std::vector<std::string>& names, const std::string& directory) const {
    // One search collects the ".ZR" names, so the loop needs no file access for each description:
    // "ANT.VD" gets the mark when "ANT.ZR" is in the set.
    const std::vector<std::string> found = files_.find(directory + "*.ZR");
    const std::set<std::string> arrays(found.begin(), found.end());
    for (std::string& name : names) {
      if (extensionOf(name) != "VD") continue;
      if (arrays.count(stemOf(name) + ".ZR") != 0) name += kArraysMark;
    }
  }

  std::string directoryText() const {
    return request_.directory.empty() ? "current" : request_.directory;
  }

  std::string heading() const {
    if (!listingPattern_.empty()) return "Listing of " + listingPattern_;
    // Supplies the start of the word completed below: extensions "VD" give "VD files in", and no
    // extensions give "Files in".
    const std::string files =
        rules_.headingExtensions.empty() ? "F" : rules_.headingExtensions + " f";
    return files + "iles in " + directoryText() + " subdirectory: ";
  }

  std::string prompt() const {
    std::string text = "Name of file";
    switch (request_.mode) {
      case 'R': text += " to recall"; break;
      case 'D': text += " to delete"; break;
      case 'B': text += " to browse"; break;
      default:
        if (request_.kind == "FT") text += "s";
        text += " to save " + rules_.word + " in";
        break;
    }
    return text + (request_.defaultName.empty() ? "? " : " [" + request_.defaultName + "]? ");
  }

  void draw(const std::vector<std::string>& rows) {
    c_.normal();
    c_.screen.clear();
    c_.screen.setCursorVisible(false);
    c_.printAt(1, 1, heading());
    // The list may have become shorter since the last pass, for instance after a new pattern, so
    // the first row is brought back into range before it is used as an index.
    top_ = std::clamp(top_, 1, lastTop(static_cast<int>(rows.size())));
    for (int i = 0; i < kListRows; ++i) {
      const int row = kListTop + i;
      ui::clearSpan(c_, row, 1, 80);
      const std::size_t index = static_cast<std::size_t>(top_ - 1 + i);
      if (index < rows.size()) c_.printAt(row, 1, rows[index]);
    }
    if (static_cast<int>(rows.size()) > kListRows) {
      c_.at(kLastRow, 10);
      ui::printHighlighted(c_, "\x18\x19<PU><PD> HOME END");
      c_.print(" to scroll");
    }
    c_.at(kLastRow, 55);
    ui::printHighlighted(c_, "<ESC>");
    c_.print(" to return");
    c_.printAt(kHintRow, 1,
               " - incl. path if not in " + directoryText() + " subdir." + rules_.hint);
    // The prompt is printed last so that the cursor is left behind it for the entry.
    c_.printAt(kPromptRow, 1, prompt());
    c_.screen.setCursorVisible(true);
  }

  // The highest first row that still fills the window: 20 rows give 5, showing rows 5 to 20, and
  // 16 rows or fewer give 1.
  static int lastTop(int rowCount) { return std::max(1, rowCount - (kListRows - 1)); }

  void scroll(const std::string& key, int rowCount) {
    if (key == keys::kDown)
      top_ += 1;
    else if (key == keys::kPageDown)
      top_ += kListRows;
    else if (key == keys::kUp)
      top_ -= 1;
    else if (key == keys::kPageUp)
      top_ -= kListRows;
    else if (key == keys::kHome)
      top_ = 1;
    else if (key == keys::kEnd)
      top_ = lastTop(rowCount);
    // The steps above may overshoot: Page Down from row 1 of 20 gives 17, which is cut back to 5.
    top_ = std::clamp(top_, 1, lastTop(rowCount));
  }

  // The error line under the entry, laid out like the file-error message.
  void showError(const std::string& text) {
    ui::clearRows(c_, 16, 1, -1);
    ui::clearRows(c_, 22, 3, -1);
    c_.at(kHintRow, 1);
    ui::errorBeep(c_);
    c_.screen.newLine();
    c_.screen.newLine();
    c_.colour(ui::kWarningColour);
    c_.print("        " + text + ".");
    c_.normal();
    c_.at(16, 1);
    ui::pressAnyKey(c_, 8, ui::key_prompt::kContinue);
  }

  void showFileError(int status) { showError(ui::fileErrorText(status)); }

  // False when the name cannot be used; the reason has been shown.
  bool usableName(const std::string& name) {
    if (unusableName(name)) {
      // The status is kept as well as shown, so the caller still finds it if the user then leaves
      // with Escape.
      result_.status = fs::kBadName;
      showFileError(fs::kBadName);
      return false;
    }
    if (name.size() > kMaxFileNameLength) {
      result_.status = fs::kBadName;
      showError("Name too long: at most " + std::to_string(kMaxFileNameLength) +
                " characters with the path");
      return false;
    }
    return true;
  }

  // Handles an entry ended by Enter; true when the dialog returns.
  bool accept(std::string typed) {
    // Wildcards are looked for before anything else, since a pattern changes the listing and is
    // never returned as a name.
    if (hasWildcard(typed)) {
      listPattern(typed);
      return false;
    }
    // An empty entry stands for the default name; without one the dialog simply asks again.
    if (typed.empty()) {
      if (request_.defaultName.empty()) return false;
      typed = request_.defaultName;
    }
    const std::string name = completeName(typed, request_.directory, rules_);
    // The test is made on the completed name, so the length limit covers the path and whatever
    // completion added.
    if (!usableName(name)) return false;
    // Recall and browse are the modes that go on to read the file, so they also ask for a trial
    // opening.
    const bool tryOpen = request_.mode == 'R' || request_.mode == 'B';
    const int status = ui::checkFile(files_, name, tryOpen);
    result_.status = status;
    // A missing file is acceptable for saving alone, where it means a new file. The comparison
    // relies on the order of the status values: everything above kNotFound is an error in all
    // modes.
    if (status > fs::kNotFound || (status == fs::kNotFound && !saving_)) {
      showFileError(status);
      return false;
    }
    switch (request_.mode) {
      case 'R': return recall(name);
      case 'D': return remove(name);
      case 'S': return save(name);
      default: return choose(name);
    }
  }

  void listPattern(const std::string& typed) {
    const std::string pattern = completePattern(typed, request_.directory, rules_);
    if (!usableName(pattern)) return;
    int status = fs::kOk;
    // This search is made for its status; collectNames() repeats it for the names. A pattern that
    // fails leaves the previous listing in place.
    files_.find(pattern, &status);
    if (status != fs::kOk) {
      showFileError(status);
      return;
    }
    // From here on the listing follows this pattern until another one is typed.
    listingPattern_ = pattern;
    top_ = 1;
  }

  // The one place where the result gets its name. It returns true so that handlers can end the
  // dialog with "return choose(name)".
  bool choose(const std::string& name) {
    result_.name = name;
    return true;
  }

  bool recall(const std::string& name) {
    const std::string extension = extensionOf(name);
    if (recallRefused(request_.kind, extension)) {
      ui::MessageArgs args;
      args.text = extension;
      ui::showMessage(c_, files_, ui::Message::kExtensionNotAllowed, args);
      return false;
    }
    return choose(name);
  }

  bool remove(const std::string& name) {
    c_.at(kQuestionRow, 1);
    c_.screen.setCursorVisible(true);
    c_.colour(ui::kWarningColour);
    c_.print("Do you really want to delete this file (y,n)? ");
    c_.normal();
    // Any key other than Y keeps the file and goes back to the listing.
    if (ui::readKey(c_) != "Y") return false;
    const int status = files_.remove(name);
    if (status != fs::kOk) {
      // Not deleted: say so rather than report the name as deleted.
      result_.status = status;
      showFileError(status);
      return false;
    }
    // The files that belong to a description go after the description itself has been deleted, so
    // a failed deletion leaves the whole set intact.
    if (request_.kind == "D") {
      removeCalculatedArrays(name);
      const std::string companion = records::networkCompanionPath(name);
      if (files_.exists(companion) == fs::kOk) files_.remove(companion);
    }
    return choose(name);
  }

  // The calculated-array files saved beside a description (nothing else of that stem,
  // such as a ".ZIP"); failures do not matter.
  void removeCalculatedArrays(const std::string& name) const {
    // The search returns names without their directory, so it is put back for the removal: for
    // "A/ANT.VD" the found "ANT.ZR" is removed as "A/ANT.ZR".
    const std::string directory = directoryOf(name);
    for (const std::string& found : files_.find(stemOf(name) + ".*")) {
      if (solver::arrays::isArrayFileExtension(extensionOf(found)))
        files_.remove(directory + found);
    }
  }

  // Space, overwrite and write-access checks of one file the caller will write.
  bool mayWrite(const std::string& name, bool& existed) {
    // Write access is tested first, so the user is not asked about overwriting a file that cannot
    // be created.
    const int access = files_.canCreate(name);
    if (access != fs::kOk) {
      result_.status = access;
      showFileError(access);
      return false;
    }
    const ui::OverwriteAnswer answer =
        ui::confirmOverwrite(c_, files_, name, request_.requiredBytes);
    existed = answer.confirmed;
    return answer.status == 1;
  }

  bool save(const std::string& name) {
    bool existed = false;
    // The suffix is added for the check alone; the caller receives the name without it.
    if (!mayWrite(name + rules_.savedSuffix, existed)) return false;
    // This kind also writes a ".DAT" file. Once overwriting the first file has been confirmed,
    // that answer covers the second, and no further question is asked.
    if (request_.kind == "M" && !existed) {
      bool dataExisted = false;
      if (!mayWrite(name + ".DAT", dataExisted)) return false;
    }
    // The arrays question appears only if the request supplies a way to work out their space.
    if (request_.kind == "D" && request_.arraySpace) return askAboutArrays(name);
    return choose(name);
  }

  // The calculated arrays question; false (back to the dialog) on Escape.
  bool askAboutArrays(const std::string& name) {
    // Asked for before the question is put, because the question quotes the space needed.
    const ArraySpaceAnswer space = request_.arraySpace(name);
    ui::clearRows(c_, kQuestionRow, 2, -1);
    c_.at(kQuestionRow, 1);
    c_.screen.setCursorVisible(true);
    c_.print("Type 'y' if you also want to save the calculated arrays");
    c_.printAt(kQuestionRow + 1, 1,
               "(" + byteCount(space.need) + " bytes of disk space required) ");
    const std::string key = ui::readKey(c_);
    if (key == keys::kEscape) return false;
    // Any other key saves the description without its arrays, and so does Y when the space is
    // short: after the message the name is still returned, with saveArrays not set.
    if (key == "Y") {
      if (space.ok) {
        result_.saveArrays = true;
      } else {
        ui::clearRows(c_, kQuestionRow, 2, -1);
        c_.at(kQuestionRow, 1);
        c_.colour(ui::kWarningColour);
        c_.print("Insufficient disk space to save the calculated arrays");
        c_.normal();
        // A negative free space is shown as 0.
        c_.printAt(kQuestionRow + 1, 1,
                   "Space Required =" + byteCount(space.need) + "   Space Available =" +
                       byteCount(std::max<std::int64_t>(space.free, 0)) + " bytes");
        c_.at(kLastRow, 1);
        ui::pressAnyKey(c_, 8, ui::key_prompt::kContinue);
      }
    }
    return choose(name);
  }

  ui::Console& c_;
  const platform::Files& files_;
  const FileDialogRequest& request_;
  // Must stay declared above rules_: members are initialised in the order of their declaration,
  // and rules_ is built from this one.
  const bool saving_;
  const FileKindRules rules_;
  FileDialogResult result_;
  std::string listingPattern_;  // the typed pattern being listed, or ""
  int top_ = 1;                 // first list row shown
};

}  // namespace

// The Dialog is a temporary that lives until run() has returned its result by value, so no state
// passes from one call to the next.
FileDialogResult fileDialog(ui::Console& console, const platform::Files& files,
                            const FileDialogRequest& request) {
  return Dialog(console, files, request).run();
}

}  // namespace tarvo::report
