// How fast the redraw streams and plots a drawing, side by side with the
// drawing stream's plain read pass over the same file in the same run:
// drawings of 10^5 and 10^6 short segments and of 10^4 arcs, in each show
// mode, headless. Also the process's resident memory around each redraw,
// which must not grow with the drawing's size.
//
//   redraw_bench [--quick] [--mode path|ends|none] [--drawing segments|arcs]
//   redraw_bench --file FILE.CWV [--floor FORMAT_FLOOR] [--runs N] [--mode ...]
//
// --quick takes a tenth of each size; --mode measures that show mode only
// (the others' columns stay empty) and --drawing those drawings only, for a
// profile of one case. --file measures a given drawing instead, fitted to
// the drawing area as the program shows it, N times (9 unless told); with
// --floor, the format floor program's "r" pass over the same file in turn
// with the redraws, so that the figures are side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/working_files.h"
#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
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
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// The drawing's extent in drawing units; at 640 x 480 a unit is about 4.6
// pixels, so a segment of 0.3 units is about 1.4 pixels long.
constexpr float kExtent = 100.0f;
constexpr float kSegment = 0.3f;
constexpr int kSegmentsPerContour = 50;
constexpr float kToolDiameter = 1.2f;  // a radius of about 3 pixels
constexpr int kRepeats = 9;

struct Drawing {
  std::string name;
  std::string_view option;  // what --drawing calls it
  std::vector<uint8_t> (*records)(int count, drawing::DrawingHeader& header);
  int count = 0;
};

// Writes records as they come, so the generator holds no drawing either.
class DrawingWriter {
 public:
  explicit DrawingWriter(drawing::DrawingHeader& header) : header_(header) {
    header_ = drawing::DefaultHeader;
    header_.offsetX = 0;
    header_.offsetY = 0;
    header_.drawnBox = drawing::EmptyBox1e35;
    header_.fullBox = drawing::EmptyBox1e35;
    header_.nciBlock.toolDiameter = kToolDiameter;
  }
  void point(float x, float y, uint8_t pen) {
    drawing::appendTagged(bytes_, drawing::PointRecord{x, y, pen});
    drawing::addPointToBoxes(header_, x, y, pen);
    ++header_.recordCount;
  }
  void arc(const drawing::ArcRecord& arc) {
    drawing::appendTagged(bytes_, arc);
    drawing::addArcToBoxes(header_, arc);
    ++header_.recordCount;
  }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  drawing::DrawingHeader& header_;
  std::vector<uint8_t> bytes_;
};

// Contours of short segments wandering about the drawing, eight colours.
std::vector<uint8_t> shortSegments(int count, drawing::DrawingHeader& header) {
  DrawingWriter out(header);
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> place(0.0f, kExtent);
  std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
  float x = 0, y = 0;
  uint8_t pen = 1;
  while (header.recordCount < count - 1) {
    x = place(random);
    y = place(random);
    pen = static_cast<uint8_t>(pen % 8 + 1);
    out.point(x, y, drawing::MovePen);
    out.point(x, y, pen);
    for (int i = 0; i < kSegmentsPerContour && header.recordCount < count - 1; ++i) {
      const float direction = turn(random);
      x = std::clamp(x + kSegment * std::cos(direction), 0.0f, kExtent);
      y = std::clamp(y + kSegment * std::sin(direction), 0.0f, kExtent);
      out.point(x, y, pen);
    }
  }
  out.point(0, 0, drawing::MovePen);
  return out.take();
}

