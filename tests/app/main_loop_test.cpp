// The main loop without a drawing: which keys and clicks are refused with
// the beep, which do nothing and which work; the click table's areas; and
// leaving through File, eXit with and without a drawing.
#include "app/main_loop.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/working_files.h"
#include "drawing/hpgl_import.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

using testsupport::pixel;

class MainLoopTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // The program started in the scratch folder, up to the main loop, with
  // `script` as its input.
  void startProgram(const std::string& script) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    ASSERT_EQ(dos::changeDirectory(dos::dosPathOf(folder_.path())), dos::kOk);
    app::initModules();
    ASSERT_TRUE(app::StartUp());
  }
  // The loop runs until it waits for input the script does not have.
  static void runUntilScriptEnds() { EXPECT_THROW(app::MainLoop(), testsupport::ScriptUsedUp); }

  static bool beeped() {
    const std::vector<std::string>& events = headless::events();
    return std::find(events.begin(), events.end(), "tone 440 12") != events.end();
  }
  // The screen as the loop leaves it after `script`, in a fresh session.
  std::vector<uint8_t> screenAfter(const std::string& script) {
    startProgram(script);
    runUntilScriptEnds();
    std::vector<uint8_t> screen = gfx::framebuffer().pixels;
    testsupport::stopHeadless();
    return screen;
  }

  // A menu that opens is still waiting when the script ends.
  enum class Answer { Beep, Nothing, FileMenu, DefaultMenu, OtherMenu };
  struct InputCase {
    const char* name;
    std::string script;
    Answer answer;
  };

  // Each case's input without a drawing: a beep, nothing at all (the
  // screen as it stood idle), or a menu open.
  template <std::size_t N>
  void expectAnswers(const InputCase (&cases)[N]) {
    const std::vector<uint8_t> idle = screenAfter("");
    for (const InputCase& c : cases) {
      SCOPED_TRACE(c.name);
      startProgram(c.script);
      runUntilScriptEnds();
      EXPECT_EQ(beeped(), c.answer == Answer::Beep);
      // The start box is the first popup; a menu opens above it.
      const bool menu = c.answer == Answer::FileMenu || c.answer == Answer::DefaultMenu ||
                        c.answer == Answer::OtherMenu;
      EXPECT_EQ(ui::popupDepth(), menu ? 2 : 1);
      if (!menu) {
        EXPECT_TRUE(gfx::framebuffer().pixels == idle);
      }
      testsupport::stopHeadless();
    }
  }

  testsupport::ScratchFolder folder_;
};

TEST_F(MainLoopTest, WithoutADrawingKeysBeepDoNothingOrWork) {
  const InputCase cases[] = {
      {"T", "key t\n", Answer::Beep},
      {"B", "key b\n", Answer::Beep},
      {"V", "key v\n", Answer::Beep},
      {"A", "key a\n", Answer::Beep},
      {"R", "key r\n", Answer::Beep},
      {"Alt-F1 resizes as R", "key alt+f1\n", Answer::Beep},
      {"grey Up", "key up\n", Answer::Beep},
      {"grey Page Down", "key pgdn\n", Answer::Beep},
      {"U with nothing to undo", "key u\n", Answer::Beep},
      {"C without a drawing file", "key c\n", Answer::Beep},
      {"M", "key m\n", Answer::Nothing},
      {"S", "key s\n", Answer::Nothing},
      {"E", "key e\n", Answer::Nothing},
      {"I", "key i\n", Answer::Nothing},
      {"Z", "key z\n", Answer::Nothing},
      {"F1 zooms as Z", "key f1\n", Answer::Nothing},
      {"F3", "key f3\n", Answer::Nothing},
      {"F8", "key f8\n", Answer::Nothing},
      {"F5, delete by window", "key f5\n", Answer::Nothing},
      {"Alt-I", "key alt+i\n", Answer::Nothing},
      {"D", "key d\n", Answer::DefaultMenu},
      {"O", "key o\n", Answer::OtherMenu},
      {"F2", "key f2\n", Answer::Nothing},
      {"Alt-Z", "key alt+z\n", Answer::Nothing},
      {"the keypad's Up is no grey key", "key kpup\n", Answer::Nothing},
      {"a key without a command", "key q\n", Answer::Nothing},
      {"@", "key @\n", Answer::Nothing},
      {"!", "key !\n", Answer::Nothing},
      {"#", "key #\n", Answer::Nothing},
      {"$", "key $\n", Answer::Nothing},
      {"F", "key f\n", Answer::FileMenu},
  };
  expectAnswers(cases);
}

