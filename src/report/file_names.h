#pragma once
// The name rules of the file dialog: what each kind of file lists and which extension it
// gets, how a typed name or pattern is completed, and how the listing is laid out.
#include <string>
#include <vector>

namespace tarvo::report {

// Longest full name (directory included) the program's name fields hold.
inline constexpr std::size_t kMaxFileNameLength = 64;

// What the dialog does with one kind of file ("D" description, "T" trace, "O" or "F"
// output, "FT" sweep trace set, "M" MicroSmith), in recall/delete/browse or save mode.
struct FileKindRules {
  std::string word;                   // "antenna", "trace", ...
  std::vector<std::string> patterns;  // listed patterns: "*.VD", ...
  std::string headingExtensions;      // ".VD", ".VDT, .F(#)", "" for none
  std::string extension;              // the kind's extension without the dot, "" for none
  bool extensionAssigned = false;     // saving: a typed extension is replaced
  std::string hint;                   // " (Extension .VD will be assigned)", or ""
  std::string savedSuffix;            // saving checks name + this (".F1", ".GAM"), or ""
};
FileKindRules fileKindRules(const std::string& kind, bool saving);

// The directory part with its trailing "/" ("" for a bare name) and the rest.
std::string directoryOf(const std::string& name);
std::string fileNameOf(const std::string& name);
// The upper-cased extension of the file-name part without the dot, "" when none.
std::string extensionOf(const std::string& name);
// The name without the extension of its file-name part (and without its dot).
std::string stemOf(const std::string& name);
// "F" followed by a number greater than 0 ("F1", "F12"; not "F0", "F", "FX").
bool isSweepTraceExtension(const std::string& extension);
bool hasWildcard(const std::string& name);

// The name as the dialog returns it: the typed extension removed when the kind assigns
// its own, the dialog's directory put in front of a name without one, "." + the kind's
// extension added to a name without an extension; the file-name part upper-cased (the
// directory keeps its case). A trailing "." means "no extension" and is dropped.
std::string completeName(const std::string& typed, const std::string& directory,
                         const FileKindRules& rules);
// A typed wildcard pattern with the dialog's directory and the kind's extension added
// when it has none; the file-name part upper-cased.
std::string completePattern(const std::string& typed, const std::string& directory,
                            const FileKindRules& rules);

// True when recalling a file of this extension as this kind is refused: trace files
// (".VDT", ".F#") as descriptions, descriptions (".VD") as traces.
bool recallRefused(const std::string& kind, const std::string& extension);

// 5 columns of 17 characters below 81 names, else 6 of 13; rows = names / columns + 1.
struct ListLayout {
  int columns = 5;
  int width = 17;
  int rows = 1;
};
ListLayout listLayout(int nameCount);
// The names laid out row by row in rows of at most 80 characters; a name longer than
// its column leaves room for one blank (or ends at column 80) and is cut.
std::vector<std::string> listRows(const std::vector<std::string>& names);

}  // namespace tarvo::report
