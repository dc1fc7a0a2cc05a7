/*
 * Stands in for display, keyboard, clock and speaker by feeding a program queued input and
 * recording what it shows and sounds. Keys and end requests travel as strings through two separate
 * queues: waitKey empties the script, while pollKey counts down its own entries. One mutex guards
 * both queues, the fake clock and the recordings, and one condition variable passes news both ways
 * between the program thread and a driving thread. The driver has to be attached before the script
 * first runs dry, since an unattached key wait throws instead of blocking.
 */
#include "screens/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace tarvo::platform {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// How far the fake clock moves on at each kind of event.
constexpr double kSecondsPerKeyWait = 0.05;
constexpr double kSecondsPerPoll = 0.01;
// Reading the clock moves it on a little too, so a loop that waits for the time to pass
// by reading the clock alone still ends.
constexpr double kSecondsPerClockRead = 0.001;

}  // namespace

HeadlessBackend::HeadlessBackend(std::set<int> graphicsModes)
    : graphics_(std::move(graphicsModes)) {}

void HeadlessBackend::setPictureDirectory(const std::filesystem::path& directory) {
  std::lock_guard lock(mutex_);
  pictureDirectory_ = directory;
}

std::filesystem::path HeadlessBackend::pictureDirectory() const {
  std::lock_guard lock(mutex_);
  return pictureDirectory_;
}

SavedPicture HeadlessBackend::savePicture() {
  std::lock_guard lock(mutex_);
  // A graphics page needs no text font, so an empty one is passed and the fonts stay unloaded. The
  // platform:: prefix is required because this method's own name hides the free function.
  if (graphics_.mode() != 0) {
    return platform::savePicture(screenPicture(screen_, graphics_, BitmapFont{}),
                                 pictureDirectory_);
  }
  // A failed load leaves fonts_ empty, so the next text picture tries again.
  if (!fonts_) {
    std::string error;
    fonts_ = loadFontSet(error);
  }
  if (!fonts_) {
    SavedPicture failed;
    failed.directory = pictureDirectory_;
    failed.status = file_status::kDeviceIo;
    return failed;
  }
  return platform::savePicture(screenPicture(screen_, graphics_, fonts_->font16),
                               pictureDirectory_);
}

std::vector<std::string> HeadlessBackend::splitKeys(const std::string& keys) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The bytes 'a', 0, 'H', 'b' become three keys: "a", the pair 0 'H', and "b". A zero byte at
    // the very end has no partner and becomes a key of its own.
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      result.push_back(keys.substr(i, 2));
      ++i;
    } else {
      result.push_back(keys.substr(i, 1));
    }
  }
  return result;
}

void HeadlessBackend::pushKeys(const std::string& keys) {
  std::lock_guard lock(mutex_);
  for (auto& key : splitKeys(keys)) script_.push_back(std::move(key));
  changed_.notify_all();
}

std::string HeadlessBackend::endMarker(EndRequest::Reason reason) {
  // The explicit length 2 keeps the leading zero byte, which would otherwise end the string at
  // once. A marker has three bytes and splitKeys yields at most two per key, so no queued key can
  // be mistaken for one.
  return std::string("\0\xFF", 2) + char('0' + static_cast<int>(reason));
}

void HeadlessBackend::pushEndRequest(EndRequest::Reason reason) {
  std::lock_guard lock(mutex_);
  script_.push_back(endMarker(reason));
  changed_.notify_all();
}

void HeadlessBackend::pushPollEndRequest(EndRequest::Reason reason, int pollsFromNow) {
  std::lock_guard lock(mutex_);
  // No notification is needed here, because pollKey never blocks.
  pollKeys_.push_back(PollKey{endMarker(reason), pollsFromNow});
}

void HeadlessBackend::pushPollKey(const std::string& key, int pollsFromNow) {
  std::lock_guard lock(mutex_);
  // Several keys given at once come out at that poll and the polls after it.
  for (auto& one : splitKeys(key)) pollKeys_.push_back(PollKey{std::move(one), pollsFromNow});
}

void HeadlessBackend::type(const std::string& keys) {
  std::unique_lock lock(mutex_);
  // The loop is repeated rather than calling pushKeys, which would lock the same non-recursive
  // mutex again.
  for (auto& key : splitKeys(keys)) script_.push_back(std::move(key));
  changed_.notify_all();
  // waiting_ alone is not enough: it stays true until the woken program thread gets the mutex, so
  // the empty script shows that the new keys were really taken.
  changed_.wait(lock, [this] { return ended_ || (waiting_ && script_.empty()); });
}

void HeadlessBackend::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ended_ || (waiting_ && script_.empty()); });
}

void HeadlessBackend::markEnded() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

bool HeadlessBackend::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

void HeadlessBackend::attachDriver() {
  std::lock_guard lock(mutex_);
  driver_ = true;
}

void HeadlessBackend::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

