#pragma once
// The antenna view screen: header, menu (or the highlight and colour panels), legend and
// the drawing area, and its keys. What it works on is filled in by the shell.
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "description/antenna_description.h"
#include "farfield/trace_file.h"
#include "farfield/trace_store.h"
#include "plot/antenna_view_state.h"
#include "plot/plot_context.h"
#include "plot/plot_geometry.h"
#include "screens/graphics.h"
#include "solver/pulse_layout.h"
#include "ui/console.h"

namespace tarvo::plot {

struct AntennaViewContext {
  ui::Console& console;
  platform::Graphics& graphics;
  const description::AntennaDescription& description;  // geometry already checked
  const solver::PulseLayout& layout;                   // built and placed for it
  const std::vector<std::complex<float>>* currents;    // null: currents not valid
  const farfield::TraceStore* pattern;                 // null: no valid pattern
  GridStyle gridStyle = GridStyle::Arrl;
  ViewEnvironment environment;
  ViewColours configuredColours = kDefaultViewColours;  // the configuration's colours
  int dateFormat = 0;
  std::string versionText;
  AntennaViewState& state;
  bool& resetPending;  // a full reset is due (first visit, new description)
  // Writes the information block of a wire (1-based) at the text cursor.
  std::function<void(int wire)> showWireInfo;
  // Makes the colours permanent. False when they could not be saved; the failure has
  // then been reported on the text screen and the view sets its mode again.
  std::function<bool(const ViewColours&)> saveColours;
  // The printer's status at once, without asking the user.
  std::function<bool()> printerReady;
  // Prints the visible page with a page eject: 0 when delivered, else a file status.
  // Empty while printing is not available.
  std::function<int()> printScreen;
  // Set to the date and time of the header (what trace files record); may be null.
  farfield::HeaderStamp* headerStamp = nullptr;
  // Where a delivered print went; empty: nothing is shown after printing.
  std::function<PrintedWhere()> printedWhere = nullptr;
};

// The whole screen until <ESC>. A graphics mode may still be set on return; the caller
// restores its text screen.
void showAntennaView(AntennaViewContext& context);

}  // namespace tarvo::plot
