// The HPGL import on small plot texts: the instruction reader, pen up and
// down, absolute and relative plotting, pen selection, the repeat test and
// the closing point, the header it leaves, the preview, Esc, instructions of
// any length, the failures, and the malformed files of tests/data/malformed.
#include "drawing/hpgl_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "view/view_state.h"

namespace {

using drawing::ImportResult;
using drawing::ImportStatus;

// A point record as the tests write it: x, y and pen.
struct Rec {
  float x = 0.0f;
  float y = 0.0f;
  int pen = 0;
  friend bool operator==(const Rec&, const Rec&) = default;
};
void PrintTo(const Rec& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.pen << ")";
}

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Imported {
  ImportResult result;
  bool fileExists = false;
  drawing::DrawingHeader header;  // as stored in the file
  std::vector<Rec> records;       // as stored in the file
  std::vector<uint8_t> tags;      // every record's tag byte
  std::size_t fileBytes = 0;
};

class HpglImportTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script = "") {
    testsupport::stopHeadless();
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startProgramSession(script));
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
  }

  void writePlotFile(std::string_view bytes) const {
    std::ofstream out(scratch.file("IN.PLT"), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Imports `plotFile` (a DOS path) into T:\OUT.CWV and reads what it made.
  Imported importDosFile(const std::string& plotFile) const {
    Imported imported;
    imported.result = drawing::ImportPlotFile(plotFile, "T:\\OUT");
    const std::string host = scratch.file("OUT.CWV");
    imported.fileExists = std::filesystem::exists(host);
    if (!imported.fileExists) return imported;
    const std::string data = readHostFile(host);
    imported.fileBytes = data.size();
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    if (const auto header = drawing::decodeHeader(bytes)) imported.header = *header;
    if (bytes.size() < drawing::DrawingHeader::kSize) return imported;
    const auto body = std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize);
    for (const drawing::StoredRecord& r : drawing::decodeRecords(body)) {
      imported.tags.push_back(r.tag);
      imported.records.push_back({r.point.x, r.point.y, r.point.pen});
    }
    return imported;
  }

  Imported importText(std::string_view hpgl) const {
    writePlotFile(hpgl);
    return importDosFile("T:\\IN.PLT");
  }

  // The names in the scratch folder, sorted.
  std::vector<std::string> scratchNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchFolder scratch;
};

// --- The instructions, case by case ---

struct Case {
  std::string_view name;
  std::string_view hpgl;
  std::vector<Rec> expected;  // every record, the closing point included
};

