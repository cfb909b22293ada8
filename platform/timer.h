// The PC's clock: the 18.2 Hz timer tick, delays and the time of day.
#pragma once

#include <cstdint>

namespace timer {

// Ticks since midnight, as the BIOS counts them (about 18.2 a second).
uint32_t biosTicks();
// Sleeps; the headless backend only advances its virtual clock.
void delayMs(int ms);

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
TimeOfDay timeOfDay();
struct Date {
  int year = 1991, month = 1, day = 15, dayOfWeek = 2;
};
Date date();

// Monotonic time of the backend in microseconds.
uint64_t nowMicros();

}  // namespace timer
