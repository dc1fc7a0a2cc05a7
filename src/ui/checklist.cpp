/*
 * Lets the user tick five items on the text screen, changing the caller's mask as each key is
 * pressed. Each round draws hints and marks, waits for one key, moves the current item or flips
 * its bit, then calls the caller's redraw. Escape only ends the loop: ticks already made stay, as
 * there is no cancel.
 */
#include "ui/checklist.h"

#include "screens/keyboard.h"
#include "ui/input.h"
#include "ui/screen_ops.h"

namespace tarvo::ui {

namespace {

constexpr int kItems = 5;
constexpr int kMarkColumn = 58;
constexpr char kCheckMark = static_cast<char>(251);

// Items 1 to 5 use bits 2, 4, 6, 8 and 10; the other bits of the mask are left alone.
int itemBit(int item) { return 2 * item; }

void drawHints(Console& console, int keyColour) {
  clearRowsInset(console, 23, 2, -1);
  console.at(24, 47);
  printHighlighted(console, "<ESC>", keyColour);
  console.print(" to end selection");
  console.at(23, 5);
  printHighlighted(console, std::string{static_cast<char>(24), static_cast<char>(25)}, keyColour);
  console.print(" to move, ");
  printHighlighted(console, "spacebar", keyColour);
  console.print(" to select/deselect");
}

void drawMarks(Console& console, int mask, int current) {
  for (int item = 1; item <= kItems; ++item) {
    const char mark = testBit(mask, itemBit(item)) ? kCheckMark : ' ';
    // Reverse video shows the current item even where its mark is blank. A `current` of 0 matches
    // no item, which is how the last draw removes the highlight.
    if (item == current) {
      console.screen.setColour(console.background, kNormalColour);
    } else {
      console.normal();
    }
    console.printAt(16 + item, kMarkColumn, std::string(1, mark));
  }
  console.normal();
}

}  // namespace

void selectChecklist(Console& console, int& mask, const std::function<void()>& redraw) {
  int current = 1;
  while (true) {
    drawHints(console, kKeyColour);
    drawMarks(console, mask, current);
    const std::string key = readKey(console);
    const bool done = key == platform::keys::kEscape;
    if (key == platform::keys::kUp) {
      current = current == 1 ? kItems : current - 1;
    } else if (key == platform::keys::kDown) {
      current = current == kItems ? 1 : current + 1;
    } else if (key == " ") {
      mask = toggleBit(mask, itemBit(current));
    }
    if (redraw) redraw();
    if (done) {
      drawMarks(console, mask, 0);
      return;
    }
  }
}

}  // namespace tarvo::ui
