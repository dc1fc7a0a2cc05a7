/*
 * Runs the interactive antenna view: a loop that reads a key, changes the view state and draws the
 * whole screen again. showAntennaView prepares the state and graphics mode, handleKey carries out
 * each key, and drawFrame rebuilds header, scene and panel from the state, so a key handler has
 * only to change values. The highlight and colour panels run key loops of their own until <ESC>.
 * Settings live in the caller's context and outlast the visit; ViewVisit holds what ends with it.
 * Row 1 is shared by the header and messages, so code that writes there ends by drawing a frame.
 */
#include "plot/antenna_view.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "plot/antenna_view_geometry.h"
#include "plot/antenna_view_scene.h"
#include "plot/plot_canvas.h"
#include "screens/keyboard.h"
#include "ui/messages.h"
#include "ui/result_output.h"
#include "ui/screen_ops.h"

namespace tarvo::plot {

namespace {

namespace keys = platform::keys;

constexpr int kKeyColour = 14;
constexpr int kTextColour = 15;
constexpr int kMessageColour = 12;
constexpr double kMessageSeconds = 0.8;
constexpr double kNoticeSeconds = 2.0;
constexpr double kPrintedBeepSeconds = 2 / 18.2;  // two clock ticks
constexpr int kPanelColumns = 24;                 // text columns left of the drawing area
// Character code of the marker beside the selected colour item, a right-pointing triangle in code
// page 437.
constexpr int kPointer = 16;

const std::string kCtrlUp = keys::extended(141);
const std::string kCtrlDown = keys::extended(145);
const std::string kCtrlKeypadPlus = keys::extended(144);
const std::string kCtrlKeypadMinus = keys::extended(142);
const std::string kAltX = keys::extended(45);
const std::string kAltY = keys::extended(21);
const std::string kAltZ = keys::extended(44);
// Ctrl with a letter arrives as the letter's place in the alphabet: S is the 19th, 0x13. upperKey
// leaves such control characters as they are.
const std::string kCtrlS = "\x13";
const std::string kCtrlX = "\x18";
const std::string kCtrlY = "\x19";
const std::string kCtrlZ = "\x1a";

// Selects what drawFrame puts over the left columns. The highlight and colour loops set their own
// value and go back to Menu when they end.
enum class Panel { Menu, Highlight, Colours };

// The working state of one visit, from opening the view to <ESC>. The context is only referred to,
// so changes to its state reach the caller directly.
struct ViewVisit {
  AntennaViewContext& context;
  PlotCanvas canvas;
  std::string time;  // taken on the first drawing of the visit
  Panel panel = Panel::Menu;
  // Wires count from 1; 0 means that none is highlighted.
  int highlightedWire = 0;
  int selectedItem = 0;  // colour panel
  std::string entry;     // wire number being typed
};

AntennaViewState& stateOf(ViewVisit& visit) { return visit.context.state; }

// The mode being drawn in, which can differ from the program's configured screenMode.
int mode(const ViewVisit& visit) { return visit.canvas.geometry.mode; }
int textRows(const ViewVisit& visit) { return platform::modeSize(mode(visit)).textRows; }
// Asks the configured mode, not the one drawn in: with page flipping on, mode 12 is drawn in mode
// 9, and the F2 line must still be offered there.
bool programInMode12(const ViewVisit& visit) { return visit.context.environment.screenMode == 12; }
// In mode 12 the F2 line takes row 23, so the exit line moves down one.
int escapeRow(const ViewVisit& visit) { return programInMode12(visit) ? 24 : 23; }

bool currentsValid(const ViewVisit& visit) { return visit.context.currents != nullptr; }
// Keys that adjust the currents test this first, since their effect could not be seen otherwise.
bool currentsDrawn(const ViewVisit& visit) {
  return currentsValid(visit) && visit.context.state.currentsShown;
}

// Worked out afresh at each call, because the C and M keys change the two settings it depends on.
WorldWindow windowOf(const ViewVisit& visit) {
  const AntennaViewState& s = visit.context.state;
  return worldWindow(visit.context.description.wires, s.centred, s.menuShown);
}

// Sets the graphics mode the view needs (mode 12 with page flipping draws in mode 9);
// when that mode cannot be set, page flipping goes off. False when no mode works.
bool ensureMode(ViewVisit& visit, bool force) {
  AntennaViewState& s = stateOf(visit);
  const int screenMode = visit.context.environment.screenMode;
  int wanted = viewMode(screenMode, s.noFlash);
  // Without `force`, a mode that is already set is left alone, which spares a needless mode
  // change.
  if (!force && visit.context.graphics.mode() == wanted) return true;
  visit.canvas.geometry = plotGeometry(wanted);
  if (visit.canvas.start()) return true;
  // The setting itself is cleared, not just passed over for this call, so later frames and mode
  // checks agree with the mode now in use.
  s.noFlash = false;
  wanted = screenMode;
  visit.canvas.geometry = plotGeometry(wanted);
  return visit.canvas.start();
}

// The header's time is taken once per visit, on the first drawing; it is also the
// program-wide stamp that trace files record.
void takeHeaderStamp(ViewVisit& visit) {
  AntennaViewContext& c = visit.context;
  // Has to run before the first drawFrame, as the header prints the stored time.
  visit.time = c.console.clock.timeText();
  if (c.headerStamp != nullptr) {
    *c.headerStamp = {visit.time, ui::arrangeDate(c.console.clock.dateText(), c.dateFormat)};
  }
}

void drawHeader(ViewVisit& visit) {
  AntennaViewContext& c = visit.context;
  // Cutting and padding the title to 30 characters keeps the date and time in the same columns
  // whatever its length.
  std::string title = c.description.title.substr(0, 30);
  title.resize(30, ' ');
  // The date is read again for each frame, unlike the time, which stays that of the visit's start.
  const std::string date = ui::arrangeDate(c.console.clock.dateText(), c.dateFormat);
  visit.canvas.print(1, 1,
                     "ZOVA   TARVO " + c.versionText + "     " + title + std::string(5, ' ') +
                         date + "   " + visit.time,
                     kTextColour);
}

// Key label in columns 1-8, text from column 9 with one letter highlighted.
struct MenuLine {
  // The text is split in three so that its key letter can have its own colour; `letter` and
  // `after` are empty where the text names no key.
  int row;
  std::string key, before, letter, after;
};

void printMenuLine(PlotCanvas& canvas, const MenuLine& line) {
  canvas.print(line.row, 1, line.key, kKeyColour);
  canvas.print(line.row, 9, line.before, kTextColour);
  // For "Reset ", "A", "ll" the letter lands in column 9 + 6 = 15 and the rest starts in column
  // 16.
  const int letterColumn = 9 + static_cast<int>(line.before.size());
  canvas.print(line.row, letterColumn, line.letter, kKeyColour);
  canvas.print(line.row, letterColumn + static_cast<int>(line.letter.size()), line.after,
               kTextColour);
}

// Up, right, down and left arrows in code page 437. The same bytes read from the keyboard are
// control keys, so this string is for printing only.
const std::string kArrows = "\x18\x1a\x19\x1b";

void drawMenu(ViewVisit& visit) {
  const AntennaViewState& s = visit.context.state;
  std::vector<MenuLine> lines = {
      {3, kArrows, "Rotate", "", ""},
      {4, "<C>" + kArrows, "Move", "", ""},
      {5, "+ -", "Zoom", "", ""},
      {6, "<C>+ -", "Zoom currents", "", ""},
      {7, "A", "Reset ", "A", "ll"},
      {8, "C", "", "C", "tr ant image"},
      {9, "H", "", "H", "ighlight wire"},
      {10, "I", "Currents on/off", "", ""},
      {11, "<C>I", std::string("I phase:Now ") + (s.phasor ? "ON" : "OFF"), "", ""},
      {12, "0", "Phase indicator", "", ""},
      {13, "M or F1", "", "M", "enu on/off"},
      {15, "P", "", "P", "rint"},
      {16, "R", "", "R", "eset position"},
      {17, "S", "", "S", "eg dots on/off"},
      {18, "<C>S", "Uncon ends o/o", "", ""},
      {19, "T", "Pa", "T", " o/solid/o"},
      {20, "X,Y,Z", "Move ant image+", "", ""},
      {21, "<C>XYZ", "Move ant image-", "", ""},
      {22, "<A>XYZ", "View from axis", "", ""},
      {escapeRow(visit), "<ESC>", "Exit Ant View", "", ""},
  };
  // The same test guards the O key in handleKey, so the line is shown only where the key works.
  if (colourMode(mode(visit), visit.context.environment.monochrome)) {
    lines.push_back({14, "O", "Select c", "O", "lors"});
  }
  if (programInMode12(visit)) lines.push_back({23, "F2", "NoFlash on/off", "", ""});
  for (const MenuLine& line : lines) printMenuLine(visit.canvas, line);
}

// Symbols drawn in a text cell, centred.
struct CellCentre {
  int x, y;
};
// Rows and columns count from 1, pixels from 0. With cells of 8 by 16, row 25 and column 9 give x
// = 8 * 8 + 4 = 68 and y = 24 * 16 + 8 = 392.
CellCentre cellCentre(const ViewVisit& visit, int row, int column) {
  const int cellWidth = visit.canvas.geometry.width / platform::kScreenColumns;
  const int cellHeight = platform::modeSize(mode(visit)).cellHeight;
  return {(column - 1) * cellWidth + cellWidth / 2, (row - 1) * cellHeight + cellHeight / 2};
}

void drawLegend(ViewVisit& visit) {
  // Two rows below the exit line, but held to the last row: with the exit line in row 24, a 25-row
  // mode gets the legend in row 25 instead of 26.
  const int row = std::min(escapeRow(visit) + 2, textRows(visit));
  PlotCanvas& canvas = visit.canvas;
  const ViewColours& colours = visit.context.state.colours;
  platform::Graphics& g = visit.context.graphics;
  canvas.print(row, 2, "Origin", kTextColour);
  canvas.print(row, 10, "Sources", kTextColour);
  canvas.print(row, 19, "Loads", kTextColour);
  // A quarter of the cell height makes a symbol about half a cell tall; the minimum of 2 keeps it
  // recognisable in low cells.
  const int r = std::max(2, platform::modeSize(mode(visit)).cellHeight / 4);
  const CellCentre origin = cellCentre(visit, row, 1);
  g.circle(origin.x, origin.y, r, colours[kItemOriginMarker]);
  g.circle(origin.x, origin.y, r / 2.0, colours[kItemOriginMarker]);
  const CellCentre source = cellCentre(visit, row, 9);
  g.circle(source.x, source.y, r + 1, colours[kItemSourcesLoads]);
  const CellCentre load = cellCentre(visit, row, 18);
  g.box(load.x - r, load.y - r, load.x + r, load.y + r, colours[kItemSourcesLoads], false);
}

// The text rows of the panel area were written to the text screen only (by the shell's
// wire information block): they are copied onto the graphics page.
void mirrorPanelRows(ViewVisit& visit, int firstRow, int lastRow) {
  platform::TextScreen& text = visit.canvas.text;
  // Copies columns 1 to 23 only, which leaves the last panel column free before the drawing area.
  for (int row = firstRow; row <= std::min(lastRow, text.rows()); ++row) {
    visit.context.graphics.drawText(row, 1, text.text(row, 1, kPanelColumns - 1),
                                    visit.canvas.textColour(kTextColour));
  }
}

void drawHighlightPanel(ViewVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  const int wire = visit.highlightedWire;
  const std::string number = std::to_string(wire);
  canvas.print(3, 1, "Wire number [", kTextColour);
  canvas.print(3, 14, number, stateOf(visit).colours[kItemHighlightedWires]);
  // The prompt before the number is 13 characters long, so the number starts in column 14.
  // readWireEntry works out the entry's column from the same layout, and the two must change
  // together.
  canvas.print(3, 14 + static_cast<int>(number.size()), "]? " + visit.entry, kTextColour);
  if (visit.context.showWireInfo) {
    // The callback writes at the text screen's current position and colour, so both are set before
    // it is called.
    canvas.text.setColour(canvas.textColour(kTextColour), 0);
    canvas.text.locate(4, 1);
    visit.context.showWireInfo(wire);
    mirrorPanelRows(visit, 4, 22);
  }
  canvas.print(24, 1, "Enter number or ", kTextColour);
  canvas.print(24, 17, "\x18\x19", kKeyColour);
  canvas.print(25, 1, "<ESC>", kKeyColour);
  canvas.print(25, 6, " to exit", kTextColour);
}

void drawColourPanel(ViewVisit& visit) {
  PlotCanvas& canvas = visit.canvas;
  const ViewColours& colours = stateOf(visit).colours;
  for (int i = 0; i < kViewItemCount; ++i) {
    if (i == visit.selectedItem)
      canvas.print(4 + i, 3, std::string(1, char(kPointer)), kTextColour);
    // Each name is printed in the colour it stands for, so the list doubles as a sample.
    canvas.print(4 + i, 5, kViewItemNames[std::size_t(i)], colours[std::size_t(i)]);
  }
  canvas.print(17, 1, "\x18\x19", kKeyColour);
  canvas.print(17, 3, " to select item", kTextColour);
  canvas.print(18, 1, "\x1a\x1b", kKeyColour);
  canvas.print(18, 3, " to select color", kTextColour);
  canvas.print(19, 1, "M", kKeyColour);
  canvas.print(19, 2, "ake changes permanent", kTextColour);
  canvas.print(21, 1, "<ESC>", kKeyColour);
  canvas.print(21, 6, " to exit", kTextColour);
}

// The whole screen, drawn on the hidden page and then shown when page flipping is on,
// so no half-drawn frame is ever seen. Afterwards the visible page is also the drawing
// page, so that messages and typed entries appear at once.
void drawFrame(ViewVisit& visit) {
  AntennaViewContext& c = visit.context;
  platform::Graphics& g = c.graphics;
  const AntennaViewState& s = c.state;
  // Flipping needs a second page as well as the setting; otherwise the frame is drawn straight
  // onto the visible page.
  const bool flipping = s.noFlash && g.size().pages >= 2;
  // 1 - visible page alternates between pages 0 and 1.
  const int page = flipping ? 1 - g.visiblePage() : g.visiblePage();
  g.setDrawingPage(page);
  // The header and the frame's box use whole-screen coordinates, so a window or viewport left from
  // earlier drawing must go first.
  g.resetWindow();
  g.resetViewport();
  g.clearPage(0);
  visit.canvas.text.setColour(visit.canvas.textColour(kTextColour), 0);
  // The text screen keeps its own characters, which mirrorPanelRows reads back; without this, old
  // wire information could be copied onto the new page.
  visit.canvas.text.clear();

  drawHeader(visit);
  const ViewFrame frame = viewFrame(mode(visit), s.menuShown);
  if (s.menuShown) {
    // The box lies one pixel outside the drawing area, so the scene does not draw over it.
    g.box(frame.left() - 1, frame.top() - 1, frame.right() + 1, frame.bottom() + 1, 15, false);
  }
  const SceneInputs inputs{c.description, c.layout, c.currents, c.pattern,
                           c.gridStyle,   c.state,  frame,      windowOf(visit)};
  drawViewScene(g, frame, buildViewScene(inputs), s.colours, visit.highlightedWire);
  // The panels lie outside the drawing area, so its viewport must be lifted before they are drawn.
  g.resetViewport();

  // The panels come after the drawing: with the menu hidden the drawing area reaches
  // under them, and its clearing must not wipe them out.
  switch (visit.panel) {
    case Panel::Menu:
      if (s.menuShown) {
        drawMenu(visit);
        drawLegend(visit);
      }
      break;
    case Panel::Highlight: drawHighlightPanel(visit); break;
    case Panel::Colours: drawColourPanel(visit); break;
  }
  if (flipping) g.setVisiblePage(page);
}

// Row 1 from column 10 in colour 12 for 0.8 seconds, then the screen again.
void showMessage(ViewVisit& visit, int blanks, const std::string& text) {
  // The blanks shift the text to the right: with 8 of them it starts in column 18. The header
  // under it is wiped here and comes back with the new frame.
  visit.canvas.print(1, 10, std::string(std::size_t(blanks), ' ') + text, kMessageColour);
  ui::delaySeconds(visit.context.console, kMessageSeconds);
  visit.canvas.blank(1, 1, platform::kScreenColumns);
  drawFrame(visit);
}

std::string upperKey(std::string key) {
  // Longer strings pass unchanged, so they still compare equal to the key constants. The cast is
  // needed because toupper is undefined for negative characters.
  if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  return key;
}

std::string readViewKey(ViewVisit& visit) {
  return upperKey(visit.context.console.keyboard.waitKey());
}

// --- highlight ---

// Reads the wire number entry; returns the key that ended it ("" when the length limit
// did).
std::string readWireEntry(ViewVisit& visit, int maxLength) {
  visit.entry.clear();
  // For wire 12 this is 20, and the entry is printed one column before it, in column 19, right
  // after "Wire number [12]? ".
  const int column = 18 + static_cast<int>(std::to_string(visit.highlightedWire).size());
  for (;;) {
    const std::string key = readViewKey(visit);
    // Digits typed before one of these keys stay in visit.entry, and the caller decides whether
    // they count.
    if (key == keys::kEnter || key == keys::kEscape || key == keys::kUp || key == keys::kDown ||
        key == keys::kLeft || key == keys::kRight) {
      return key;
    }
    if (key == keys::kBackspace && !visit.entry.empty()) {
      visit.entry.pop_back();
    } else if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]))) {
      visit.entry += key;
    } else {
      // Other keys, and a backspace with nothing typed, are ignored without redrawing.
      continue;
    }
    visit.canvas.blank(3, column - 1, kPanelColumns - column);
    visit.canvas.print(3, column - 1, visit.entry, kTextColour);
    // A full entry is accepted without Enter, so with nine wires or fewer a single digit selects
    // at once.
    if (static_cast<int>(visit.entry.size()) >= maxLength) return "";
  }
}

