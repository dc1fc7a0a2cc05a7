// The window backend: an SDL2 window that shows the text screen with the code page 437
// bitmap font, or the visible graphics page, both on the same 4:3 area; SDL keyboard events as DOS
// keys; the real clock; tones through SDL audio. F12 saves a picture of the screen and is
// never passed on to the program.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/local_time.h"
#include "screens/backend.h"
#include "screens/font.h"
#include "screens/key_translation.h"
#include "screens/quiet_sound_library.h"
#include "screens/screen_picture.h"
#include "screens/screen_rendering.h"

namespace tarvo::platform {

namespace {

// The 4:3 display area at scale 1 (the 640 x 400 text screen stretched, as VGA showed it).
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;
// Room left on the desktop for the window frame when choosing the start scale.
constexpr int kFrameAllowance = 64;
// How often a busy program that only polls the keyboard gets its window redrawn.
constexpr int kPollPresentMilliseconds = 30;
// How often polling looks at the event queue at all.
constexpr int kPollPumpMilliseconds = 5;
constexpr int kWaitSliceMilliseconds = 50;

constexpr char kWindowTitle[] = "TARVO";

constexpr int kAudioRate = 44100;
constexpr double kToneAmplitude = 0.25;

using SteadyClock = std::chrono::steady_clock;

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

class WindowBackend final : public Backend, private Keyboard, private Clock, private Sound {
 public:
  explicit WindowBackend(FontSet fonts) : fonts_(std::move(fonts)), graphics_({2, 3, 9, 12}) {
    graphics_.setFonts(&fonts_);
  }
  ~WindowBackend() override { shutdown(); }

  // Opens SDL, the window and the audio device; false with `error` set on failure.
  bool open(std::string& error);

  TextScreen& screen() override { return screen_; }
  Graphics& graphics() override { return graphics_; }
  Keyboard& keyboard() override { return *this; }
  Clock& clock() override { return *this; }
  Sound& sound() override { return *this; }
  void present() override {
    pumpEvents(0);
    refresh(true);
  }
  void shutdown() override;
  void setPictureDirectory(const std::filesystem::path& directory) override {
    pictureDirectory_ = directory;
  }

 private:
  // Keyboard
  std::string waitKey() override;
  std::string pollKey() override;
  void discardTypeAhead() override;
  // Clock
  double secondsSinceMidnight() override { return localSecondsSinceMidnight(); }
  void sleep(double seconds) override;
  std::string dateText() override { return localDateText(); }
  std::string timeText() override { return localTimeText(); }
  // Sound
  void tone(double hertz, double seconds) override;
  void startTone(double hertz, double seconds) override;

  // Reports a close request once: the program saves and ends, or, when the save fails,
  // shows why and goes on, and the user may close again.
  void throwIfClosed();
  // Handles the waiting events, first waiting up to `waitMilliseconds` for one.
  void pumpEvents(int waitMilliseconds);
  void handleEvent(const SDL_Event& event);
  // Writes the picture of what the window shows and says in the title bar how it went.
  void savePictureOfScreen();
  // The plain title again once the user goes on typing.
  void restoreTitle();
  // Draws the window when what it shows has changed (or always with `force`).
  void refresh(bool force);
  bool blinkOn() const;
  int millisecondsToNextBlink() const;

  FontSet fonts_;
  TextScreen screen_;
  Graphics graphics_;

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  int audioRate_ = kAudioRate;

  PixelImage image_;
  bool dirty_ = true;  // the window needs drawing whatever the models say
  bool shownGraphics_ = false;
  std::uint64_t shownScreenVersion_ = 0;
  std::uint64_t shownGraphicsVersion_ = 0;
  bool shownBlink_ = true;
  SteadyClock::time_point lastPresent_{};
  SteadyClock::time_point lastPump_{};
  SteadyClock::time_point start_ = SteadyClock::now();

  std::deque<std::string> keys_;
  std::uint16_t lastKeyModifiers_ = 0;  // modifiers of the latest key press
  bool closeRequested_ = false;

