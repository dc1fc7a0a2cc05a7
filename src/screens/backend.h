#pragma once
// One backend per run: the text screen and graphics models it shows, and its keyboard,
// clock and sound. Window (SDL), terminal and headless backends implement it.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "screens/graphics.h"
#include "screens/keyboard.h"
#include "screens/text_screen.h"

namespace tarvo::platform {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual TextScreen& screen() = 0;
  virtual Graphics& graphics() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Clock& clock() = 0;
  virtual Sound& sound() = 0;
  // Brings the display up to date now (backends also do it whenever they wait).
  virtual void present() = 0;
  // Called once when the program ends: restores the terminal, closes the window.
  virtual void shutdown() = 0;
  // Where pictures of the screen go (the window saves one on F12). Backends that save
  // no pictures ignore it.
  virtual void setPictureDirectory(const std::filesystem::path& directory) { (void)directory; }
};

// The window backend; empty with `error` set when no window can be opened. A video
// driver that shows nothing (SDL's "offscreen" or "dummy", which SDL may fall back to
// when there is no display) counts as no window unless SDL_VIDEODRIVER asked for it.
std::unique_ptr<Backend> makeWindowBackend(std::string& error);
// True when SDL's video driver `driver` shows no window and `requested` (the value of
// SDL_VIDEODRIVER, a comma-separated list of names, or empty) did not name it.
bool unrequestedInvisibleDriver(const std::string& driver, const std::string& requested);
// The terminal backend on the controlling terminal; empty with `error` set when there is
// no terminal or it is smaller than 80 x 25.
std::unique_ptr<Backend> makeTerminalBackend(std::string& error);

}  // namespace tarvo::platform
