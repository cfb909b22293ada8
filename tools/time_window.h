// The time window of Alt-T and the Other menu's Time.
#pragma once

#include <string>

#include "platform/timer.h"

namespace tools {

// The time as the window writes it: the hour on the 12-hour dial without a
// leading zero (12 for the hour 0), minutes and seconds with two digits,
// and " pm" from noon on; nothing is added before noon.
std::string timeText(const timer::TimeOfDay& time);

}  // namespace tools
