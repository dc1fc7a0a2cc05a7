#pragma once
// The results of `tarvo run` as text (the lines of the interactive tables), as CSV
// (RFC 4180: one header row, CR LF line ends, one table per file or stream) or as one
// JSON document.
#include <iosfwd>
#include <string>
#include <vector>

#include "batch/frequency_run.h"

namespace tarvo::cli {

enum class RunTable { Pattern, Source, Load, Current, Analysis };

// The tables chosen, in the order the sweep file holds them: far-field table, source
// data, load data, currents, pattern analysis. The source data is always among them.
std::vector<RunTable> chosenTables(const batch::TableChoice& choice);

// "pattern", "source", "load", "current", "analysis".
const char* tableName(RunTable table);

// Every calculated frequency's tables, each table's lines as the interactive program
// writes them to a file (without the 4-line file header), tables and frequencies
// separated by one empty line; LF line ends.
std::string textOutput(const std::vector<batch::FrequencyResult>& results,
                       const std::vector<RunTable>& tables);
void writeTextOutput(std::ostream& out, const std::vector<batch::FrequencyResult>& results,
                     const std::vector<RunTable>& tables);

// One table over all calculated frequencies: a header row, then one row per frequency
// and item; the first column is the frequency. `swrZ0` is the description's SWR
// reference.
std::string csvTable(RunTable table, const std::vector<batch::FrequencyResult>& results,
                     float swrZ0);
void writeCsvTable(std::ostream& out, RunTable table,
                   const std::vector<batch::FrequencyResult>& results, float swrZ0);

// The whole run: title, SWR reference, the notes on the segmentation, and per frequency
// its values (or its error).
std::string jsonOutput(const std::string& title, float swrZ0,
                       const std::vector<batch::FrequencyResult>& results,
                       const std::vector<RunTable>& tables,
                       const std::vector<std::string>& notes = {});
// The same document written to `out` as it is produced (one table's rows at a time).
void writeJsonOutput(std::ostream& out, const std::string& title, float swrZ0,
                     const std::vector<batch::FrequencyResult>& results,
                     const std::vector<RunTable>& tables,
                     const std::vector<std::string>& notes = {});

// A JSON string of the text (its bytes code page 437), and an array of such strings.
std::string jsonText(const std::string& text);
std::string jsonNotes(const std::vector<std::string>& notes);

}  // namespace tarvo::cli
