// How fast Mirror/Rotate runs over the whole drawing, with and without
// Leave original, side by side with the drawing stream's read-and-write
// pass over the same file in the same run: drawings of 10^5 and 10^6
// records (contours of 50 records, one in ten an arc). The command draws
// every record it writes, so the redraw of the same drawing is measured
// too, for comparison. Each size is measured in a process of its own, so
// that its peak resident memory is its own.
//
//   mirror_rotate_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 records only; --folder puts the drawings in DIR
// instead of a new folder under the system's temporary directory (either is
// removed at the end).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "transform/mirror_rotate.h"
#include "ui/main_screen.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace {

constexpr int kRepeats = 5;

struct Run {
  const char* name;
  transform::MirrorRotateParams params;
};

int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  const std::string kept = folder + "/KEPT.CWV";
  bench::ContourDrawing shape;
  shape.header.offsetX = 0.0f;
  shape.header.offsetY = 0.0f;
  if (!bench::writeContourDrawing(source, count, shape)) return 1;
  if (!bench::startProgram("mirror_rotate_bench", folder)) return 1;
  headless::setOnScriptEnd([] {
    std::fputs("mirror_rotate_bench: the command waited for input\n", stderr);
    _exit(1);
  });
  settings::working().tempPath = "T:\\";
  app::drawingName() = "T:\\BENCH";
  app::drawingLoaded() = true;
  // The header with the boxes and counts of the records written: a pass
  // through the stream works them out.
  drawing::header() = shape.header;
  drawing::header().recordCount = static_cast<int32_t>(count);
  drawing::header().drawnBox = drawing::EmptyBox1e38;
  drawing::header().fullBox = drawing::EmptyBox1e38;
  {
    bench::PassStreams s;
    bench::openPassStreams(s, drawing::header(), "T:\\KEPT.CWV");
    for (s.input.readRecord(); s.input.status() == drawing::StreamStatus::Ok;
         s.input.readRecord()) {
      s.output.writeRecord();
    }
    drawing::DrawingHeader& h = drawing::header();
    h.pointCount = s.output.pointsWritten();
    h.arcCount = s.output.arcsWritten();
    h.recordCount = h.pointCount + h.arcCount;
    drawing::rebuildFullBox(h);
    s.output.seek(0);
    s.output.writeHeader(h);
  }
  std::filesystem::copy_file(kept, source, std::filesystem::copy_options::overwrite_existing);
  app::ReadHeader();
  const int32_t records = drawing::header().recordCount;
  ui::DrawMainScreen();
  view::viewState().showMode = view::ShowNone;
  view::Redraw();
  view::windowFromArea();

  const long startKb = bench::peakResidentKb();
  const double streamBest = bench::bestSeconds(kRepeats, [] {
    drawing::recordIndex() = 0;
    bench::streamPass(drawing::header(), "T:\\COPY.CWV");
  });
  std::filesystem::remove(folder + "/COPY.CWV");
  const double redrawBest = bench::bestSeconds(kRepeats, [] { view::Redraw(); });

  const Run runs[] = {
      {"mirror+30", {.angle = 30.0f, .mirrorX = true}},
      {"mirror+30 kept", {.angle = 30.0f, .mirrorX = true, .keepOriginal = true}},
  };
  std::printf("%9d %12.3g %12.3g %7.2f", records, records / streamBest, records / redrawBest,
              redrawBest / streamBest);
  for (const Run& r : runs) {
    const double best = bench::bestOnFreshDrawing(folder, kRepeats, [&r] {
      if (!transform::MirrorRotate(r.params)) {
        std::fprintf(stderr, "mirror_rotate_bench: %s did not go through\n", r.name);
        _exit(1);
      }
    });
    std::printf(" %12.3g %7.2f", records / best, best / streamBest);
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
  if (!bench::parseSizedRunOptions(argc, argv, "mirror_rotate_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "mirror_rotate_bench");
  if (made.empty()) return 1;
  std::printf(
      "records/s, and each pass's time over the stream r+w pass's (best of %d runs)\n"
      "%9s %12s %12s %7s %12s %7s %12s %7s %9s %7s\n",
      kRepeats, "records", "stream r+w", "redraw", "x", "mirror+turn", "x", "with kept", "x",
      "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 100'000 : 1'000'000;
  return bench::measureEachSize(made, 100'000, largest, measure);
}
