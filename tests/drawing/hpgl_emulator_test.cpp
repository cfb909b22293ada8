// Every plot file of the corpus imported with the extended reader and
// compared with what an independent plotter emulator, hp2xx, draws of it:
// its "-m hpgl" output is the same picture as plain PU/PD/PA in plotter
// units, less the lower left of the coordinate range it is given. Every cut
// of one must lie on a cut of the other, both ways, arcs as the chords
// hp2xx draws them (five degrees each from the arc's start).
//
// Where the two differ by design, the comparison says so:
// - hp2xx keeps coordinates in single precision in plotter units, and the
//   drawing keeps them in single precision in drawing units: ends match
//   within 1e-6 drawing units plus the rounding of both;
// - hp2xx marks each dot and the start of many polylines with a cut of a
//   hundredth of a user unit, and the import opens every contour with a
//   cut of length zero: cuts shorter than 0.05 plotter units are left out,
//   and a short cut of hp2xx that ends at a dot of the import (0.01 inch is
//   10 plotter units in fig2dev's files) is that dot;
// - hp2xx strokes label text in its own font, which the import passes over,
//   and draws LT line types dashed, which the import cuts solid: hp2xx is
//   given the file with its label texts and line types taken out;
// - hp2xx hatches FP fills, which the import takes as the outline: it runs
//   with fills off (-n), and draws EP outlines;
// - fig2dev scales x and y by 1015.96 and 1015.99 plotter units an inch:
//   hp2xx's arcs are chords of that slight ellipse, the import's a circle
//   within the drawing's arc tolerance of it, so arcs are compared within
//   that tolerance there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "drawing/hpgl_extended.h"
#include "drawing/hpgl_import.h"
#include "platform/dos_files.h"
#include "settings/config.h"
#include "support/program_session.h"

namespace {

struct Segment {
  double x0, y0, x1, y1;  // drawing units
  bool fromArc = false;
};

constexpr double kDotPlotterUnits = 0.05;
constexpr double kChordDegrees = 5.0;
// The longest dot of hp2xx the comparison meets: 0.01 inch and a little.
constexpr double kHp2xxDotDrawingUnits = 0.02;

bool hp2xxInstalled() {
  return std::system("command -v hp2xx >/dev/null 2>&1") == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plot text with every label's text taken out (LB and its terminator
// stay).
std::string withoutLabelText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == 'L' && i + 1 < text.size() && text[i + 1] == 'T') {
      // Line types go too: hp2xx draws them as dashes, the import solid.
      out += 'T';
      i += 2;
      while (i < text.size() && text[i] != ';' && !(text[i] >= 'A' && text[i] <= 'Z')) ++i;
      --i;
      continue;
    }
    if (text[i] == 'L' && i + 1 < text.size() && text[i + 1] == 'B') {
      out += 'B';
      const std::size_t end = text.find('\x03', i + 2);
      if (end == std::string::npos) break;
      i = end - 1;
    }
  }
  return out;
}

// The cuts of hp2xx's output, with the range's lower left added back.
std::vector<Segment> emulatorSegments(const std::string& output, double x0, double y0) {
  std::vector<Segment> segments;
  double x = 0, y = 0;
  std::size_t i = 0;
  while (i + 1 < output.size()) {
    const std::string op = output.substr(i, 2);
    const std::size_t end = output.find(';', i);
    if (end == std::string::npos) break;
    if ((op == "PU" || op == "PD") && end > i + 2) {
      double px = 0, py = 0;
      if (std::sscanf(output.c_str() + i + 2, "%lf,%lf", &px, &py) == 2) {
        px = (px + x0) / 1000.0;
        py = (py + y0) / 1000.0;
        if (op == "PD") segments.push_back({x, y, px, py});
        x = px;
        y = py;
      }
    }
    i = end + 1;
  }
  return segments;
}

// The cuts of the drawing, arcs as hp2xx's chords.
std::vector<Segment> drawingSegments(const std::vector<drawing::StoredRecord>& records) {
  std::vector<Segment> segments;
  double x = 0, y = 0;
  for (const drawing::StoredRecord& r : records) {
    if (r.tag == drawing::ArcTag) {
      const drawing::ArcRecord& a = r.arc;
      const double cx = a.centre.x, cy = a.centre.y;
      const double radius = std::hypot(a.start.x - cx, a.start.y - cy);
      const double from = std::atan2(a.start.y - cy, a.start.x - cx);
      double sweep = std::atan2(a.end.y - cy, a.end.x - cx) - from;
      if (a.counterClockwise != 0) {
        while (sweep <= 1e-9) sweep += 2 * std::numbers::pi;
      } else {
        while (sweep >= -1e-9) sweep -= 2 * std::numbers::pi;
      }
      const double step = kChordDegrees * std::numbers::pi / 180.0;
      double px = a.start.x, py = a.start.y;
      for (double t = step; t < std::fabs(sweep) - 1e-9; t += step) {
        const double angle = from + std::copysign(t, sweep);
        const double qx = cx + radius * std::cos(angle), qy = cy + radius * std::sin(angle);
        segments.push_back({px, py, qx, qy, true});
        px = qx;
        py = qy;
      }
      segments.push_back({px, py, a.end.x, a.end.y, true});
      x = a.end.x;
      y = a.end.y;
      continue;
    }
    if (r.point.pen != 0) segments.push_back({x, y, r.point.x, r.point.y});
    x = r.point.x;
    y = r.point.y;
  }
  return segments;
}