// Arcs of radius 0.5 to 5 units (2 to 23 pixels), a few of them full circles.
std::vector<uint8_t> arcs(int count, drawing::DrawingHeader& header) {
  DrawingWriter out(header);
  std::mt19937 random(54321);
  std::uniform_real_distribution<float> place(5.0f, kExtent - 5.0f);
  std::uniform_real_distribution<float> size(0.5f, 5.0f);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  uint8_t pen = 1;
  while (header.recordCount < count - 1) {
    const drawing::Point centre{place(random), place(random)};
    const float r = size(random);
    const float a = angle(random);
    const float b = header.recordCount % 10 == 0 ? a : angle(random);
    const drawing::Point start{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    const drawing::Point end{centre.x + r * std::cos(b), centre.y + r * std::sin(b)};
    pen = static_cast<uint8_t>(pen % 8 + 1);
    out.point(start.x, start.y, drawing::MovePen);
    out.arc({static_cast<uint8_t>(header.recordCount % 2), start, end, centre, pen});
  }
  out.point(0, 0, drawing::MovePen);
  return out.take();
}

bool writeDrawingFile(const std::string& hostPath, const Drawing& d) {
  drawing::DrawingHeader header;
  const std::vector<uint8_t> records = d.records(d.count, header);
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  const auto head = drawing::encodeHeader(header);
  file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  file.write(reinterpret_cast<const char*>(records.data()),
             static_cast<std::streamsize>(records.size()));
  return static_cast<bool>(file);
}

// The best of a few runs, in seconds.
double bestSeconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    const auto begin = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - begin).count());
  }
  return best;
}

// The stream's plain pass: every record read and mapped, nothing drawn.
void readPass() {
  drawing::DrawingStream stream;
  stream.open(app::drawingFilePath(), drawing::DrawingStream::Mode::Read,
              drawing::redrawBufferBytes(memory::maxAvail()));
  stream.seek(drawing::RecordsStart);
  while (true) {
    stream.readRecord();
    if (stream.status() != drawing::StreamStatus::Ok) break;
  }
  stream.close();
}

bool startPlatform(const std::string& folder) {
  if (!bench::startProgram("redraw_bench", folder)) return false;
  settings::working().showMoveLines = true;
  app::drawingName() = "T:\\BENCH";
  return true;
}

// The show modes to measure, all three or the one --mode names, and the
// drawings, all or those --drawing names.
struct Options {
  bool quick = false;
  bool measure[3] = {true, true, true};
  std::string_view drawing;
  std::string file;   // --file
  std::string floor;  // --floor
  int runs = kRepeats;
  bool valid = true;
};

Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      options.quick = true;
    } else if (argument == "--mode" && i + 1 < argc) {
      const std::string_view name = argv[++i];
      const std::string_view names[3] = {"path", "ends", "none"};
      const auto* found = std::find(std::begin(names), std::end(names), name);
      if (found == std::end(names)) options.valid = false;
      for (int mode = 0; mode < 3; ++mode) options.measure[mode] = names + mode == found;
    } else if (argument == "--drawing" && i + 1 < argc) {
      options.drawing = argv[++i];
      if (options.drawing != "segments" && options.drawing != "arcs") options.valid = false;
    } else if (argument == "--file" && i + 1 < argc) {
      options.file = argv[++i];
    } else if (argument == "--floor" && i + 1 < argc) {
      options.floor = argv[++i];
    } else if (argument == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      options.valid = false;
    }
  }
  return options;
}

// a / b with `decimals` places, or "-" for a mode not measured (b = 0).
std::string quotient(double a, double b, int decimals) {
  if (b <= 0.0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, a / b);
  return text;
}

