// How fast the jaggie clean-up of a drawing that holds arcs goes, side by
// side with its floor, the drawing stream's own read-and-write pass over the
// same file, measured in the same run; how much it shrinks the drawing; and
// whether what it writes is whole. The drawings are contours of long lines
// and arcs with jaggie chains between them: straight chains with a little
// noise, curved chains, and straight chains with a short arc inside. Each
// size runs in a process of its own so that its peak resident memory is its
// own.
//
//   jaggie_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 records only; otherwise 10^5 and 10^6. --folder
// puts the drawings in DIR instead of a new folder under the system's
// temporary directory (either is removed at the end).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/arc_fit.h"
#include "edit/edit_pass.h"
#include "edit/jaggie_cleanup.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace {

using drawing::ArcRecord;
using drawing::PointRecord;
using drawing::StoredRecord;

constexpr double kExtent = 1000.0;
constexpr double kPi = std::numbers::pi;

// --- The drawing ---

// Records as the stream itself writes them, so that its read-and-write pass
// gives the same records back: each contour a move, a cut of length zero,
// then lines, arcs and chains; between two contours the move that ends the
// one and the move that opens the next; the move to the origin and the
// closing move last. The records go to the file in blocks as they are made
// (the memory the benchmark reports is the passes'), the header with their
// counts and boxes over the first bytes at the end.
class DrawingMaker {
 public:
  DrawingMaker(const std::string& hostPath, int64_t records)
      : file_(hostPath, std::ios::binary | std::ios::trunc), target_(records) {
    header_.offsetX = 0.0f;
    header_.offsetY = 0.0f;
    header_.hasArcs = 1;
    header_.drawnBox = drawing::EmptyBox1e35;
    header_.fullBox = drawing::EmptyBox1e35;
    const auto head = drawing::encodeHeader(header_);
    file_.write(reinterpret_cast<const char*>(head.data()),
                static_cast<std::streamsize>(head.size()));
  }