bool isDot(const Segment& s) {
  return std::hypot(s.x1 - s.x0, s.y1 - s.y0) * 1000.0 < kDotPlotterUnits;
}

// Segments by the grid cell of their lower end, to look up the near ones.
class SegmentIndex {
 public:
  explicit SegmentIndex(const std::vector<Segment>& segments) : segments_(segments) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const auto [x, y] = lowerEnd(segments[i]);
      cells_.emplace(cell(x, y), i);
    }
  }
  bool has(const Segment& s, double tolerance) const {
    const auto [x, y] = lowerEnd(s);
    const auto [hx, hy] = cell(x, y);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const auto range = cells_.equal_range({hx + dx, hy + dy});
        for (auto it = range.first; it != range.second; ++it) {
          if (same(segments_[it->second], s, tolerance)) return true;
        }
      }
    }
    return false;
  }

 private:
  static constexpr double kCell = 0.01;
  static std::pair<double, double> lowerEnd(const Segment& s) {
    return std::pair{s.x0, s.y0} < std::pair{s.x1, s.y1} ? std::pair{s.x0, s.y0}
                                                         : std::pair{s.x1, s.y1};
  }
  static std::pair<long, long> cell(double x, double y) {
    return {std::lround(std::floor(x / kCell)), std::lround(std::floor(y / kCell))};
  }
  static bool same(const Segment& a, const Segment& b, double tolerance) {
    const auto close = [tolerance](double p, double q, double r, double s) {
      return std::hypot(p - r, q - s) <= tolerance;
    };
    return (close(a.x0, a.y0, b.x0, b.y0) && close(a.x1, a.y1, b.x1, b.y1)) ||
           (close(a.x0, a.y0, b.x1, b.y1) && close(a.x1, a.y1, b.x0, b.y0));
  }
  const std::vector<Segment>& segments_;
  std::multimap<std::pair<long, long>, std::size_t> cells_;
};

// Files that draw beyond their window or page: hp2xx clips its cuts to the
// input window (IW) and the page, as a plotter would, while the import
// keeps the whole drawing for the machine. For them every cut of hp2xx
// must lie along a cut of the import (a clipped cut along a part of it);
// the import's cuts are not looked for in hp2xx's.
struct ClippedFile {
  std::string_view name;
  std::string_view why;
};
constexpr ClippedFile kClipped[] = {
    {"fig_clipart.plt", "clip art placed below the page, clipped by IW0,0,11881,8396"},
    {"fig_western_europe.plt", "one coast line crosses the window's edge"},
    {"hp2xx_286x192.5_lh.plt",
     "x runs to 5720 user units on a frame SC gives 3850, beyond the page of PS"},
};

const ClippedFile* clippedFile(const std::string& name) {
  for (const ClippedFile& c : kClipped) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

double distanceToSegment(double px, double py, const Segment& s) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// A cut of `within` that `s` lies along.
bool liesAlong(const Segment& s, const std::vector<Segment>& within, double tolerance) {
  return std::any_of(within.begin(), within.end(), [&](const Segment& t) {
    return distanceToSegment(s.x0, s.y0, t) <= tolerance &&
           distanceToSegment(s.x1, s.y1, t) <= tolerance;
  });
}

class EmulatorComparisonTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }
  testsupport::ScratchFolder scratch;
};

