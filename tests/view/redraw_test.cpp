// The redraw of a drawing file, as pixels and as what it leaves behind:
// the origin, the last record, jaggies and their count, the incremental
// redraw, Esc, files that cannot be shown, the raw record helpers, the
// progress step and the display keys.
#include "view/redraw.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

using testsupport::anyPixel;
using testsupport::pixel;

using testsupport::textShown;

using drawing::StoredRecord;
using Bytes = std::vector<uint8_t>;

StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}
StoredRecord arc(drawing::Point start, drawing::Point end, drawing::Point centre,
                 uint8_t counterClockwise, uint8_t pen) {
  return {drawing::ArcTag, {}, {counterClockwise, start, end, centre, pen}};
}

class RedrawTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script = "") {
    ASSERT_TRUE(testsupport::startProgramSession(script));  // VGA, 640 x 480
    ASSERT_TRUE(dos::mapDrive('T', folder.path()));
    app::drawingName() = "T:\\DRAW";
  }

  // The header with the boxes of the records and their count.
  static drawing::DrawingHeader headerFor(const std::vector<StoredRecord>& records) {
    return testsupport::headerWithRecords(testsupport::plainHeader(), records);
  }
  static Bytes fileBytes(const drawing::DrawingHeader& header,
                         const std::vector<StoredRecord>& records) {
    return testsupport::drawingFileBytes(header, testsupport::recordBytes(records));
  }
  void writeFile(const Bytes& data) const {
    std::ofstream out(folder.file("DRAW.CWV"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }
  void writeDrawing(const std::vector<StoredRecord>& records) const {
    writeFile(fileBytes(headerFor(records), records));
  }

  // The screen pixel where the redraw put the drawing point (x, y).
  static int drawn(double x, double y) {
    const view::ScreenPoint p = view::toScreen(x, y);
    return pixel(p.x + view::AreaLeft, p.y + view::AreaTop);
  }
  static bool noneDrawnBetween(double x1, double y1, double x2, double y2) {
    const view::ScreenPoint a = view::toScreen(x1, y2), b = view::toScreen(x2, y1);
    for (int y = a.y; y <= b.y; ++y) {
      for (int x = a.x; x <= b.x; ++x) {
        if (pixel(x + view::AreaLeft, y + view::AreaTop) != gfx::BLACK) return false;
      }
    }
    return true;
  }
  // The status corner, to compare with what ShowEntityCount draws.
  static Bytes statusCorner() {
    Bytes corner;
    for (int y = 2; y <= 10; ++y) {
      for (int x = gfx::maxX() - 149; x <= gfx::maxX() - 3; ++x)
        corner.push_back(static_cast<uint8_t>(pixel(x, y)));
    }
    return corner;
  }
  static bool entityCountShows(int32_t count) {
    const Bytes shown = statusCorner();
    ui::ShowEntityCount(count);
    return statusCorner() == shown;
  }
  static bool beeped() {
    for (const std::string& event : headless::events()) {
      if (event.starts_with("tone")) return true;
    }
    return false;
  }

  testsupport::ScratchFolder folder;
};

// A square contour from (2, 2) to (6, 2) and (6, 4), then the closing move.
const std::vector<StoredRecord> kSimpleDrawing = {
    point(2, 2, 0), point(2, 2, 1), point(6, 2, 1), point(6, 4, 1), point(0, 0, 0),
};

TEST_F(RedrawTest, DrawingWithoutRecordsShowsOnlyTheOrigin) {
  start();
  writeDrawing({});
  view::Redraw();
  const view::ScreenPoint origin = view::toScreen(0, 0);
  for (int y = view::AreaTop; y <= gfx::maxY(); ++y) {
    for (int x = view::AreaLeft; x <= gfx::maxX(); ++x) {
      const bool isOrigin = x == origin.x + view::AreaLeft && y == origin.y + view::AreaTop;
      ASSERT_EQ(pixel(x, y), isOrigin ? gfx::WHITE : gfx::BLACK) << x << ", " << y;
    }
  }
  EXPECT_TRUE(entityCountShows(0));
  EXPECT_TRUE(anyPixel(gfx::maxX() - 45, 2, gfx::maxX() - 3, 10, gfx::LIGHTCYAN));
}

TEST_F(RedrawTest, RedrawClearsOnlyTheAreaAndDrawsTheOverlaysThatAreOn) {
  // Started as the program starts, the redraw goes through the main screen:
  // what stood in the drawing area goes, the side panel stays, and the axis
  // cross that is on is drawn again.
  start();
  writeDrawing(kSimpleDrawing);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::putPixel(400, 60, gfx::LIGHTGREEN);  // drawing area, away from the drawing
  gfx::putPixel(40, 400, gfx::LIGHTGREEN);  // side panel
  settings::working().showAxis = true;
  view::Redraw();
  EXPECT_EQ(pixel(400, 60), gfx::BLACK);
  EXPECT_EQ(pixel(40, 400), gfx::LIGHTGREEN);
  // The origin is at the area's left edge: the axis's vertical line.
  EXPECT_EQ(view::toScreen(0, 0).x, 0);
  EXPECT_EQ(pixel(view::AreaLeft, 121), gfx::WHITE);
  // The redraw ends on the viewport the overlays kept: the whole screen.
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, gfx::maxX());
  EXPECT_EQ(v.y2, gfx::maxY());
}