void highlightWires(ViewVisit& visit) {
  const int count = static_cast<int>(visit.context.description.wires.size());
  if (count < 1) return;
  visit.panel = Panel::Highlight;
  int wire = 1;
  const int maxLength = count <= 9 ? 1 : 4;
  for (;;) {
    visit.highlightedWire = wire;
    visit.entry.clear();
    drawFrame(visit);
    const std::string key = readWireEntry(visit, maxLength);
    if (key == keys::kEscape) break;
    // Arrow keys win over digits already typed, which the next pass clears. They wrap round: with
    // 40 wires, up from 40 gives 1 and down from 1 gives 40.
    if (key == keys::kUp || key == keys::kRight) {
      wire = wire >= count ? 1 : wire + 1;
    } else if (key == keys::kDown || key == keys::kLeft) {
      wire = wire <= 1 ? count : wire - 1;
    } else if (!visit.entry.empty()) {
      // The entry holds one to four digits here, so stol cannot throw. With 40 wires, 0 becomes 1
      // and 250 becomes 40.
      const long typed = std::stol(visit.entry);
      wire = static_cast<int>(std::clamp<long>(typed, 1, count));
    }
  }
  visit.entry.clear();
  // Cleared before the last frame, or the wire would stay highlighted in the normal view.
  visit.highlightedWire = 0;
  visit.panel = Panel::Menu;
  drawFrame(visit);
}

