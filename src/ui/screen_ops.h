#pragma once
// Screen-area helpers shared by every screen.
#include <initializer_list>
#include <string>

#include "ui/console.h"

namespace tarvo::ui {

// Cursor mode: < 0 leaves visibility, 0 hides, 1 shows.
void clearRows(Console& console, int firstRow, int rowCount, int cursorMode);
void clearRowsInset(Console& console, int firstRow, int rowCount, int cursorMode);
// Blanks columns 2-78 of rows 22-24 (threeRows) or 23-24; visible cursor at column 3.
void clearPromptArea(Console& console, bool threeRows);
void clearSpan(Console& console, int row, int firstColumn, int lastColumn);
// Prints in a colour, then back to colour 7.
void printHighlighted(Console& console, const std::string& text, int colour = kKeyColour);
// "(" + text in the colour + ")".
void printKey(Console& console, const std::string& text, int colour = kKeyColour);
// Style 1 single lines, else double lines.
// Prints at the cursor the pieces in turn as plain text and as a key in "(K)" form:
// {"Type of Ground: ", "P", "erfect? "} prints "Type of Ground: (P)erfect? ".
void printKeyed(Console& console, std::initializer_list<std::string> pieces);
void drawBox(Console& console, int style, int top, int bottom, int left, int right);
void drawDivider(Console& console, int style, int row, int left, int right, int boxStyle);
// 600 Hz then 300 Hz, one clock tick each.
void errorBeep(Console& console);
// The error beep of a refused key: started without waiting for it, and none while the
// previous one still sounds (`soundsUntil`, console-clock seconds, is kept by the caller
// from one refused key to the next), so keys typed or pasted meanwhile are not held back.
void refusedKeyBeep(Console& console, double& soundsUntil);
void delaySeconds(Console& console, double seconds);

// Bits of a 16-bit mask.
inline bool testBit(int mask, int bit) { return (mask >> bit) & 1; }
inline int setBit(int mask, int bit) { return mask | (1 << bit); }
inline int clearBit(int mask, int bit) { return mask & ~(1 << bit); }
inline int toggleBit(int mask, int bit) { return mask ^ (1 << bit); }

}  // namespace tarvo::ui
