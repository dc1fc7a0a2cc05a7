#pragma once
// The printed description (main-menu PD): frequency, wire loss, the wires, sources and
// loads tables (with the Laplace coefficients), the ground, and for real ground the
// radials and the media table, as text lines sent to the printer in one job.
#include <cstdint>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "description/derived_values.h"
#include "editor/editor_context.h"
#include "platform/printer.h"
#include "ui/result_output.h"

namespace tarvo::report {

// The lines after the 4 header lines, from the items' cached table lines `tableLines`
// (which the caller has brought up to date). Only the items the lists hold are printed.
std::vector<std::string> printedDescriptionLines(const description::AntennaDescription& d,
                                                 const editor::TableLines& tableLines,
                                                 const description::UnitFactors& units,
                                                 float workingFrequencyMHz);

// The header and the lines, each ended by CR LF, then one form feed.
std::vector<std::uint8_t> printedDescriptionBytes(const std::vector<std::string>& header,
                                                  const std::vector<std::string>& lines);

// PD once the printer is ready: brings the table lines up to date (as the tables on the
// screen would), shows the printing notice and sends the job to `device`. A job that
// fails is reported with its file message; returns the file status.
int printDescription(editor::EditorContext& context, const platform::Printer& printer,
                     const std::string& device, const ui::ResultHeaderInfo& header,
                     float workingFrequencyMHz);

}  // namespace tarvo::report