// --- colours ---

void saveColours(ViewVisit& visit) {
  AntennaViewContext& c = visit.context;
  if (!c.saveColours) return;
  if (c.saveColours(c.state.colours)) {
    // The reset key restores configuredColours, so from now on it gives back the saved colours
    // rather than the former ones.
    c.configuredColours = c.state.colours;
    visit.canvas.print(23, 2, "Colors saved", kMessageColour);
    ui::delaySeconds(c.console, kMessageSeconds);
    drawFrame(visit);
    return;
  }
  // The failure was reported on the text screen.
  ensureMode(visit, true);
  drawFrame(visit);
}

void selectColours(ViewVisit& visit) {
  visit.panel = Panel::Colours;
  visit.selectedItem = 0;
  // A reference into the view state: each change shows in the next frame and stays after <ESC>,
  // but only M stores it through the callback.
  ViewColours& colours = stateOf(visit).colours;
  drawFrame(visit);
  for (;;) {
    const std::string key = readViewKey(visit);
    // Bound again on each pass, because the selected item may have changed.
    int& colour = colours[std::size_t(visit.selectedItem)];
    if (key == keys::kEscape) break;
    // The item list stops at its ends, and colours stay within 1 to 15: colour 0 is the one the
    // page is cleared with, so an item drawn in it would vanish.
    if (key == keys::kUp && visit.selectedItem > 0) {
      --visit.selectedItem;
    } else if (key == keys::kDown && visit.selectedItem < kViewItemCount - 1) {
      ++visit.selectedItem;
    } else if (key == keys::kRight && colour < 15) {
      ++colour;
    } else if (key == keys::kLeft && colour > 1) {
      --colour;
    } else if (key == "M") {
      saveColours(visit);
      // saveColours draws its own frame, so the one below is skipped.
      continue;
    } else {
      continue;
    }
    drawFrame(visit);
  }
  visit.panel = Panel::Menu;
  drawFrame(visit);
}

