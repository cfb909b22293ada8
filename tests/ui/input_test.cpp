// The key reader's translations and accelerators, click tests, the mouse
// layer's hide bookkeeping, the Esc watcher and the refusal beep, driven by
// headless sessions.
#include "ui/input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "support/headless_session.h"
#include "support/program_session.h"

namespace {

// The bytes a keyboard hook in place before the Esc watcher received.
struct Recorder {
  std::vector<uint8_t> chainedBytes;
};
Recorder recorder;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { recorder = Recorder{}; }
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script = "", bool withMouse = true) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    mousedrv::setPresent(withMouse);
    testsupport::resetProgramModules();
    ui::MouseInit();
  }

  // Delivers the whole script, as a program waiting for input would take it.
  static void play() {
    while (headless::stepsLeft() > 0) platform::backend().waitForInput();
  }
};

TEST_F(InputTest, ClickInChainsTakeTheFirstHitAndProbesDoNotConsume) {
  struct Test {
    int x1, y1, x2, y2;
    uint8_t code;
  };
  struct Case {
    const char* name;
    int releaseX, releaseY;
    std::vector<Test> chain;
    std::vector<bool> hits;
    uint8_t code;
  };
  const Case cases[] = {
      {"overlapping rectangles: the first tested wins",
       15,
       15,
       {{10, 10, 20, 20, 'A'}, {0, 0, 30, 30, 'B'}},
       {true, false},
       'A'},
      {"a probe leaves the release to the real test",
       15,
       15,
       {{10, 10, 20, 20, ui::KEY_NONE}, {0, 0, 30, 30, 'B'}},
       {true, true},
       'B'},
      {"edges are inside", 20, 10, {{10, 10, 20, 20, 'E'}}, {true}, 'E'},
      {"one pixel off misses", 21, 10, {{10, 10, 20, 20, 'E'}}, {false}, ui::KEY_NONE},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::releaseX() = c.releaseX;
    ui::releaseY() = c.releaseY;
    ui::currentKey().code = ui::KEY_NONE;
    std::vector<bool> hits;
    for (const Test& t : c.chain) hits.push_back(ui::ClickIn(t.x1, t.y1, t.x2, t.y2, t.code));
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(ui::currentKey().code, c.code);
    const bool consumed = c.code != ui::KEY_NONE;
    EXPECT_EQ(ui::releaseX(), consumed ? -1 : c.releaseX);
  }
}

TEST_F(InputTest, WaitForKeyOrClickReportsTheReleasePosition) {
  start("move 300 200\nclick 40 25 right\n");
  ui::WaitForKeyOrClick();
  EXPECT_FALSE(ui::KeyWaiting());
  EXPECT_EQ(ui::releaseX(), 40);
  EXPECT_EQ(ui::releaseY(), 25);
  EXPECT_TRUE(ui::ClickIn(30, 20, 50, 30, 'X'));
  EXPECT_EQ(ui::currentKey().code, 'X');
}

TEST_F(InputTest, WithoutAMouseOnlyKeysEndTheWait) {
  start("click 10 10\nkey a\n", false);
  ui::WaitForKeyOrClick();
  EXPECT_FALSE(ui::mousePresent());
  EXPECT_TRUE(ui::KeyWaiting());
  EXPECT_EQ(ui::releaseX(), -1);
}

TEST_F(InputTest, ReadCommandKeyTranslatesAndUpperCases) {
  struct Case {
    const char* key;
    uint8_t code, scan;
  };
  const Case cases[] = {
      {"a", 'A', 30},
      {"1", '1', 2},
      {"Enter", ui::KEY_ENTER, 28},
      {"F1", 'Z', 0},
      {"F2", ui::KEY_EXTENDED, 44},
      {"Alt+F1", 'R', 0},
      {"Alt+C", ui::KEY_EXTENDED, 46},
      {"Up", ui::KEY_GREY, 72},
      {"KpUp", ui::KEY_EXTENDED, 72},
  };
  std::string script;
  for (const Case& c : cases) script += std::string("key ") + c.key + "\n";
  start(script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ui::ReadCommandKey();
    EXPECT_EQ(ui::currentKey().code, c.code);
    EXPECT_EQ(ui::currentKey().scan, c.scan);
  }
}

TEST_F(InputTest, F6InvertsTheToolAnimationAndIsNeverReturned) {
  start("key F6\nkey b\nkey F6\nkey c\n");
  ui::ReadCommandKey();
  EXPECT_EQ(ui::currentKey().code, 'B');
  EXPECT_TRUE(ui::animateTool());
  ui::ReadCommandKey();
  EXPECT_EQ(ui::currentKey().code, 'C');
  EXPECT_FALSE(ui::animateTool());
}

