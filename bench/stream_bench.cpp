// How fast the drawing stream reads, and reads and writes, a drawing, side
// by side with the floor: a plain read and a plain copy of the same file in
// 64 KB blocks, measured in the same run. Drawings of 10^4 to 10^7 records
// (contours of cuts with an arc in every ten records), each size measured in
// a process of its own so that its peak resident memory is its own.
//
//   stream_bench [--quick] [--folder DIR]
//   stream_bench --file FILE.CWV [--floor FORMAT_FLOOR] [--runs N]
//   stream_bench --make FILE.CWV RECORDS
//
// --quick stops at 10^6 records; --folder puts the drawings in DIR instead
// of a new folder under the system's temporary directory (either is removed
// at the end). --file measures the two passes over a given drawing instead,
// N times (5 unless told); with --floor, the format floor program's "r" and
// "rw" passes over the same file in turn with them, so that the figures
// are side by side. --make writes the drawing of that many records that
// the sizes' runs measure, for --file and the floor.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

constexpr std::size_t kPlainBlockBytes = 64 * 1024;

// Contours as the stream writes them; between two contours the move that
// ends the first and the move that opens the next.
bool writeDrawing(const std::string& hostPath, int64_t count) {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.recordCount = static_cast<int32_t>(count);
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  return bench::writeContourDrawing(hostPath, count, {header});
}

// The floor: read(2) and write(2) in 64 KB blocks.
void plainRead(const std::string& source) {
  std::vector<char> block(kPlainBlockBytes);
  const int in = ::open(source.c_str(), O_RDONLY);
  while (::read(in, block.data(), block.size()) > 0) {
  }
  ::close(in);
}

void plainCopy(const std::string& source, const std::string& destination) {
  std::vector<char> block(kPlainBlockBytes);
  const int in = ::open(source.c_str(), O_RDONLY);
  const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ssize_t got = 0;
  while ((got = ::read(in, block.data(), block.size())) > 0) {
    if (::write(out, block.data(), static_cast<std::size_t>(got)) != got) break;
  }
  ::close(out);
  ::close(in);
}

// The stream's passes, with the buffers recolouring takes: every record read
// and mapped; every record read, mapped and written through the contour
// rules, then the closing move.
int64_t streamRead(const std::string& source) {
  const drawing::StreamBufferPair buffers = drawing::recolourBufferBytes(memory::maxAvail());
  drawing::DrawingStream in;
  in.open(source, drawing::DrawingStream::Mode::Read, buffers.inputBytes);
  in.seek(drawing::RecordsStart);
  for (in.readRecord(); in.status() == drawing::StreamStatus::Ok; in.readRecord()) {
    ++drawing::recordIndex();
  }
  return in.recordsRead();
}

// With `headerBack`, the header is written again at the end with the boxes
// the pass widened and the counts it wrote, as an edit pass leaves it.
int64_t streamCopy(const std::string& source, const std::string& destination,
                   bool headerBack = false) {
  const drawing::StreamBufferPair buffers = drawing::recolourBufferBytes(memory::maxAvail());
  drawing::DrawingStream in;
  drawing::DrawingStream out;
  in.open(source, drawing::DrawingStream::Mode::Read, buffers.inputBytes);
  out.open(destination, drawing::DrawingStream::Mode::Create, buffers.outputBytes);
  in.seek(drawing::RecordsStart);
  out.writeHeader(drawing::header());
  for (in.readRecord(); in.status() == drawing::StreamStatus::Ok; in.readRecord()) {
    ++drawing::recordIndex();
    out.writeRecord();
  }
  out.finish();
  const int64_t written = out.pointsWritten() + out.arcsWritten();
  if (headerBack) {
    drawing::DrawingHeader back = drawing::header();
    back.recordCount = static_cast<int32_t>(written);
    back.arcCount = static_cast<int32_t>(out.arcsWritten());
    back.pointCount = static_cast<int32_t>(out.pointsWritten());
    out.seek(0);
    out.writeHeader(back);
  }
  out.close();
  return written;
}

bool startPlatform(const std::string& folder) {
  return bench::startProgram("stream_bench", folder);
}

// One size, in a process of its own: writes the drawing, measures, prints
// one line of the table.
int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  const std::string copy = folder + "/COPY.CWV";
  if (!writeDrawing(source, count)) return 1;
  if (!startPlatform(folder)) return 1;
  drawing::DrawingHeader& header = drawing::header();
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.recordCount = static_cast<int32_t>(count);
  const long startKb = bench::peakResidentKb();
  const int repeats = count >= 10'000'000 ? 3 : 5;
  plainRead(source);  // the file into the page cache
  int64_t read = 0;
  int64_t written = 0;
  const double plainReadSeconds = bench::bestSeconds(repeats, [&] { plainRead(source); });
  const double streamReadSeconds = bench::bestSeconds(repeats, [&] {
    drawing::recordIndex() = 0;
    read = streamRead("T:\\BENCH.CWV");
  });
  const double plainCopySeconds = bench::bestSeconds(repeats, [&] { plainCopy(source, copy); });
  const double streamCopySeconds = bench::bestSeconds(repeats, [&] {
    drawing::recordIndex() = 0;
    written = streamCopy("T:\\BENCH.CWV", "T:\\COPY.CWV");
  });
  const long peakKb = bench::peakResidentKb();
  std::filesystem::remove(copy);
  std::filesystem::remove(source);
  platform::stop(0);
  // The copy holds every record and the closing move that finish adds.
  if (read != count || written != count + 1) {
    std::fprintf(stderr, "stream_bench: %lld records read and %lld written of %lld\n",
                 static_cast<long long>(read), static_cast<long long>(written),
                 static_cast<long long>(count));
    return 1;
  }
  const double n = static_cast<double>(count);
  std::printf("%9lld %12.3g %12.3g %7.2f %12.3g %12.3g %7.2f %9ld %7ld\n",
              static_cast<long long>(count), n / plainReadSeconds, n / streamReadSeconds,
              streamReadSeconds / plainReadSeconds, n / plainCopySeconds, n / streamCopySeconds,
              streamCopySeconds / plainCopySeconds, peakKb, peakKb - startKb);
  std::fflush(stdout);
  return 0;
}

