// The HPGL import on real plot files (tests/data/corpus: gnuplot, GNU
// plotutils, pstoedit, fig2dev, Inkscape, AutoCAD, an MS-Windows driver and
// a machine-made test file). Every file imports; the record counts, colours
// and boxes are those the import rules give, counted independently of this
// reader by a plain interpreter of the rules over whole instruction strings
// (every record of every file agreed). Where a producer means something the
// rules read otherwise, a test pins what the rules make of it.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "support/headless_session.h"
#include "support/program_session.h"

namespace {

using drawing::ImportStatus;

struct Rec {
  float x = 0.0f;
  float y = 0.0f;
  int pen = 0;
  friend bool operator==(const Rec&, const Rec&) = default;
};
void PrintTo(const Rec& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.pen << ")";
}

struct Imported {
  drawing::ImportResult result;
  drawing::DrawingHeader header;
  std::vector<Rec> records;
  std::size_t fileBytes = 0;
};

class HpglCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { testsupport::stopHeadless(); }

  void start() {
    testsupport::stopHeadless();
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startProgramSession());
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
  }

  static std::string corpusFile(std::string_view name) {
    return std::string(CW_CORPUS) + "/" + std::string(name);
  }

  // Into a folder without the drawing of the import before: a plot file
  // with nothing to draw keeps a drawing that is there.
  Imported importCorpusFile(std::string_view name) {
    start();
    std::filesystem::remove(scratch.file("OUT.CWV"));
    Imported imported;
    const std::string host = corpusFile(name);
    EXPECT_TRUE(std::filesystem::exists(host)) << host;
    imported.result = drawing::ImportPlotFile(dos::dosPathOf(host), "T:\\OUT");
    imported.header = drawing::header();
    std::ifstream in(scratch.file("OUT.CWV"), std::ios::binary);
    if (!in) return imported;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    imported.fileBytes = bytes.size();
    if (bytes.size() < drawing::DrawingHeader::kSize) return imported;
    const auto body = std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize);
    for (const drawing::StoredRecord& r : drawing::decodeRecords(body)) {
      imported.records.push_back({r.point.x, r.point.y, r.point.pen});
    }
    return imported;
  }

  static std::map<int, int> recordsPerPen(const Imported& imported) {
    std::map<int, int> counts;
    for (const Rec& r : imported.records) ++counts[r.pen];
    return counts;
  }

  testsupport::ScratchFolder scratch;
};

// Whatever is in the folder imports to the end into a drawing whose header
// and records agree, or into none at all.
TEST_F(HpglCorpusTest, EveryFileImportsWithoutError) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(CW_CORPUS)) {
    if (entry.path().extension() == ".plt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Imported imported = importCorpusFile(name);
    EXPECT_EQ(imported.result.status, ImportStatus::Finished);
    EXPECT_EQ(imported.result.bytesRead,
              static_cast<int64_t>(std::filesystem::file_size(corpusFile(name))));
    if (!imported.result.drawingLoaded) {
      EXPECT_EQ(imported.fileBytes, 0u);
      continue;
    }
    EXPECT_EQ(imported.header.recordCount, static_cast<int32_t>(imported.records.size()));
    EXPECT_EQ(imported.fileBytes, drawing::DrawingHeader::kSize + imported.records.size() * 10);
    EXPECT_EQ(imported.records.back(), (Rec{0, 0, 0})) << "every file ends with the pen up";
    for (const Rec& r : imported.records) ASSERT_LE(r.pen, 8);
  }
}

struct CorpusCase {
  std::string_view file;
  int32_t records;          // the closing point included; 1: no drawing
  int64_t skipped;          // repeats dropped
  std::string_view used;    // colourUsed, colour 0 first, of a drawing made
  drawing::ExtentsBox box;  // drawnBox, of a drawing made
  std::vector<Rec> first;   // the first records
};

constexpr drawing::ExtentsBox kNothingDrawn = drawing::EmptyBox1e38;

