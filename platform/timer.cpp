// The timer tick, delays and the time of day, all taken from the backend's
// clock (real time in the window, virtual time headless).
#include "platform/timer.h"

#include <ctime>

#include "platform/backend.h"

namespace timer {
namespace {

constexpr uint64_t kMicrosPerDay = 86'400'000'000ULL;

uint64_t sinceMidnight() {
  return platform::hasBackend() ? platform::backend().microsSinceMidnight() % kMicrosPerDay : 0;
}

}  // namespace

uint32_t biosTicks() {
  // The timer chip runs at 1193180 Hz and ticks every 65536 counts.
  return static_cast<uint32_t>(sinceMidnight() * 1193180ULL / (65536ULL * 1'000'000ULL));
}

void delayMs(int ms) {
  if (ms > 0 && platform::hasBackend()) {
    platform::backend().sleepMicros(static_cast<uint64_t>(ms) * 1000);
  }
}

TimeOfDay timeOfDay() {
  const uint64_t us = sinceMidnight();
  const uint64_t hundredths = us / 10'000;
  TimeOfDay t;
  t.hundredths = static_cast<int>(hundredths % 100);
  t.seconds = static_cast<int>(hundredths / 100 % 60);
  t.minutes = static_cast<int>(hundredths / 6000 % 60);
  t.hours = static_cast<int>(hundredths / 360000 % 24);
  return t;
}

Date date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

uint64_t nowMicros() {
  return platform::hasBackend() ? platform::backend().nowMicros() : 0;
}

}  // namespace timer
