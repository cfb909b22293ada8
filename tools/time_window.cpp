// The time window: a line at the bottom right of the screen that shows the
// time of day, written again every second until a key or a release.
#include "tools/time_window.h"

#include <cstdint>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "tools/accelerators.h"
#include "tools/tool_window.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace tools {
namespace {

// The popup, measured from the screen's largest coordinates.
constexpr int kLeftFromRight = 181;
constexpr int kTopFromBottom = 14;
constexpr int kWidth = 180;
constexpr int kTextY = 3;
constexpr uint64_t kRefreshMicros = 1'000'000;

std::string shownText(const std::string& time) {
  return "It is now " + time;
}

// Waits up to a second of the program's clock for a key or a release.
enum class Waited : uint8_t { Nothing, Key, Release };
Waited waitASecond() {
  const uint64_t start = timer::nowMicros();
  while (timer::nowMicros() - start < kRefreshMicros) {
    if (ui::KeyWaiting()) return Waited::Key;
    if (ui::MouseReleased(ui::releaseX(), ui::releaseY())) return Waited::Release;
    input::waitForInput();
  }
  return Waited::Nothing;
}

}  // namespace

std::string timeText(const timer::TimeOfDay& time) {
  const int hour = time.hours % 12 == 0 ? 12 : time.hours % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d:%02d%s", hour, time.minutes % 100, time.seconds % 100,
                time.hours >= 12 ? " pm" : "");
  return text;
}

bool ShowTime() {
  const KeepDrawingState keep;
  ui::OpenPopup(gfx::maxX() - kLeftFromRight, gfx::maxY() - kTopFromBottom, gfx::maxX() - 1,
                gfx::maxY() - 1);
  std::string previous;
  Waited waited = Waited::Nothing;
  while (waited == Waited::Nothing) {
    const std::string now = timeText(timer::timeOfDay());
    // The text before is written again in the panel's colour, which takes
    // it away wherever its length put it.
    gfx::setColour(gfx::DARKGRAY);
    ui::CenterText(kWidth, kTextY, shownText(previous));
    gfx::setColour(gfx::WHITE);
    ui::CenterText(kWidth, kTextY, shownText(now));
    previous = now;
    waited = waitASecond();
  }
  if (waited == Waited::Release) {
    ui::currentKey().code = ui::KEY_HANDLED;
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
  ui::ClosePopup();
  return true;
}

}  // namespace tools
