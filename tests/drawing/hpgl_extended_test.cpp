// The extended plot reader on small plot texts, one per producer of real
// plot files, each showing what the classic reader makes of it and what the
// extended one draws; numbers, escapes, labels, encoded polylines, polygons,
// rectangles, arcs and SC's forms; Esc; and the setting that chooses the
// reader.
#include "drawing/hpgl_extended.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "platform/dos_files.h"
#include "settings/config.h"
#include "support/program_session.h"

namespace {

using drawing::StoredRecord;
using settings::HpglReader;

// A cut as it is drawn: from the point before to the record's point, or an
// arc record.
struct Cut {
  bool arc = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int pen = 0;
  float cx = 0, cy = 0;
  bool ccw = false;
};
void PrintTo(const Cut& c, std::ostream* out) {
  *out << (c.arc ? "arc " : "line ") << "(" << c.x0 << ", " << c.y0 << ") -> (" << c.x1 << ", "
       << c.y1 << ") pen " << c.pen;
  if (c.arc) *out << " about (" << c.cx << ", " << c.cy << ")" << (c.ccw ? " ccw" : " cw");
}

// The cuts of a drawing's records, zero-length ones left out.
std::vector<Cut> cutsOf(const std::vector<StoredRecord>& records) {
  std::vector<Cut> cuts;
  float x = 0, y = 0;
  for (const StoredRecord& r : records) {
    if (r.tag == drawing::ArcTag) {
      cuts.push_back({true, r.arc.start.x, r.arc.start.y, r.arc.end.x, r.arc.end.y, r.arc.pen,
                      r.arc.centre.x, r.arc.centre.y, r.arc.counterClockwise != 0});
      x = r.arc.end.x;
      y = r.arc.end.y;
      continue;
    }
    if (r.point.pen != 0 && (r.point.x != x || r.point.y != y)) {
      cuts.push_back({false, x, y, r.point.x, r.point.y, r.point.pen});
    }
    x = r.point.x;
    y = r.point.y;
  }
  return cuts;
}

bool near(const Cut& a, const Cut& b) {
  constexpr float kClose = 2e-3f;  // drawing units: the fixtures give 3 decimals
  const auto same = [](float p, float q) { return std::fabs(p - q) <= kClose; };
  return a.arc == b.arc && a.pen == b.pen && same(a.x0, b.x0) && same(a.y0, b.y0) &&
         same(a.x1, b.x1) && same(a.y1, b.y1) &&
         (!a.arc || (same(a.cx, b.cx) && same(a.cy, b.cy) && a.ccw == b.ccw));
}

Cut line(float x0, float y0, float x1, float y1, int pen) {
  return {false, x0, y0, x1, y1, pen};
}
Cut arc(float x0, float y0, float x1, float y1, int pen, float cx, float cy, bool ccw) {
  return {true, x0, y0, x1, y1, pen, cx, cy, ccw};
}

void expectCuts(const std::vector<Cut>& got, const std::vector<Cut>& want) {
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(near(got[i], want[i])) << "cut " << i << ": " << ::testing::PrintToString(got[i])
                                       << " wanted " << ::testing::PrintToString(want[i]);
  }
}

// PE's base-64 encoding of a whole number: the sign in the lowest bit, six
// bits a byte from the lowest, the last byte from 191 on.
std::string encoded(int value) {
  uint32_t n = static_cast<uint32_t>(value < 0 ? -value : value) << 1 | (value < 0 ? 1 : 0);
  std::string out;
  while (n >= 64) {
    out += static_cast<char>(63 + (n & 63));
    n >>= 6;
  }
  out += static_cast<char>(191 + n);
  return out;
}

class ExtendedImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    ASSERT_TRUE(testsupport::startProgramSession());
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
  }
  void TearDown() override { testsupport::stopHeadless(); }

  std::vector<StoredRecord> importText(std::string_view text, HpglReader reader) {
    {
      std::ofstream out(scratch.file("IN.PLT"), std::ios::binary);
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::filesystem::remove(scratch.file("OUT.CWV"));
    result = drawing::ImportPlotFile("T:\\IN.PLT", "T:\\OUT", reader);
    return storedRecords();
  }
  // The plot file imported again with the reader the settings choose.
  std::vector<StoredRecord> importAgain() {
    std::filesystem::remove(scratch.file("OUT.CWV"));
    result = drawing::ImportPlotFile("T:\\IN.PLT", "T:\\OUT");
    return storedRecords();
  }
  std::vector<StoredRecord> storedRecords() const {
    std::ifstream in(scratch.file("OUT.CWV"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(
        std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize));
  }

  drawing::ImportResult result;
  testsupport::ScratchFolder scratch;
};

// --- One fixture per producer ---

struct ProducerCase {
  const char* name;
  std::string text;
  std::vector<Cut> extended;  // what the extended reader draws
};

TEST_F(ExtendedImportTest, EachProducersFileDrawsAsAPlotterDrawsIt) {
  constexpr float kInch = 11881.0f / 11.6944f / 1000.0f;  // fig2dev's page scale
  const ProducerCase cases[] = {
      {"fig2dev: inches with four decimals, y mirrored by IP",
       "BP;IN;\nIP0,8396,11881,0;\nIW0,0,11881,8396;\nSC-0.0000,11.6944,0.0000,8.2639;\n"
       "PA1.0000,1.0000;PM;PD;\nPA2.0000,1.0000;\nPA1.0000,2.0000;\nPA1.0000,1.0000;PU;PM2;\nEP;\n",
       {line(kInch, 8.396f - kInch, 2 * kInch, 8.396f - kInch, 1),
        line(2 * kInch, 8.396f - kInch, kInch, 8.396f - 2 * kInch, 1),
        line(kInch, 8.396f - 2 * kInch, kInch, 8.396f - kInch, 1)}},
      {"fig2dev: a label followed by PA",
       "IN;SP1;PA1000,1000;PD;PA2000,1000;PU;\nPA3000,3000;\nLBtext\x03\nPA5000,5000;PD;\n"
       "PA6000,5000;PU;\n",
       {line(1, 1, 2, 1, 1), line(5, 5, 6, 5, 1)}},
      {"pstoedit: SI after SP is no pen selection",
       "IN;SC;PU;SP2;LT;\nDI100,0;SI0.112889,0.112889;PU4183,508;LBRHW\x03;\n"
       "PU1000,1000;PD2000,1000;PU;\n",
       {line(1, 1, 2, 1, 2)}},
      {"pstoedit -pencolors 16: SP12 cuts in the highest colour",
       "IN;SC;PU;SP12;PU0,0;PD1000,0;PU;\n",
       {line(0, 0, 1, 0, 8)}},
      {"an MS-Windows driver: no terminators",
       "\x03INCA2IP0,0,10300,7650DI0,1SP2VSSP2PAPU1000,1000PRPD-95,90PAPU",
       {line(1, 1, 0.905f, 1.09f, 2)}},
      {"HP-GL/2 in PCL: escapes, a list across a line end",
       "\x1b"
       "E\x1b%-12345X\x1b%0BIN;SP1;PU1000,1000;PD2000,1000,\r\n2000,2000;PU;\x1b%0A\x1b"
       "E",
       {line(1, 1, 2, 1, 1), line(2, 1, 2, 2, 1)}},
      {"plotutils: CI and AA as arc records, no false chord after AA",
       "IN;IP0,0,8128,8128;SC0,10000,0,10000;SP1;PA5000,5000;CI1000;PA1000,1000;PD;"
       "AA1000,2000,90;PA1000,4000;PU;",
       {arc(4.8768f, 4.064f, 3.2512f, 4.064f, 1, 4.064f, 4.064f, true),
        arc(3.2512f, 4.064f, 4.8768f, 4.064f, 1, 4.064f, 4.064f, true),
        arc(0.8128f, 0.8128f, 1.6256f, 1.6256f, 1, 0.8128f, 1.6256f, true),
        line(1.6256f, 1.6256f, 0.8128f, 3.2512f, 1)}},
      {"plotutils HPGL_ROTATE: RO 90",
       "IN;RO90;IP0,0,8128,8128;SC0,10000,0,10000;SP1;PU0,0;PD10000,0;PU;",
       {line(0, 0, 0, 8.128f, 1)}},
      {"the unnamed generator: blanks between numbers, decimals, PUPA",
       "SC -3850 3850 -5720 5720\nRO 90\nIP 0 0 7700 11440\nSP 1\nPUPA-1000.5 200.25\n"
       "PDPA -500.5 200.25\nPU\n",
       {line(-5.92025f, 2.8495f, -5.92025f, 3.3495f, 1)}},
  };
  for (const ProducerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Cut> classic = cutsOf(importText(c.text, HpglReader::Classic));
    const std::vector<Cut> extended = cutsOf(importText(c.text, HpglReader::Extended));
    EXPECT_TRUE(result.drawingLoaded);
    expectCuts(extended, c.extended);
    // The classic reader gets each of them wrong.
    bool classicRight = classic.size() == c.extended.size();
    for (std::size_t i = 0; classicRight && i < classic.size(); ++i) {
      classicRight = near(classic[i], c.extended[i]);
    }
    EXPECT_FALSE(classicRight) << ::testing::PrintToString(classic);
  }
}

// --- The reader's details ---

TEST_F(ExtendedImportTest, NumbersEscapesLabelsScalingAndShapes) {
  const ProducerCase cases[] = {
      {"signs, exponents and points without a leading digit",
       "SP1;PA1.5e3,+2E3;PD.5E4,-1e+3;PU;",
       {line(1.5f, 2, 5, -1, 1)}},
      {"an E after a number starts the next instruction",
       "SP1;PA1000,1000;PD2000,1000EA3000,2000;PU;",
       {line(1, 1, 2, 1, 1), line(2, 1, 2, 2, 1), line(2, 2, 3, 2, 1), line(3, 2, 3, 1, 1),
        line(3, 1, 2, 1, 1)}},
      {"an empty field and a trailing comma are passed over",
       "SP1;PU0,0;PD1000,0,,1000,1000,;PU;",
       {line(0, 0, 1, 0, 1), line(1, 0, 1, 1, 1)}},
      {"device control escapes with and without parameters",
       "\x1b.(;\x1b.I81;;17:\x1b.N;19:\x1b.Y\nIN;SP1;PA0,0;PD1000,0;PU;\x1b.Z",
       {line(0, 0, 1, 0, 1)}},
      {"DT sets the label terminator; the label may hold a semicolon",
       "SP1;DT*;LBa;PD9,9*PA0,0;PD1000,0;PU;",
       {line(0, 0, 1, 0, 1)}},
      {"a file that ends inside its last number",
       "SP1;PU0,0;PD1000,0",
       {line(0, 0, 1, 0, 1), line(1, 0, 0, 0, 1)}},
      {"SC isotropic: the smaller scale, centred",
       "IP0,0,2000,1000;SC0,100,0,100,1;SP1;PU0,0;PD100,100;PU;",
       {line(0.5f, 0, 1.5f, 1, 1)}},
      {"SC isotropic at the left and bottom",
       "IP0,0,2000,1000;SC0,100,0,100,1,0,0;SP1;PU0,0;PD100,100;PU;",
       {line(0, 0, 1, 1, 1)}},
      {"SC by factors", "IP1000,0;SC0,10,0,20,2;SP1;PU0,0;PD100,100;PU;", {line(1, 0, 2, 2, 1)}},
      {"SC without parameters turns scaling off again",
       "SC0,1,0,1;SC;SP1;PU0,0;PD1000,1000;PU;",
       {line(0, 0, 1, 1, 1)}},
      {"lower-case mnemonics", "sp1;pa0,0;pd1000,0;pu;", {line(0, 0, 1, 0, 1)}},
      {"PM, RO and SC's type beyond any whole number are passed over",
       "SP1;PA0,0;PM1e32;RO-4e10;SC0,1,0,1,1e33;SC;PD1000,0;PU;",
       {line(0, 0, 1, 0, 1)}},
      {"PE: a pen-up absolute point, then relative cuts",
       "SP1;PE<=" + encoded(1000) + encoded(1000) + encoded(1000) + encoded(0) + encoded(0) +
           encoded(-500) + ";PU;",
       {line(1, 1, 2, 1, 1), line(2, 1, 2, 0.5f, 1)}},
      {"PE: fractional bits and a pen selection",
       "PE:" + encoded(3) + ">" + encoded(1) + "<" + encoded(2000) + encoded(0) + encoded(2000) +
           encoded(0) + ";PU;",
       {line(1, 0, 2, 0, 3)}},
      {"PM: the polygon's outline once for FP and EP, closed",
       "SP1;PA0,0;PM0;PD1000,0,1000,1000;PM2;FP;EP;",
       {line(0, 0, 1, 0, 1), line(1, 0, 1, 1, 1), line(1, 1, 0, 0, 1)}},
      {"RR: the rectangle's outline, the pen back where it was",
       "SP1;PA1000,1000;RR1000,500;PD2000,2000;PU;",
       {line(1, 1, 1, 1.5f, 1), line(1, 1.5f, 2, 1.5f, 1), line(2, 1.5f, 2, 1, 1),
        line(2, 1, 1, 1, 1), line(1, 1, 2, 2, 1)}},
      {"EW: a wedge's radii as lines and its arc as an arc record",
       "SP1;PA1000,1000;EW1000,0,90;",
       {line(1, 1, 2, 1, 1), arc(2, 1, 1, 2, 1, 1, 1, true), line(1, 2, 1, 1, 1)}},
      {"AR with the pen up only moves",
       "SP1;PA1000,0;AR-1000,0,180;PD0,1000;PU;",
       {line(-1, 0, 0, 1, 1)}},
      {"an arc under unequal scales has no arc form: chords on the ellipse",
       "IP0,0,2000,1000;SC0,1000,0,1000;SP1;PA1000,0;PD;AA0,0,90;PU;",
       {}},
  };
  for (const ProducerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Cut> cuts = cutsOf(importText(c.text, HpglReader::Extended));
    if (!c.extended.empty()) {
      expectCuts(cuts, c.extended);
      continue;
    }
    // The ellipse x = 2 cos t, y = sin t: every chord's ends on it, within
    // the drawing's arc tolerance of it at their middles.
    ASSERT_GT(cuts.size(), 4u);
    for (const Cut& cut : cuts) {
      EXPECT_FALSE(cut.arc);
      for (const auto& [x, y] : {std::pair{cut.x0, cut.y0}, std::pair{cut.x1, cut.y1}}) {
        EXPECT_NEAR(x * x / 4 + y * y, 1.0, 1e-5);
      }
      const double mx = (cut.x0 + cut.x1) / 2, my = (cut.y0 + cut.y1) / 2;
      EXPECT_LT(1.0 - std::sqrt(mx * mx / 4 + my * my), drawing::DefaultHeader.arcTolerance);
    }
    EXPECT_NEAR(cuts.back().x1, 0, 1e-6);
    EXPECT_NEAR(cuts.back().y1, 1, 1e-6);
  }
}

// An arc whose centre no single can hold (a number of 44 digits) has no
// arc to store: no arc record is written, and the import goes on.
TEST_F(ExtendedImportTest, AnArcBeyondTheSinglesIsNoArcRecord) {
  const std::vector<StoredRecord> records =
      importText("SP1;PA1000,0;PD;AA44444444444444444444444444444444444444444444,0,90;PA0,0;PU;",
                 HpglReader::Extended);
  ASSERT_FALSE(records.empty());
  for (const StoredRecord& r : records) EXPECT_NE(r.tag, drawing::ArcTag);
  EXPECT_EQ(records.back().point, (drawing::PointRecord{0.0f, 0.0f, drawing::MovePen}));
}

// Zero with an exponent beyond any double is still zero: SP0e999 is SP0,
// and a coordinate 0e999 is 0.
TEST_F(ExtendedImportTest, ZeroWithAHugeExponentIsZero) {
  const std::vector<Cut> plain =
      cutsOf(importText("SP1;PA0,0;PD1000,0;SP0;PD2000,0;PU;", HpglReader::Extended));
  const std::vector<Cut> huge =
      cutsOf(importText("SP1;PA0e999,0;PD1000,0e400;SP0e999;PD2000,0;PU;", HpglReader::Extended));
  expectCuts(huge, plain);
}

// The import's rules hold for the extended reader too: a contour opens with
// a move and a zero-length cut, the drawing ends with the move to the
// origin, arc records leave hasArcs clear and widen the boxes.
TEST_F(ExtendedImportTest, ContoursHeaderAndBoxesFollowTheImportsRules) {
  const std::vector<StoredRecord> records =
      importText("IN;SP2;PA1000,0;PD;AA0,0,180;PU;", HpglReader::Extended);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].tag, drawing::PointTag);
  EXPECT_EQ(records[0].point, (drawing::PointRecord{1, 0, 0}));
  EXPECT_EQ(records[1].point, (drawing::PointRecord{1, 0, 2}));
  ASSERT_EQ(records[2].tag, drawing::ArcTag);
  EXPECT_EQ(records[2].arc.pen, 2);
  // The pen lifts where the arc ends.
  EXPECT_NEAR(records[3].point.x, -1.0f, 1e-6);
  EXPECT_EQ(records[3].point.pen, 0);
  EXPECT_EQ(records[4].point, (drawing::PointRecord{0, 0, 0}));
  const drawing::DrawingHeader& header = drawing::header();
  EXPECT_EQ(header.hasArcs, 0);
  EXPECT_EQ(header.recordCount, 5);
  EXPECT_NEAR(header.drawnBox.maxY, 1.0f, 1e-6);  // the top of the half circle
  EXPECT_NEAR(header.drawnBox.minX, -1.0f, 1e-6);
}

