// How fast arc conversion goes, side by side with its floor, the drawing
// stream's own read-and-write pass over the same file, measured in the same
// run; how much it shrinks the drawing; and whether every point of the
// original lies within the tolerance of the converted path. The drawings are
// made of circles and arcs of many radii sampled at many steps, polylines
// with sharp corners, and jaggies. Each size runs in a process of its own so
// that its peak resident memory is its own.
//
//   arc_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 segments only; otherwise 10^5 and 10^6. --folder
// puts the drawings in DIR instead of a new folder under the system's
// temporary directory (either is removed at the end).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/arc_fit.h"
#include "edit/edit_pass.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace {

using Clock = std::chrono::steady_clock;
using drawing::ArcRecord;
using drawing::PointRecord;

constexpr double kExtent = 1000.0;
constexpr double kPi = std::numbers::pi;

// --- The drawing ---

// Contours of four kinds in turn, written as the import writes them: a
// move, a cut of length zero, the cuts; the closing move last.
class DrawingMaker {
 public:
  explicit DrawingMaker(int64_t segments) : target_(segments) {}

  std::vector<PointRecord> make() {
    int kind = 0;
    while (segments_ < target_) {
      switch (kind++ % 4) {
        case 0:
          circle(true);
          break;
        case 1:
          circle(false);
          break;
        case 2:
          polyline();
          break;
        default:
          jaggies();
          break;
      }
    }
    records_.push_back({0, 0, 0});
    return records_;
  }

 private:
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // Many radii: evenly spread on a logarithmic scale.
  double radius() { return std::exp(uniform(std::log(0.05), std::log(50.0))); }

  void begin(double x, double y) {
    pen_ = static_cast<uint8_t>(pen_ % 8 + 1);
    records_.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    records_.push_back({static_cast<float>(x), static_cast<float>(y), pen_});
  }
  void cut(double x, double y) {
    records_.push_back({static_cast<float>(x), static_cast<float>(y), pen_});
    ++segments_;
  }

  // A whole circle that closes on its first point, or an arc of 30 to 300
  // degrees, with 12 to 720 steps to the circle.
  void circle(bool whole) {
    const double r = radius();
    const double cx = uniform(r, kExtent - r), cy = uniform(r, kExtent - r);
    const int perCircle = static_cast<int>(uniform(12, 720));
    const double from = uniform(0, 2 * kPi);
    const double sweep = whole ? 2 * kPi : uniform(kPi / 6, 5 * kPi / 3);
    const double direction = uniform(0, 1) < 0.5 ? 1.0 : -1.0;
    const int steps = std::max(2, static_cast<int>(perCircle * sweep / (2 * kPi)));
    begin(cx + r * std::cos(from), cy + r * std::sin(from));
    for (int i = 1; i <= steps; ++i) {
      const double a = from + direction * sweep * i / steps;
      if (whole && i == steps) {
        records_.push_back(records_[records_.size() - static_cast<size_t>(steps)]);
        ++segments_;
      } else {
        cut(cx + r * std::cos(a), cy + r * std::sin(a));
      }
    }
  }

  // Straight segments of 0.1 to 5 with turns of 30 to 150 degrees.
  void polyline() {
    double x = uniform(100, kExtent - 100), y = uniform(100, kExtent - 100);
    double heading = uniform(0, 2 * kPi);
    begin(x, y);
    const int count = static_cast<int>(uniform(10, 50));
    for (int i = 0; i < count; ++i) {
      const double length = uniform(0.1, 5);
      x += length * std::cos(heading);
      y += length * std::sin(heading);
      cut(x, y);
      heading += (uniform(0, 1) < 0.5 ? 1 : -1) * uniform(kPi / 6, 5 * kPi / 6);
    }
  }

  // A zig-zag of segments 0.0005 to 0.003 long along a straight course.
  void jaggies() {
    double x = uniform(10, kExtent - 10), y = uniform(10, kExtent - 10);
    const double heading = uniform(0, 2 * kPi);
    begin(x, y);
    const int count = static_cast<int>(uniform(20, 200));
    for (int i = 0; i < count; ++i) {
      const double length = uniform(0.0005, 0.003);
      const double side = (i % 2 == 0 ? 1 : -1) * uniform(0, kPi / 3);
      x += length * std::cos(heading + side);
      y += length * std::sin(heading + side);
      cut(x, y);
    }
  }

