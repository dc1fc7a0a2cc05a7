/*
 * Works out file names, patterns and list rows from strings alone, without touching the disk or
 * keeping state between calls. A kind and mode first become a FileKindRules value, which
 * completeName and completePattern then read, so they never test the kind themselves. The
 * splitting helpers all rest on directoryOf, which keeps a dot in a directory from passing for an
 * extension. The listing works separately: listRows asks listLayout for the grid and fills it.
 */
#include "report/file_names.h"

#include <algorithm>

#include "description/number_text.h"

namespace tarvo::report {

namespace {

constexpr int kRowWidth = 80;

// The file-name part upper-cased; the directory as typed.
std::string upperFileName(const std::string& name) {
  return directoryOf(name) + upperCase(fileNameOf(name));
}

// Position of the dot that starts the extension of the file-name part, or npos.
std::size_t extensionDot(const std::string& name) {
  // A dot before this position belongs to a directory: in "runs.v2/ANT" the last dot is at 4 and
  // the name starts at 8, so there is no extension.
  const std::size_t start = directoryOf(name).size();
  const std::size_t dot = name.find_last_of('.');
  return dot != std::string::npos && dot >= start ? dot : std::string::npos;
}

}  // namespace

std::string stemOf(const std::string& name) {
  const std::size_t dot = extensionDot(name);
  // Just the last extension goes: "A.B.VD" gives "A.B".
  return dot == std::string::npos ? name : name.substr(0, dot);
}

FileKindRules fileKindRules(const std::string& kind, bool saving) {
  FileKindRules rules;
  std::string hintExtension;
  if (kind == "D") {
    rules.word = "antenna";
    rules.patterns = {"*.VD"};
    rules.headingExtensions = ".VD";
    rules.extension = "VD";
    hintExtension = "VD";
  } else if (kind == "T" && saving) {
    // This case has to stay ahead of the plain "T" case, which would otherwise also take saving
    // and list the sweep files.
    rules.word = "trace";
    rules.patterns = {"*.VDT"};
    rules.headingExtensions = ".VDT";
    rules.extension = "VDT";
    hintExtension = "VDT";
  } else if (kind == "T") {
    rules.word = "trace";
    rules.patterns = {"*.VDT", "*.F*"};
    rules.headingExtensions = ".VDT, .F(#)";
    rules.extension = "VDT";
    hintExtension = "VDT";
  } else if (kind == "FT") {
    rules.word = "freq swp traces";
    rules.patterns = {"*.F*"};
    rules.headingExtensions = ".F(#)";
    hintExtension = "F(#)";
    // The extension stays empty, so on saving completeName returns a bare stem, "SWEEP.F3"
    // becoming "SWEEP"; the suffix tells which file to look for.
    rules.savedSuffix = ".F1";
  } else if (kind == "M") {
    rules.word = "MicroSmith";
    rules.patterns = {"*.GAM", "*.DAT"};
    rules.headingExtensions = ".GAM, .DAT";
    // No leading dot, because the hint text below supplies it.
    hintExtension = "GAM, .DAT";
    rules.savedSuffix = ".GAM";
  } else {  // "O" and "F": any file, any extension
    rules.word = "output";
    rules.patterns = {"*.*"};
  }
  // Must name the same kinds as the cases above; a kind added there but not here would keep its
  // typed extension on saving.
  const bool anyExtension = kind != "D" && kind != "T" && kind != "FT" && kind != "M";
  rules.extensionAssigned = saving && !anyExtension;
  // The cases set the suffix without looking at the mode, so it is dropped here for the others.
  if (!saving) rules.savedSuffix.clear();
  if (rules.extensionAssigned) {
    rules.hint = " (Extension ." + hintExtension + " will be assigned)";
  } else if (!rules.extension.empty()) {
    rules.hint = " (Extension ." + rules.extension + " is assumed)";
  }
  return rules;
}

std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  // Keeping the slash means directoryOf and fileNameOf joined give back the exact name.
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& name) { return name.substr(directoryOf(name).size()); }

std::string extensionOf(const std::string& name) {
  const std::size_t dot = extensionDot(name);
  return dot == std::string::npos ? std::string() : upperCase(name.substr(dot + 1));
}

bool isSweepTraceExtension(const std::string& extension) {
  if (extension.size() < 2 || (extension[0] != 'F' && extension[0] != 'f')) return false;
  const std::string digits = extension.substr(1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // One non-zero digit is enough, so "F01" passes and "F00" fails. Looking at the text instead of
  // converting it lets a long row of digits pass without overflow.
  return digits.find_first_not_of('0') != std::string::npos;
}

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

std::string completeName(const std::string& typed, const std::string& directory,
                         const FileKindRules& rules) {
  // A typed directory replaces the dialog's one; the two are not joined.
  std::string name = directoryOf(typed).empty() ? directory + typed : typed;
  // A name ending in "." asks for no extension, as it did on DOS.
  bool addExtension = extensionDot(name) == std::string::npos;
  if (!addExtension && extensionDot(name) == name.size() - 1) name.pop_back();
  if (rules.extensionAssigned) {
    // An assigned extension overrides the trailing-dot rule: for a description being saved,
    // "ANT.F3" and "ANT." both end as "ANT.VD".
    name = stemOf(name);
    addExtension = true;
  }
  // A directory without a file name stays as it is, instead of turning into a file called ".VD".
  if (addExtension && !rules.extension.empty() && !fileNameOf(name).empty()) {
    name += "." + rules.extension;
  }
  return upperFileName(name);
}

std::string completePattern(const std::string& typed, const std::string& directory,
                            const FileKindRules& rules) {
  std::string pattern = directoryOf(typed).empty() ? directory + typed : typed;
  // "A*" becomes "A*.VD" for descriptions, while "*.*" already has a dot and is kept. Unlike in
  // completeName, a trailing dot stays.
  if (extensionDot(pattern) == std::string::npos && !rules.extension.empty()) {
    pattern += "." + rules.extension;
  }
  return upperFileName(pattern);
}

bool recallRefused(const std::string& kind, const std::string& extension) {
  const std::string ext = upperCase(extension);
  if (kind == "D") return ext == "VDT" || isSweepTraceExtension(ext);
  if (kind == "T") return ext == "VD";
  return false;
}

ListLayout listLayout(int nameCount) {
  ListLayout layout;
  if (nameCount >= 81) {
    layout.columns = 6;
    layout.width = 13;
  }
  // A full last row is followed by an empty one: 80 names give 80 / 5 + 1 = 17 rows, 81 names give
  // 81 / 6 + 1 = 14. The max keeps a negative count at one row.
  layout.rows = std::max(nameCount, 0) / layout.columns + 1;
  return layout;
}

std::vector<std::string> listRows(const std::vector<std::string>& names) {
  const ListLayout layout = listLayout(static_cast<int>(names.size()));
  std::vector<std::string> rows(static_cast<std::size_t>(layout.rows));
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string& row = rows[i / static_cast<std::size_t>(layout.columns)];
    const int column = static_cast<int>(i % static_cast<std::size_t>(layout.columns));
    const int start = column * layout.width;
    // The fifth of five columns starts at 68, so its names are cut to 12 characters instead of 16
    // to end at the row width.
    const int room = std::min(layout.width - 1, kRowWidth - start);
    // This can only pad, never cut, since the name before was held to one less than its column
    // width.
    row.resize(static_cast<std::size_t>(start), ' ');
    row += names[i].substr(0, static_cast<std::size_t>(room));
  }
  return rows;
}

}  // namespace tarvo::report