// A shell word for `text`.
std::string quoted(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// --file: the two passes over a given drawing, `runs` times, each run
// after the floor's pass of the same kind when there is a floor. Prints
// the medians and the best of each, in seconds and records per second.
int measureGivenFile(const std::string& file, const std::string& floor, int runs) {
  const bench::GivenDrawing given = bench::prepareGivenDrawing(file, "stream_bench");
  if (given.folder.empty()) return 1;
  const drawing::DrawingHeader original = drawing::header();
  const std::string floorOut = given.folder + "/FLOOR.CWV";
  std::vector<double> floorRead, streamReadSeconds, floorCopy, streamCopySeconds;
  int64_t read = 0, written = 0;
  plainRead(file);  // the file into the page cache
  bool ok = true;
  for (int run = 0; run < runs && ok; ++run) {
    if (!floor.empty()) {
      floorRead.push_back(bench::floorSeconds(quoted(floor) + " r " + quoted(file)));
      ok = ok && floorRead.back() >= 0.0;
    }
    streamReadSeconds.push_back(bench::secondsOf([&] {
      drawing::recordIndex() = 0;
      read = streamRead("T:\\BENCH.CWV");
    }));
    if (!floor.empty()) {
      floorCopy.push_back(
          bench::floorSeconds(quoted(floor) + " rw " + quoted(file) + " " + quoted(floorOut)));
      ok = ok && floorCopy.back() >= 0.0;
    }
    drawing::header() = original;
    drawing::header().drawnBox = drawing::EmptyBox1e35;
    drawing::header().fullBox = drawing::EmptyBox1e35;
    streamCopySeconds.push_back(bench::secondsOf([&] {
      drawing::recordIndex() = 0;
      written = streamCopy("T:\\BENCH.CWV", "T:\\COPY.CWV", true);
    }));
    drawing::header() = original;
  }
  const long peakKb = bench::peakResidentKb();
  std::filesystem::remove_all(given.folder);
  platform::stop(0);
  if (!ok) {
    std::fprintf(stderr, "stream_bench: the floor %s did not run\n", floor.c_str());
    return 1;
  }
  std::printf("%s: %lld records read, %lld written; %d runs, peak %ld KB\n", file.c_str(),
              static_cast<long long>(read), static_cast<long long>(written), runs, peakKb);
  std::printf("%-14s %12s %12s %12s %8s\n", "pass", "median s", "best s", "records/s", "x floor");
  const auto row = [&](const char* name, const std::vector<double>& seconds,
                       const std::vector<double>& against) {
    const double m = bench::median(seconds);
    const std::string ratio =
        against.empty() ? "-" : std::to_string(m / bench::median(against)).substr(0, 4);
    std::printf("%-14s %12.4f %12.4f %12.3g %8s\n", name, m,
                *std::min_element(seconds.begin(), seconds.end()), static_cast<double>(read) / m,
                ratio.c_str());
  };
  if (!floorRead.empty()) row("floor r", floorRead, {});
  row("stream read", streamReadSeconds, floorRead);
  if (!floorCopy.empty()) row("floor rw", floorCopy, {});
  row("stream r+w", streamCopySeconds, floorCopy);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--make") {
    const long long count = std::atoll(argv[3]);
    if (count < 2 || count > INT32_MAX) {
      std::fprintf(stderr, "stream_bench: --make takes 2 to 2^31-1 records\n");
      return 2;
    }
    return writeDrawing(argv[2], count) ? 0 : 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--file") continue;
    std::string file, floor;
    int runs = 5;
    for (int j = 1; j < argc; ++j) {
      const std::string_view arg = argv[j];
      if (arg == "--file" && j + 1 < argc) {
        file = argv[++j];
      } else if (arg == "--floor" && j + 1 < argc) {
        floor = argv[++j];
      } else if (arg == "--runs" && j + 1 < argc) {
        runs = std::max(1, std::atoi(argv[++j]));
      } else {
        file.clear();
        break;
      }
    }
    if (file.empty()) {
      std::fprintf(stderr,
                   "usage: stream_bench --file FILE.CWV [--floor FORMAT_FLOOR] [--runs N]\n");
      return 2;
    }
    return measureGivenFile(file, floor, runs);
  }
  bench::SizedRunOptions options;
  if (!bench::parseSizedRunOptions(argc, argv, "stream_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "stream_bench");
  if (made.empty()) return 1;
  std::printf("records/s (best of several runs); x = time against the plain pass\n");
  std::printf("%9s %12s %12s %7s %12s %12s %7s %9s %7s\n", "records", "plain read", "stream read",
              "x", "plain copy", "stream r+w", "x", "peak KB", "growth");
  std::fflush(stdout);
  const int64_t largest = options.quick ? 1'000'000 : 10'000'000;
  return bench::measureEachSize(made, 10'000, largest, measure);
}