// --- print ---

// "P": after a confirmation the printer dumps the visible page (the drawing page is the
// visible one after every frame). Until printing exists a notice says so.
void printView(ViewVisit& visit) {
  if (!visit.context.printScreen) {
    visit.canvas.print(1, 10, "Printing the antenna view is not available in this version.",
                       kMessageColour);
    ui::delaySeconds(visit.context.console, kNoticeSeconds);
    drawFrame(visit);
    return;
  }
  visit.canvas.blank(1, 1, platform::kScreenColumns);
  visit.canvas.print(1, 1, std::string(10, ' ') + "Press 'y' to confirm that you want to print",
                     kMessageColour);
  // readViewKey returns upper case, so "y" and "Y" both confirm; any other key restores the header
  // and prints nothing.
  if (readViewKey(visit) != "Y") {
    drawFrame(visit);
    return;
  }
  AntennaViewContext& c = visit.context;
  // The check repeats until the printer is ready or the user gives up. Without a printerReady
  // callback, printing goes ahead unchecked.
  while (c.printerReady && !c.printerReady()) {
    visit.canvas.blank(1, 1, platform::kScreenColumns);
    visit.canvas.print(1, 1, "Printer fault.  Press <ESC> to abort, any other to try agn.",
                       kMessageColour);
    if (readViewKey(visit) == platform::keys::kEscape) {
      drawFrame(visit);
      return;
    }
  }
  // The page goes out with its header, not with the question that stood in its place.
  visit.canvas.blank(1, 1, platform::kScreenColumns);
  drawHeader(visit);
  const int status = c.printScreen();
  if (status == 0) {
    c.console.sound.tone(500, kPrintedBeepSeconds);
    // The notice of where the page went is optional and is written only after the page has been
    // printed, so it is not part of the printout.
    if (c.printedWhere) {
      visit.canvas.blank(1, 1, platform::kScreenColumns);
      visit.canvas.print(1, 1, printedNotice(c.printedWhere(), platform::kScreenColumns),
                         kMessageColour);
      ui::delaySeconds(c.console, kNoticeSeconds);
    }
  } else {
    visit.canvas.blank(1, 1, platform::kScreenColumns);
    visit.canvas.print(1, 1, "Printing failed: " + ui::fileErrorText(status), kMessageColour);
    ui::delaySeconds(c.console, kNoticeSeconds);
  }
  drawFrame(visit);
}

