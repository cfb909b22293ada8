// How fast the four contour clean-up commands run over a drawing, side by
// side with the drawing stream's read-and-write pass over the same file in
// the same run: drawings of 10^5 and 10^6 records made of contours left
// open by a small gap, specks small enough to collapse, and runs of moves
// between the contours. Each size is measured in a process of its own, so
// that its peak resident memory is its own.
//
//   cleanup_bench [--quick] [--folder DIR] [--no-move-lines]
//
// --quick measures 10^5 records only; --folder puts the drawings in DIR
// instead of a new folder under the system's temporary directory (either
// is removed at the end); --no-move-lines runs with move lines hidden, so
// that moves are not drawn.
//
// No command asks a question: every gap is within the auto close tolerance
// (which equals the manual one), and close between contours searches a
// colour only the specks have, which no two consecutive contours share.
// The statistics are answered R (no redraw, the drawing kept) where the
// command allows it; close between contours then picks again and gets Esc,
// and clean Move lines, which asks nothing, keeps its result and redraws,
// as the command does (the drawing is put back before each run).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/contour_cleanup.h"
#include "edit/edit_pass.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/main_screen.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

constexpr float kExtent = 100.0f;
constexpr float kStep = 0.3f;
constexpr int kCutsPerContour = 24;
constexpr int kSpeckEvery = 4;         // every fourth contour a speck
constexpr float kGap = 0.0005f;        // how far a contour ends from its start
constexpr float kSpeckSize = 0.0004f;  // below the collapse tolerance
constexpr float kTolerance = 0.001f;   // close and collapse
constexpr uint8_t kSpeckPen = 8;       // the specks' colour, no other contour's
constexpr int kRepeats = 5;
constexpr std::size_t kBlockBytes = 64 * 1024;
// The swatch of colour 8 in the region pick.
constexpr const char* kPickSpeckColour = "click 89 127\n";