TEST_F(EmulatorComparisonTest, EveryCorpusFileDrawsAsHp2xxDrawsIt) {
  if (!hp2xxInstalled()) {
    GTEST_SKIP() << "hp2xx is not installed (scripts/install-deps.sh installs it): the "
                    "comparison with the plotter emulator is not made";
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(CW_CORPUS)) {
    if (entry.path().extension() == ".plt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testsupport::stopHeadless();
    ASSERT_TRUE(testsupport::startProgramSession());
    ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
    std::filesystem::remove(scratch.file("OUT.CWV"));
    const std::string plot = std::string(CW_CORPUS) + "/" + name;
    const drawing::ImportResult result =
        drawing::ImportPlotFile(dos::dosPathOf(plot), "T:\\OUT", settings::HpglReader::Extended);
    ASSERT_EQ(result.status, drawing::ImportStatus::Finished);
    const drawing::DrawingHeader header = drawing::header();
    const std::string bytes = readFile(scratch.file("OUT.CWV"));
    ASSERT_GE(bytes.size(), drawing::DrawingHeader::kSize);
    const std::vector<drawing::StoredRecord> records = drawing::decodeRecords(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()) + drawing::DrawingHeader::kSize,
                  bytes.size() - drawing::DrawingHeader::kSize));

    // hp2xx on the file without label text, over a range a little wider
    // than the drawing, with the import's default P1 and P2 (hp2xx names
    // the plotting area's x extent -W and its y extent -H).
    {
      std::ofstream out(scratch.file("EMU.PLT"), std::ios::binary);
      out << withoutLabelText(readFile(plot));
    }
    const double x0 = std::floor(header.fullBox.minX) * 1000.0 - 1000.0;
    const double y0 = std::floor(header.fullBox.minY) * 1000.0 - 1000.0;
    const double x1 = std::ceil(header.fullBox.maxX) * 1000.0 + 1000.0;
    const double y1 = std::ceil(header.fullBox.maxY) * 1000.0 + 1000.0;
    std::ostringstream command;
    command << "hp2xx -n -t -m hpgl -W " << drawing::HpglDefaultP2X << " -H "
            << drawing::HpglDefaultP2Y << " -x " << x0 << " -y " << y0 << " -X " << x1 << " -Y "
            << y1 << " -f '" << scratch.file("EMU.OUT") << "' '" << scratch.file("EMU.PLT")
            << "' >'" << scratch.file("EMU.LOG") << "' 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
    // The range hp2xx took: the one given, or the page of a file's PS.
    const std::string log = readFile(scratch.file("EMU.LOG"));
    const std::size_t range = log.find("Coordinate range: (");
    ASSERT_NE(range, std::string::npos) << log;
    double rangeX = 0, rangeY = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + range, "Coordinate range: (%lf, %lf)", &rangeX, &rangeY),
              2);
    std::vector<Segment> emulator =
        emulatorSegments(readFile(scratch.file("EMU.OUT")), rangeX, rangeY);
    std::vector<Segment> imported = drawingSegments(records);
    std::erase_if(emulator, isDot);
    std::vector<Segment> dots = imported;
    std::erase_if(dots, [](const Segment& s) { return !isDot(s); });
    std::erase_if(imported, isDot);

    // Rounding: single precision of hp2xx's coordinates (plotter units, from
    // the range's corner) and of the drawing's (drawing units).
    const double extent = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    const double rounding = extent / 1000.0 * 2 * 6e-8 + (x1 - x0 + y1 - y0) / 1000.0 * 6e-8;
    const double tolerance = 1e-6 + rounding;
    const double arcTolerance =
        name.starts_with("fig_") ? tolerance + header.arcTolerance : tolerance;
    const SegmentIndex emulatorIndex(emulator);
    const SegmentIndex importedIndex(imported);
    const ClippedFile* clipped = clippedFile(name);
    SCOPED_TRACE(clipped != nullptr ? "hp2xx clips: " + std::string(clipped->why)
                                    : std::string("hp2xx does not clip"));
    int missing = 0, extra = 0;
    for (const Segment& s : imported) {
      if (clipped != nullptr) break;
      if (!emulatorIndex.has(s, s.fromArc ? arcTolerance : tolerance) && ++extra <= 3) {
        ADD_FAILURE() << "the import cuts (" << s.x0 << ", " << s.y0 << ") -> (" << s.x1 << ", "
                      << s.y1 << "), hp2xx does not";
      }
    }
    for (const Segment& s : emulator) {
      if (importedIndex.has(s, arcTolerance)) continue;
      if (clipped != nullptr && liesAlong(s, imported, arcTolerance)) continue;
      if (std::hypot(s.x1 - s.x0, s.y1 - s.y0) < kHp2xxDotDrawingUnits &&
          std::any_of(dots.begin(), dots.end(), [&](const Segment& d) {
            return std::hypot(d.x0 - s.x0, d.y0 - s.y0) <= tolerance ||
                   std::hypot(d.x0 - s.x1, d.y0 - s.y1) <= tolerance;
          })) {
        continue;
      }
      if (++missing <= 3) {
        ADD_FAILURE() << "hp2xx cuts (" << s.x0 << ", " << s.y0 << ") -> (" << s.x1 << ", " << s.y1
                      << "), the import does not";
      }
    }
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(imported.empty());
  }
}

}  // namespace
