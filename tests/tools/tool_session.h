// The sessions the tool windows' tests run in: the program's modules reset
// in a headless session with the main screen drawn, drive T: on a scratch
// folder, and what the screen and the events log show afterwards.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/main_screen.h"

namespace toolstest {

inline drawing::StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}
// A 50 x 50 square with a corner at the origin.
inline const std::vector<drawing::StoredRecord> kSquare = {
    point(0, 0, 0),   point(0, 0, 1),  point(50, 0, 1),
    point(50, 50, 1), point(0, 50, 1), point(0, 0, 1),
};

class ToolSession : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // The main screen without a drawing, `script` as the input.
  void start(const std::string& script, platform::Options options = {}) {
    options.drives.emplace_back('T', folder.path());
    ASSERT_TRUE(testsupport::startProgramSession(script, options));
    ui::DrawMainScreen();
  }

  // The drawing of `records` shown fitted to the drawing area and loaded.
  void showLoaded(const std::vector<drawing::StoredRecord>& records) {
    ASSERT_TRUE(testsupport::showDrawing(folder.path(), testsupport::plainHeader(), records));
    app::drawingLoaded() = true;
  }

  // Runs `command` until it waits for input the script does not have.
  template <typename Command>
  static void runToScriptEnd(Command command) {
    EXPECT_THROW(command(), testsupport::ScriptUsedUp);
  }
  // Runs `command` to its end; the script must be used up exactly.
  template <typename Command>
  static void runToEnd(Command command) {
    try {
      command();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the command still waits for input";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
  }

  static bool beeped() {
    const std::vector<std::string>& events = headless::events();
    return std::any_of(events.begin(), events.end(),
                       [](const std::string& e) { return e.starts_with("tone"); });
  }

  // Whether exactly the glyphs of `text` stand at screen (x, y) in `colour`.
  static bool exactText(int x, int y, std::string_view text, int colour) {
    return testsupport::glyphsAt(testsupport::pixel, x, y, text, colour);
  }
  // `text` centred in `width` from screen x `left`, as the windows centre.
  static int centredX(int left, int width, std::string_view text) {
    return left + (width - 8 * static_cast<int>(text.size())) / 2;
  }

  static std::vector<uint8_t> screen() { return gfx::framebuffer().pixels; }

  testsupport::ScratchFolder folder;
};

}  // namespace toolstest
