// The window backend on SDL's dummy video driver: it opens, draws, and turns SDL events
// into keys. Skipped where SDL cannot start even the dummy driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>

#include "png_reader.h"
#include "screens/backend.h"
#include "screens/font.h"
#include "support/temp_directory.h"

namespace tarvo::platform {
namespace {

// Gives each test a freshly opened backend on a driver that needs no display. Tests act as the
// user by pushing SDL events, which take effect once the backend reads the queue in a sleep, a
// poll or a wait.
class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CTest sets these; set them too when the test program is run by hand.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument 0 keeps a value that is already set, so the environment of the test run
    // wins over these defaults.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string fontError;
    if (!loadFontSet(fontError)) {
      std::string error;
      // Without the fonts there is still something to check: no backend may come back, and the
      // error must name the package to install. After that the test is skipped.
      EXPECT_EQ(makeWindowBackend(error), nullptr);
      EXPECT_NE(error.find("console-data"), std::string::npos) << error;
      GTEST_SKIP() << "console fonts missing: " << fontError;
    }
    // A trial start tells a machine where SDL cannot run, which skips the test, from a backend
    // that does not open, which fails it. SDL_Quit then undoes the trial, so that
    // makeWindowBackend starts SDL itself.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      GTEST_SKIP() << "SDL cannot start its video driver: " << SDL_GetError();
    }
    SDL_Quit();
    std::string error;
    backend_ = makeWindowBackend(error);
    ASSERT_NE(backend_, nullptr) << error;
    EXPECT_TRUE(error.empty());
  }

  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, and then there is no backend.
    if (backend_) backend_->shutdown();
  }

  // Queues a key press as SDL would report it; the text that a real keyboard would send along has
  // to be pushed separately. The assertion leaves only this helper, so a test goes on after a
  // failed push.
  static void pushKeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers,
                          bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  static void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event was zeroed and the copy stops one byte short of the array, so the text always ends
    // in a zero byte; longer text is cut.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  // The title of the backend's window (the only window of the test program).
  static std::string windowTitle() {
    // The backend does not hand out its window, so the ids are tried upwards; SDL gives null for
    // an id without a window.
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
    }
    ADD_FAILURE() << "no window";
    return {};
  }

  std::unique_ptr<Backend> backend_;
};

// The first argument is the driver that SDL runs, the second what was asked for. An invisible
// driver passes only if the request names it, whatever the case or the spaces around it, and it
// may be one entry of a comma-separated list. With an empty request, offscreen is refused and x11
// is not.
TEST(WindowDriver, ADriverThatShowsNothingCountsOnlyWhenAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;
    bool refused;
  };
  const Case cases[] = {
      {"x11", "", false},          {"wayland", "", false},
      {"offscreen", "", true},     {"dummy", "", true},
      {"offscreen", "x11", true},  {"dummy", "dummy", false},
      {"dummy", " DUMMY ", false}, {"offscreen", "x11,offscreen", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unrequestedInvisibleDriver(c.driver, c.requested), c.refused)
        << c.driver << " / " << c.requested;
  }
}

// Keeps an environment variable as it was for the rest of the test program.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    // The value is copied because the pointer from getenv may no longer hold once the variable is
    // changed. An empty optional records that the variable was not set, so the destructor removes
    // it instead of leaving it empty.
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST(WindowDriver, NoDisplayGivesNoWindowInsteadOfAnInvisibleOne) {
  std::string fontError;
  // Missing fonts would also give a null backend and an error text, and the test would then pass
  // without having tried a display.
  if (!loadFontSet(fontError)) GTEST_SKIP() << "console fonts missing: " << fontError;
  // These come before the first change and put the variables back on leaving the test, even after
  // a failure. The backend is declared later and so is destroyed before they do.
  const SavedVariable driver("SDL_VIDEODRIVER");
  const SavedVariable display("DISPLAY");
  const SavedVariable wayland("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":7919", 1);  // no server there
  std::string error;
  const std::unique_ptr<Backend> backend = makeWindowBackend(error);
  EXPECT_EQ(backend, nullptr) << "a window nobody can see or type into";
  EXPECT_FALSE(error.empty());
}

TEST_F(WindowBackendTest, OpensAndDrawsTextAndGraphics) {
  TextScreen& screen = backend_->screen();
  EXPECT_EQ(screen.rows(), 25);
  screen.setColour(14 + 16, 1);
  screen.locate(10, 20);
  screen.print("Blinking \xC9\xCD\xBB");
  screen.setCursorVisible(true);
  backend_->present();

  Graphics& graphics = backend_->graphics();
  EXPECT_EQ(graphics.supportedModes(), (std::set<int>{2, 3, 9, 12}));
  for (int mode : {2, 3, 9, 12}) {
    ASSERT_TRUE(graphics.setMode(mode)) << mode;
    graphics.line(0, 0, graphics.width() - 1, graphics.height() - 1, 15);
    graphics.drawText(1, 1, "Plot", 14);
    backend_->present();
  }
  // Mode 0 is not among the supported modes listed above, yet setting it must succeed. The row
  // count changes straight after, so the next present has to draw a screen of another size.
  ASSERT_TRUE(graphics.setMode(0));
  screen.setRows(30);
  backend_->present();

  backend_->clock().sleep(0.02);
  backend_->sound().tone(600, 0.02);
  EXPECT_EQ(backend_->keyboard().pollKey(), "");
  // The date and time differ from run to run, so only their form is checked.
  EXPECT_TRUE(std::regex_match(backend_->clock().dateText(), std::regex(R"(\d\d-\d\d-\d{4})")));
  EXPECT_TRUE(std::regex_match(backend_->clock().timeText(), std::regex(R"(\d\d:\d\d:\d\d)")));
  const double seconds = backend_->clock().secondsSinceMidnight();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86400.0);
}

