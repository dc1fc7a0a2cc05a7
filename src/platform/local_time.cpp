/*
 * Each call takes one fresh reading of the system clock, splits it into local calendar fields and
 * gives them as a count of seconds or a text.
 */
#include "platform/local_time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace tarvo::platform {

namespace {

struct LocalNow {
  std::tm fields{};
  double fraction = 0;  // of the current second
};

LocalNow localNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  LocalNow local;
  localtime_r(&seconds, &local.fields);
  // The clamp keeps the fraction within 0 to 0.999999 even where to_time_t rounds up and the
  // difference turns negative.
  local.fraction = std::clamp(
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count(),
      0.0, 0.999999);
  return local;
}

std::string formatted(const char* format) {
  const LocalNow local = localNow();
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, format, &local.fields);
  return std::string(text, length);
}

}  // namespace

double localSecondsSinceMidnight() {
  const LocalNow local = localNow();
  // A leap second has tm_sec 60; capped, 23:59:60.5 gives 86399.5 and stays below 86400.
  return local.fields.tm_hour * 3600.0 + local.fields.tm_min * 60.0 +
         std::min(local.fields.tm_sec, 59) + local.fraction;
}

std::string localDateText() { return formatted("%m-%d-%Y"); }
std::string localTimeText() { return formatted("%H:%M:%S"); }

}  // namespace tarvo::platform