TEST_F(InputTest, AcceleratorsAreServedInsideTheRead) {
  // Each window opens inside the read. A key that closes the time or the
  // disk-space window is thrown away and the read goes on; a click ends the
  // read with KEY_HANDLED. The help reads its closing key itself, and
  // Measure without a drawing only beeps: both end the read with
  // KEY_HANDLED and leave the next key waiting.
  struct Case {
    const char* name;
    const char* script;
    uint8_t code;  // what the first read gives
  };
  const Case cases[] = {
      {"Alt-T closed by a key", "key Alt+T\nkey q\nkey b\n", 'B'},
      {"Alt-T closed by a click", "key Alt+T\nclick 10 10\nkey b\n", ui::KEY_HANDLED},
      {"Alt-D closed by a key", "key Alt+D\nkey q\nkey b\n", 'B'},
      {"Alt-D closed by a click", "key Alt+D\nclick 10 10\nkey b\n", ui::KEY_HANDLED},
      {"F10 closed by a key", "key F10\nkey q\nkey b\n", ui::KEY_HANDLED},
      {"F10 closed by a click", "key F10\nclick 10 10\nkey b\n", ui::KEY_HANDLED},
      {"Alt-M without a drawing", "key Alt+M\nkey b\n", ui::KEY_HANDLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    ui::ReadCommandKey();
    EXPECT_EQ(ui::currentKey().code, c.code);
    if (c.code == ui::KEY_HANDLED) {
      ui::ReadCommandKey();
      EXPECT_EQ(ui::currentKey().code, 'B');
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    testsupport::stopHeadless();
  }
}

TEST_F(InputTest, AltSOutsideAFieldIsServedInsideTheRead) {
  // Without a drawing the tool diameter is refused; the read goes on.
  start("key Alt+S\nkey b\n");
  ui::ReadCommandKey();
  EXPECT_EQ(ui::currentKey().code, 'B');
  EXPECT_EQ(ui::currentKey().scan, 48);
}

TEST_F(InputTest, EscWatcherFlagsKeysDuringAPassThatOnlyPolls) {
  start("polls 20\nkey F6\npolls 20\nkey Esc\n");
  // A hook already in place keeps receiving every byte.
  keyboard::setScanHook([](uint8_t scanByte) { recorder.chainedBytes.push_back(scanByte); });
  const keyboard::ScanHook previous = keyboard::scanHook();
  ui::EscWatchStart();
  ui::EscWatchStart();  // started twice, it must still chain to the old hook only
  bool pressed = false;
  for (int record = 0; record < 1000 && !pressed; ++record) pressed = ui::escPressed();
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(ui::animateTool());  // toggled by the release of F6
  const std::vector<uint8_t> chained = {0x40, 0xC0, 0x01, 0x81};
  EXPECT_EQ(recorder.chainedBytes, chained);
  ui::EscWatchStop();
  EXPECT_FALSE(ui::escPressed());
  EXPECT_EQ(keyboard::scanHook(), previous);
}

TEST_F(InputTest, ForceShowUndoesUnmatchedHides) {
  struct Case {
    const char* name;
    int hides, shows;
    bool forceShow;
    bool visible;
    int hideCount;
  };
  const Case cases[] = {
      {"a hide and a show", 1, 1, false, true, 0},
      // Every hide reaches the driver but only the show that brings the
      // count to 0 does, so nested hides leave the pointer hidden until the
      // next poll forces it visible. Kept: every input poll does that first.
      {"nested hides and shows", 2, 2, false, false, 0},
      {"nested hides and shows, then a poll", 2, 2, true, true, 0},
      {"an unmatched hide keeps it hidden", 2, 1, false, false, 1},
      {"force show brings it back", 3, 0, true, true, 0},
      {"beyond fifty hides force show only forgets them", 51, 0, true, false, 0},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::initInput();
    ui::MouseInit();
    for (int i = 0; i < c.hides; ++i) ui::MouseHide();
    for (int i = 0; i < c.shows; ++i) ui::MouseShow();
    if (c.forceShow) ui::MouseForceShow();
    EXPECT_EQ(mousedrv::pointerVisible(), c.visible);
    EXPECT_EQ(ui::mouseHideCount(), c.hideCount);
  }
}

TEST_F(InputTest, PollingTheMouseForcesThePointerVisible) {
  start("move 5 300\npress\n");
  ui::MouseHide();
  play();
  int x = 0, y = 0;
  EXPECT_TRUE(ui::MouseButtonDown(x, y));
  EXPECT_TRUE(mousedrv::pointerVisible());
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 300);
  ui::MouseSetLimits(81, 21, 639, 479);
  ui::MouseMoveTo(0, 0);
  ui::MouseButtonDown(x, y);
  EXPECT_EQ(x, 81);
  EXPECT_EQ(y, 21);
}

TEST_F(InputTest, RefusalBeepIsTwoShortTonesUnlessAKeyIsWaiting) {
  struct Case {
    const char* name;
    bool keyWaiting;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"no key", false, {"tone 440 12", "tone 440 12"}},
      {"a waiting key suppresses the beep", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    if (c.keyWaiting) keyboard::pushKey({'a', 30});
    ui::RefusalBeep();
    EXPECT_EQ(headless::events(), c.events);
    testsupport::stopHeadless();
  }
}

}  // namespace