// All the events are queued before the first wait, so this also checks that keys come out in
// order. The press before a text decides its fate: the s after Ctrl+S is dropped, the a after a
// plain A is kept. Dropped text that slipped through would shift the keys that follow.
TEST_F(WindowBackendTest, KeyEventsBecomeKeysAndTextWithCtrlIsDropped) {
  Keyboard& keyboard = backend_->keyboard();
  pushKeyDown(SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
  pushText("s");  // what a text field would also get: dropped
  pushKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
  pushText("a");
  pushKeyDown(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_LCTRL | KMOD_NUM);
  pushText("+");
  pushKeyDown(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE);
  EXPECT_EQ(keyboard.waitKey(), "\x13");
  EXPECT_EQ(keyboard.waitKey(), "a");
  EXPECT_EQ(keyboard.waitKey(), keys::extended(144));
  EXPECT_EQ(keyboard.waitKey(), keys::kUp);
  EXPECT_EQ(keyboard.pollKey(), "");

  pushKeyDown(SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
  pushText("x");
  EXPECT_EQ(keyboard.waitKey(), keys::extended(45));
  EXPECT_EQ(keyboard.pollKey(), "");

  pushKeyDown(SDLK_b, SDL_SCANCODE_B, KMOD_NONE);
  pushText("b");
  // The b was pushed but not yet read, so discarding must also empty SDL's own queue, not just
  // keys already translated.
  keyboard.discardTypeAhead();
  EXPECT_EQ(keyboard.pollKey(), "");
}

TEST_F(WindowBackendTest, ClosingTheWindowEndsAKeyWaitOncePerClose) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  backend_->clock().sleep(0.01);  // noticed here, reported at the next wait
  // Written out instead of using EXPECT_THROW because the reason inside the exception is checked
  // as well.
  try {
    backend_->keyboard().waitKey();
    ADD_FAILURE() << "waitKey returned after the window was closed";
  } catch (const EndRequest& end) {
    EXPECT_EQ(end.reason, EndRequest::Reason::WindowClosed);
  }
  // The program may go on (a save that failed shows why); the next close ends it again.
  pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);
  // The first exception used up the close request; if it were still set, this wait would throw
  // instead of returning Enter.
  EXPECT_EQ(backend_->keyboard().waitKey(), keys::kEnter);
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_THROW(backend_->keyboard().waitKey(), EndRequest);
}

TEST_F(WindowBackendTest, F12SavesAPictureOfTheScreenAndIsNeverAKey) {
  testing::TempDirectory directory;
  backend_->setPictureDirectory(directory.path());
  Keyboard& keyboard = backend_->keyboard();
  backend_->screen().print("Picture");

  pushKeyDown(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE);
  pushKeyDown(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, true);  // held down: still one picture
  // The sleep makes the backend read the queue, so both F12 events are handled before the files
  // are looked for.
  backend_->clock().sleep(0.01);
  EXPECT_EQ(keyboard.pollKey(), "");
  const auto first = directory.path() / "TARVO001.PNG";
  EXPECT_EQ(testing::readRgbPng(first).height, 400);
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "TARVO002.PNG"));
  EXPECT_EQ(windowTitle(), "TARVO - picture saved as " + first.string());

  // A graphics screen at its mode size; the next key typed brings the plain title back.
  ASSERT_TRUE(backend_->graphics().setMode(9));
  // Shift makes no difference to F12, and the numbering goes on: this picture becomes
  // TARVO002.PNG.
  pushKeyDown(SDLK_F12, SDL_SCANCODE_F12, KMOD_LSHIFT);
  pushKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
  pushText("a");
  EXPECT_EQ(keyboard.waitKey(), "a");
  EXPECT_EQ(keyboard.pollKey(), "");
  const testing::RgbPicture picture = testing::readRgbPng(directory.path() / "TARVO002.PNG");
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 350);
  EXPECT_EQ(windowTitle(), "TARVO");

  // A picture that cannot be written is reported in the title, and the program goes on.
  backend_->setPictureDirectory(directory.path() / "MISSING");
  pushKeyDown(SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE);
  backend_->clock().sleep(0.01);
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_NE(windowTitle().find("no picture saved"), std::string::npos) << windowTitle();
  // The missing directory must not be created on the way to the failed save.
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "MISSING"));
}

}  // namespace
}  // namespace tarvo::platform
