// The contour clean-up passes, checked on the drawing file each leaves: gaps
// closed with and without the question, gaps bridged inside a region, small
// contours collapsed to a point or deleted (also where a contour does not
// open with a move), runs of moves cleaned, and the close question itself.
// Every drawing a pass writes is read back and must be well formed.
#include "edit/contour_cleanup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/view_state.h"

namespace {

using edit::ConversionAnswer;
using edittest::EditSession;

// A drawing's text from its record lines, with the colours they use.
std::string drawingOf(const std::vector<std::string>& records) {
  std::array<int, drawing::ColourCount> used{1};
  for (const std::string& r : records) used[static_cast<size_t>(r.back() - '0')] = 1;
  std::string colours;
  for (const int u : used) colours += " " + std::to_string(u);
  std::string text = edittest::kPlainHeader + "recordCount: " + std::to_string(records.size()) +
                     "\ncolourUsed:" + colours + "\nrecords:\n";
  for (const std::string& r : records) text += r + "\n";
  return text;
}

std::string linesOf(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  return text;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The closing move every finished working file ends with.
const std::string kClosingMove = "P -0 -0 0";

std::string single(float value) {
  return drawing::singleText(value);
}

class ContourCleanupTest : public EditSession {
 protected:
  // The drawing file as it stands must be well formed: every byte after
  // the header part of a whole record, the header's counts those of the
  // records, drawnBox the box of the drawn records, every contour opening
  // with a move and a zero-length cut at its point, and a move last.
  void expectWellFormed() const {
    const edittest::Bytes bytes = drawingBytes();
    const std::optional<drawing::DrawingHeader> header = drawing::decodeHeader(bytes);
    ASSERT_TRUE(header.has_value());
    std::size_t at = drawing::DrawingHeader::kSize;
    int32_t points = 0, arcs = 0;
    drawing::ExtentsBox full = drawing::EmptyBox1e35, drawn = drawing::EmptyBox1e35;
    drawing::PointRecord previous{0, 0, drawing::MovePen};
    bool afterMove = true;
    while (at < bytes.size()) {
      const uint8_t tag = bytes[at];
      const std::size_t body = drawing::bodySize(tag);
      ASSERT_NE(body, 0u) << "no record at byte " << at;
      ASSERT_LE(at + 1 + body, bytes.size()) << "a record cut short at byte " << at;
      const std::span<const uint8_t> data(bytes.data() + at + 1, body);
      if (tag == drawing::PointTag) {
        const drawing::PointRecord p = drawing::decodePoint(data).value();
        if (afterMove && p.pen != drawing::MovePen) {
          EXPECT_TRUE(previous.pen == drawing::MovePen && p.x == previous.x && p.y == previous.y)
              << "a contour without its move and zero-length cut at byte " << at;
        }
        afterMove = p.pen == drawing::MovePen;
        drawing::addPointToBoxes(full, drawn, p.x, p.y, p.pen);
        previous = p;
        ++points;
      } else {
        const drawing::ArcRecord a = drawing::decodeArc(data).value();
        EXPECT_FALSE(afterMove) << "an arc after a move at byte " << at;
        drawing::addArcToBoxes(full, drawn, a);
        previous = {a.end.x, a.end.y, a.pen};
        afterMove = false;
        ++arcs;
      }
      at += 1 + body;
    }
    EXPECT_EQ(previous.pen, drawing::MovePen);
    EXPECT_EQ(header->pointCount, points);
    EXPECT_EQ(header->arcCount, arcs);
    EXPECT_EQ(header->recordCount, points + arcs);
    EXPECT_EQ(header->drawnBox, drawn);
  }

  // The pass run on the drawing with `script`: the drawing's records
  // afterwards must be `expected`, the pass accepted and its file sound.
  template <class Pass>
  void expectPass(const std::vector<std::string>& drawing, const std::string& script, Pass pass,
                  const std::vector<std::string>& expected) {
    startWith(drawingOf(drawing));
    input(script);
    EXPECT_EQ(pass(), ConversionAnswer::Yes);
    EXPECT_EQ(recordLines(), linesOf(expected));
    expectWellFormed();
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
  }
};

// --- close open contours ---

// One contour from (0, 0) round a square back to (0, gap), and the move
// after it.
std::vector<std::string> openSquare(const std::string& gap) {
  return {"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 10 10 1", "P 0 10 1", "P 0 " + gap + " 1"};
}

TEST_F(ContourCleanupTest, CloseOpenContoursClosesTheGapsWithinItsTolerances) {
  struct Case {
    const char* name;
    std::string gap;
    float autoTolerance, manualTolerance;
    std::string answers;  // to the questions asked
    bool closed;
  };
  const Case cases[] = {
      {"a gap of exactly the auto tolerance, without a question", "0.5", 0.5f, 1.0f, "", true},
      {"a gap above the auto tolerance, answered Yes", "0.5", 0.25f, 1.0f, "key y\n", true},
      {"a gap above the auto tolerance, answered No", "0.5", 0.25f, 1.0f, "key n\n", false},
      {"a gap above the auto tolerance, answered Esc", "0.5", 0.25f, 1.0f, "key esc\n", false},
      {"auto 0 asks about a gap of the manual tolerance", "0.001", 0.0f, 0.001f, "key y\n", true},
      {"a gap of 1e-5 is none", "1e-05", 1.0f, 1.0f, "", false},
      {"nor is a shorter one", "5e-06", 1.0f, 1.0f, "", false},
      {"a gap beyond the manual tolerance", "2", 0.5f, 1.0f, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> square = openSquare(c.gap);
    std::vector<std::string> expected = square;
    // The text of the gap's end as the file holds it.
    expected.back() = "P 0 " + single(std::stof(c.gap)) + " 1";
    if (c.closed) expected.push_back("P 0 0 1");
    expected.insert(expected.end(), {"P 0 0 0", kClosingMove});
    expectPass(
        joined(square, {"P 0 0 0"}), c.answers + "key y\n",
        [&] { return edit::closeOpenContours(c.autoTolerance, c.manualTolerance); }, expected);
    testsupport::stopHeadless();
  }
}

// Two gaps asked about: Esc answers the first question only.
TEST_F(ContourCleanupTest, EscAtACloseQuestionAnswersThatQuestionOnly) {
  const std::vector<std::string> drawing = {"P 0 0 0",   "P 0 0 1",    "P 10 0 1", "P 10 10 1",
                                            "P 0 0.5 1", "P 20 0 0",   "P 20 0 2", "P 30 0 2",
                                            "P 30 10 2", "P 20 0.5 2", "P 0 0 0"};
  expectPass(
      drawing, "key esc\nkey y\nkey y\n", [] { return edit::closeOpenContours(0.0f, 1.0f); },
      {"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 10 10 1", "P 0 0.5 1", "P 20 0 0", "P 20 0 0",
       "P 20 0 2", "P 30 0 2", "P 30 10 2", "P 20 0.5 2", "P 20 0 2", "P 20 0 0", kClosingMove});
}

// A contour that runs on in another colour is not closed, however small
// its gap; one that follows an arc closes back to its start.
TEST_F(ContourCleanupTest, CloseOpenContoursLeavesAContourThatChangesColour) {
  const std::vector<std::string> colourChange = {"P 0 0 0",   "P 0 0 1", "P 10 0 1", "P 10 10 1",
                                                 "P 0 0.5 1", "P 5 5 2", "P 0 0 0"};
  expectPass(
      colourChange, "key y\n", [] { return edit::closeOpenContours(1.0f, 1.0f); },
      joined({"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 10 10 1", "P 0 0.5 1", "P 5 5 2", "P 0 0 0"},
             {kClosingMove}));
  testsupport::stopHeadless();
  const std::vector<std::string> withArc = {
      "P 0 0 0", "P 0 0 1", "P 10 0 1", "A 1 10 0 10 10 10 5 1", "P 0 0.5 1", "P 0 0 0"};
  expectPass(withArc, "key y\n", [] { return edit::closeOpenContours(1.0f, 1.0f); },
             {"P 0 0 0", "P 0 0 1", "P 10 0 1", "A 1 10 0 10 10 10 5 1", "P 0 0.5 1", "P 0 0 1",
              "P 0 0 0", kClosingMove});
}

// --- close between contours ---

// Two contours: colour 3 ending at E (10, 10), and colour `second`
// starting at N (12, 10).
std::vector<std::string> twoContours(int second) {
  const std::string c = std::to_string(second);
  return {"P 0 0 0",      "P 0 0 3",      "P 10 0 3",     "P 10 10 3", "P 12 10 0",
          "P 12 10 " + c, "P 20 10 " + c, "P 20 20 " + c, "P 0 0 0"};
}

std::vector<std::string> bridged(int second) {
  const std::string c = std::to_string(second);
  return {"P 0 0 0",      "P 0 0 3",      "P 10 0 3", "P 10 10 3", "P 12 10 " + c,
          "P 20 10 " + c, "P 20 20 " + c, "P 0 0 0",  kClosingMove};
}

std::vector<std::string> unbridged(int second) {
  const std::string c = std::to_string(second);
  return {"P 0 0 0",      "P 0 0 3",      "P 10 0 3",     "P 10 10 3", "P 12 10 0", "P 12 10 0",
          "P 12 10 " + c, "P 20 10 " + c, "P 20 20 " + c, "P 0 0 0",   kClosingMove};
}

TEST_F(ContourCleanupTest, CloseBetweenContoursBridgesOnlyGapsWhollyInTheRegion) {
  struct Case {
    const char* name;
    int second;  // the second contour's colour
    std::string (*pick)();
    bool asked;
  };
  const Case cases[] = {
      {"All", 3, [] { return clickAll(); }, true},
      {"a window over both ends", 3, [] { return dragWindow(9, 9, 13, 11); }, true},
      {"a window over the end only", 3, [] { return dragWindow(9, 9, 11, 11); }, false},
      {"a window over the start only", 3, [] { return dragWindow(11, 9, 13, 11); }, false},
      {"the colour of both contours", 3, [] { return clickSwatch(3); }, true},
      {"the colour of the first contour only", 5, [] { return clickSwatch(3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A question asked where none should be takes the statistics' Y and
    // leaves the statistics without an answer.
    const std::string script = c.pick() + (c.asked ? "key y\n" : "") + "key y\n";
    expectPass(
        twoContours(c.second), script, [] { return edit::closeBetweenContours(); },
        c.asked ? bridged(c.second) : unbridged(c.second));
    testsupport::stopHeadless();
  }
}

// Esc at the first question: no more questions and no more bridges, and
// the pass still runs to its end and can be accepted.
TEST_F(ContourCleanupTest, EscAtABridgeQuestionStopsAllClosing) {
  const std::vector<std::string> three = {"P 0 0 0",  "P 0 0 3",  "P 10 0 3", "P 12 0 0",
                                          "P 12 0 3", "P 20 0 3", "P 22 0 0", "P 22 0 3",
                                          "P 30 0 3", "P 0 0 0"};
  startWith(drawingOf(three));
  input(clickAll() + "key esc\nkey y\n");
  EXPECT_EQ(edit::closeBetweenContours(), ConversionAnswer::Yes);
  EXPECT_EQ(recordLines(), linesOf({"P 0 0 0", "P 0 0 3", "P 10 0 3", "P 12 0 0", "P 12 0 0",
                                    "P 12 0 3", "P 20 0 3", "P 22 0 0", "P 22 0 0", "P 22 0 3",
                                    "P 30 0 3", "P 0 0 0", kClosingMove}));
  expectWellFormed();
}

// Redo in the statistics picks and runs the pass again.
TEST_F(ContourCleanupTest, CloseBetweenContoursRunsAgainAfterRedo) {
  startWith(drawingOf(twoContours(3)));
  const edittest::Bytes before = drawingBytes();
  input(clickAll() + "key n\nkey r\n" + clickAll() + "key y\nkey y\n");
  EXPECT_EQ(edit::closeBetweenContours(), ConversionAnswer::Yes);
  EXPECT_EQ(recordLines(), linesOf(bridged(3)));
  expectWellFormed();
  testsupport::stopHeadless();

  startWith(drawingOf(twoContours(3)));
  input("key esc\n");
  EXPECT_EQ(edit::closeBetweenContours(), ConversionAnswer::None);
  EXPECT_EQ(drawingBytes(), before);
}

// --- collapse small contours ---

// Exactly representable: a speck 2^-11 by 2^-12 at (20, 20).
constexpr float kSpeckEndX = 20.00048828125f;
constexpr float kSpeckEndY = 20.000244140625f;
constexpr float kCollapseTolerance = 0.001f;

const std::vector<std::string> kBigContour = {"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 10 10 1",
                                              "P 0 0 1"};
const std::vector<std::string> kAfterSpeck = {"P 30 0 0", "P 30 0 1", "P 40 0 1", "P 0 0 0"};

std::vector<std::string> speckDrawing() {
  return joined(joined(kBigContour, {"P 20 20 0", "P 20 20 2", "P " + single(kSpeckEndX) + " 20 2",
                                     "P " + single(kSpeckEndX) + " " + single(kSpeckEndY) + " 2"}),
                kAfterSpeck);
}

TEST_F(ContourCleanupTest, CollapseTurnsASmallContourIntoAPointOrTakesItOut) {
  const std::string cx = single(20.000244140625f), cy = single(20.0001220703125f);
  expectPass(
      speckDrawing(), "key y\n", [] { return edit::collapseSmallContours(kCollapseTolerance, 0); },
      joined(joined(kBigContour, {"P 20 20 0", "P " + cx + " " + cy + " 0",
                                  "P " + cx + " " + cy + " 2", "P " + cx + " " + cy + " 0"}),
             joined(kAfterSpeck, {kClosingMove})));
  testsupport::stopHeadless();
  // Deleted, the speck takes no part in the drawing's box any more.
  expectPass(
      speckDrawing(), "key y\n", [] { return edit::collapseSmallContours(kCollapseTolerance, 1); },
      joined(joined(kBigContour, {"P 20 20 0"}), joined(kAfterSpeck, {kClosingMove})));
  EXPECT_EQ(headerOnDisk().drawnBox, (drawing::ExtentsBox{0, 0, 40, 10}));
}

TEST_F(ContourCleanupTest, CollapseCountsASingleZeroLengthCutAsSmall) {
  expectPass(
      {"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 5 5 0", "P 5 5 2", "P 20 20 0"}, "key y\n",
      [] { return edit::collapseSmallContours(1e-6f, 0); },
      {"P 0 0 0", "P 0 0 1", "P 10 0 1", "P 5 5 0", "P 5 5 0", "P 5 5 2", "P 5 5 0", kClosingMove});
}

// Contours that do not open with a move and a zero-length cut: one that
// starts with a change of colour right after an arc, and one that a small
// contour runs on into. Only the small contour's own records go; the
// records around it, arcs among them, stay whole.
TEST_F(ContourCleanupTest, CollapseRemovesOnlyTheSmallContoursOwnRecords) {
  const std::string arc = "A 1 10 0 20 0 15 0 1";
  const std::string speckEnd = single(kSpeckEndX);
  const std::string centre = single(20.000244140625f);
  const std::vector<std::string> afterArc = {
      "P 0 0 0",  "P 0 0 1",  "P 10 0 1", arc,      "P " + speckEnd + " 0 2",
      "P 30 0 0", "P 30 0 3", "P 40 0 3", "P 0 0 0"};
  const std::vector<std::string> runsOn = {"P 0 0 0",
                                           "P 0 0 1",
                                           "P 10 0 1",
                                           arc,
                                           "P 20 20 0",
                                           "P 20 20 2",
                                           "P " + speckEnd + " 20 2",
                                           "P 40 20 3",
                                           "P 40 30 3",
                                           "P 0 0 0"};
  struct Case {
    const char* name;
    const std::vector<std::string>& drawing;
    uint8_t type;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"a colour change after an arc, to a point",
       afterArc,
       0,
       {"P 0 0 0", "P 0 0 1", "P 10 0 1", arc, "P " + centre + " 0 0", "P " + centre + " 0 0",
        "P " + centre + " 0 2", "P " + centre + " 0 0", "P 30 0 0", "P 30 0 3", "P 40 0 3",
        "P 0 0 0", kClosingMove}},
      {"a colour change after an arc, deleted",
       afterArc,
       1,
       {"P 0 0 0", "P 0 0 1", "P 10 0 1", arc, "P 30 0 0", "P 30 0 0", "P 30 0 3", "P 40 0 3",
        "P 0 0 0", kClosingMove}},
      // The contour of colour 3 keeps its first cut, from where the speck
      // ended.
      {"a contour that runs on from a small one, deleted",
       runsOn,
       1,
       {"P 0 0 0", "P 0 0 1", "P 10 0 1", arc, "P 20 20 0", "P " + speckEnd + " 20 0",
        "P " + speckEnd + " 20 3", "P 40 20 3", "P 40 30 3", "P 0 0 0", kClosingMove}},
      {"a contour that runs on from a small one, to a point",
       runsOn,
       0,
       {"P 0 0 0", "P 0 0 1", "P 10 0 1", arc, "P 20 20 0", "P " + centre + " 20 0",
        "P " + centre + " 20 2", "P " + centre + " 20 0", "P " + speckEnd + " 20 0",
        "P " + speckEnd + " 20 3", "P 40 20 3", "P 40 30 3", "P 0 0 0", kClosingMove}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t type = c.type;
    expectPass(
        c.drawing, "key y\n",
        [type] { return edit::collapseSmallContours(kCollapseTolerance, type); }, c.records);
    testsupport::stopHeadless();
  }
}

// Deleted contours are drawn in palette entry 13, black until T in the
// statistics shows them; the entry is back afterwards.
TEST_F(ContourCleanupTest, DeletedContoursShowOnlyWhenToggled) {
  startWith(drawingOf(speckDrawing()));
  settings::working().showMoveLines = false;
  const int entry = gfx::paletteEntry(gfx::LIGHTMAGENTA);
  const view::ScreenPoint speck = onScreen(20, 20);
  ASSERT_FALSE(speck.x <= 330 && speck.y <= 185) << "the speck lies under the statistics";
  const std::string hidden = hostFile("hidden.png"), shown = hostFile("shown.png");
  input("shot " + hidden + "\nkey t\nshot " + shown + "\nkey n\n");
  EXPECT_EQ(edit::collapseSmallContours(kCollapseTolerance, 1), ConversionAnswer::No);
  png::Picture before, after;
  std::string error;
  ASSERT_TRUE(png::read(hidden, before, error)) << error;
  ASSERT_TRUE(png::read(shown, after, error)) << error;
  const auto rgb = [](const png::Picture& p, int x, int y) {
    return p.rgb[static_cast<size_t>(y * p.width + x)];
  };
  const uint32_t black = rgb(before, gfx::maxX() - 2, 25);
  EXPECT_EQ(rgb(before, speck.x, speck.y), black);
  EXPECT_NE(rgb(after, speck.x, speck.y), black);
  EXPECT_EQ(gfx::paletteEntry(gfx::LIGHTMAGENTA), entry);
}

// --- clean move lines ---

TEST_F(ContourCleanupTest, CleanMoveLinesLeavesTwoMovesBetweenCuts) {
  startWith(
      drawingOf({"P 0 0 0", "P 5 5 0", "P 0 0 0", "P 0 0 1", "P 10 0 1", "P 10 0 0", "P 20 0 0",
                 "P 30 0 0", "P 30 0 2", "P 40 0 2", "A 1 40 0 50 0 45 0 2", "P 40 5 0", "P 50 5 0",
                 "P 60 9 0", "P 50 5 0", "P 50 5 3", "P 60 5 3", "P 0 0 0", "P 0 0 0"}));
  edit::cleanMoveLines();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  expectWellFormed();
  const edittest::Bytes bytes = drawingBytes();
  const std::vector<drawing::StoredRecord> records = drawing::decodeRecords(
      std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize));
  auto isMove = [](const drawing::StoredRecord& r) {
    return r.tag == drawing::PointTag && r.point.pen == drawing::MovePen;
  };
  int run = 0;
  bool afterCut = false;
  for (const drawing::StoredRecord& r : records) {
    if (isMove(r)) {
      ++run;
      continue;
    }
    if (afterCut && run > 0) {
      EXPECT_EQ(run, 2);
    }
    afterCut = true;
    run = 0;
  }
}

// --- the question ---

class CloseQuestionTest : public ContourCleanupTest {
 protected:
  void SetUp() override {
    startWith(drawingOf({"P 0 0 0", "P 0 0 1", "P 100 0 1", "P 100 100 1", "P 100 100 0"}));
  }
  static drawing::Point a() { return {20, 20}; }
  static drawing::Point b() { return {80, 20}; }
};

TEST_F(CloseQuestionTest, AnswersByKeyAndClick) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t answer;
  };
  const Case cases[] = {
      {"Y", "key y\n", 'Y'},
      {"N", "key n\n", 'N'},
      {"Esc", "key esc\n", ui::KEY_ESC},
      {"another key first", "key q\nkey Enter\nkey n\n", 'N'},
      {"a click on Yes", "click 120 45\n", 'Y'},
      {"a click on No", "click 150 45\n", 'N'},
      {"a click beside the answers", "click 185 45\n", ui::KEY_ESC},
      {"a click below them", "click 120 58\n", ui::KEY_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = gfx::framebuffer().pixels;
    const int depth = ui::popupDepth();
    input(c.script);
    EXPECT_EQ(edit::askClose(a(), b()), c.answer);
    EXPECT_EQ(ui::currentKey().code, c.answer);
    // The popup, the marks and the gap are gone again.
    EXPECT_EQ(ui::popupDepth(), depth);
    EXPECT_TRUE(gfx::framebuffer().pixels == before);
  }
}

// The gap's dashes move on while the question waits; the marks stay.
TEST_F(CloseQuestionTest, TheGapsDashesCrawl) {
  const std::string first = hostFile("first.png"), later = hostFile("later.png");
  input("shot " + first + "\nwait 1500\nshot " + later + "\nkey y\n");
  EXPECT_EQ(edit::askClose(a(), b()), 'Y');
  png::Picture p1, p2;
  std::string error;
  ASSERT_TRUE(png::read(first, p1, error)) << error;
  ASSERT_TRUE(png::read(later, p2, error)) << error;
  const view::ScreenPoint from = onScreen(a().x, a().y), to = onScreen(b().x, b().y);
  ASSERT_EQ(from.y, to.y);
  const auto lit = [](const png::Picture& p, int x, int y) {
    return p.rgb[static_cast<size_t>(y * p.width + x)] !=
           p.rgb[static_cast<size_t>((y - 3) * p.width + x)];
  };
  // The marks, 10 pixels across each end, in both pictures.
  EXPECT_TRUE(lit(p1, from.x - 5, from.y) && lit(p2, from.x - 5, from.y));
  EXPECT_TRUE(lit(p1, to.x + 4, to.y) && lit(p2, to.x + 4, to.y));
  // Between the marks the dashes of the later picture are those of the
  // first moved on by one pixel, one way or the other.
  std::vector<bool> d1, d2;
  for (int x = from.x + 8; x <= to.x - 8; ++x) {
    d1.push_back(lit(p1, x, from.y));
    d2.push_back(lit(p2, x, from.y));
  }
  ASSERT_NE(d1, d2);
  const std::vector<bool> left(d1.begin() + 1, d1.end()), right(d1.begin(), d1.end() - 1);
  const bool movedLeft = std::equal(left.begin(), left.end(), d2.begin());
  const bool movedRight = std::equal(right.begin(), right.end(), d2.begin() + 1);
  EXPECT_TRUE(movedLeft || movedRight);
}

// --- without the undo copy ---

TEST_F(ContourCleanupTest, NoPassEditsWithoutItsUndoCopy) {
  struct Case {
    const char* name;
    std::string script;
    void (*pass)();
  };
  const Case cases[] = {
      {"close open contours", "", [] { edit::closeOpenContours(1.0f, 1.0f); }},
      {"close between contours", clickAll(), [] { edit::closeBetweenContours(); }},
      {"collapse small contours", "", [] { edit::collapseSmallContours(1.0f, 1); }},
      {"clean move lines", "", [] { edit::cleanMoveLines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(drawingOf(speckDrawing()));
    std::ofstream(hostFile("ELSEWHERE")) << "keep";
    std::filesystem::remove(hostFile("CWVTEMP2.{T}"));
    ASSERT_EQ(symlink(hostFile("ELSEWHERE").c_str(), hostFile("CWVTEMP2.{T}").c_str()), 0);
    const edittest::Bytes before = drawingBytes();
    input(c.script + "key enter\n");
    c.pass();
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    testsupport::stopHeadless();
  }
}

}  // namespace