TEST_F(HpglCorpusTest, FilesGiveTheRecordsOfTheRules) {
  const std::vector<CorpusCase> cases = {
      // fig2dev: inches with four decimals, whose points vanish: 2.1250
      // reads as 21.25 units. SC-0.0000 selects pen 0, so the first
      // contours are moves.
      {"fig_clipart.plt",
       10006,
       0,
       "101001011",
       {7.125f, 10.125f, 144.625f, 79.625f},
       {{21.25f, 90.375f, 0}, {21.25f, 90.375f, 0}, {21.625f, 91.25f, 0}}},
      {"fig_western_europe.plt",
       16730,
       1,
       "110000000",
       {3.142f, 2.675f, 68.758f, 86.75f},
       {{37.958f, 74.483f, 0}, {37.958f, 74.483f, 1}, {37.925f, 74.517f, 1}}},
      // gnuplot: SC user units (10000 across the page) read as 10 units.
      {"gp_lissajous.plt",
       4616,
       7,
       "110111000",
       {1.452f, 0.12f, 8.652f, 7.319f},
       {{0, 0, 0}, {1.452f, 0.72f, 0}, {1.452f, 0.72f, 1}}},
      {"gp_polar_rose.plt",
       4580,
       12,
       "111110000",
       {1.362f, 0.06f, 8.622f, 7.319f},
       {{0, 0, 0}, {4.992f, 0.06f, 0}, {4.992f, 0.06f, 1}}},
      {"gp_sin_cos.plt",
       397,
       11,
       "110110000",
       {0.255f, 0.192f, 9.909f, 7.319f},
       {{0, 0, 0}, {0.255f, 0.192f, 0}, {0.255f, 0.192f, 1}}},
      // No ";" at all: the whole file is one instruction (starting with PS),
      // and nothing is drawn.
      {"hp2xx_286x192.5_lh.plt", 1, 0, "100000000", kNothingDrawn, {}},
      {"hp2xx_acad_autocad.plt",
       2989,
       1,
       "110000000",
       {3.046f, 2.52f, 7.311f, 6.179f},
       {{0, 0, 0}, {4.81f, 6.099f, 0}, {4.81f, 6.099f, 1}}},
      // No terminators: one instruction starting with IN, nothing drawn.
      {"hp2xx_win_1_mswindows.plt", 1, 0, "100000000", kNothingDrawn, {}},
      // Inkscape: the knife's precut PD0,90 opens the drawing.
      {"ink_car.plt",
       42416,
       1,
       "110000000",
       {0, 0, 9.311f, 4.887f},
       {{0, 0, 0}, {0, 0, 1}, {0, 0.09f, 1}}},
      {"ps_alphabet_drawtext.plt",
       35460,
       1068,
       "110000000",
       {0.13f, 0.097f, 9.637f, 9.834f},
       {{0, 0, 0}, {0.239f, 0.29f, 0}, {0.239f, 0.29f, 1}}},
      {"ps_colorcir_pens16.plt",
       8927,
       1282,
       "111101111",
       {0.279f, 2.317f, 8.187f, 8.971f},
       {{0, 0, 0}, {1.016f, 1.016f, 0}, {2.032f, 1.016f, 0}}},
      {"ps_escher.plt",
       34932,
       669,
       "110000000",
       kNothingDrawn,
       {{0, 0, 0}, {4.183f, 0.508f, 0}, {6.269f, 8.852f, 0}}},
      {"ps_golfer_penplotter.plt",
       5000,
       201,
       "111111111",
       {0.229f, 0.555f, 8.018f, 10.114f},
       {{0, 0, 0}, {0.229f, 0.56f, 0}, {0.229f, 0.56f, 1}}},
      {"ps_tk_logo_rot90.plt",
       988,
       90,
       "110000000",
       {-7.221f, 3.546f, -4.678f, 5.228f},
       {{0, 0, 0}, {-4.731f, 4.156f, 0}, {-4.731f, 4.156f, 1}}},
      // plotutils: PA lists of many pairs, every pair a record.
      {"pu_graph_damped_hpgl1.plt",
       2591,
       0,
       "110000000",
       {0.713f, 1.274f, 8.162f, 8.696f},
       {{3.657f, 8.696f, 0}, {3.657f, 8.696f, 1}, {3.657f, 8.428f, 1}}},
      {"pu_graph_damped_hpgl2.plt",
       2591,
       0,
       "110000000",
       {0.713f, 1.274f, 8.162f, 8.696f},
       {{3.657f, 8.696f, 0}, {3.657f, 8.696f, 1}, {3.657f, 8.428f, 1}}},
      {"pu_pic2plot_hpgl1.plt",
       7017,
       0,
       "110000000",
       {1.375f, 4.484f, 8.725f, 5.495f},
       {{2.313f, 5, 0}, {2.313f, 5, 1}, {2.312f, 5.015f, 1}}},
      {"pu_plot_meta_symbols_rot90.plt",
       2323,
       0,
       "110000000",
       {1.223f, 1.667f, 8.162f, 8.696f},
       {{3.422f, 8.658f, 0}, {3.422f, 8.658f, 1}, {3.435f, 8.696f, 1}}},
      {"pu_tek2plot_usmap.plt",
       2943,
       0,
       "110000000",
       {0.021f, 1.236f, 9.958f, 8.672f},
       {{3.697f, 4.271f, 0}, {3.697f, 4.271f, 1}, {3.065f, 4.352f, 1}}},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Imported imported = importCorpusFile(c.file);
    EXPECT_EQ(imported.result.written, c.records);
    EXPECT_EQ(imported.result.skipped, c.skipped);
    EXPECT_EQ(imported.result.drawingLoaded, c.records > 1);
    if (c.records <= 1) {
      // Nothing to draw: the working header stays the one before.
      EXPECT_EQ(imported.header, drawing::DefaultHeader);
      continue;
    }
    std::string used;
    for (uint8_t flag : imported.header.colourUsed) used += flag != 0 ? '1' : '0';
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(imported.header.drawnBox, c.box);
    ASSERT_EQ(imported.records.size(), static_cast<std::size_t>(c.records));
    EXPECT_EQ(std::vector<Rec>(imported.records.begin(), imported.records.begin() + 3), c.first);
  }
}