  std::filesystem::path pictureDirectory_;  // empty: the current directory
  bool titleReportsPicture_ = false;
};

bool WindowBackend::open(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = sdlError("No window can be opened (SDL video)");
    return false;
  }
  sdlStarted_ = true;
  // Without a display SDL may fall back to a driver that shows nothing: the program would
  // wait for keys nobody can type.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (unrequestedInvisibleDriver(driver != nullptr ? driver : "",
                                 requested != nullptr ? requested : "")) {
    error = std::string("No display: SDL could only start its \"") + driver +
            "\" video driver, which shows no window";
    return false;
  }

  // The largest whole-number scale the desktop has room for, so that pixels stay sharp.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = windowStartScale(usable.w, usable.h, kFrameAllowance);
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kAreaWidth * scale, kAreaHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = sdlError("No window can be opened");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kAreaWidth / 2, kAreaHeight / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    error = sdlError("No renderer for the window");
    return false;
  }
  SDL_StartTextInput();

  // Without sound the program still runs; tones are then silent waits.
  silenceSoundLibraryErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_ != 0) {
      audioRate_ = obtained.freq;
      SDL_PauseAudioDevice(audio_, 0);
    }
  }
  refresh(true);
  return true;
}

void WindowBackend::shutdown() {
  if (audio_ != 0) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (sdlStarted_) {
    SDL_Quit();
    sdlStarted_ = false;
  }
}

void WindowBackend::throwIfClosed() {
  if (!closeRequested_) return;
  closeRequested_ = false;
  throw EndRequest{EndRequest::Reason::WindowClosed};
}

void WindowBackend::pumpEvents(int waitMilliseconds) {
  if (!sdlStarted_) return;
  lastPump_ = SteadyClock::now();
  SDL_Event event;
  if (waitMilliseconds > 0) {
    if (SDL_WaitEventTimeout(&event, waitMilliseconds) == 0) return;
    handleEvent(event);
  }
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
}

void WindowBackend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      dirty_ = true;  // exposed, resized, restored: draw again
      break;
    case SDL_KEYDOWN: {
      lastKeyModifiers_ = event.key.keysym.mod;
      if (event.key.keysym.sym == SDLK_F12) {
        // Held down, it saves one picture, not one per key repeat.
        if (event.key.repeat == 0) savePictureOfScreen();
        break;
      }
      std::optional<std::string> key =
          translateSdlKey(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
      if (key) {
        restoreTitle();
        keys_.push_back(std::move(*key));
      }
      break;
    }
    case SDL_TEXTINPUT:
      // Alt+letter and Ctrl+keypad presses also bring text; their key came with the
      // key press already.
      if (acceptsTextInput(lastKeyModifiers_)) {
        for (std::string& key : translateTextInput(event.text.text)) {
          restoreTitle();
          keys_.push_back(std::move(key));
        }
      }
      break;
    default: break;
  }
}

void WindowBackend::savePictureOfScreen() {
  const SavedPicture saved =
      savePicture(screenPicture(screen_, graphics_, fonts_.font16), pictureDirectory_);
  if (window_ != nullptr) SDL_SetWindowTitle(window_, pictureTitle(saved).c_str());
  titleReportsPicture_ = true;
}

void WindowBackend::restoreTitle() {
  if (!titleReportsPicture_) return;
  titleReportsPicture_ = false;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, kWindowTitle);
}

bool WindowBackend::blinkOn() const {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_);
  return (elapsed.count() / kBlinkHalfPeriodMilliseconds) % 2 == 0;
}

int WindowBackend::millisecondsToNextBlink() const {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_);
  return static_cast<int>(kBlinkHalfPeriodMilliseconds -
                          elapsed.count() % kBlinkHalfPeriodMilliseconds) +
         1;
}

