/*
 * Draws the frame, items and values that the menus share and reads the two-character commands
 * typed below them. Everything goes straight to the program's console, and the frame has to be
 * drawn first because it clears the screen. Items and values are drawn separately, so a changed
 * value can be repainted and flashed without touching its label.
 */
#include "shell/menu_screen.h"

#include "description/number_text.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::shell {

void drawMenuFrame(Program& program, int dividerRow) {
  ui::Console& c = program.console;
  c.normal();
  c.screen.clear();
  c.screen.setCursorVisible(false);
  ui::drawBox(c, 2, 1, 25, 1, 80);
  ui::drawDivider(c, 2, 3, 1, 80, 2);
  ui::drawDivider(c, 1, dividerRow, 1, 80, 2);
  std::string banner = std::string(" TARVO  ver. ") + kVersionText;
  if (program.state.zebuAvailable) banner += " / Zebu option";
  // Centred on column 41: a banner of 20 characters starts at 41 - 10 = 31 and ends at 50.
  c.printAt(2, 41 - int(banner.size()) / 2, banner);
}

void drawMenuItem(Program& program, int row, int column, const std::string& code,
                  const std::string& label, bool blankInTraceView) {
  ui::Console& c = program.console;
  c.at(row, column);
  if (blankInTraceView && program.state.traceViewMode) {
    c.print("  ");
  } else {
    ui::printHighlighted(c, code);
  }
  c.normal();
  c.print("  " + label + ":");
}

void showMenuValue(Program& program, int row, int valueColumn, int lastColumn,
                   const std::string& value, bool flash) {
  ui::Console& c = program.console;
  c.normal();
  ui::clearSpan(c, row, valueColumn, lastColumn);
  // Columns 32 to 79 hold 79 - 32 + 1 = 48 characters; the clamp to 0 keeps a reversed span from
  // turning into a huge unsigned length.
  const std::string shown = value.substr(0, std::size_t(std::max(0, lastColumn - valueColumn + 1)));
  if (flash) {
    c.screen.setColour(program.state.screenBackground, program.state.highlightColour);
    c.printAt(row, valueColumn, shown);
    c.clock.sleep(0.3);
    c.normal();
  }
  c.printAt(row, valueColumn, shown);
}

void printWithKeys(Program& program, int row, int column,
                   std::initializer_list<std::string> pieces) {
  ui::Console& c = program.console;
  c.at(row, column);
  // The first piece is plain, so a text that opens with a key needs an empty first piece.
  bool key = false;
  for (const std::string& piece : pieces) {
    if (key) {
      ui::printHighlighted(c, piece);
    } else {
      c.normal();
      c.print(piece);
    }
    key = !key;
  }
  c.normal();
}

Command readCommand(Program& program) {
  ui::Console& c = program.console;
  c.normal();
  c.at(24, 76);
  c.print("  ");
  c.at(24, 76);
  c.screen.setCursorVisible(true);
  Command command;
  const ui::LineInput line = ui::readLine(c, ui::kEscapeEnter, 2);
  c.screen.setCursorVisible(false);
  command.text = upperCase(line.text);
  command.terminator = line.terminator;
  c.printAt(24, 76, "  ");
  return command;
}

}  // namespace tarvo::shell