TEST_F(MainLoopTest, ClickTableTurnsReleasesIntoKeys) {
  const InputCase cases[] = {
      {"the B row", "click 40 289\n", Answer::Beep},
      {"the B row's last line", "click 0 294\n", Answer::Beep},
      {"the V row", "click 40 300\n", Answer::Beep},
      {"the A row", "click 40 310\n", Answer::Beep},
      {"the E row", "click 40 320\n", Answer::Nothing},
      {"File", "click 100 10\n", Answer::FileMenu},
      {"File's corner, also in the Contour heading's area", "click 81 21\n", Answer::FileMenu},
      {"Transform", "click 150 10\n", Answer::Beep},
      {"Modify", "click 250 10\n", Answer::Nothing},
      {"Undo", "click 300 10\n", Answer::Beep},
      {"Screen", "click 350 10\n", Answer::Nothing},
      {"Default", "click 420 10\n", Answer::DefaultMenu},
      {"Other", "click 480 10\n", Answer::OtherMenu},
      {"the Contour heading", "click 40 25\n", Answer::Beep},
      // The about box, closed by a key before its title starts to move.
      {"the product name", "click 40 10\nwait 100\nkey x\n", Answer::Nothing},
      // The key that closes it is the box's own, not a command.
      {"the product name, its box closed by F", "click 40 10\nwait 100\nkey f\n", Answer::Nothing},
      {"the drawing area", "click 300 300\n", Answer::Nothing},
      {"the status corner", "click 600 10\n", Answer::Nothing},
  };
  expectAnswers(cases);
}

TEST_F(MainLoopTest, LoopStartResetsTheUndoStateAndTheZoomFlag) {
  startProgram("");
  app::undoState() = app::UndoState::FileBackup;
  view::viewState().windowMode = true;
  runUntilScriptEnds();
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  EXPECT_FALSE(view::viewState().windowMode);
  EXPECT_FALSE(app::quitRequested());
}

TEST_F(MainLoopTest, FileThenExitLeavesWithoutADrawing) {
  startProgram("key f\nkey x\nkey t\n");
  app::MainLoop();
  EXPECT_TRUE(app::quitRequested());
  // The T after the exit is never read.
  EXPECT_FALSE(beeped());
  EXPECT_EQ(ui::popupDepth(), 1);
}

TEST_F(MainLoopTest, ClickingFileThenExitLeaves) {
  startProgram("click 100 10\nclick 150 170\n");
  app::MainLoop();
  EXPECT_TRUE(app::quitRequested());
}