// gnuplot writes a label as LB, its text, ETX and a line feed. Neither ETX
// nor the line feed ends an instruction, so the label swallows what
// follows up to the next ";": at the end of gp_sin_cos that is the closing
// PUSP0, and the last record is the move to the last label.
TEST_F(HpglCorpusTest, GnuplotLabelsSwallowTheNextInstruction) {
  const Imported imported = importCorpusFile("gp_sin_cos.plt");
  ASSERT_GE(imported.records.size(), 2u);
  EXPECT_EQ(imported.records[imported.records.size() - 2], (Rec{4.827f, 7.394f, 0}));
}

// The twin files differ only in HP-GL/2 instructions the import passes over
// (BP, PS, WU, TR, LA, PW, PM, EP, PG, UL), so they give the same records.
TEST_F(HpglCorpusTest, PlotutilsHpgl1AndHpgl2GiveTheSameDrawing) {
  const Imported one = importCorpusFile("pu_graph_damped_hpgl1.plt");
  const Imported two = importCorpusFile("pu_graph_damped_hpgl2.plt");
  ASSERT_FALSE(one.records.empty());
  EXPECT_EQ(one.records, two.records);
}

// pstoedit sets the character size with SI before its labels; any
// instruction beginning with S selects a pen, here pen 0, so everything
// after it is a move: ps_escher has no cut at all.
TEST_F(HpglCorpusTest, PstoeditCharacterSizeSelectsPenZero) {
  const Imported imported = importCorpusFile("ps_escher.plt");
  ASSERT_TRUE(imported.result.drawingLoaded);
  EXPECT_EQ(recordsPerPen(imported), (std::map<int, int>{{0, 34932}}));
}

// With 16 pen colours pstoedit writes SP9 to SP16. Only the third character
// counts: SP10 to SP16 select pen 1; SP9 cuts in colour 8, the highest.
TEST_F(HpglCorpusTest, PstoeditPensAboveEight) {
  const Imported imported = importCorpusFile("ps_colorcir_pens16.plt");
  EXPECT_EQ(recordsPerPen(imported),
            (std::map<int, int>{
                {0, 2557}, {1, 5915}, {2, 35}, {3, 35}, {5, 35}, {6, 70}, {7, 210}, {8, 70}}));
}

// fig2dev scales by inches (SC) and turns the page with RO and IP; the
// import ignores all three and drops the decimal point: PA3.7958,7.4483 is
// the point (37.958, 74.483), the drawing ten times its size in inches and
// turned or mirrored as fig2dev set up the plotter.
TEST_F(HpglCorpusTest, Fig2devDecimalsReadAsTenThousandths) {
  const Imported imported = importCorpusFile("fig_western_europe.plt");
  ASSERT_FALSE(imported.records.empty());
  EXPECT_EQ(imported.records.front(), (Rec{37.958f, 74.483f, 0}));
}

}  // namespace