// Esc stops the extended reader's import at the end of an instruction,
// also where instructions end at the next mnemonic, and keeps what was
// written as a complete drawing.
TEST_F(ExtendedImportTest, EscKeepsWhatWasWrittenAsACompleteDrawing) {
  std::string hpgl = "SP2";
  for (int i = 0; i < 40000; ++i) {
    hpgl += "PU" + std::to_string(i % 5000) + " 100PD" + std::to_string(i % 5000) + " 9000";
  }
  const std::vector<StoredRecord> whole = importText(hpgl, HpglReader::Extended);
  ASSERT_EQ(result.status, drawing::ImportStatus::Finished);
  testsupport::stopHeadless();
  ASSERT_TRUE(testsupport::startProgramSession("polls 40\nkey esc\n"));
  ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
  const std::vector<StoredRecord> stopped = importText(hpgl, HpglReader::Extended);
  ASSERT_EQ(result.status, drawing::ImportStatus::Stopped);
  ASSERT_TRUE(result.drawingLoaded);
  const std::size_t kept = stopped.size() - 1;
  ASSERT_GT(kept, 100u);
  ASSERT_LT(kept, whole.size() - 1);
  EXPECT_TRUE(std::equal(stopped.begin(), stopped.begin() + static_cast<std::ptrdiff_t>(kept),
                         whole.begin()));
  // The first PU writes one record and every instruction after it two (the
  // point where the pen changes, and the point it goes to): an odd count
  // is a stop between instructions.
  EXPECT_EQ(kept % 2, 1u);
  EXPECT_EQ(stopped.back().point.x, 0.0f);
  EXPECT_EQ(stopped.back().point.y, 0.0f);
}

// The setting chooses the reader; Classic, the default, is the reader every
// other import test runs.
TEST_F(ExtendedImportTest, TheSettingChoosesTheReader) {
  importText("SP12;PD1000,0;PU;", HpglReader::Classic);
  ASSERT_EQ(settings::hpglReaderOf(settings::record()), HpglReader::Classic);
  std::vector<Cut> cuts = cutsOf(importAgain());
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].pen, 1);
  settings::setHpglReader(settings::record(), HpglReader::Extended);
  EXPECT_EQ(settings::record().reservedWord[settings::HpglReaderByte], 1);
  cuts = cutsOf(importAgain());
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].pen, 8);
}

}  // namespace