  // The header of the drawing written, or nothing when it could not be.
  std::optional<drawing::DrawingHeader> make() {
    while (header_.recordCount < target_ - 2) contour();
    point(0, 0, 0);
    point(-0.0, -0.0, 0);
    flush();
    drawing::rebuildFullBox(header_);
    const auto head = drawing::encodeHeader(header_);
    file_.seekp(0);
    file_.write(reinterpret_cast<const char*>(head.data()),
                static_cast<std::streamsize>(head.size()));
    file_.close();
    if (!file_) return std::nullopt;
    return header_;
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  void flush() {
    file_.write(reinterpret_cast<const char*>(block_.data()),
                static_cast<std::streamsize>(block_.size()));
    block_.clear();
  }
  void counted() {
    ++header_.recordCount;
    if (block_.size() >= kBlockBytes) flush();
  }
  void point(double x, double y, uint8_t pen) {
    const PointRecord p{static_cast<float>(x), static_cast<float>(y), pen};
    drawing::appendTagged(block_, p);
    drawing::addPointToBoxes(header_, p.x, p.y, p.pen);
    ++header_.pointCount;
    counted();
    x_ = p.x;
    y_ = p.y;
  }
  void arc(double cx, double cy, double r, double from, double sweep) {
    const double to = from + sweep;
    const ArcRecord a{
        static_cast<uint8_t>(sweep > 0 ? 1 : 0),
        {x_, y_},
        {static_cast<float>(cx + r * std::cos(to)), static_cast<float>(cy + r * std::sin(to))},
        {static_cast<float>(cx), static_cast<float>(cy)},
        pen_};
    drawing::appendTagged(block_, a);
    drawing::addArcToBoxes(header_, a);
    ++header_.arcCount;
    counted();
    x_ = a.end.x;
    y_ = a.end.y;
  }

  void contour() {
    const double x = uniform(10, kExtent - 10), y = uniform(10, kExtent - 10);
    if (header_.recordCount > 0) point(x_, y_, 0);
    point(x, y, 0);
    pen_ = static_cast<uint8_t>(pen_ % 8 + 1);
    header_.colourUsed[pen_] = 1;
    point(x, y, pen_);
    heading_ = uniform(0, 2 * kPi);
    for (int piece = 0; piece < 8; ++piece) {
      switch (piece % 4) {
        case 0:
          longLine();
          break;
        case 1:
          straightChain(false);
          break;
        case 2:
          curvedChain();
          break;
        default:
          straightChain(true);
          longArc();
          break;
      }
    }
  }

  void longLine() {
    heading_ += uniform(-1, 1);
    const double length = uniform(0.5, 3);
    point(x_ + length * std::cos(heading_), y_ + length * std::sin(heading_), pen_);
  }

  // 5 to 40 segments of 0.001 to 0.003 along the heading, each end at most
  // 0.0003 off the course (within the jaggie tolerance of 0.001); with a
  // short arc of the same colour in the middle when asked.
  void straightChain(bool withShortArc) {
    const int count = static_cast<int>(uniform(5, 40));
    const double ux = std::cos(heading_), uy = std::sin(heading_);
    const double x0 = x_, y0 = y_;
    double along = 0;
    for (int i = 1; i <= count; ++i) {
      along += uniform(0.001, 0.003);
      const double off = uniform(-0.0003, 0.0003);
      if (withShortArc && i == count / 2) {
        // A chord of about 0.002 bulging 0.0002 to the side.
        const double ex = x0 + along * ux, ey = y0 + along * uy;
        const double mx = (x_ + ex) / 2, my = (y_ + ey) / 2;
        const double half = std::hypot(ex - x_, ey - y_) / 2;
        const double r = (half * half + 0.0002 * 0.0002) / (2 * 0.0002);
        const double nx = -(ey - y_) / (2 * half), ny = (ex - x_) / (2 * half);
        const double cx = mx + (r - 0.0002) * nx, cy = my + (r - 0.0002) * ny;
        const double from = std::atan2(y_ - cy, x_ - cx);
        const double to = std::atan2(ey - cy, ex - cx);
        double sweep = to - from;
        if (sweep > kPi) sweep -= 2 * kPi;
        if (sweep < -kPi) sweep += 2 * kPi;
        arc(cx, cy, r, from, sweep);
        continue;
      }
      point(x0 + along * ux - off * uy, y0 + along * uy + off * ux, pen_);
    }
  }

  // 5 to 40 steps of 0.002 round a circle of radius 0.02 to 0.2: far from
  // straight, refitted.
  void curvedChain() {
    const int count = static_cast<int>(uniform(5, 40));
    const double r = uniform(0.02, 0.2);
    const double turn = uniform(0, 1) < 0.5 ? 1.0 : -1.0;
    const double cx = x_ - turn * r * std::sin(heading_), cy = y_ + turn * r * std::cos(heading_);
    const double from = std::atan2(y_ - cy, x_ - cx);
    const double step = turn * 0.002 / r;
    for (int i = 1; i <= count; ++i) {
      point(cx + r * std::cos(from + i * step), cy + r * std::sin(from + i * step), pen_);
    }
    heading_ += count * step;
  }

  void longArc() {
    const double r = uniform(0.5, 5);
    const double turn = uniform(0, 1) < 0.5 ? 1.0 : -1.0;
    const double cx = x_ - turn * r * std::sin(heading_), cy = y_ + turn * r * std::cos(heading_);
    const double from = std::atan2(y_ - cy, x_ - cx);
    const double sweep = turn * uniform(kPi / 6, kPi);
    arc(cx, cy, r, from, sweep);
    heading_ += sweep;
  }

  std::ofstream file_;
  int64_t target_;
  drawing::DrawingHeader header_;
  std::vector<uint8_t> block_;
  uint8_t pen_ = 0;
  float x_ = 0, y_ = 0;
  double heading_ = 0;
  std::mt19937 random_{2024};
};

// The records of the output, and whether its bytes are whole records.
bool wholeRecords(const std::string& hostPath, int64_t& records) {
  std::ifstream file(hostPath, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < drawing::DrawingHeader::kSize) return false;
  const std::vector<StoredRecord> decoded =
      drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  std::size_t size = drawing::DrawingHeader::kSize;
  for (const StoredRecord& r : decoded) size += 1 + drawing::bodySize(r.tag);
  records = static_cast<int64_t>(decoded.size());
  return size == bytes.size();
}

// --- The passes ---

struct Cleaned {
  int64_t lines = 0;
  int64_t arcs = 0;
};

Cleaned jaggiePass(const drawing::DrawingHeader& header, std::vector<PointRecord>& run) {
  bench::PassStreams s;
  bench::openPassStreams(s, header);
  drawing::header().drawnBox = drawing::EmptyBox1e35;
  const edit::ConversionSettings& settings = edit::conversionSettings();
  edit::cleanJaggieRecords(s.input, s.output, run, settings, settings.jaggieTolerance);
  return {s.output.pointsWritten(), s.output.arcsWritten()};
}

// One size, in a process of its own: makes the drawing, measures, checks,
// prints one line of the table.
int measure(const std::string& folder, int64_t count) {
  const std::optional<drawing::DrawingHeader> made =
      DrawingMaker(folder + "/BENCH.CWV", count).make();
  if (!made) return 1;
  const drawing::DrawingHeader header = *made;
  if (!bench::startProgram("jaggie_bench", folder)) return 1;
  // The whole drawing in view, drawn into the drawing area as the pass goes.
  drawing::header() = header;
  view::fitView();
  view::cacheRedrawFactors();
  gfx::setViewport(view::AreaLeft, view::AreaTop, gfx::maxX(), gfx::maxY(), true);

  std::vector<PointRecord> run(edit::RunBufferSlots);
  const long startKb = bench::peakResidentKb();
  const int repeats = count >= 1'000'000 ? 3 : 5;
  int64_t copied = 0;
  Cleaned cleaned;
  const double floorSeconds =
      bench::bestSeconds(repeats, [&] { copied = bench::streamPass(header); });
  const double jaggieSeconds =
      bench::bestSeconds(repeats, [&] { cleaned = jaggiePass(header, run); });
  const long peakKb = bench::peakResidentKb();
  platform::stop(0);

  int64_t inFile = 0;
  const bool whole = wholeRecords(folder + "/OUT.CWV", inFile);
  const int64_t written = cleaned.lines + cleaned.arcs;
  const double n = static_cast<double>(header.recordCount);
  std::printf("%9lld %12.3g %12.3g %7.2f %9lld %9lld %9lld %8.2f%% %6s %9ld %7ld\n",
              static_cast<long long>(header.recordCount), n / floorSeconds, n / jaggieSeconds,
              jaggieSeconds / floorSeconds, static_cast<long long>(copied),
              static_cast<long long>(cleaned.lines), static_cast<long long>(cleaned.arcs),
              100.0 - 100.0 * static_cast<double>(written) / static_cast<double>(copied),
              whole && inFile == written ? "yes" : "NO", peakKb, peakKb - startKb);
  std::fflush(stdout);
  return whole && inFile == written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SizedRunOptions options;
  if (!bench::parseSizedRunOptions(argc, argv, "jaggie_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "jaggie_bench");
  if (made.empty()) return 1;
  std::printf(
      "records/s (best of several runs); x = clean-up time against the stream's read+write\n"
      "pass; reduction of the records against that pass's; whole = the output is whole records\n"
      "and as many as counted\n");
  std::printf("%9s %12s %12s %7s %9s %9s %9s %9s %6s %9s %7s\n", "records", "stream r+w",
              "clean-up", "x", "copied", "lines", "arcs", "reduction", "whole", "peak KB",
              "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
