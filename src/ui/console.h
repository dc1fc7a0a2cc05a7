#pragma once
// What every screen of the program talks to: the text screen, the keyboard, the clock and
// the sound of the running backend, with the screen colours in force.
#include "platform/clock.h"
#include "screens/keyboard.h"
#include "screens/text_screen.h"

namespace tarvo::ui {

inline constexpr int kNormalColour = 7;
inline constexpr int kKeyColour = 14;
inline constexpr int kWarningColour = 15;

struct Console {
  platform::TextScreen& screen;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::Sound& sound;
  int background = 0;  // the screen background colour in force

  // Sets the foreground on the background in force.
  void colour(int foreground) { screen.setColour(foreground, background); }
  void normal() { colour(kNormalColour); }
  void at(int row, int column) { screen.locate(row, column); }
  void print(std::string_view text) { screen.print(text); }
  void printAt(int row, int column, std::string_view text) {
    screen.locate(row, column);
    screen.print(text);
  }
};

}  // namespace tarvo::ui