TEST_F(MainLoopTest, ExitWithADrawingAsksFirst) {
  struct Case {
    const char* name;
    std::string answer;
    bool quits;
  };
  const Case cases[] = {
      {"Y", "key y\n", true},
      {"a click on the question's left part", "click 300 250\n", true},
      {"N", "key n\n", false},
      {"Esc", "key esc\n", false},
      {"a click on its right part", "click 450 250\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startProgram("key f\nkey x\n" + c.answer);
    app::drawingLoaded() = true;
    if (c.quits) {
      app::MainLoop();
      EXPECT_TRUE(app::quitRequested());
    } else {
      // The File menu waits again.
      runUntilScriptEnds();
      EXPECT_FALSE(app::quitRequested());
      EXPECT_EQ(ui::popupDepth(), 2);
    }
    testsupport::stopHeadless();
  }
}

TEST_F(MainLoopTest, WithADrawingUndoStillBeepsWithNothingToUndo) {
  startProgram("key u\n");
  app::drawingLoaded() = true;
  runUntilScriptEnds();
  EXPECT_TRUE(beeped());
}

// With a drawing the display keys reach the redraw and the overlays: the
// drawing is drawn, and the boundaries and the axis are laid over it.
TEST_F(MainLoopTest, WithADrawingTheDisplayKeysDrawIt) {
  struct Case {
    const char* name;
    std::string script;
    int colour;  // found in the drawing area afterwards
    bool readout;
  };
  const Case cases[] = {
      {"R redraws the drawing", "key r\n", gfx::CYAN, false},
      {"B lays the full box over it, with its size", "key b\n", gfx::WHITE, true},
      {"A draws the axis cross", "key a\n", gfx::WHITE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startProgram(c.script);
    const std::string drawing = dos::dosPathOf(folder_.path()) + "\\DEMO";
    const drawing::ImportResult imported =
        drawing::ImportPlotFile(dos::dosPathOf(std::string(CW_TEST_DATA) + "/demo.plt"), drawing);
    ASSERT_TRUE(imported.drawingLoaded);
    EXPECT_TRUE(app::drawingLoaded());
    app::drawingName() = drawing;
    ui::ClearScreen(ui::ClearAndDrawFrame);
    runUntilScriptEnds();
    EXPECT_FALSE(beeped());
    bool found = false;
    for (int y = 22; y <= gfx::maxY() && !found; ++y) {
      for (int x = 82; x <= gfx::maxX() && !found; ++x) found = pixel(x, y) == c.colour;
    }
    EXPECT_TRUE(found);
    bool readout = false;
    for (int y = gfx::maxY() - 20; y <= gfx::maxY() - 4; ++y) {
      for (int x = 2; x <= 77; ++x) readout = readout || pixel(x, y) == gfx::YELLOW;
    }
    EXPECT_EQ(readout, c.readout);
    testsupport::stopHeadless();
  }
}

// Delete runs from the Modify menu and straight from F5; both leave the
// drawing without the records picked, and Undo available.
TEST_F(MainLoopTest, WithADrawingModifyAndF5Delete) {
  struct Case {
    const char* name;
    std::string script;
  };
  // A click on the pick's "All" label.
  const std::string all = "click 90 49\n";
  const Case cases[] = {
      {"Modify, Delete", "key m\nkey d\n" + all},
      {"Modify clicked, Delete", "click 250 10\nkey d\n" + all},
      {"F5", "key f5\n" + all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startProgram("");
    const std::string drawing = dos::dosPathOf(folder_.path()) + "\\DEMO";
    const drawing::ImportResult imported =
        drawing::ImportPlotFile(dos::dosPathOf(std::string(CW_TEST_DATA) + "/demo.plt"), drawing);
    ASSERT_TRUE(imported.drawingLoaded);
    app::drawingName() = drawing;
    settings::working().tempPath = dos::dosPathOf(folder_.path()) + "\\";
    ui::CloseAllPopups();
    ui::ClearScreen(ui::ClearAndDrawFrame);
    view::Redraw();
    ASSERT_TRUE(testsupport::queue(c.script));
    runUntilScriptEnds();
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    // Only the closing move is left.
    std::ifstream in(folder_.file("DEMO.CWV"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), drawing::DrawingHeader::kSize);
    const std::vector<drawing::StoredRecord> records = drawing::decodeRecords(
        std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].point.pen, drawing::MovePen);
    // The Undo item's hot letter.
    bool yellow = false;
    for (int y = 7; y < 15; ++y) {
      for (int x = 284; x < 292; ++x) yellow = yellow || pixel(x, y) == gfx::YELLOW;
    }
    EXPECT_TRUE(yellow);
    testsupport::stopHeadless();
  }
}

TEST_F(MainLoopTest, F6TogglesTheToolAnimationAndIsNoCommand) {
  const std::vector<uint8_t> idle = screenAfter("");
  struct Case {
    const char* name;
    std::string script;
    bool animate;
  };
  const Case cases[] = {
      {"once", "key f6\n", true},
      {"twice", "key f6\nkey f6\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startProgram(c.script);
    runUntilScriptEnds();
    EXPECT_EQ(ui::animateTool(), c.animate);
    EXPECT_FALSE(beeped());
    EXPECT_TRUE(gfx::framebuffer().pixels == idle);
    testsupport::stopHeadless();
  }
}

// With a drawing '!', '#' and F8 hold the program in the view mode; F8
// with the Screen item pressed meanwhile.
TEST_F(MainLoopTest, WithADrawingThePresetKeysRunTheViewMode) {
  struct Case {
    const char* name;
    std::string script;
    bool screenPressed;
  };
  const Case cases[] = {
      {"!", "key !\n", false},
      {"#", "key #\n", false},
      {"F8", "key f8\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startProgram(c.script);
    const std::string drawing = dos::dosPathOf(folder_.path()) + "\\DEMO";
    const drawing::ImportResult imported =
        drawing::ImportPlotFile(dos::dosPathOf(std::string(CW_TEST_DATA) + "/demo.plt"), drawing);
    ASSERT_TRUE(imported.drawingLoaded);
    app::drawingName() = drawing;
    runUntilScriptEnds();
    EXPECT_TRUE(view::viewMode());
    // The pressed outline's top line is black.
    EXPECT_EQ(pixel(350, 4) == gfx::BLACK, c.screenPressed);
    testsupport::stopHeadless();
  }
}

}  // namespace