// Writes the drawing record by record, as the stream would keep it: each
// contour a move, a zero-length cut, then its cuts; between contours the
// move that ends one, two moves elsewhere and the move to the next start.
bool writeDrawing(const std::string& hostPath, int64_t count) {
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  // The header is written again at the end, with the boxes and the count.
  const auto placeholder = drawing::encodeHeader(header);
  file.write(reinterpret_cast<const char*>(placeholder.data()),
             static_cast<std::streamsize>(placeholder.size()));
  std::vector<uint8_t> block;
  auto flush = [&] {
    file.write(reinterpret_cast<const char*>(block.data()),
               static_cast<std::streamsize>(block.size()));
    block.clear();
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(5.0f, kExtent - 5.0f);
  std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
  int64_t written = 0;
  auto point = [&](float x, float y, uint8_t pen) {
    drawing::appendTagged(block, drawing::PointRecord{x, y, pen});
    drawing::addPointToBoxes(header, x, y, pen);
    ++written;
  };
  uint8_t pen = 1;
  for (int64_t contour = 0; written < count - 1; ++contour) {
    const float x0 = place(random), y0 = place(random);
    if (written > 0) {
      point(place(random), place(random), drawing::MovePen);
      point(place(random), place(random), drawing::MovePen);
      point(x0, y0, drawing::MovePen);
    }
    if (contour % kSpeckEvery == kSpeckEvery - 1) {
      point(x0, y0, drawing::MovePen);
      point(x0, y0, kSpeckPen);
      point(x0 + kSpeckSize, y0, kSpeckPen);
      point(x0 + kSpeckSize, y0 + kSpeckSize, kSpeckPen);
    } else {
      pen = static_cast<uint8_t>(pen % 7 + 1);
      point(x0, y0, drawing::MovePen);
      point(x0, y0, pen);
      float x = x0, y = y0;
      for (int i = 0; i < kCutsPerContour; ++i) {
        const float direction = turn(random);
        x += kStep * std::cos(direction);
        y += kStep * std::sin(direction);
        point(x, y, pen);
      }
      point(x0 + kGap, y0, pen);
    }
    point(x0, y0, drawing::MovePen);
    if (block.size() > kBlockBytes) flush();
  }
  point(0, 0, drawing::MovePen);
  flush();
  header.recordCount = static_cast<int32_t>(written);
  header.pointCount = header.recordCount;
  header.colourUsed.fill(1);
  const auto head = drawing::encodeHeader(header);
  file.seekp(0);
  file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  return static_cast<bool>(file);
}

struct Command {
  const char* name;
  std::string script;  // the answers it gets
  std::function<void()> run;
};

struct Options {
  bench::SizedRunOptions sized;
  bool hideMoveLines = false;  // --no-move-lines
};
Options options;

int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  const std::string kept = folder + "/KEPT.CWV";
  if (!writeDrawing(source, count)) return 1;
  std::filesystem::copy_file(source, kept, std::filesystem::copy_options::overwrite_existing);
  if (!bench::startProgram("cleanup_bench", folder)) return 1;
  headless::setOnScriptEnd([] {
    std::fputs("cleanup_bench: a command waited for input it was not given\n", stderr);
    _exit(1);
  });
  settings::working().tempPath = "T:\\";
  settings::working().showMoveLines = !options.hideMoveLines;
  app::drawingName() = "T:\\BENCH";
  app::drawingLoaded() = true;
  app::ReadHeader();
  ui::DrawMainScreen();
  view::viewState().showMode = view::ShowNone;
  view::Redraw();
  view::windowFromArea();

  const long startKb = bench::peakResidentKb();
  double copyBest = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    copyBest = std::min(copyBest, bench::secondsOf([] {
                          drawing::recordIndex() = 0;
                          bench::streamPass(drawing::header(), "T:\\COPY.CWV");
                        }));
  }
  std::filesystem::remove(folder + "/COPY.CWV");

  const Command commands[] = {
      {"close open", "key r\n", [] { edit::closeOpenContours(kTolerance, kTolerance); }},
      {"close between", std::string(kPickSpeckColour) + "key r\nkey esc\n",
       [] { edit::closeBetweenContours(); }},
      {"collapse point", "key r\n", [] { edit::collapseSmallContours(kTolerance, 0); }},
      {"collapse delete", "key r\n", [] { edit::collapseSmallContours(kTolerance, 1); }},
      {"move lines", "", [] { edit::cleanMoveLines(); }},
      // Two parts of every command, for comparison: the undo copy, and
      // the redraw that follows most of them.
      {"undo copy", "", [] { app::BackupBeforeEdit(); }},
      {"redraw", "", [] { view::Redraw(); }},
  };
  std::printf("%9lld %12.3g", static_cast<long long>(count), count / copyBest);
  for (const Command& c : commands) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
      std::filesystem::copy_file(kept, source, std::filesystem::copy_options::overwrite_existing);
      app::ReadHeader();
      std::string error;
      if (!headless::queueScript(c.script, error)) {
        std::fprintf(stderr, "cleanup_bench: %s\n", error.c_str());
        return 1;
      }
      best = std::min(best, bench::secondsOf(c.run));
      if (headless::stepsLeft() != 0) {
        std::fprintf(stderr, "cleanup_bench: %s left answers unused\n", c.name);
        return 1;
      }
    }
    std::printf(" %7.2f", best / copyBest);
  }
  const long peakKb = bench::peakResidentKb();
  std::printf(" %9ld %7ld\n", peakKb, peakKb - startKb);
  std::fflush(stdout);
  std::filesystem::remove(kept);
  std::filesystem::remove(source);
  platform::stop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-move-lines") {
      options.hideMoveLines = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!bench::parseSizedRunOptions(static_cast<int>(rest.size()), rest.data(), "cleanup_bench",
                                   options.sized)) {
    std::fputs("       and --no-move-lines\n", stderr);
    return 2;
  }
  const std::string made = bench::makeScratchFolder(options.sized.folder, "cleanup_bench");
  if (made.empty()) return 1;
  std::printf(
      "stream r+w in records/s; each command's time over the stream pass's "
      "(best of %d runs)\n",
      kRepeats);
  std::printf("%9s %12s %7s %7s %7s %7s %7s %9s %7s\n", "records", "stream r+w", "open", "between",
              "point", "delete", "moves", "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.sized.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