TEST_F(HpglImportTest, InstructionsGiveTheirRecords) {
  const std::vector<Case> cases = {
      // The first PA repeats the opening move and is dropped; PD selects pen 1 by itself.
      {"opening move, dropped repeat, implicit pen",
       "PU;PA0,0;PD;PA10000,0,10000,10000;PU;",
       {{0, 0, 0}, {0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {10, 10, 0}, {0, 0, 0}}},
      {"PU with two pairs", "PU5000,5000,7000,7000;", {{5, 5, 0}, {7, 7, 0}, {0, 0, 0}}},
      // PR0,0 is written because the PD changed the pen state; so is the
      // closing point, a relative (0, 0).
      {"relative zero after a pen change",
       "SP3;PD;PR1000,0;PR0,0;",
       {{0, 0, 3}, {1, 0, 3}, {1, 0, 3}, {1, 0, 3}}},
      {"PA with one number is x 0", "PA1500;", {{0, 1.5f, 0}, {0, 0, 0}}},
      {"two-character S selects pen 1", "SS;PD1000,0;", {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}}},
      {"SP with no number selects pen 1", "SP;PD1000,0;", {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}}},
      {"S alone selects pen 0", "S;PD1000,0;", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"third character gives the pen", "SP5;PD1000,0;", {{0, 0, 5}, {1, 0, 5}, {0, 0, 5}}},
      {"any S instruction selects", "SC0,1000;PD1000,0;", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"a letter as third character is pen 0",
       "SP2;SPX;PD1000,0;",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      // Only the third character counts: SP12 is pen 1.
      {"two-digit pen reads its first digit", "SP12;PD1000,0;", {{0, 0, 1}, {1, 0, 1}, {0, 0, 1}}},
      // The drawing has colours 0..8; pen 9 cuts in colour 8.
      {"pen 9 cuts in colour 8", "SP9;PD1000,0;", {{0, 0, 8}, {1, 0, 8}, {0, 0, 8}}},
      {"PD with a list starts where the pen is",
       "PU1000,1000;PD2000,2000;PU;",
       {{1, 1, 0}, {1, 1, 1}, {2, 2, 1}, {2, 2, 0}, {0, 0, 0}}},
      {"PU with a list lifts the pen where it is",
       "SP2;PD1000,0;PU2000,0;",
       {{0, 0, 2}, {1, 0, 2}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}},
      // penChanged holds until the next PU or PD: the repeats are written.
      {"repeats after a pen change are written",
       "PU1000,1000;PD;PA1000,1000,1000,1000;",
       {{1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}}},
      {"repeats without a pen change are dropped",
       "PA1000,1000,1000,1000;PA1000,1000;",
       {{1, 1, 0}, {0, 0, 0}}},
      {"a second PD is no pen change",
       "SP1;PD1000,0;PD1000,0;PD2000,0;",
       {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 0, 1}}},
      {"relative steps add up", "PR1000,1000,1000,0;", {{1, 1, 0}, {2, 1, 0}, {2, 1, 0}}},
      {"relative zero without a pen change is dropped",
       "PR1000,0,0,0;PA2000,0;",
       {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}}},
      {"trailing comma adds nothing", "PA1000,2000,3000,4000,;", {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}},
      {"a lone number after the pairs is x 0",
       "PA1000,2000,3000;",
       {{1, 2, 0}, {0, 3, 0}, {0, 0, 0}}},
      {"a pair with an empty y", "PA1000,;", {{1, 0, 0}, {0, 0, 0}}},
      {"empty fields read as 0", "PA,,1000,2000;", {{0, 0, 0}, {1, 2, 0}, {0, 0, 0}}},
      {"signs", "PA+1000,-2000;", {{1, -2, 0}, {0, 0, 0}}},
      {"malformed numbers read as 0",
       "PA1000,2000;PA1-2,3000;PA12AB,4000;PA--5,5000;PA-,6000;",
       {{1, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {0, 6, 0}, {0, 0, 0}}},
      {"minus zero is zero", "PA-0,1000;", {{0, 1, 0}, {0, 0, 0}}},
      // The reader keeps A..Z, 0..9 and , - +: blanks, line feeds and the
      // decimal point vanish, so 1.250 reads as 1250.
      {"blanks and line feeds are dropped", "P A 1000 ,\n2000 ;", {{1, 2, 0}, {0, 0, 0}}},
      {"decimal points are dropped", "PA1.250,5.000;", {{1.25f, 5, 0}, {0, 0, 0}}},
      {"control bytes are dropped",
       std::string_view("PA10\x00\x03\x1b"
                        "00,2000;",
                        15),
       {{1, 2, 0}, {0, 0, 0}}},
      {"a carriage return ends an instruction",
       "PU1000,1000\rPD2000,2000\r",
       {{1, 1, 0}, {1, 1, 1}, {2, 2, 1}, {0, 0, 1}}},
      {"a carriage return before any character is dropped",
       "\r\r\nPA1000,\r\n",
       {{1, 0, 0}, {0, 0, 0}}},
      {"a line feed ends nothing", "PA1000,\n2000\nPU;", {{1, 0, 0}, {0, 0, 0}}},
      // Instructions without terminators run together: PAPU... is a PA
      // whose first field "PU1000" is not a number.
      {"a missing terminator joins instructions", "PAPU1000,2000;", {{0, 2, 0}, {0, 0, 0}}},
      {"the last instruction needs no terminator", "PA1000,2000", {{1, 2, 0}, {0, 0, 0}}},
      {"the file may end in a number",
       "PA1000,2000;PA3000,40",
       {{1, 2, 0}, {3, 0.04f, 0}, {0, 0, 0}}},
      {"empty instructions are ignored", ";;;PA1000,1000;;;", {{1, 1, 0}, {0, 0, 0}}},
      {"other instructions are ignored",
       "IN;VS20;LT;PA1000,1000;CI500;XX9;",
       {{1, 1, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    const Imported imported = importText(c.hpgl);
    EXPECT_EQ(imported.result.status, ImportStatus::Finished);
    EXPECT_TRUE(imported.result.drawingLoaded);
    EXPECT_EQ(imported.records, c.expected);
    EXPECT_EQ(imported.header.recordCount, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(imported.result.written, static_cast<int32_t>(c.expected.size()));
  }
}

// Two faults mended: the repeat test compares an absolute point with
// where the pen really is, and the closing point is never lost in relative
// mode.
TEST_F(HpglImportTest, MendedRepeatTestAndClosingPoint) {
  const std::vector<Case> cases = {
      // After PR moved the pen on, PA1000,1000 goes back to a place the pen
      // has left. Compared with the last absolute point alone it would
      // count as a repeat and the move would be lost.
      {"absolute point after relative steps",
       "PA1000,1000;PR1000,0;PA1000,1000;",
       {{1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 0, 0}}},
      // Readers take the last record as the move to the origin. Dropped as
      // a relative repeat, the closing point would leave the cut to (1, 0)
      // in that place, and the cut would be lost.
      {"relative closing point without a pen change",
       "PR;SP1;PD;PD1000,0;",
       {{0, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    EXPECT_EQ(importText(c.hpgl).records, c.expected);
  }
}

// Without a pen movement, or with nothing but a move to the origin, there
// is nothing to draw and no drawing: the file made is removed again, and a
// drawing of the name made before is kept with the working header.
TEST_F(HpglImportTest, FilesWithoutDrawingInstructionsMakeNoDrawing) {
  struct NoDrawing {
    std::string_view name;
    std::string_view hpgl;
  };
  const std::vector<NoDrawing> cases = {
      {"empty file", ""},
      {"set-up only", "IN;SP1;VS20;"},
      {"lower-case instructions are ignored", "pu;pd100,100;pa0,0;"},
      {"a move to the origin", "PU;PA0,0;"},
      {"no terminators", "INSP1PD1000,1000PU"},
      {"only separators", ";;;\r\r\n\n,,,"},
  };
  for (const NoDrawing& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool drawingBefore : {false, true}) {
      SCOPED_TRACE(drawingBefore ? "over a drawing" : "no drawing before");
      start();
      std::filesystem::remove(scratch.file("OUT.CWV"));
      const std::string old = "a drawing made before";
      if (drawingBefore) std::ofstream(scratch.file("OUT.CWV"), std::ios::binary) << old;
      drawing::header().recordCount = 42;
      drawing::header().colourUsed[5] = 1;
      const drawing::DrawingHeader before = drawing::header();
      const Imported imported = importText(c.hpgl);
      EXPECT_EQ(imported.result.status, ImportStatus::Finished);
      EXPECT_FALSE(imported.result.drawingLoaded);
      EXPECT_FALSE(app::drawingLoaded());
      EXPECT_EQ(imported.result.written, 1);
      EXPECT_EQ(imported.fileExists, drawingBefore);
      if (drawingBefore) {
        EXPECT_EQ(readHostFile(scratch.file("OUT.CWV")), old);
      }
      EXPECT_EQ(drawing::header(), before);
      const std::vector<std::string> left = drawingBefore
                                                ? std::vector<std::string>{"IN.PLT", "OUT.CWV"}
                                                : std::vector<std::string>{"IN.PLT"};
      EXPECT_EQ(scratchNames(), left);
    }
  }
}

// --- The header ---

TEST_F(HpglImportTest, HeaderDescribesTheNewDrawing) {
  // A previous drawing with arcs, counts, colours and a scale, which the
  // new drawing must not inherit.
  drawing::DrawingHeader& previous = drawing::header();
  previous.hasArcs = 1;
  previous.arcCount = 7;
  previous.pointCount = 9;
  previous.colourUsed = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  previous.scaleX = 3.0f;
  previous.offsetY = 5.0f;
  settings::record().nciDefaults.colourDepth[2] = -0.25f;
  settings::record().nciDefaults.toolDiameter = 0.125f;

  const Imported imported = importText("IN;SP2;PU1000,2000;PD3000,2000,3000,5000;PU6000,-1000;");
  ASSERT_TRUE(imported.result.drawingLoaded);
  const drawing::DrawingHeader& h = imported.header;
  EXPECT_EQ(h, drawing::header()) << "the working header is the one in the file";
  EXPECT_EQ(h.versionText.str(), drawing::DrawingVersionText);
  EXPECT_EQ(h.nciBlock, settings::record().nciDefaults);
  EXPECT_EQ(h.recordCount, 7);
  EXPECT_EQ(h.scaleX, 1.0f);
  EXPECT_EQ(h.scaleY, 1.0f);
  EXPECT_EQ(h.offsetX, 0.0f);
  EXPECT_EQ(h.offsetY, 0.0f);
  EXPECT_EQ(h.hasArcs, 0);
  EXPECT_EQ(h.arcCount, 0);
  EXPECT_EQ(h.pointCount, 0);
  // PU and PD flag pen 2; colour 0 is always listed.
  EXPECT_EQ(h.colourUsed, (std::array<uint8_t, 9>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
  // The cuts run from (1, 2) to (3, 5); fullBox is rebuilt from them and
  // the origin, leaving out the move to (6, -1).
  EXPECT_EQ(h.drawnBox, (drawing::ExtentsBox{1, 2, 3, 5}));
  EXPECT_EQ(h.fullBox, (drawing::ExtentsBox{0, 0, 3, 5}));
  EXPECT_EQ(imported.fileBytes, drawing::DrawingHeader::kSize + 7 * 10);
  for (uint8_t tag : imported.tags) EXPECT_EQ(tag, drawing::PointTag);
}

TEST_F(HpglImportTest, ColoursAreFlaggedByTheInstructionsThatUseThem) {
  struct Flags {
    std::string_view name;
    std::string_view hpgl;
    std::array<uint8_t, 9> colourUsed;
  };
  const std::vector<Flags> cases = {
      // Pen 4 is flagged by the PA although only moves are written with it.
      {"flagged by PA with the pen up", "SP4;PA1000,0;", {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"pens of every PU, PD, PA, PR",
       "SP3;PD1000,0;SP5;PR0,1000;SP6;PU;",
       {1, 0, 0, 1, 0, 1, 1, 0, 0}},
      {"a selection alone flags nothing", "SP7;PA1000,0;SP8;", {1, 0, 0, 0, 0, 0, 0, 1, 0}},
      // The pen that PD selects by itself is flagged with its first cut
      // (else the drawing would hold pen-1 cuts with colour 1 unlisted).
      {"the implicit pen 1", "PD1000,0;", {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"pen 9 is colour 8", "SP9;PD1000,0;", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Flags& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    EXPECT_EQ(importText(c.hpgl).header.colourUsed, c.colourUsed);
  }
}

// The depth of the pen's colour goes with pen-down points, 0 with moves;
// the repeat test compares it too.
TEST_F(HpglImportTest, RepeatTestComparesTheDepth) {
  settings::record().nciDefaults.colourDepth[0] = 0.0f;
  settings::record().nciDefaults.colourDepth[1] = -0.5f;
  // Pen 0 goes down (depth 0) at (1, 0); after SP1 a PD to the same place
  // is no pen change but has a new depth: written. Once more, it repeats.
  const Imported imported = importText("SP0;PD1000,0;SP1;PD1000,0;PD1000,0;");
  EXPECT_EQ(imported.records, (std::vector<Rec>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
  EXPECT_EQ(imported.result.skipped, 1);
}

// --- Instructions of any length ---

TEST_F(HpglImportTest, LongCoordinateListsAreReadWhole) {
  // One PD of 60,000 pairs, about 600 KB, read with file buffers of a few
  // hundred bytes: every pair becomes a record.
  constexpr int kPairs = 60000;
  std::string hpgl = "SP1;PU0,0;PD";
  for (int i = 1; i <= kPairs; ++i) {
    hpgl += std::to_string(i % 2 == 0 ? 123456 : 1000 + i) + "," + std::to_string(i % 977) +
            (i < kPairs ? "," : ";");
  }
  hpgl += "PU;";
  memory::setTotal(1000);
  const Imported imported = importText(hpgl);
  ASSERT_EQ(imported.result.status, ImportStatus::Finished);
  // The opening move, the pen-down point, the pairs, the PU point, the
  // closing point.
  ASSERT_EQ(imported.records.size(), static_cast<std::size_t>(kPairs + 4));
  EXPECT_EQ(imported.records[2], (Rec{1.001f, 0.001f, 1}));
  const auto lastY = static_cast<float>((kPairs % 977) / 1000.0);
  EXPECT_EQ(imported.records[kPairs + 1], (Rec{123.456f, lastY, 1}));
  EXPECT_EQ(imported.records[kPairs + 2], (Rec{123.456f, lastY, 0}));
  EXPECT_EQ(memory::maxAvail(), 1000) << "the buffers are given back";
}

// --- The preview ---

class HpglPreviewTest : public HpglImportTest {
 protected:
  static int pixel(int x, int y) { return gfx::getPixel(x, y); }
  static int countInRow(int y, int x1, int x2, int colour) {
    int count = 0;
    for (int x = x1; x <= x2; ++x) count += gfx::getPixel(x, y) == colour ? 1 : 0;
    return count;
  }
  // In the drawing area (81, 21)-(639, 479).
  static int countInArea(int colour) {
    int count = 0;
    for (int y = 21; y <= gfx::maxY(); ++y) count += countInRow(y, 81, gfx::maxX(), colour);
    return count;
  }
  static int countInColumn(int x, int y1, int y2, int colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) count += gfx::getPixel(x, y) == colour ? 1 : 0;
    return count;
  }
};

TEST_F(HpglPreviewTest, DrawsCutsInTheirPenColoursAndMovesDashedInYellow) {
  // 558 pixels show 32 units: 17.4375 pixels a unit. (10, 0) is column
  // 81 + 174 on the bottom row 479; (0, 10) is row 479 - 174.
  const Imported imported = importText("SP3;PD10000,0;PU;PA0,10000;");
  ASSERT_TRUE(imported.result.drawingLoaded);
  EXPECT_FLOAT_EQ(view::viewState().zoom, 558.0f / 32.0f) << "the preview scale is the view's";
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  // The cut along the bottom row, in pen 3's colour (light blue 9).
  EXPECT_EQ(countInRow(479, 82, 81 + 174, gfx::LIGHTBLUE), 174);  // (81, 479): the last move
  EXPECT_EQ(pixel(81 + 175, 479), gfx::BLACK);
  // The move from (10, 0) to (0, 10) and back to the origin: dashed yellow.
  const int yellowUp = countInColumn(81, 479 - 174, 478, gfx::YELLOW);
  EXPECT_GT(yellowUp, 40);
  EXPECT_LT(yellowUp, 174);
  EXPECT_EQ(pixel(81, 479 - 175), gfx::BLACK) << "nothing above (0, 10)";
  int yellowDiagonal = 0;
  for (int k = 0; k <= 174; ++k) yellowDiagonal += pixel(81 + 174 - k, 479 - k) == gfx::YELLOW;
  EXPECT_GT(yellowDiagonal, 40);
  EXPECT_LT(yellowDiagonal, 174);
}

TEST_F(HpglPreviewTest, ScaleFollowsScreenSizeAndAspectRatio) {
  settings::working().initialScreenSize = 16.0f;
  view::viewState().aspectRatio = 1.45f;
  // 558 / 16 = 34.875 pixels a unit; x stretched by 1.45: (2, 1) is at
  // column round(2 * 34.875 * 1.45) = 101, row 458 - 35 = 423.
  importText("SP1;PD2000,1000;");
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  EXPECT_EQ(pixel(81 + 101, 21 + 423), gfx::CYAN);
  EXPECT_EQ(pixel(81 + 102, 21 + 422), gfx::BLACK);
}

TEST_F(HpglPreviewTest, ClearsTheScreenFirstAndLeavesTheDrawingArea) {
  // Something in the drawing area that the preview does not draw over.
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  gfx::putPixel(600, 100, gfx::WHITE);
  importText("PA1000,1000;");
  EXPECT_EQ(testsupport::pixel(600, 100), gfx::BLACK) << "the drawing area cleared";
  EXPECT_TRUE(testsupport::textShown(4, 137, "feedrates", gfx::WHITE)) << "the frame drawn";
  const gfx::ViewportSettings area = gfx::viewSettings();
  EXPECT_EQ(area.x1, 81);
  EXPECT_EQ(area.y1, 21);
  EXPECT_EQ(area.x2, gfx::maxX());
  EXPECT_EQ(area.y2, gfx::maxY());
  EXPECT_TRUE(area.clip);
  EXPECT_EQ(gfx::lineStyle(), gfx::LineStyle::Solid);
}

TEST_F(HpglPreviewTest, CutsOutsideTheAreaDrawNothingAndCutsAcrossItTheirVisiblePart) {
  // 17.4375 pixels a unit: the area shows x from 0 to 32 units and y from 0
  // to 26.3. "Far" ends lie beyond 2^30 pixels, where the preview clips
  // the line itself before the graphics do. Each cut is pen 3's light blue;
  // the moves to its start and back to the
  // origin are yellow.
  struct Case {
    std::string_view name;
    std::string_view hpgl;
  };
  const Case outside[] = {
      {"left", "SP3;PA-5000,5000;PD-1000,20000;PU;"},
      {"left, far", "SP3;PA-100000000000,5000;PD-100000000000,20000;PU;"},
      {"left, far to near", "SP3;PA-100000000000,5000;PD-1000,20000;PU;"},
      {"right, near to far", "SP3;PA40000,5000;PD100000000000,20000;PU;"},
      {"above, near to far", "SP3;PA5000,30000;PD20000,100000000000;PU;"},
      {"below, near to far", "SP3;PA5000,-1000;PD20000,-100000000000;PU;"},
      {"across the lower left corner", "SP3;PA-20000,5000;PD5000,-20000;PU;"},
      {"across the lower left corner, far",
       "SP3;PA-100000000000,99999984000;PD99999984000,-100000000000;PU;"},
      {"across the lower right corner", "SP3;PA27000,-20000;PD67000,20000;PU;"},
      {"across the upper left corner", "SP3;PA-20000,21000;PD5000,46000;PU;"},
      {"across the upper right corner", "SP3;PA50000,23000;PD23000,50000;PU;"},
  };
  for (const Case& c : outside) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(importText(c.hpgl).result.drawingLoaded);
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
    EXPECT_EQ(countInArea(gfx::LIGHTBLUE), 0);
  }
  // Along each edge just inside: 15 units, 263 pixels, all shown (the
  // moves before and after cross the cut at most at its start).
  const Case alongAnEdge[] = {
      {"left edge", "SP3;PA0,5000;PD0,20000;PU10000,10000;"},
      {"right edge", "SP3;PA32000,5000;PD32000,20000;PU10000,10000;"},
      {"top edge", "SP3;PA5000,26260;PD20000,26260;PU10000,10000;"},
      {"bottom edge", "SP3;PA5000,0;PD20000,0;PU10000,10000;"},
  };
  for (const Case& c : alongAnEdge) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(importText(c.hpgl).result.drawingLoaded);
    gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
    EXPECT_EQ(countInArea(gfx::LIGHTBLUE), 263);
  }
  // Across the whole area from far off on both sides: every pixel of the
  // row (y = 10 units: row 458 - 174) and of the column (x = 10 units:
  // column 174) inside the area.
  ASSERT_TRUE(
      importText("SP3;PA-100000000000,10000;PD100000000000,10000;PU;").result.drawingLoaded);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  EXPECT_EQ(countInRow(21 + 284, 81, 639, gfx::LIGHTBLUE), 559);
  EXPECT_EQ(countInArea(gfx::LIGHTBLUE), 559);
  ASSERT_TRUE(
      importText("SP3;PA10000,-100000000000;PD10000,100000000000;PU;").result.drawingLoaded);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  EXPECT_EQ(countInColumn(81 + 174, 21, 479, gfx::LIGHTBLUE), 459);
  EXPECT_EQ(countInArea(gfx::LIGHTBLUE), 459);
}

// --- The program's flags ---

TEST_F(HpglImportTest, ClearsTheProgramFlagsAndSetsDrawingLoaded) {
  struct Flags {
    std::string_view hpgl;
    bool loaded;
  };
  for (const Flags& c : {Flags{"PA1000,1000;", true}, Flags{"IN;", false}}) {
    SCOPED_TRACE(c.hpgl);
    app::drawingLoaded() = !c.loaded;
    app::drawingExported() = true;
    app::quitRequested() = true;
    importText(c.hpgl);
    EXPECT_EQ(app::drawingLoaded(), c.loaded);
    EXPECT_FALSE(app::drawingExported());
    EXPECT_FALSE(app::quitRequested());
  }
}

// --- Esc ---

TEST_F(HpglImportTest, EscKeepsWhatWasWrittenAsACompleteDrawing) {
  // About 1 MB of short instructions; the whole import, then one stopped
  // by Esc part way.
  std::string hpgl = "SP2;";
  for (int i = 0; i < 40000; ++i) {
    hpgl += "PU" + std::to_string(i % 5000) + ",100;PD" + std::to_string(i % 5000) + ",9000;";
  }
  const Imported whole = importText(hpgl);
  ASSERT_EQ(whole.result.status, ImportStatus::Finished);

  start("polls 40\nkey esc\n");
  const Imported stopped = importText(hpgl);
  ASSERT_EQ(stopped.result.status, ImportStatus::Stopped);
  ASSERT_TRUE(stopped.result.drawingLoaded);
  EXPECT_LT(stopped.result.bytesRead, static_cast<int64_t>(hpgl.size()));
  const std::size_t kept = stopped.records.size() - 1;
  ASSERT_GT(kept, 100u);
  ASSERT_LT(kept, whole.records.size() - 1);
  // The records up to Esc are those of the whole import, up to the end of
  // an instruction; the closing point to the origin follows.
  EXPECT_TRUE(
      std::equal(stopped.records.begin(), stopped.records.begin() + kept, whole.records.begin()));
  const bool afterPenUp = stopped.records[kept - 1].pen == 0;
  EXPECT_EQ(stopped.records.back(), (Rec{0, 0, afterPenUp ? 0 : 2}));
  EXPECT_EQ(stopped.header.recordCount, static_cast<int32_t>(stopped.records.size()));
  EXPECT_EQ(stopped.fileBytes, drawing::DrawingHeader::kSize + stopped.records.size() * 10);
  EXPECT_FALSE(ui::escPressed()) << "the watcher is stopped";
}

// --- Failures ---

TEST_F(HpglImportTest, FailuresLeaveNothingBehind) {
  writePlotFile("PA1000,1000;");
  const drawing::DrawingHeader before = drawing::header();
  struct Failure {
    std::string_view name;
    std::string plotFile;
    std::string drawing;
    int32_t freeMemory;
    ImportStatus status;
  };
  const std::vector<Failure> cases = {
      {"plot file missing", "T:\\NONE.PLT", "T:\\OUT", 400000, ImportStatus::PlotFileUnreadable},
      {"drawing folder missing", "T:\\IN.PLT", "T:\\NOFOLDER\\OUT", 400000,
       ImportStatus::DrawingNotCreated},
      // Half of 40 bytes less 10 leaves 10-byte buffers; 20 leaves none.
      {"no memory for the buffers", "T:\\IN.PLT", "T:\\OUT", 20, ImportStatus::NoMemory},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    memory::setTotal(c.freeMemory);
    // The import has not begun: the program's flags stay as they were.
    app::drawingLoaded() = true;
    app::drawingExported() = true;
    const ImportResult result = drawing::ImportPlotFile(c.plotFile, c.drawing);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.drawingLoaded);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("OUT.CWV")));
    EXPECT_EQ(drawing::header(), before);
    EXPECT_TRUE(app::drawingLoaded());
    EXPECT_TRUE(app::drawingExported());
    EXPECT_EQ(memory::maxAvail(), c.freeMemory);
    EXPECT_EQ(scratchNames(), std::vector<std::string>{"IN.PLT"});
  }
}

// The new drawing is written beside under a name of its own and takes the
// drawing's name only when it is whole; whatever else is in the folder
// stays, a file holding the first temporary name included.
TEST_F(HpglImportTest, TheNewDrawingReplacesTheOneBeforeWhenWhole) {
  std::ofstream(scratch.file("OUT.CWV"), std::ios::binary) << "a drawing made before";
  std::ofstream(scratch.file("~NEW0000.TMP"), std::ios::binary) << "someone's";
  const Imported imported = importText("SP1;PD1000,2000;");
  ASSERT_TRUE(imported.result.drawingLoaded);
  EXPECT_EQ(imported.records, (std::vector<Rec>{{0, 0, 1}, {1, 2, 1}, {0, 0, 1}}));
  EXPECT_EQ(imported.header, drawing::header());
  EXPECT_EQ(readHostFile(scratch.file("~NEW0000.TMP")), "someone's");
  EXPECT_EQ(scratchNames(), (std::vector<std::string>{"IN.PLT", "OUT.CWV", "~NEW0000.TMP"}));
}

// The new drawing keeps the permissions of the drawing it replaces; one
// that replaces nothing gets those of a plain create, not the owner-only
// ones of the file it was written in.
TEST_F(HpglImportTest, TheNewDrawingTakesThePermissionsOfTheOneBefore) {
  namespace fs = std::filesystem;
  const fs::perms created = [&] {
    const std::string probe = scratch.file("PROBE");
    std::ofstream(probe) << "x";
    const fs::perms perms = fs::status(probe).permissions();
    fs::remove(probe);
    return perms;
  }();
  for (const fs::perms before : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read,
                                 fs::perms::none}) {
    SCOPED_TRACE(static_cast<int>(before));
    fs::remove(scratch.file("OUT.CWV"));
    if (before != fs::perms::none) {
      std::ofstream(scratch.file("OUT.CWV"), std::ios::binary) << "a drawing made before";
      fs::permissions(scratch.file("OUT.CWV"), before);
    }
    ASSERT_TRUE(importText("SP1;PD1000,2000;").result.drawingLoaded);
    EXPECT_EQ(fs::status(scratch.file("OUT.CWV")).permissions(),
              before == fs::perms::none ? created : before);
  }
}

// A disk that fills while the drawing is written: no drawing is made, the
// drawing of the name made before is there byte for byte with the working
// header, and nothing else is left.
TEST_F(HpglImportTest, AFailedWriteLeavesTheDrawingBefore) {
  std::string hpgl = "SP2;PD";
  for (int i = 0; i < 2000; ++i) hpgl += std::to_string(i) + ",500,";
  hpgl += "0,0;";
  writePlotFile(hpgl);
  drawing::header().recordCount = 42;
  const drawing::DrawingHeader before = drawing::header();
  for (const bool drawingBefore : {true, false}) {
    SCOPED_TRACE(drawingBefore ? "over a drawing" : "no drawing before");
    const std::string old = "a drawing made before";
    std::filesystem::remove(scratch.file("OUT.CWV"));
    if (drawingBefore) std::ofstream(scratch.file("OUT.CWV"), std::ios::binary) << old;
    // The host refuses to grow any file past 4000 bytes, as a full disk
    // would; the drawing needs about 20000.
    const ImportResult result = [] {
      const testsupport::FileSizeLimit limit(4000);
      return drawing::ImportPlotFile("T:\\IN.PLT", "T:\\OUT");
    }();
    EXPECT_EQ(result.status, ImportStatus::WriteFailed);
    EXPECT_FALSE(result.drawingLoaded);
    EXPECT_FALSE(app::drawingLoaded());
    EXPECT_EQ(drawing::header(), before);
    if (drawingBefore) {
      EXPECT_EQ(readHostFile(scratch.file("OUT.CWV")), old);
      EXPECT_EQ(scratchNames(), (std::vector<std::string>{"IN.PLT", "OUT.CWV"}));
    } else {
      EXPECT_EQ(scratchNames(), std::vector<std::string>{"IN.PLT"});
    }
  }
}

// A directory in the drawing's place cannot be written over, as it could
// not be created over: nothing is read or made.
TEST_F(HpglImportTest, ADirectoryInTheDrawingsPlaceIsKept) {
  writePlotFile("PA1000,1000;");
  std::filesystem::create_directory(scratch.file("OUT.CWV"));
  const drawing::DrawingHeader before = drawing::header();
  const ImportResult result = drawing::ImportPlotFile("T:\\IN.PLT", "T:\\OUT");
  EXPECT_EQ(result.status, ImportStatus::DrawingNotCreated);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file("OUT.CWV")));
  EXPECT_EQ(drawing::header(), before);
  EXPECT_EQ(scratchNames(), (std::vector<std::string>{"IN.PLT", "OUT.CWV"}));
}

TEST_F(HpglImportTest, ImportsWithTheSmallestBuffers) {
  memory::setTotal(22);  // 22 / 2 - 10: one byte each
  const Imported imported = importText("SP1;PD1000,2000,3000,4000;PU;");
  EXPECT_EQ(imported.result.status, ImportStatus::Finished);
  EXPECT_EQ(imported.records,
            (std::vector<Rec>{{0, 0, 1}, {1, 2, 1}, {3, 4, 1}, {3, 4, 0}, {0, 0, 0}}));
}

TEST_F(HpglImportTest, RefusesToWriteTheDrawingOverThePlotFile) {
  std::ofstream(scratch.file("SAME.CWV"), std::ios::binary) << "PA1000,1000;";
  EXPECT_EQ(drawing::ImportPlotFile("T:\\SAME.CWV", "T:\\SAME").status,
            ImportStatus::DrawingIsPlotFile);
  EXPECT_EQ(readHostFile(scratch.file("SAME.CWV")), "PA1000,1000;");
}

TEST_F(HpglImportTest, StopsWhenTheDrawingCanCountNoMoreRecords) {
  drawing::setImportRecordLimit(4);
  const Imported imported = importText("SP1;PD1000,0,2000,0,3000,0,4000,0;PU;PA0,0;");
  EXPECT_EQ(imported.result.status, ImportStatus::RecordLimit);
  EXPECT_TRUE(imported.result.drawingLoaded);
  // Three records, then the closing point with the pen still down.
  EXPECT_EQ(imported.records, (std::vector<Rec>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 0, 1}}));
}

// --- Malformed files ---

class MalformedFileTest : public HpglImportTest {
 protected:
  Imported importMalformed(const std::string& name) const {
    const std::string host = std::string(CW_TEST_DATA) + "/malformed/" + name;
    EXPECT_TRUE(std::filesystem::exists(host)) << host;
    return importDosFile(dos::dosPathOf(host));
  }
};

// Whatever the bytes, the import ends with a drawing whose header and
// records agree, or with none.
void expectConsistent(const Imported& imported) {
  if (!imported.result.drawingLoaded) {
    EXPECT_FALSE(imported.fileExists);
    return;
  }
  EXPECT_EQ(imported.header.recordCount, static_cast<int32_t>(imported.records.size()));
  EXPECT_EQ(imported.fileBytes, drawing::DrawingHeader::kSize + imported.records.size() * 10);
  for (const Rec& r : imported.records) {
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
    EXPECT_LE(r.pen, 8);
  }
}

TEST_F(MalformedFileTest, EveryMalformedFileGivesAClearResult) {
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Malformed {
    std::string_view file;
    bool loaded;
    std::vector<Rec> expected;  // empty: only the consistency is checked
  };
  const std::vector<Malformed> cases = {
      {"empty.plt", false, {}},
      // Ends inside a number: the last instruction is executed as far as it goes.
      {"truncated_number.plt", true, {{0, 0, 1}, {1, 0.02f, 1}, {0, 0, 1}}},
      // Ends inside an ignored label: nothing is lost before it.
      {"truncated_label.plt", true, {{1, 1, 0}, {0, 0, 0}}},
      {"missing_terminators.plt", false, {}},
      // 1e41 is 1e38 units; a number beyond the range of a single reads
      // as 0; relative steps of 3e38 stop at the largest single.
      {"huge_coordinates.plt",
       true,
       {{1e38f, 0, 0},
        {0, 1, 0},
        {0, 2, 0},
        {3e38f, 2, 0},
        {kMax, 2, 0},
        {kMax, -3e38f, 0},
        {kMax, -kMax, 0},
        {kMax, -kMax, 0}}},
      // 20,000 digits in one field read as one number (too big: 0).
      {"endless_number.plt", true, {{0, 5, 0}, {0, 0, 0}}},
      {"binary_junk.plt", true, {}},
      {"only_newlines.plt", false, {}},
      {"nul_bytes.plt", true, {{1, 2, 0}, {0, 0, 0}}},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.file);
    start();
    // A file with nothing to draw would keep the drawing of the one before.
    std::filesystem::remove(scratch.file("OUT.CWV"));
    const Imported imported = importMalformed(std::string(c.file));
    EXPECT_EQ(imported.result.status, ImportStatus::Finished);
    EXPECT_EQ(imported.result.drawingLoaded, c.loaded);
    expectConsistent(imported);
    if (!c.expected.empty()) {
      EXPECT_EQ(imported.records, c.expected);
    }
  }
}

}  // namespace
