#pragma once
#include <string>

namespace tarvo::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight (wraps at 86400).
  virtual double secondsSinceMidnight() = 0;
  // Waits; the screen is kept up to date meanwhile.
  virtual void sleep(double seconds) = 0;
  // System date as "MM-DD-YYYY" and time as "HH:MM:SS".
  virtual std::string dateText() = 0;
  virtual std::string timeText() = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // Plays a tone and returns when it has ended.
  virtual void tone(double hertz, double seconds) = 0;
  // Starts a tone and returns at once; a tone started while another sounds follows it
  // (or, where the device cannot play tones, goes unheard).
  virtual void startTone(double hertz, double seconds) = 0;
};

}  // namespace tarvo::platform
