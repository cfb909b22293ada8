// How fast Leave original copies a moved drawing, side by side with the
// drawing stream's read-and-write pass over the same file in the same run:
// drawings of 10^5 and 10^6 records. The copy reads every record once and
// writes and draws it twice (the untransformed record and the moved one),
// then appends the moved half behind the first and puts the new drawing in
// the old one's place. Each size is measured in a process of its own, so
// that its peak resident memory is its own.
//
//   copy_original_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 records only; --folder puts the drawings in DIR
// instead of a new folder under the system's temporary directory (either
// is removed at the end).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "bench/bench_support.h"
#include "drawing/format.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "transform/copy_original.h"
#include "ui/main_screen.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

constexpr int kRepeats = 5;

bench::SizedRunOptions options;

int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  const std::string kept = folder + "/KEPT.CWV";
  bench::ContourDrawing shape;
  shape.header.offsetX = 0.0f;
  shape.header.offsetY = 0.0f;
  shape.header.drawnBox = {0.0f, 0.0f, 100.0f, 100.0f};
  shape.header.recordCount = static_cast<int32_t>(count);
  if (!bench::writeContourDrawing(source, count, shape)) return 1;
  if (!bench::startOnDrawing("copy_original_bench", folder)) return 1;

  const long startKb = bench::peakResidentKb();
  const double passBest = bench::bestSeconds(kRepeats, [] {
    drawing::recordIndex() = 0;
    bench::streamPass(drawing::header(), "T:\\COPY.CWV");
  });
  std::filesystem::remove(folder + "/COPY.CWV");

  const double redrawBest = bench::bestSeconds(kRepeats, [] { view::Redraw(); });

  // A relative move by 1: the new offset in the working header, the old
  // one in the file.
  const double copyBest = bench::bestOnFreshDrawing(folder, kRepeats, [count] {
    drawing::header().offsetX += 1.0f;
    if (transform::CopyWithOriginal() != transform::CopyResult::Copied ||
        drawing::header().recordCount != 2 * static_cast<int32_t>(count)) {
      std::fputs("copy_original_bench: the copy did not go through\n", stderr);
      _exit(1);
    }
  });
  const long peakKb = bench::peakResidentKb();
  std::printf("%9lld %12.3g %12.3g %7.2f %7.2f %9ld %7ld\n", static_cast<long long>(count),
              count / passBest, count / copyBest, copyBest / passBest, redrawBest / passBest,
              peakKb, peakKb - startKb);
  std::fflush(stdout);
  std::filesystem::remove(kept);
  std::filesystem::remove(source);
  platform::stop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::parseSizedRunOptions(argc, argv, "copy_original_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "copy_original_bench");
  if (made.empty()) return 1;
  std::printf(
      "records/s of the stream's read+write pass and of the copy; the copy's and one redraw's "
      "time over the pass's (best of %d runs)\n",
      kRepeats);
  std::printf("%9s %12s %12s %7s %7s %9s %7s\n", "records", "stream r+w", "copy", "copy x",
              "redraw", "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
