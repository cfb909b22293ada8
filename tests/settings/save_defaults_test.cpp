// "Save changes as defaults": the record written whole with slot 0 of the
// colour tables cleared, the confirmation popup and how it is closed, and a
// write that fails.
#include "settings/save_defaults.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

using testsupport::textShown;

using Bytes = std::vector<uint8_t>;

class SaveDefaultsTest : public ::testing::Test {
 protected:
  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));  // VGA, 640 x 480
    settings::record() = settings::recordFromDefaults("C:\\JOBS", "");
    settings::setConfigPath(dos::dosPathOf(folder_.path()) + "\\CWV.CFG");
    // Something under the popup to put back.
    for (int y = 200; y < 270; ++y) {
      for (int x = 240; x < 510; ++x) gfx::putPixel(x, y, (x + y) % 16);
    }
  }
  void TearDown() override { testsupport::stopHeadless(); }

  // A text centred in the popup's width of 246 at its inside's y.
  static bool centred(int y, std::string_view text, int colour) {
    return textShown(251 + (246 - 8 * static_cast<int>(text.size())) / 2, 218 + y, text, colour);
  }
  Bytes savedFile() const {
    std::ifstream in(folder_.file("CWV.CFG"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testsupport::ScratchFolder folder_;
};

TEST_F(SaveDefaultsTest, WritesTheWholeRecordWithSlotZeroCleared) {
  start("key enter\n");
  settings::record().nciDefaults.colourFeedrate[0] = 7.0f;
  settings::record().nciDefaults.colourDepth[3] = -0.25f;
  EXPECT_EQ(settings::SaveDefaults(), dos::kOk);
  const Bytes file = savedFile();
  ASSERT_EQ(file.size(), 1531u);
  constexpr std::size_t kDepths = 561 + 103, kFeedrates = 561 + 139;
  // Slot 0 of both tables is 0.0 (it was -0.000001 and 7.0).
  EXPECT_EQ(Bytes(file.begin() + kDepths, file.begin() + kDepths + 4), Bytes(4, 0));
  EXPECT_EQ(Bytes(file.begin() + kFeedrates, file.begin() + kFeedrates + 4), Bytes(4, 0));
  // The other slots as they stand: -0.000001 for colour 1, -0.25 for 3.
  EXPECT_EQ(Bytes(file.begin() + kDepths + 4, file.begin() + kDepths + 8),
            (Bytes{0xBD, 0x37, 0x86, 0xB5}));
  EXPECT_EQ(Bytes(file.begin() + kDepths + 12, file.begin() + kDepths + 16),
            (Bytes{0x00, 0x00, 0x80, 0xBE}));
  EXPECT_EQ(settings::decodeSettingsRecord(file)->pltPath.str(), "C:\\JOBS");
}

TEST_F(SaveDefaultsTest, ConfirmationPopup) {
  start("");
  EXPECT_THROW(settings::SaveDefaults(), testsupport::ScriptUsedUp);
  EXPECT_EQ(ui::popupDepth(), 1);
  EXPECT_TRUE(centred(3, "The defaults have been saved", gfx::WHITE));
  EXPECT_EQ(pixel(300, 218 + 17), gfx::LIGHTGRAY);  // the separator after y 13
  EXPECT_TRUE(textShown(251 + (246 - 8 * 23) / 2, 218 + 23, "Press", gfx::WHITE));
  EXPECT_TRUE(textShown(251 + (246 - 8 * 23) / 2 + 8 * 6, 218 + 23, "ENTER", gfx::YELLOW));
  EXPECT_TRUE(textShown(251 + (246 - 8 * 23) / 2 + 8 * 12, 218 + 23, "to continue", gfx::WHITE));
}

TEST_F(SaveDefaultsTest, KeyOrReleaseClosesItAndPutsThePixelsBack) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t code;  // left in the current key
  };
  const Case cases[] = {
      {"a key is read", "key enter\n", ui::KEY_ENTER},
      {"any key", "key q\n", 'Q'},
      {"a release is consumed", "click 10 10\n", ui::KEY_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    settings::SaveDefaults();
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_TRUE(gfx::framebuffer().pixels == before);
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(ui::releaseX(), -1);
    testsupport::stopHeadless();
  }
}

// The confirmation would report a failure as a save: it says that the
// defaults were not saved, and why.
TEST_F(SaveDefaultsTest, FailedWriteIsNotConfirmedAsASave) {
  start("");
  settings::setConfigPath("C:\\NO-SUCH-FOLDER\\CWV.CFG");
  EXPECT_THROW(settings::SaveDefaults(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(centred(3, "Defaults NOT saved (error 3)", gfx::WHITE));
  testsupport::stopHeadless();
  start("key enter\n");
  settings::setConfigPath("C:\\NO-SUCH-FOLDER\\CWV.CFG");
  EXPECT_EQ(settings::SaveDefaults(), dos::kPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(folder_.file("CWV.CFG")));
}

}  // namespace
