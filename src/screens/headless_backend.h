#pragma once
// A backend without a display for tests and replayed key files. Keys come from a script;
// the clock is fake and moves on at every wait, delay and poll, so timed messages end
// without real waiting; tones are recorded.
//
// Scripted keys are handed out only when the program waits for a key, so discarding
// typed-ahead keys never eats one. A key meant to interrupt a calculation is queued with
// `pushPollKey` and appears at the given poll instead.
//
// Driving from another thread: the program runs on its own thread; `type` queues keys
// and returns once the program waits for a key with an empty script (or has ended).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "screens/backend.h"
#include "screens/font.h"
#include "screens/screen_picture.h"

namespace tarvo::platform {

struct RecordedTone {
  double hertz;
  double seconds;
  bool waited = true;    // false for a tone started without waiting for its end
  double startedAt = 0;  // fake seconds since midnight
};

class HeadlessBackend : public Backend, private Keyboard, private Clock, private Sound {
 public:
  // Graphics modes the fake display can set (default: all four).
  explicit HeadlessBackend(std::set<int> graphicsModes = {2, 3, 9, 12});

  TextScreen& screen() override { return screen_; }
  Graphics& graphics() override { return graphics_; }
  Keyboard& keyboard() override { return *this; }
  Clock& clock() override { return *this; }
  Sound& sound() override { return *this; }
  // Keeps the screen as presented (see screensAtPresents).
  void present() override;
  void shutdown() override {}
  void setPictureDirectory(const std::filesystem::path& directory) override;

  // Saves a picture of the screen as the window does on F12: the text screen in the
  // window's 8x16 font (the console fonts are loaded at the first text picture; without
  // them the save fails with file status 3) or the visible graphics page, to the next
  // TARVO###.PNG of the picture directory.
  SavedPicture savePicture();
  std::filesystem::path pictureDirectory() const;

  // Script, from any thread. A key text of several characters is split into keys, where
  // "\0" followed by a scan code is one extended key.
  void pushKeys(const std::string& keys);
  // When the program reaches this point of the script, its key wait throws EndRequest
  // with the reason, as a closed window or a terminal signal would.
  void pushEndRequest(EndRequest::Reason reason);
  // A key that `pollKey` returns at the `pollsFromNow`-th poll from now (1 = next poll).
  void pushPollKey(const std::string& key, int pollsFromNow = 1);
  // An end request that `pollKey` throws at the `pollsFromNow`-th poll from now, as a
  // window closed during a long calculation would.
  void pushPollEndRequest(EndRequest::Reason reason, int pollsFromNow = 1);

  // Queues keys and blocks until the program waits for a key with nothing left in the
  // script, or has ended.
  void type(const std::string& keys);
  // Blocks until the program waits for a key with nothing left, or has ended.
  void waitUntilIdle();
  // Called by the program thread when it ends; wakes `type`.
  void markEnded();
  bool ended() const;
  // When the script runs dry and no driver thread is attached, waitKey throws
  // EndRequest{ScriptEnded}. With a driver (see `attachDriver`), it blocks instead until
  // more keys come or `finish` is called.
  void attachDriver();
  void finish();

  const std::vector<RecordedTone>& tones() const { return tones_; }
  // The screen's rows as they stood at each delay (timed messages and flashes are gone
  // by the time the program waits for a key again); the last 100 are kept.
  std::vector<std::string> screensAtDelays() const;
  // The screen's rows at each present (the large-model launcher presents each progress
  // line, while no key is waited for); the last 100 are kept.
  std::vector<std::string> screensAtPresents() const;
  double fakeSeconds() const { return seconds_; }
  // Moves the fake clock on, as time passing outside the program would (any thread).
  void advanceClock(double seconds);
  int waitsForKey() const { return waits_; }

 private:
  // Keyboard
  std::string waitKey() override;
  std::string pollKey() override;
  void discardTypeAhead() override {}
  // Clock
  double secondsSinceMidnight() override;
  void sleep(double seconds) override;
  std::string dateText() override { return "12-22-2026"; }
  std::string timeText() override;
  // Sound
  void tone(double hertz, double seconds) override;
  void startTone(double hertz, double seconds) override;

  static std::vector<std::string> splitKeys(const std::string& keys);
  // Script entries that stand for an end request rather than a key.
  static std::string endMarker(EndRequest::Reason reason);

  TextScreen screen_;
  Graphics graphics_;
  std::optional<FontSet> fonts_;            // loaded for the first text picture
  std::filesystem::path pictureDirectory_;  // empty: the current directory

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> script_;
  struct PollKey {
    std::string key;
    int pollsLeft;
  };
  std::deque<PollKey> pollKeys_;
  bool driver_ = false;
  bool finished_ = false;
  bool waiting_ = false;
  bool ended_ = false;
  int waits_ = 0;

  double seconds_ = 36000.0;  // 10:00:00
  std::vector<RecordedTone> tones_;
  std::deque<std::string> delayScreens_;
  std::deque<std::string> presentScreens_;
};

}  // namespace tarvo::platform