// --- keys ---

// Carries out one key of the view; false for <ESC>.
bool handleKey(ViewVisit& visit, const std::string& key) {
  AntennaViewContext& c = visit.context;
  AntennaViewState& s = c.state;
  // A reference, so changes to offsets and zoom go straight into the view state.
  Placement& p = s.placement();
  // Taken before the key acts; drawFrame works out the window again with the new settings.
  const WorldWindow window = windowOf(visit);
  const float step = window.s;
  // The distance asked for shrinks as the zoom grows: two steps at zoom 1, half a step at zoom 4.
  const auto moveWorld = [&](float& offset, float sign) {
    offset = movedOffset(offset, sign * 2 * step / p.zoom, step, p.zoom);
    snapWorldOffset(p, step);
  };

  // False ends the loop in showAntennaView. Keys below that change the picture run on to the
  // drawFrame at the end; those with no effect, or whose handler has already redrawn, return true
  // early.
  if (key == keys::kEscape) return false;
  if (key == keys::kRight)
    s.azimuth -= kFiveDegrees;
  else if (key == keys::kLeft)
    s.azimuth += kFiveDegrees;
  else if (key == keys::kUp)
    s.elevation -= kFiveDegrees;
  else if (key == keys::kDown)
    s.elevation += kFiveDegrees;
  else if (key == keys::kCtrlRight)
    p.ox += 3 * step;
  else if (key == keys::kCtrlLeft)
    p.ox -= 3 * step;
  else if (key == kCtrlUp)
    p.oy += 3 * step;
  else if (key == kCtrlDown)
    p.oy -= 3 * step;
  else if (key == "+")
    p.zoom = zoomIn(p.zoom);
  else if (key == "-")
    p.zoom = zoomOut(p.zoom);
  else if (key == kCtrlKeypadPlus || key == kCtrlKeypadMinus) {
    if (!currentsDrawn(visit)) return true;
    s.currentZoom = key == kCtrlKeypadPlus ? zoomIn(s.currentZoom) : zoomOut(s.currentZoom);
  } else if (key == "A") {
    fullReset(s, c.configuredColours, c.environment);
    // The mode is checked after the reset, and when none can be set the visit ends as it does on
    // <ESC>.
    if (!ensureMode(visit, false)) return false;
  } else if (key == "C")
    s.centred = !s.centred;
  else if (key == "H") {
    // The highlight loop has its own frames and leaves with a fresh one, so nothing is drawn again
    // here.
    highlightWires(visit);
    return true;
  } else if (key == "I") {
    // Unlike the other current keys, this one explains why it does nothing.
    if (!currentsValid(visit)) {
      showMessage(visit, 8, "Currents haven't been calculated");
      return true;
    }
    s.currentsShown = !s.currentsShown;
  } else if (key == keys::kTab) {
    // Ctrl-I and Tab are the same character, so the menu's "<C>I" arrives here as Tab.
    if (!currentsDrawn(visit)) return true;
    s.phasor = !s.phasor;
  } else if (key == "0") {
    // The indicator belongs to the phase display, so both currents and phase must be on.
    if (!(currentsDrawn(visit) && s.phasor)) return true;
    s.phaseIndicator = !s.phaseIndicator;
  } else if (key == "M" || key == keys::kF1)
    s.menuShown = !s.menuShown;
  else if (key == "O") {
    if (colourMode(mode(visit), c.environment.monochrome)) selectColours(visit);
    return true;
  } else if (key == "P") {
    printView(visit);
    return true;
  } else if (key == "R")
    resetPosition(s);
  else if (key == "S")
    s.segmentDots = !s.segmentDots;
  else if (key == kCtrlS)
    s.unconnectedEnds = !s.unconnectedEnds;
  else if (key == "T") {
    if (c.pattern == nullptr) {
      showMessage(visit, 15, "No valid pattern available");
      return true;
    }
    // Steps through the three displays and round again: 0, 1, 2, 0.
    s.pattern = static_cast<PatternDisplay>((static_cast<int>(s.pattern) + 1) % 3);
  } else if (key == "X")
    moveWorld(p.px, 1);
  else if (key == "Y")
    moveWorld(p.py, 1);
  else if (key == "Z")
    moveWorld(p.pz, 1);
  else if (key == kCtrlX)
    moveWorld(p.px, -1);
  else if (key == kCtrlY)
    moveWorld(p.py, -1);
  else if (key == kCtrlZ)
    moveWorld(p.pz, -1);
  else if (key == kAltX) {
    // The axis views set both angles outright, so the result does not depend on earlier turning;
    // offsets and zoom stay.
    s.elevation = 0;
    s.azimuth = -kNinetyDegrees;
  } else if (key == kAltY) {
    s.elevation = 0;
    s.azimuth = kOneEightyDegrees;
  } else if (key == kAltZ) {
    s.elevation = kNinetyDegrees;
    s.azimuth = 0;
  } else if (key == keys::kF2) {
    if (!noFlashToggleAllowed(c.environment)) return true;
    s.noFlash = !s.noFlash;
    // ensureMode may switch noFlash off again if the mode it calls for cannot be set.
    if (!ensureMode(visit, false)) return false;
  } else {
    return true;  // not a key of the view: nothing changes
  }
  drawFrame(visit);
  return true;
}

}  // namespace

void showAntennaView(AntennaViewContext& context) {
  AntennaViewState& s = context.state;
  // A pending reset is carried out once; otherwise the view opens as the last visit left it.
  if (context.resetPending) {
    fullReset(s, context.configuredColours, context.environment);
    context.resetPending = false;
  }
  // Must come before the canvas is built, because viewMode picks the drawing mode from this
  // setting.
  if (!context.environment.canFlip || context.environment.screenMode == 2) s.noFlash = false;
  // The initializers follow the order of ViewVisit's fields, so a field inserted there has to be
  // inserted here too.
  ViewVisit visit{context,
                  PlotCanvas{context.graphics, context.console.screen,
                             plotGeometry(viewMode(context.environment.screenMode, s.noFlash)),
                             context.gridStyle},
                  {},
                  Panel::Menu,
                  0,
                  0,
                  {}};
  // Forced, so the canvas is started for this visit even if the display already reports the wanted
  // mode.
  if (!ensureMode(visit, true)) return;
  takeHeaderStamp(visit);
  drawFrame(visit);
  // Each key is finished, redrawing included, before the next one is read.
  while (handleKey(visit, readViewKey(visit))) {
  }
}

}  // namespace tarvo::plot
