// The File menu: its items with the hot letters of what is available, how
// it ends, the keys it refuses, the start directory restored, and eXit
// with its question.
#include "files/file_menu.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

class FileMenuTest : public ::testing::Test {
 protected:
  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    ASSERT_EQ(dos::changeDirectory(dos::dosPathOf(folder_.path())), dos::kOk);
    app::initModules();
    gfx::initGraph();  // VGA, 640 x 480
    ui::MouseInit();
    ui::ClearScreen(ui::ClearAndDrawFrame);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  static int pixel(int x, int y) {
    const gfx::Framebuffer& f = gfx::framebuffer();
    return f.pixels[static_cast<size_t>(y * f.width + x)];
  }
  static bool textShown(int x, int y, std::string_view text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
          if (set && pixel(x + 8 * static_cast<int>(i) + column, y + row) != colour) return false;
        }
      }
    }
    return true;
  }
  static bool beeped() {
    const std::vector<std::string>& events = headless::events();
    return std::find(events.begin(), events.end(), "tone 440 12") != events.end();
  }

  testsupport::ScratchFolder folder_;
};

// The menu's inside starts at (121, 53); items are at x 5.
constexpr int kItemX = 121 + 5;
constexpr int kTop = 53;

struct HotLetter {
  const char* item;
  int column;  // of the hot letter in the item's text
  int y;       // of the text in the popup
};
constexpr HotLetter kHotLetters[] = {
    {"Load", 0, 3},      {"Import", 0, 13},      {"Export", 0, 23},
    {"Merge", 0, 43},    {"Block write", 0, 53}, {"eDit", 1, 73},
    {"Get info", 0, 83}, {"Shell", 0, 93},       {"eXit", 1, 113},
};

TEST_F(FileMenuTest, ItemsShowTheirHotLettersWhenAvailable) {
  struct Case {
    const char* name;
    bool loaded;
    std::string editor;
    std::vector<std::string_view> dimmed;  // the items whose hot letter is white
  };
  const Case cases[] = {
      {"no drawing, no editor", false, "", {"Export", "Merge", "Block write", "eDit"}},
      {"a drawing, no editor", true, "", {"eDit"}},
      {"a drawing and an editor", true, "C:\\BIN\\ED.EXE", {}},
      {"an editor without a drawing", false, "C:\\BIN\\ED.EXE", {"Export", "Merge", "Block write"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    app::drawingLoaded() = c.loaded;
    settings::record().editorExecutable.assign(c.editor);
    EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
    for (const HotLetter& h : kHotLetters) {
      SCOPED_TRACE(h.item);
      const std::string_view text = h.item;
      const bool dim = std::find(c.dimmed.begin(), c.dimmed.end(), text) != c.dimmed.end();
      const int x = kItemX + 8 * h.column;
      EXPECT_TRUE(textShown(x, kTop + h.y, text.substr(static_cast<size_t>(h.column), 1),
                            dim ? gfx::WHITE : gfx::YELLOW));
      if (h.column == 0) {
        EXPECT_TRUE(textShown(x + 8, kTop + h.y, text.substr(1), gfx::WHITE));
      }
    }
    // The three separators, 4 pixels under their y.
    for (const int y : {33, 63, 103}) EXPECT_EQ(pixel(160, kTop + y + 4), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, HowTheMenuAnswers) {
  struct Case {
    const char* name;
    std::string script;  // after it the menu must have closed, or wait again
    bool closes;
    bool beeps;
  };
  const Case cases[] = {
      {"Esc closes it", "key esc\n", true, false},
      {"a click outside the items closes it", "click 400 300\n", true, false},
      {"a click beside the items' column closes it", "click 216 60\n", true, false},
      {"a key that is no command beeps", "key q\n", false, true},
      {"Enter is no command", "key enter\n", false, true},
      {"an extended key is ignored", "key f3\n", false, false},
      {"Merge without a chosen drawing file is refused silently", "key m\n", false, false},
      {"Block write without one too", "key b\n", false, false},
      {"eDit without an editor too", "key d\n", false, false},
      {"Export changes nothing and the menu stays", "key e\n", false, false},
      {"a click on Export", "click 150 80\n", false, false},
      {"eXit without a drawing leaves at once", "key x\n", true, false},
      {"a click on eXit", "click 200 170\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    if (c.closes) {
      files::OpenFileMenu();
      EXPECT_EQ(ui::popupDepth(), 0);
    } else {
      EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
      EXPECT_EQ(ui::popupDepth(), 1);
    }
    EXPECT_EQ(beeped(), c.beeps);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, EndsInTheStartDirectory) {
  start("key esc\n");
  ASSERT_EQ(dos::changeDirectory("C:\\"), dos::kOk);
  files::OpenFileMenu();
  EXPECT_EQ(dos::currentDirectory(), app::startDirectory());
  EXPECT_EQ(app::startDirectory(), dos::dosPathOf(folder_.path()));
}

TEST_F(FileMenuTest, ExitAsksOnlyWhileAnUnexportedDrawingIsLoaded) {
  struct Case {
    const char* name;
    bool loaded, exported;
    bool quits;  // without any input
  };
  const Case cases[] = {
      {"nothing loaded", false, false, true},
      {"loaded and exported", true, true, true},
      {"exported, nothing loaded: nothing happens", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    app::drawingLoaded() = c.loaded;
    app::drawingExported() = c.exported;
    files::Exit();
    EXPECT_EQ(app::quitRequested(), c.quits);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, ExitQuestion) {
  start("");
  app::drawingLoaded() = true;
  EXPECT_THROW(files::Exit(), testsupport::ScriptUsedUp);
  // Centred on the drawing area: from ((maxX - 81) div 2 - 40, (maxY - 21) div 2).
  const int x = (gfx::maxX() - 81) / 2 - 40;
  const int y = (gfx::maxY() - 21) / 2;
  EXPECT_TRUE(textShown(x + 5, y + 8, "This drawing has not been exported.", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 11, y + 18, "Exit anyway?", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 11, y + 33, "Y", gfx::YELLOW));
  EXPECT_TRUE(textShown(x + 5 + 8 * 12, y + 33, "es", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 20, y + 33, "N", gfx::YELLOW));
  EXPECT_TRUE(textShown(x + 5 + 8 * 21, y + 33, "o", gfx::WHITE));
  testsupport::stopHeadless();

  struct Case {
    const char* name;
    std::string answer;
    bool quits;
  };
  const Case cases[] = {
      {"Y", "key y\n", true},
      {"y, upper-cased", "key Y\n", true},
      {"N", "key n\n", false},
      {"Esc", "key esc\n", false},
      {"another key", "key q\n", false},
      {"a click on the left part", "click 250 240\n", true},
      {"a click at x 376, the last of the left part", "click 376 240\n", true},
      {"a click right of x 376", "click 377 240\n", false},
      {"a click outside the question", "click 100 100\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.answer);
    app::drawingLoaded() = true;
    files::Exit();
    EXPECT_EQ(app::quitRequested(), c.quits);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// The left part of the question that answers Yes ends at x 376 whatever the
// screen's width; on a screen 1024 pixels wide the question starts right of
// it, so only the key answers Yes there. Kept as laid out.
TEST_F(FileMenuTest, OnWideScreensOnlyTheKeyAnswersYes) {
  start("click 500 380\n");
  dos::setCommandLine({"GOSVGA", "4"});
  gfx::closeGraph();
  gfx::installSvgaDriver(4);
  gfx::initGraph();
  app::drawingLoaded() = true;
  files::Exit();
  EXPECT_FALSE(app::quitRequested());
}

}  // namespace