  int64_t target_;
  int64_t segments_ = 0;
  uint8_t pen_ = 0;
  std::mt19937 random_{2024};
  std::vector<PointRecord> records_;
};

drawing::DrawingHeader headerFor(const std::vector<PointRecord>& records) {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.recordCount = static_cast<int32_t>(records.size());
  header.drawnBox = drawing::EmptyBox1e35;
  for (const PointRecord& r : records) {
    drawing::addPointToBoxes(header, r.x, r.y, r.pen);
    header.colourUsed[r.pen] = 1;
  }
  drawing::rebuildFullBox(header);
  return header;
}

bool writeDrawing(const std::string& hostPath, const drawing::DrawingHeader& header,
                  const std::vector<PointRecord>& records) {
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  const auto head = drawing::encodeHeader(header);
  std::vector<uint8_t> bytes(head.begin(), head.end());
  for (const PointRecord& r : records) drawing::appendTagged(bytes, r);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

std::vector<drawing::StoredRecord> readRecords(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < drawing::DrawingHeader::kSize) return {};
  return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
}

// --- The accuracy ---

double distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

double distanceToSegment(const PointRecord& a, const PointRecord& b, const PointRecord& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return distance(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

double distanceToArc(const ArcRecord& arc, const PointRecord& p) {
  auto angle = [&](double x, double y) {
    return drawing::angleOf(x - arc.centre.x, y - arc.centre.y);
  };
  double from = angle(arc.start.x, arc.start.y);
  double to = angle(arc.end.x, arc.end.y);
  if (arc.counterClockwise == 0) std::swap(from, to);
  double sweep = std::fmod(to - from + 360.0, 360.0);
  if (sweep == 0.0) sweep = 360.0;
  if (std::fmod(angle(p.x, p.y) - from + 360.0, 360.0) <= sweep) {
    // The radius as the readers take it from the stored singles.
    const double r = drawing::distanceOf(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y);
    return std::fabs(distance(p.x, p.y, arc.centre.x, arc.centre.y) - r);
  }
  return std::min(distance(p.x, p.y, arc.start.x, arc.start.y),
                  distance(p.x, p.y, arc.end.x, arc.end.y));
}

// How far the cut points of the input lie from the lines and arcs of their
// colour in the output: the largest distance, and how many lie at the
// tolerance or beyond.
struct Deviation {
  double worst = 0.0;
  int64_t beyond = 0;
};

// Found through a grid over the output.
Deviation deviationOf(const std::vector<PointRecord>& input,
                      const std::vector<drawing::StoredRecord>& output, double tolerance) {
  const double reach = tolerance;
  struct Element {
    bool isArc;
    PointRecord from, to;
    ArcRecord arc;
  };
  std::vector<Element> elements;
  PointRecord at{0, 0, 0};
  for (const drawing::StoredRecord& r : output) {
    if (r.tag == drawing::ArcTag) {
      elements.push_back({true, {}, {}, r.arc});
      at = {r.arc.end.x, r.arc.end.y, r.arc.pen};
    } else {
      if (r.point.pen != 0) elements.push_back({false, at, r.point, {}});
      at = r.point;
    }
  }
  constexpr int kCells = 1024;
  const double cell = kExtent / kCells;
  auto cellOf = [&](double v) { return std::clamp(static_cast<int>(v / cell), 0, kCells - 1); };
  std::vector<std::vector<uint32_t>> grid(static_cast<size_t>(kCells) * kCells);
  for (size_t i = 0; i < elements.size(); ++i) {
    drawing::DrawingHeader box;
    box.drawnBox = drawing::EmptyBox1e35;
    if (elements[i].isArc) {
      drawing::addArcToBoxes(box, elements[i].arc);
    } else {
      drawing::addPointToBoxes(box, elements[i].from.x, elements[i].from.y, 1);
      drawing::addPointToBoxes(box, elements[i].to.x, elements[i].to.y, 1);
    }
    const drawing::ExtentsBox& b = box.drawnBox;
    for (int x = cellOf(b.minX - reach); x <= cellOf(b.maxX + reach); ++x) {
      for (int y = cellOf(b.minY - reach); y <= cellOf(b.maxY + reach); ++y) {
        grid[static_cast<size_t>(x) * kCells + static_cast<size_t>(y)].push_back(
            static_cast<uint32_t>(i));
      }
    }
  }
  Deviation deviation;
  for (size_t k = 0; k + 1 < input.size(); ++k) {
    const PointRecord& p = input[k];
    if (p.pen == 0) continue;
    double nearest = std::numeric_limits<double>::infinity();
    for (const uint32_t i :
         grid[static_cast<size_t>(cellOf(p.x)) * kCells + static_cast<size_t>(cellOf(p.y))]) {
      const Element& e = elements[i];
      if ((e.isArc ? e.arc.pen : e.to.pen) != p.pen) continue;
      nearest =
          std::min(nearest, e.isArc ? distanceToArc(e.arc, p) : distanceToSegment(e.from, e.to, p));
    }
    deviation.worst = std::max(deviation.worst, nearest);
    if (!(nearest < tolerance)) ++deviation.beyond;
  }
  return deviation;
}

// --- The passes ---

struct Converted {
  int64_t lines = 0;
  int64_t arcs = 0;
};

Converted conversionPass(const drawing::DrawingHeader& header, std::vector<PointRecord>& run) {
  bench::PassStreams s;
  bench::openPassStreams(s, header);
  edit::convertRecords(s.input, s.output, run, edit::conversionSettings());
  return {s.output.pointsWritten(), s.output.arcsWritten()};
}

bool startPlatform(const std::string& folder) {
  return bench::startProgram("arc_bench", folder);
}

// One size, in a process of its own: makes the drawing, measures, checks,
// prints one line of the table.
int measure(const std::string& folder, int64_t segments) {
  const std::vector<PointRecord> records = DrawingMaker(segments).make();
  const drawing::DrawingHeader header = headerFor(records);
  if (!writeDrawing(folder + "/BENCH.CWV", header, records)) return 1;
  if (!startPlatform(folder)) return 1;
  // The whole drawing in view, drawn into the drawing area as the pass goes.
  drawing::header() = header;
  view::fitView();
  view::cacheRedrawFactors();
  gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);

  std::vector<PointRecord> run(edit::RunBufferSlots);
  const long startKb = bench::peakResidentKb();
  const int repeats = segments >= 1'000'000 ? 3 : 5;
  int64_t copied = 0;
  Converted converted;
  const double floorSeconds =
      bench::bestSeconds(repeats, [&] { copied = bench::streamPass(header); });
  const double conversionSeconds =
      bench::bestSeconds(repeats, [&] { converted = conversionPass(header, run); });
  const long peakKb = bench::peakResidentKb();

  const edit::ConversionSettings& settings = edit::conversionSettings();
  const double tolerance = std::max(settings.arcTolerance, settings.jaggieTolerance);
  std::vector<PointRecord> asRead = records;
  asRead.back().x = asRead.back().y = 0.0f;
  const Deviation deviation = deviationOf(asRead, readRecords(folder + "/OUT.CWV"), tolerance);
  platform::stop(0);

  const double n = static_cast<double>(segments);
  const double written = static_cast<double>(converted.lines + converted.arcs);
  std::printf("%9lld %12.3g %12.3g %7.2f %9lld %9lld %9lld %8.2f%% %9.3f %7lld %9ld %7ld\n",
              static_cast<long long>(segments), n / floorSeconds, n / conversionSeconds,
              conversionSeconds / floorSeconds, static_cast<long long>(copied),
              static_cast<long long>(converted.lines), static_cast<long long>(converted.arcs),
              100.0 - 100.0 * written / static_cast<double>(copied), deviation.worst / tolerance,
              static_cast<long long>(deviation.beyond), peakKb, peakKb - startKb);
  std::fflush(stdout);
  return deviation.beyond == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SizedRunOptions options;
  if (!bench::parseSizedRunOptions(argc, argv, "arc_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "arc_bench");
  if (made.empty()) return 1;
  std::printf(
      "segments/s (best of several runs); x = conversion time against the stream's read+write\n"
      "pass; reduction of the records against that pass's; worst = the largest distance of an\n"
      "original point from the converted path as stored, in tolerances (under 1 passes);\n"
      "beyond = the original points at the tolerance or farther (0 passes)\n");
  std::printf("%9s %12s %12s %7s %9s %9s %9s %9s %9s %7s %9s %7s\n", "segments", "stream r+w",
              "conversion", "x", "records", "lines", "arcs", "reduction", "worst", "beyond",
              "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
