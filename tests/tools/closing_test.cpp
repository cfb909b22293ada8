// What closes the time and disk-space windows: a key, which stays in the
// keyboard buffer for the key reader, or a click, which leaves KEY_HANDLED;
// either way the screen and the drawing state are as before.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "settings/config.h"
#include "tool_session.h"
#include "tools/accelerators.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

class ClosingTest : public toolstest::ToolSession {};

TEST_F(ClosingTest, AKeyStaysWaitingAClickIsHandled) {
  struct Window {
    const char* name;
    bool (*show)();
  };
  const Window windows[] = {{"the time", tools::ShowTime},
                            {"the disk space", tools::ShowDiskSpace}};
  struct Closing {
    const char* name;
    const char* script;  // after a second and a half, the time written twice
    bool keyLeft;
    uint8_t code;
  };
  const Closing closings[] = {
      {"a key", "wait 1500\nkey q\n", true, ui::KEY_NONE},
      {"a click", "wait 1500\nclick 10 10\n", false, ui::KEY_HANDLED},
  };
  for (const Window& w : windows) {
    for (const Closing& c : closings) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      start(c.script);
      settings::working().drawingPath = "T:\\";
      settings::working().tempPath = "T:\\";
      // Opened in the middle of something drawn in exclusive-or.
      gfx::setWriteMode(gfx::WriteMode::Xor);
      gfx::setColour(gfx::LIGHTCYAN);
      gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
      const std::vector<uint8_t> before = screen();
      ui::currentKey().code = ui::KEY_NONE;
      runToEnd(w.show);
      EXPECT_EQ(ui::KeyWaiting(), c.keyLeft);
      EXPECT_EQ(ui::currentKey().code, c.code);
      EXPECT_EQ(ui::popupDepth(), 0);
      EXPECT_EQ(ui::mouseHideCount(), 0);
      EXPECT_TRUE(screen() == before);
      EXPECT_EQ(gfx::writeMode(), gfx::WriteMode::Xor);
      EXPECT_EQ(gfx::colour(), gfx::LIGHTCYAN);
      EXPECT_EQ(gfx::viewSettings().x1, 81);
      testsupport::stopHeadless();
    }
  }
}

}  // namespace
