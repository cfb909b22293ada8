// Whole sessions of the program through the headless runner: the first
// start in an empty folder, leaving through File, eXit, the driver choice
// of the command line, and a configuration of the wrong size.
#include "app/program.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "ui/popup.h"

namespace {

using testsupport::pixel;

using Bytes = std::vector<uint8_t>;

class ProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script, const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    dos::setCommandLine(args);
    ASSERT_EQ(dos::changeDirectory(folderDos()), dos::kOk);
  }
  std::string folderDos() const { return dos::dosPathOf(folder_.path()); }
  Bytes configFile() const {
    std::ifstream in(folder_.file("CWV.CFG"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testsupport::ScratchFolder folder_;
};

TEST_F(ProgramTest, FirstStartCreatesTheConfigurationAndShowsTheStartBox) {
  const char* temp = std::getenv("TEMP");
  const std::string savedTemp = temp != nullptr ? temp : "";
  unsetenv("TEMP");
  start("");
  EXPECT_THROW(app::run(), testsupport::ScriptUsedUp);
  const Bytes file = configFile();
  ASSERT_EQ(file.size(), 1531u);
  const auto record = settings::decodeSettingsRecord(file);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->versionText.str(), "Version 2.0 Beta Demo");
  EXPECT_EQ(record->pltPath.str(), folderDos());
  EXPECT_EQ(record->tempPath.str(), folderDos() + "\\");
  // The main screen, with the start box open over the drawing area.
  EXPECT_EQ(gfx::maxX() + 1, 640);
  EXPECT_EQ(ui::popupDepth(), 1);
  EXPECT_EQ(pixel(260, 280), gfx::BLUE);
  EXPECT_EQ(pixel(40, 200), gfx::DARKGRAY);
  EXPECT_EQ(pixel(150, 400), gfx::BLACK);
  // Without a drawing the menu bar lights F, D and O only: the F of File
  // has yellow pixels, the T of Transform none.
  auto colourIn = [](int x, int colour) {
    for (int y = 7; y < 15; ++y) {
      for (int dx = 0; dx < 8; ++dx) {
        if (pixel(x + dx, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(colourIn(4 + 8 * 10, gfx::YELLOW));
  EXPECT_FALSE(colourIn(4 + 8 * 16, gfx::YELLOW));
  if (temp != nullptr) setenv("TEMP", savedTemp.c_str(), 1);
}

TEST_F(ProgramTest, FileThenExitEndsWithExitCodeZero) {
  start("key f\nkey x\n");
  EXPECT_EQ(app::run(), 0);
  EXPECT_FALSE(gfx::graphicsOpen());
  EXPECT_EQ(dos::currentDirectory(), folderDos());
}

TEST_F(ProgramTest, ConfigurationOfTheWrongSizeEndsAfterOneKey) {
  const Bytes bad(1532, 0);
  {
    std::ofstream out(folder_.file("CWV.CFG"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  }
  start("key a\n");
  EXPECT_EQ(app::run(), 0);
  EXPECT_FALSE(gfx::graphicsOpen());
  EXPECT_EQ(configFile(), bad);
}

TEST_F(ProgramTest, GosvgaArgumentSelectsTheVesaMode) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    int popups;  // the start box, and the message for a drawing that is not there
  };
  const Case cases[] = {
      {{"GOSVGA", "4"}, 1024, 768, 1}, {{"gosvga", "3"}, 800, 600, 1}, {{"GOSVGA"}, 320, 200, 1},
      {{"GOSVGA", "x"}, 320, 200, 1},  {{"DRAWING.CWV"}, 640, 480, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    start("", c.args);
    EXPECT_THROW(app::run(), testsupport::ScriptUsedUp);
    EXPECT_EQ(gfx::maxX() + 1, c.width);
    EXPECT_EQ(gfx::maxY() + 1, c.height);
    EXPECT_EQ(ui::popupDepth(), c.popups);
    testsupport::stopHeadless();
  }
}

}  // namespace