std::string HeadlessBackend::waitKey() {
  std::unique_lock lock(mutex_);
  ++waits_;
  seconds_ = std::fmod(seconds_ + kSecondsPerKeyWait, kSecondsPerDay);
  if (script_.empty()) {
    // Checked only once the script is empty, so keys queued before finish are still handed out.
    if (!driver_ || finished_) throw EndRequest{EndRequest::Reason::ScriptEnded};
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return finished_ || !script_.empty(); });
    // Cleared under the same lock that removes the key below, so type cannot see an empty script
    // together with a stale wait.
    waiting_ = false;
    if (script_.empty()) throw EndRequest{EndRequest::Reason::ScriptEnded};
  }
  std::string key = std::move(script_.front());
  script_.pop_front();
  for (auto reason : {EndRequest::Reason::WindowClosed, EndRequest::Reason::Signal,
                      EndRequest::Reason::ScriptEnded}) {
    if (key == endMarker(reason)) throw EndRequest{reason};
  }
  return key;
}

std::string HeadlessBackend::pollKey() {
  std::lock_guard lock(mutex_);
  seconds_ = std::fmod(seconds_ + kSecondsPerPoll, kSecondsPerDay);
  // All entries count down before one is chosen, and only one leaves per poll. Two keys queued for
  // poll 1 both reach 0: the first comes out now, the second, at -1, on the next poll.
  for (auto& pending : pollKeys_) --pending.pollsLeft;
  auto due = std::find_if(pollKeys_.begin(), pollKeys_.end(),
                          [](const PollKey& pending) { return pending.pollsLeft <= 0; });
  if (due == pollKeys_.end()) return {};
  std::string key = std::move(due->key);
  pollKeys_.erase(due);
  for (const auto reason : {EndRequest::Reason::WindowClosed, EndRequest::Reason::Signal,
                            EndRequest::Reason::ScriptEnded}) {
    if (key == endMarker(reason)) throw EndRequest{reason};
  }
  return key;
}

double HeadlessBackend::secondsSinceMidnight() {
  std::lock_guard lock(mutex_);
  seconds_ = std::fmod(seconds_ + kSecondsPerClockRead, kSecondsPerDay);
  return seconds_;
}

std::vector<std::string> HeadlessBackend::screensAtDelays() const {
  std::lock_guard lock(mutex_);
  return {delayScreens_.begin(), delayScreens_.end()};
}

void HeadlessBackend::present() {
  std::lock_guard lock(mutex_);
  std::string rows;
  for (int row = 1; row <= screen_.rows(); ++row) rows += screen_.rowText(row) + "\n";
  presentScreens_.push_back(std::move(rows));
  if (presentScreens_.size() > 100) presentScreens_.pop_front();
}

std::vector<std::string> HeadlessBackend::screensAtPresents() const {
  std::lock_guard lock(mutex_);
  return {presentScreens_.begin(), presentScreens_.end()};
}

void HeadlessBackend::advanceClock(double seconds) {
  std::lock_guard lock(mutex_);
  // An infinite step would make fmod return NaN and spoil the clock for good; NaN itself fails the
  // first comparison.
  if (seconds > 0 && std::isfinite(seconds)) {
    seconds_ = std::fmod(seconds_ + seconds, kSecondsPerDay);
  }
}

void HeadlessBackend::sleep(double seconds) {
  std::lock_guard lock(mutex_);
  // The rows are captured even for a zero or negative delay, which leaves the clock alone.
  std::string rows;
  for (int row = 1; row <= screen_.rows(); ++row) rows += screen_.rowText(row) + "\n";
  delayScreens_.push_back(std::move(rows));
  if (delayScreens_.size() > 100) delayScreens_.pop_front();
  if (seconds > 0 && std::isfinite(seconds)) {
    seconds_ = std::fmod(seconds_ + seconds, kSecondsPerDay);
  }
}

std::string HeadlessBackend::timeText() {
  std::lock_guard lock(mutex_);
  // Fractions are cut off: 36061.9 becomes 36061 and prints as 10:01:01. This read does not move
  // the clock.
  const int whole = static_cast<int>(seconds_);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

void HeadlessBackend::tone(double hertz, double seconds) {
  std::lock_guard lock(mutex_);
  // Recorded before the clock moves, so startedAt is the tone's beginning: half a second from
  // 36000 is stored with 36000 and leaves the clock at 36000.5.
  tones_.push_back(RecordedTone{hertz, seconds, true, seconds_});
  if (seconds > 0 && std::isfinite(seconds)) {
    seconds_ = std::fmod(seconds_ + seconds, kSecondsPerDay);
  }
}

void HeadlessBackend::startTone(double hertz, double seconds) {
  std::lock_guard lock(mutex_);
  tones_.push_back(RecordedTone{hertz, seconds, false, seconds_});
}

}  // namespace tarvo::platform
