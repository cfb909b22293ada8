// How fast a group transform runs, side by side with the drawing stream's
// read-and-write pass over the same file in the same run: a relative move
// of a window over about half of drawings of 10^5 and 10^6 records. Each
// size is measured in a process of its own, so that its peak resident
// memory is its own.
//
//   split_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 records only; --folder puts the drawings in DIR
// instead of a new folder under the system's temporary directory (either
// is removed at the end).
//
// Beside the whole move it measures its parts, each on its own: the split
// alone (undo copy, split drawn on the screen, working files thrown away),
// the undo copy, and a redraw of the same drawing.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/selection_region.h"
#include "edit/selection_split.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/main_screen.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

constexpr int kRepeats = 5;

struct Part {
  const char* name;
  std::function<void()> run;
};

int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  const std::string kept = folder + "/KEPT.CWV";
  bench::ContourDrawing shape;
  shape.header.offsetX = 0.0f;
  shape.header.offsetY = 0.0f;
  shape.header.drawnBox = {0.0f, 0.0f, 100.0f, 100.0f};
  shape.header.fullBox = {0.0f, 0.0f, 100.0f, 100.0f};
  shape.header.recordCount = static_cast<int32_t>(count);
  shape.header.colourUsed.fill(1);
  if (!bench::writeContourDrawing(source, count, shape)) return 1;
  if (!bench::startOnDrawing("split_bench", folder)) return 1;

  // The contours start anywhere in 0..100: the window takes the left half.
  edit::SelectionRegion region;
  region.kind = edit::SelectionKind::Window;
  region.window = {-10.0f, -10.0f, 50.0f, 110.0f};

  const long startKb = bench::peakResidentKb();
  const double passBest = bench::bestSeconds(kRepeats, [] {
    drawing::recordIndex() = 0;
    bench::streamPass(drawing::header(), "T:\\COPY.CWV");
  });
  std::filesystem::remove(folder + "/COPY.CWV");

  const Part parts[] = {
      {"group move", [&] { edit::moveSelectionBy(region, 1.0f, 1.0f, false); }},
      {"split",
       [&] {
         edit::splitBySelection(region, false);
         edit::discardSplit();
       }},
      {"undo copy", [] { app::BackupBeforeEdit(); }},
      {"redraw", [] { view::Redraw(); }},
  };
  std::printf("%9lld %12.3g", static_cast<long long>(count), static_cast<double>(count) / passBest);
  for (const Part& part : parts) {
    std::printf(" %10.2f", bench::bestOnFreshDrawing(folder, kRepeats, part.run) / passBest);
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
  bench::SizedRunOptions options;
  if (!bench::parseSizedRunOptions(argc, argv, "split_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "split_bench");
  if (made.empty()) return 1;
  std::printf("stream r+w in records/s; each time over the stream pass's (best of %d runs)\n",
              kRepeats);
  std::printf("%9s %12s %10s %10s %10s %10s %9s %7s\n", "records", "stream r+w", "group move",
              "split", "undo copy", "redraw", "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