void WindowBackend::refresh(bool force) {
  if (renderer_ == nullptr) return;
  const bool graphicsShown = graphics_.mode() != 0;
  const bool blink = blinkOn();
  const bool changed =
      graphicsShown != shownGraphics_ ||
      (graphicsShown ? graphics_.version() != shownGraphicsVersion_
                     : screen_.version() != shownScreenVersion_ || blink != shownBlink_);
  if (!force && !dirty_ && !changed) return;

  if (graphicsShown) {
    renderGraphicsPage(graphics_, image_);
  } else {
    renderTextScreen(screen_, fonts_.font16, blink, image_);
  }
  shownGraphics_ = graphicsShown;
  shownGraphicsVersion_ = graphics_.version();
  shownScreenVersion_ = screen_.version();
  shownBlink_ = blink;
  dirty_ = false;
  lastPresent_ = SteadyClock::now();
  if (image_.width <= 0 || image_.height <= 0) return;

  if (texture_ == nullptr || textureWidth_ != image_.width || textureHeight_ != image_.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 image_.width, image_.height);
    if (texture_ == nullptr) return;
    textureWidth_ = image_.width;
    textureHeight_ = image_.height;
  }
  SDL_UpdateTexture(texture_, nullptr, image_.pixels.data(),
                    image_.width * static_cast<int>(sizeof(std::uint32_t)));

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  // Text and graphics in the same 4:3 area; each shown pixel is the nearest screen pixel
  // (no smoothing, so text and lines stay sharp in the screen's own colours).
  const DisplayRect rect = shownArea(outputWidth, outputHeight, image_.width);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

std::string WindowBackend::waitKey() {
  for (;;) {
    throwIfClosed();
    if (!keys_.empty()) {
      std::string key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    refresh(false);
    pumpEvents(std::min(kWaitSliceMilliseconds, millisecondsToNextBlink()));
  }
}

std::string WindowBackend::pollKey() {
  const auto now = SteadyClock::now();
  if (now - lastPump_ >= std::chrono::milliseconds(kPollPumpMilliseconds)) pumpEvents(0);
  throwIfClosed();
  if (now - lastPresent_ >= std::chrono::milliseconds(kPollPresentMilliseconds)) refresh(false);
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WindowBackend::discardTypeAhead() {
  pumpEvents(0);
  keys_.clear();
}

void WindowBackend::sleep(double seconds) {
  if (!(seconds > 0)) {
    pumpEvents(0);
    refresh(false);
    return;
  }
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(std::min(seconds, 86400.0)));
  // A close meanwhile is remembered and reported at the next key wait or poll.
  for (auto now = SteadyClock::now(); now < deadline; now = SteadyClock::now()) {
    refresh(false);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    const int slice = static_cast<int>(std::clamp<long long>(left, 1, 20));
    pumpEvents(std::min(slice, millisecondsToNextBlink()));
  }
  refresh(false);
}

void WindowBackend::tone(double hertz, double seconds) {
  startTone(hertz, seconds);
  sleep(seconds);
}

// The samples are queued behind those still playing.
void WindowBackend::startTone(double hertz, double seconds) {
  if (audio_ != 0 && hertz > 0 && hertz < audioRate_ / 2.0 && seconds > 0) {
    const auto count = static_cast<std::size_t>(std::lround(std::min(seconds, 10.0) * audioRate_));
    std::vector<std::int16_t> samples(count);
    const auto level = static_cast<std::int16_t>(kToneAmplitude * 32767);
    double phase = 0;
    const double step = hertz / audioRate_;
    for (std::int16_t& sample : samples) {
      sample = phase < 0.5 ? level : static_cast<std::int16_t>(-level);
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
    SDL_QueueAudio(audio_, samples.data(),
                   static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  }
}

}  // namespace

bool unrequestedInvisibleDriver(const std::string& driver, const std::string& requested) {
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string name = lower(driver);
  if (name != "offscreen" && name != "dummy") return false;
  std::size_t start = 0;
  const std::string list = lower(requested);
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string item = list.substr(start, comma - start);
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item == name) return false;
    start = comma + 1;
  }
  return true;
}

std::unique_ptr<Backend> makeWindowBackend(std::string& error) {
  std::optional<FontSet> fonts = loadFontSet(error);
  if (!fonts) {
    if (error.find("console-data") == std::string::npos) {
      error += " The console fonts are installed by the package console-data.";
    }
    return nullptr;
  }
  auto backend = std::make_unique<WindowBackend>(std::move(*fonts));
  if (!backend->open(error)) return nullptr;  // the destructor closes what was opened
  error.clear();
  return backend;
}

}  // namespace tarvo::platform