// A shell word for `text`.
std::string quoted(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// --file: the read pass and the redraw in each show mode asked for over a
// given drawing, each run after the floor's read pass when there is a
// floor. Prints the medians and the best of each.
int measureGivenFile(const Options& options) {
  const bench::GivenDrawing given = bench::prepareGivenDrawing(options.file, "redraw_bench");
  if (given.folder.empty()) return 1;
  settings::working().showMoveLines = true;
  app::drawingName() = "T:\\BENCH";
  app::ReadHeader();
  view::fitView();
  std::vector<double> floorRead, read, perMode[3];
  bool ok = true;
  long rssBefore = bench::residentKb();
  for (int run = 0; run < options.runs && ok; ++run) {
    if (!options.floor.empty()) {
      floorRead.push_back(
          bench::floorSeconds(quoted(options.floor) + " r " + quoted(options.file)));
      ok = floorRead.back() >= 0.0;
    }
    read.push_back(bench::secondsOf(readPass));
    for (const uint8_t mode : {view::ShowPath, view::ShowEndpoints, view::ShowNone}) {
      if (!options.measure[mode]) continue;
      view::viewState().showMode = mode;
      perMode[mode].push_back(bench::secondsOf(view::Redraw));
    }
  }
  const long rssAfter = bench::residentKb();
  std::filesystem::remove_all(given.folder);
  platform::stop(0);
  if (!ok) {
    std::fprintf(stderr, "redraw_bench: the floor %s did not run\n", options.floor.c_str());
    return 1;
  }
  std::printf("%s: %lld records, %d runs, RSS %ld -> %ld KB\n", options.file.c_str(),
              static_cast<long long>(given.records), options.runs, rssBefore, rssAfter);
  std::printf("%-14s %12s %12s %12s %8s %8s\n", "pass", "median s", "best s", "records/s",
              "x floor", "x read");
  const double n = static_cast<double>(given.records);
  const auto row = [&](const char* name, const std::vector<double>& seconds) {
    if (seconds.empty()) return;
    const double m = bench::median(seconds);
    const std::string floorRatio =
        floorRead.empty() ? "-" : quotient(m, bench::median(floorRead), 2);
    std::printf("%-14s %12.4f %12.4f %12.3g %8s %8s\n", name, m,
                *std::min_element(seconds.begin(), seconds.end()), n / m, floorRatio.c_str(),
                quotient(m, bench::median(read), 2).c_str());
  };
  row("floor r", floorRead);
  row("stream read", read);
  row("redraw path", perMode[view::ShowPath]);
  row("redraw ends", perMode[view::ShowEndpoints]);
  row("redraw none", perMode[view::ShowNone]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = readOptions(argc, argv);
  if (!options.valid) {
    std::fputs(
        "usage: redraw_bench [--quick] [--mode path|ends|none] [--drawing segments|arcs]\n"
        "       redraw_bench --file FILE.CWV [--floor FORMAT_FLOOR] [--runs N] [--mode ...]\n",
        stderr);
    return 2;
  }
  if (!options.file.empty()) return measureGivenFile(options);
  const int scale = options.quick ? 10 : 1;
  std::string folder = (std::filesystem::temp_directory_path() / "cwbXXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  if (!startPlatform(folder)) return 1;

  const Drawing drawings[] = {
      {"short segments", "segments", shortSegments, 100'000 / scale},
      {"short segments", "segments", shortSegments, 1'000'000 / scale},
      {"arcs", "arcs", arcs, 10'000 / scale},
  };
  std::printf("%-16s %9s %12s %12s %12s %12s %9s %10s\n", "drawing", "records", "read rec/s",
              "path rec/s", "ends rec/s", "none rec/s", "none/read", "RSS KB");
  for (const Drawing& d : drawings) {
    if (!options.drawing.empty() && options.drawing != d.option) continue;
    if (!writeDrawingFile(folder + "/BENCH.CWV", d)) return 1;
    const double read = bestSeconds(readPass);
    double perMode[3] = {};
    long rssBefore = 0, rssAfter = 0;
    for (const uint8_t mode : {view::ShowPath, view::ShowEndpoints, view::ShowNone}) {
      if (!options.measure[mode]) continue;
      view::viewState().showMode = mode;
      rssBefore = bench::residentKb();
      perMode[mode] = bestSeconds(view::Redraw);
      rssAfter = bench::residentKb();
    }
    const double n = d.count;
    const std::string ratio = perMode[2] > 0.0 ? quotient(perMode[2], read, 2) : "-";
    std::printf("%-16s %9d %12.0f %12s %12s %12s %9s %4ld->%ld\n", d.name.c_str(), d.count,
                n / read, quotient(n, perMode[0], 0).c_str(), quotient(n, perMode[1], 0).c_str(),
                quotient(n, perMode[2], 0).c_str(), ratio.c_str(), rssBefore, rssAfter);
  }
  std::filesystem::remove_all(folder);
  platform::stop(0);
  return 0;
}