TEST_F(RedrawTest, DrawingIsFittedAndDrawnInItsColours) {
  start();
  writeDrawing(kSimpleDrawing);
  drawing::header() = drawing::DefaultHeader;  // the redraw reads the file's
  view::Redraw();
  EXPECT_EQ(drawing::header().recordCount, 5);
  // x 0..6 and y 0..4 with the origin: the width decides, 558 / 6 = 93.
  EXPECT_FLOAT_EQ(view::viewState().zoom, 93.0f);
  EXPECT_EQ(drawn(4, 2), gfx::CYAN);
  EXPECT_EQ(drawn(6, 3), gfx::CYAN);
  EXPECT_EQ(drawn(0, 0), gfx::WHITE);  // the origin mark; the closing move draws nothing
  EXPECT_FALSE(view::viewState().redrawing);
  EXPECT_EQ(ui::mouseHideCount(), 0);
  EXPECT_TRUE(entityCountShows(5));
}

TEST_F(RedrawTest, LastRecordEndsAtTheOriginWhateverItHolds) {
  struct Case {
    std::string_view name;
    StoredRecord last;
    drawing::Point onLast;   // a point the last record passes
    drawing::Point offLast;  // where its stored coordinates would have led
  };
  const Case cases[] = {
      {"a cut stored to (9, 9)", point(9, 9, 1), {3, 1}, {7.5f, 5.5f}},
      // An arc is still drawn as an arc; only the point variables are reset.
      {"an arc", arc({6, 2}, {8, 4}, {6, 4}, 1, 1), {7.414f, 2.586f}, {6, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    writeDrawing({point(2, 2, 0), point(2, 2, 1), point(6, 2, 1), c.last});
    view::Redraw();
    const view::ScreenPoint on = view::toScreen(c.onLast.x, c.onLast.y);
    EXPECT_TRUE(anyPixel(on.x + 80, on.y + 20, on.x + 82, on.y + 22, gfx::CYAN));
    EXPECT_EQ(drawn(c.offLast.x, c.offLast.y), gfx::BLACK);
    EXPECT_EQ(drawing::currentPoint().x, 0.0f);
    EXPECT_EQ(drawing::currentPoint().y, 0.0f);
    testsupport::stopHeadless();
  }
}

TEST_F(RedrawTest, JaggiesAreMarkedAndCountedInOneColourOnly) {
  struct Case {
    std::string_view name;
    uint8_t secondPen;
    int32_t count;
  };
  const Case cases[] = {
      {"0.001 apart in one colour", 1, 1},
      {"0.001 apart in two colours", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();  // no key: the count's popup is left open
    writeDrawing({point(1, 1, 0), point(1, 1, 1), point(1.001f, 1, c.secondPen),
                  point(5, 4, c.secondPen), point(0, 0, 0)});
    EXPECT_THROW(view::ShowJaggiesRedraw(), testsupport::ScriptUsedUp);
    EXPECT_EQ(view::jaggieCount(), c.count);
    EXPECT_TRUE(textShown(89 + 3, 29 + 3, "Jaggies :" + std::to_string(c.count), gfx::WHITE));
    // Below the point, where no later record draws.
    const view::ScreenPoint p = view::toScreen(1.001, 1);
    EXPECT_EQ(pixel(p.x + view::AreaLeft, p.y + view::AreaTop + 1) == gfx::LIGHTRED, c.count == 1);
    testsupport::stopHeadless();
  }
}

TEST_F(RedrawTest, JaggieDisplayLastsOneRedraw) {
  start("key x\n");
  writeDrawing(kSimpleDrawing);
  view::ShowJaggiesRedraw();
  EXPECT_FALSE(view::showJaggies());
  EXPECT_EQ(ui::popupDepth(), 0);
  // The next redraw counts nothing and waits for nothing.
  view::Redraw();
  EXPECT_EQ(view::jaggieCount(), 0);
}

TEST_F(RedrawTest, IncrementalRedrawDrawsARecordForEachKey) {
  // Two keys after the first record: records 2 and 3 follow, and the
  // redraw waits again after the third.
  start("key a\nkey b\n");
  writeDrawing(kSimpleDrawing);
  EXPECT_THROW(view::IncrementalRedraw(), testsupport::ScriptUsedUp);
  EXPECT_EQ(drawing::recordIndex(), 3);
  EXPECT_EQ(drawn(4, 2), gfx::CYAN);
  EXPECT_EQ(drawn(6, 3), gfx::BLACK);
  // The title, with the R of Redraw and the Q in yellow.
  EXPECT_TRUE(textShown(89, 29, "Incremental ", gfx::WHITE));
  EXPECT_TRUE(textShown(89 + 12 * 8, 29, "R", gfx::YELLOW));
  EXPECT_TRUE(textShown(view::TitleQLeft, view::TitleQTop, "Q", gfx::YELLOW));
}

TEST_F(RedrawTest, QuitKeyOrClickOnTheQLetsTheRestRunThrough) {
  struct Case {
    std::string_view name;
    std::string script;
  };
  const Case cases[] = {
      {"a lower-case q", "key q\n"},
      // A click is a press the redraw sees held, then the release on the Q.
      {"a click on the Q", "move 277 33\npress\nwait 30\nrelease\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    writeDrawing(kSimpleDrawing);
    EXPECT_NO_THROW(view::IncrementalRedraw());
    EXPECT_EQ(drawn(6, 3), gfx::CYAN);
    EXPECT_FALSE(view::incrementalRedraw());
    // The title is gone again.
    EXPECT_FALSE(anyPixel(89, 29, 89 + 33 * 8, 36, gfx::YELLOW));
    testsupport::stopHeadless();
  }
}

// A redraw in show none draws its cuts without the general plotting's look
// at every display setting; the incremental redraw, let run through with
// its Q, takes the general plotting for every record. Both give the same
// screen: cuts of every length in every direction, within a pixel and far
// across the area, moves dashed between contours, arcs among them. The
// drawing keeps to the lower half of the area, away from the incremental
// redraw's title.
TEST_F(RedrawTest, PlainCutsInShowNoneDrawWhatTheGeneralPlottingDraws) {
  std::vector<StoredRecord> records;
  uint32_t seed = 12345;
  const auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  for (int contour = 0; contour < 40; ++contour) {
    const auto pen = static_cast<uint8_t>(contour % 8 + 1);
    float x = next(10.0f), y = next(5.0f);
    records.push_back(point(x, y, drawing::MovePen));
    records.push_back(point(x, y, pen));
    for (int i = 0; i < 30; ++i) {
      // Steps of a hundredth of a pixel to half the drawing.
      const float reach = i % 3 == 0 ? 0.01f : i % 3 == 1 ? 0.2f : 5.0f;
      const float nx = std::clamp(x + next(2 * reach) - reach, 0.0f, 10.0f);
      const float ny = std::clamp(y + next(2 * reach) - reach, 0.0f, 5.0f);
      if (i % 10 == 9) {
        records.push_back(arc({x, y}, {nx, ny}, {(x + nx) / 2, (y + ny) / 2}, 1, pen));
      } else {
        records.push_back(point(nx, ny, pen));
      }
      x = nx;
      y = ny;
    }
  }
  records.push_back(point(0, 0, drawing::MovePen));
  std::vector<Bytes> screens;
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "redraw");
    start(incremental ? "key q\n" : "");
    settings::working().showMoveLines = true;
    writeDrawing(records);
    view::viewState().showMode = view::ShowNone;
    if (incremental) {
      EXPECT_NO_THROW(view::IncrementalRedraw());
    } else {
      view::Redraw();
    }
    EXPECT_EQ(drawing::recordIndex(), static_cast<int32_t>(records.size()));
    screens.push_back(gfx::framebuffer().pixels);
    testsupport::stopHeadless();
  }
  ASSERT_EQ(screens[0].size(), screens[1].size());
  int differing = 0;
  for (std::size_t i = 0; i < screens[0].size(); ++i) differing += screens[0][i] != screens[1][i];
  EXPECT_EQ(differing, 0);
  EXPECT_GT(std::count(screens[0].begin(), screens[0].end(), gfx::CYAN), 100);
}

TEST_F(RedrawTest, EscStopsALargeRedrawAndLeavesWhatWasDrawn) {
  // 2000 records in x 0..2, then 3000 in x 8..10; Esc comes early.
  std::vector<StoredRecord> records = {point(0, 1, 0), point(0, 1, 1)};
  while (records.size() < 2000)
    records.push_back(point(records.size() % 2 == 0 ? 2.0f : 0.0f, 1, 1));
  records.push_back(point(8, 1, 0));
  records.push_back(point(8, 1, 1));
  while (records.size() < 5000)
    records.push_back(point(records.size() % 2 == 0 ? 10.0f : 8.0f, 1, 1));
  // The redraw looks at the Esc watcher every 16 records: the 20th look
  // falls in the first part.
  start("polls 20\nkey Esc\n");
  writeDrawing(records);
  view::Redraw();
  EXPECT_EQ(drawn(1, 1), gfx::CYAN);
  EXPECT_TRUE(noneDrawnBetween(7.9, 0.5, 10, 1.5));
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  EXPECT_TRUE(entityCountShows(5000));
}

TEST_F(RedrawTest, DrawingThatCannotBeShownLeavesTheScreenAsItWas) {
  struct Case {
    std::string_view name;
    bool makeFile;
    std::string_view message;
  };
  const Case cases[] = {
      {"no such file", false, "The drawing file cannot be opened:"},
      {"shorter than a header", true, "This is not a drawing file:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool dismissed : {false, true}) {
      start(dismissed ? "key x\n" : "");
      if (c.makeFile) writeFile(Bytes(100, 0x01));
      gfx::setFillStyle(gfx::FillStyle::Solid, gfx::GREEN);
      gfx::bar(100, 100, 300, 300);  // what the screen showed
      const Bytes before = gfx::framebuffer().pixels;
      const drawing::DrawingHeader header = drawing::header();
      if (!dismissed) {
        EXPECT_THROW(view::Redraw(), testsupport::ScriptUsedUp);
        EXPECT_TRUE(textShown(92, 32, c.message, gfx::WHITE));
        EXPECT_TRUE(textShown(92, 42, "T:\\DRAW.CWV", gfx::YELLOW));
      } else {
        EXPECT_NO_THROW(view::Redraw());
        EXPECT_TRUE(gfx::framebuffer().pixels == before);
        EXPECT_TRUE(drawing::header() == header);
        EXPECT_FALSE(view::viewState().redrawing);
        EXPECT_EQ(ui::currentKey().code, ui::KEY_NONE);
      }
      testsupport::stopHeadless();
    }
  }
}

TEST_F(RedrawTest, DamagedRecordStopsTheRedrawWithAMessage) {
  struct Case {
    std::string_view name;
    uint8_t badTag;
  };
  const Case cases[] = {{"tag 7", 7}, {"tag 0", 0}};
  // Records 1 to 3, then a bad byte as record 4, then a cut to (6, 4).
  const std::vector<StoredRecord> before = {point(2, 2, 0), point(2, 2, 1), point(6, 2, 1)};
  const std::vector<StoredRecord> after = {point(6, 4, 1), point(0, 0, 0)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool dismissed : {false, true}) {
      start(dismissed ? "key x\n" : "");
      std::vector<StoredRecord> all = before;
      all.insert(all.end(), after.begin(), after.end());
      drawing::DrawingHeader header = headerFor(all);
      header.recordCount = 6;
      Bytes data = fileBytes(header, before);
      data.push_back(c.badTag);
      const Bytes rest = fileBytes(header, after);
      data.insert(data.end(), rest.begin() + drawing::DrawingHeader::kSize, rest.end());
      writeFile(data);
      if (!dismissed) {
        EXPECT_THROW(view::Redraw(), testsupport::ScriptUsedUp);
        EXPECT_TRUE(textShown(92, 32, "The drawing file is damaged at record", gfx::WHITE));
        EXPECT_TRUE(textShown(92, 42, "4: the rest is not shown.", gfx::YELLOW));
      } else {
        EXPECT_NO_THROW(view::Redraw());
        EXPECT_EQ(drawn(4, 2), gfx::CYAN);
        EXPECT_EQ(drawn(6, 3), gfx::BLACK);
        EXPECT_TRUE(entityCountShows(6));
        EXPECT_EQ(ui::popupDepth(), 0);
      }
      testsupport::stopHeadless();
    }
  }
}

TEST_F(RedrawTest, RecordsEndingBeforeTheirCountEndTheRedrawQuietly) {
  start();
  drawing::DrawingHeader header = headerFor(kSimpleDrawing);
  header.recordCount = 1'000'000;
  writeFile(fileBytes(header, kSimpleDrawing));
  EXPECT_NO_THROW(view::Redraw());
  EXPECT_EQ(drawn(6, 3), gfx::CYAN);
  EXPECT_EQ(drawing::recordIndex(), 6);
}

TEST_F(RedrawTest, RawRecordsAreReadMappedAndWrittenBack) {
  start();
  const std::vector<StoredRecord> records = {point(3, 4, 2), arc({1, 0}, {0, 1}, {0, 0}, 1, 5)};
  drawing::DrawingHeader header = headerFor(records);
  header.scaleX = 2;
  header.scaleY = 3;
  header.offsetX = 1;
  header.offsetY = -1;
  const Bytes data = fileBytes(header, records);
  writeFile(data);
  drawing::DrawingStream in;
  ASSERT_TRUE(view::beginRedraw(in));
  EXPECT_FLOAT_EQ(view::mapOffsetX(), 1);
  drawing::DrawingStream out;
  ASSERT_EQ(out.open("T:\\COPY.CWV", drawing::DrawingStream::Mode::Create, 512),
            drawing::StreamStatus::Ok);
  out.writeHeader(header);

  ASSERT_EQ(view::readRawRecord(in), view::RawRead::Record);
  EXPECT_EQ(drawing::currentPoint(), (drawing::PointRecord{3, 4, 2}));  // unmapped
  view::writeRawRecord(out);
  view::mapRecord();
  EXPECT_EQ(drawing::currentPoint(), (drawing::PointRecord{7, 11, 2}));

  ASSERT_EQ(view::readRawRecord(in), view::RawRead::Record);
  view::writeRawRecord(out);
  view::mapRecord();
  EXPECT_FLOAT_EQ(drawing::currentArcRadius(), 1.0f);  // the stored radius
  EXPECT_EQ(drawing::currentArc().end, (drawing::Point{1, 2}));
  EXPECT_EQ(drawing::currentArc().centre, (drawing::Point{1, -1}));

  EXPECT_EQ(view::readRawRecord(in), view::RawRead::EndOfData);
  EXPECT_EQ(drawing::currentTag(), 0);
  out.close();
  std::ifstream copy(folder.file("COPY.CWV"), std::ios::binary);
  const Bytes copied{std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()};
  EXPECT_EQ(copied, data);
}

TEST_F(RedrawTest, ViewModeProjectsPointsAtTheirColoursDepth) {
  start();
  writeDrawing(kSimpleDrawing);
  ASSERT_EQ(app::ReadHeader(), dos::kOk);
  // Tilted by a right angle the drawing is seen from its side: a point's y
  // becomes its colour's depth. Colour 1 lies at depth 1.
  view::viewMode() = true;
  view::setViewAngles({.tilt = std::numbers::pi_v<float> / 2});
  drawing::header().nciBlock.colourDepth[0] = 0;
  drawing::header().nciBlock.colourDepth[1] = 1;
  const drawing::DrawingHeader projected = drawing::header();
  view::Redraw();
  // In the view mode the header in memory is not read back from the file.
  EXPECT_TRUE(drawing::header() == projected);
  EXPECT_EQ(drawn(4, 1), gfx::CYAN);  // the cut from (2, 2) to (6, 2) at depth 1
  EXPECT_EQ(drawn(4, 2), gfx::BLACK);
}

TEST_F(RedrawTest, ProgressStepReadsAKeyAndEndsTheLoopOnEsc) {
  struct Case {
    std::string_view name;
    keyboard::BiosKey key;
    int32_t indexAfter;
  };
  const Case cases[] = {
      {"Esc", {27, 1}, 5000},
      {"another key", {'x', 45}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    drawing::header().recordCount = 5000;
    drawing::recordIndex() = 10;
    drawing::progressTick() = 998;
    keyboard::pushKey(c.key);
    view::redrawProgress();  // tick 999: nothing yet
    EXPECT_EQ(drawing::recordIndex(), 10);
    view::redrawProgress();
    EXPECT_EQ(drawing::progressTick(), 0);
    EXPECT_EQ(ui::currentKey().code, c.key.code);
    EXPECT_EQ(drawing::recordIndex(), c.indexAfter);
    testsupport::stopHeadless();
  }
}

TEST_F(RedrawTest, DisplayKeysWithoutADrawingBeepOrDoNothing) {
  struct Case {
    std::string_view name;
    ui::KeyRecord key;
    bool boundaries;  // the last stage's key
    bool beeps;
  };
  const Case cases[] = {
      {"A", {'A', 0}, false, true},  {"V", {'V', 0}, false, true},
      {"R", {'R', 0}, false, true},  {"E", {'E', 0}, false, false},
      {"I", {'I', 0}, false, false}, {"Alt-I", {0, 23}, false, false},
      {"F3", {0, 61}, false, false}, {"B", {'B', 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    ui::currentKey() = c.key;
    const bool handled =
        c.boundaries ? view::DispatchBoundariesKey(false) : view::DispatchDisplayKey(false);
    EXPECT_TRUE(handled);
    EXPECT_EQ(beeped(), c.beeps);
    EXPECT_FALSE(view::viewState().redrawing);
    testsupport::stopHeadless();
  }
}

TEST_F(RedrawTest, OtherKeysPassThroughTheDisplayStage) {
  start();
  for (const ui::KeyRecord key : {ui::KeyRecord{'Z', 0}, ui::KeyRecord{'B', 0},
                                  ui::KeyRecord{0, 62}, ui::KeyRecord{'F', 0}}) {
    ui::currentKey() = key;
    EXPECT_FALSE(view::DispatchDisplayKey(true));
  }
  ui::currentKey() = {'A', 0};
  EXPECT_FALSE(view::DispatchBoundariesKey(true));
}

TEST_F(RedrawTest, MoveLineAndEndpointKeysToggleTheirRowAndRedraw) {
  struct Case {
    std::string_view name;
    char key;
    int rowTop;
    bool (*shows)();  // what the redraw shows when the display is on
  };
  const Case cases[] = {
      // The move from the origin to (2, 2) is the only yellow.
      {"V", 'V', 295, [] { return anyPixel(81, 21, 639, 479, gfx::YELLOW); }},
      {"E", 'E', 315,
       [] {
         const view::ScreenPoint p = view::toScreen(6, 2);
         return pixel(p.x + view::AreaLeft, p.y + view::AreaTop + 1) == gfx::WHITE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    writeDrawing(kSimpleDrawing);
    for (const bool on : {true, false}) {
      ui::currentKey() = {static_cast<uint8_t>(c.key), 0};
      EXPECT_TRUE(view::DispatchDisplayKey(true));
      // A pressed row has a black top edge, a released one a dark grey one.
      EXPECT_EQ(pixel(40, c.rowTop), on ? gfx::BLACK : gfx::DARKGRAY);
      EXPECT_EQ(c.shows(), on);
    }
    testsupport::stopHeadless();
  }
}

TEST_F(RedrawTest, ResizeDropsTheZoomAndFitsTheDrawing) {
  start();
  writeDrawing(kSimpleDrawing);
  view::ViewState& v = view::viewState();
  v.zoomDepth = 3;
  v.windowMode = true;
  v.visibleWindow = {5, 1, 4, 2};
  ui::currentKey() = {'R', 0};
  EXPECT_TRUE(view::DispatchDisplayKey(true));
  EXPECT_EQ(v.zoomDepth, 0);
  EXPECT_FALSE(v.windowMode);
  EXPECT_FLOAT_EQ(v.zoom, 93.0f);
  // The window is the area's corners in the fitted view.
  EXPECT_EQ(view::toScreen(v.visibleWindow.minX, v.visibleWindow.minY),
            (view::ScreenPoint{0, 458}));
  EXPECT_EQ(view::toScreen(v.visibleWindow.maxX, v.visibleWindow.maxY),
            (view::ScreenPoint{558, 0}));
  EXPECT_EQ(drawn(4, 2), gfx::CYAN);
}

TEST_F(RedrawTest, AxisAndBoundaryKeysFitTheViewAndMatchTheirRows) {
  start();
  writeDrawing(kSimpleDrawing);

  // 'A' reads the header back from the file first.
  drawing::header().drawnBox = {0, 0, 100, 100};
  for (const bool on : {true, false}) {
    ui::currentKey() = {'A', 0};
    EXPECT_TRUE(view::DispatchDisplayKey(true));
    EXPECT_EQ(settings::working().showAxis, on);
    EXPECT_EQ(pixel(40, 305), on ? gfx::BLACK : gfx::DARKGRAY);
    EXPECT_FLOAT_EQ(view::viewState().zoom, 93.0f);
  }
  for (const int mode : {1, 2, 0}) {
    ui::currentKey() = {'B', 0};
    EXPECT_TRUE(view::DispatchBoundariesKey(true));
    EXPECT_EQ(ui::boundariesMode(), mode);
    EXPECT_EQ(pixel(40, 284), mode != 0 ? gfx::BLACK : gfx::DARKGRAY);
  }
}

}  // namespace

// The whole picture of a small drawing in the "show path" mode with move
// lines and endpoint marks: checked by eye once, then compared pixel for
// pixel. A missing reference is written (and the test fails so that it is
// looked at); a mismatch writes the screen beside the build.
TEST_F(RedrawTest, ShowPathPictureMatchesItsReference) {
  start();
  settings::working().showMoveLines = true;
  settings::working().showEndpoints = true;
  view::viewState().showMode = view::ShowPath;
  const std::vector<StoredRecord> records = {
      // A rectangle in cyan.
      point(1, 1, 0), point(1, 1, 1), point(5, 1, 1), point(5, 4, 1), point(1, 4, 1),
      point(1, 1, 1),
      // A full circle in green and a counter-clockwise half circle in red.
      point(8, 2.5f, 0), point(8, 2.5f, 2), arc({8, 2.5f}, {8, 2.5f}, {7, 2.5f}, 1, 2),
      point(9, 5, 0), point(9, 5, 4), arc({9, 5}, {7, 5}, {8, 5}, 1, 4),
      // A zigzag in light red, then the closing move.
      point(2, 6, 0), point(2, 6, 8), point(3, 7, 8), point(4, 6, 8), point(5, 7, 8),
      point(0, 0, 0)};
  drawing::DrawingHeader header = headerFor(records);
  header.nciBlock.toolDiameter = 0.25f;
  writeFile(fileBytes(header, records));
  view::Redraw();

  const std::string reference = std::string(CW_TEST_DATA) + "/view/redraw_show_path.png";
  const png::Picture screen = png::fromFramebuffer();
  png::Picture expected;
  std::string error;
  if (!png::read(reference, expected, error)) {
    ASSERT_TRUE(png::write(reference, screen, error)) << error;
    FAIL() << "wrote the missing reference " << reference << ": look at it";
  }
  int differing = 0;
  for (size_t i = 0; i < screen.rgb.size() && i < expected.rgb.size(); ++i) {
    if (screen.rgb[i] != expected.rgb[i]) ++differing;
  }
  if (differing != 0 || screen.width != expected.width || screen.height != expected.height) {
    png::write("redraw_show_path.out.png", screen, error);
    FAIL() << differing << " pixels differ from " << reference;
  }
}
