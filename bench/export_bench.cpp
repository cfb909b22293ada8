// How fast the NC export writes a drawing's program, side by side with the
// stream's read pass over the same drawing in the same run. Drawings of
// 10^5 and 10^6 records (contours of cuts in all eight colours with an arc
// in every ten records), each size measured in a process of its own so that
// its peak resident memory is its own.
//
//   export_bench [--quick] [--folder DIR]
//
// --quick measures 10^5 records only; --folder puts the drawings in DIR
// instead of a new folder under the system's temporary directory (either is
// removed at the end).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "files/nc_export.h"
#include "platform/memory.h"
#include "platform/platform.h"

namespace {

// Machining parameters the export accepts: every colour its own depth and
// feedrate, spindle and coolant on, block numbers.
drawing::DrawingHeader benchHeader(int64_t count) {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.recordCount = static_cast<int32_t>(count);
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  header.colourUsed = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  header.hasArcs = 1;
  settings::NciParameters& nci = header.nciBlock;
  nci.rapidDepth = 0.5f;
  nci.plungeRate = 10.0f;
  nci.spindleSpeed = 18000;
  nci.coolantOff = 0;
  for (int pen = 1; pen < drawing::ColourCount; ++pen) {
    nci.colourDepth[pen] = -0.05f * static_cast<float>(pen);
    nci.colourFeedrate[pen] = 20.0f + static_cast<float>(pen);
  }
  return header;
}

// Contours as the stream writes them, arcs in both directions in turn.
bool writeDrawing(const std::string& hostPath, int64_t count) {
  return bench::writeContourDrawing(
      hostPath, count, {benchHeader(count), /*moveBetweenContours=*/false, /*alternateArcs=*/true});
}

// The floor of the output: `bytes` bytes written with write(2) in 64 KB
// blocks and written out to the disk, as the export's safe replace does.
void plainWrite(const std::string& destination, uint64_t bytes) {
  std::vector<char> block(65536, 'G');
  const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  while (bytes > 0) {
    const std::size_t n = std::min<uint64_t>(bytes, block.size());
    if (::write(out, block.data(), n) != static_cast<ssize_t>(n)) break;
    bytes -= n;
  }
  ::fsync(out);
  ::close(out);
}

// The floor: every record read and mapped through the stream.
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

int measure(const std::string& folder, int64_t count) {
  const std::string source = folder + "/BENCH.CWV";
  if (!writeDrawing(source, count)) return 1;
  if (!bench::startProgram("export_bench", folder)) return 1;
  drawing::header() = benchHeader(count);
  const long startKb = bench::peakResidentKb();
  const int repeats = 5;
  int64_t read = 0;
  files::ExportStatus status = files::ExportStatus::Failed;
  streamRead("T:\\BENCH.CWV");  // the file into the page cache
  const double readSeconds = bench::bestSeconds(repeats, [&] {
    drawing::recordIndex() = 0;
    read = streamRead("T:\\BENCH.CWV");
  });
  const double exportSeconds = bench::bestSeconds(repeats, [&] {
    status =
        files::ExportNcProgram("T:\\BENCH.CWV", "T:\\BENCH.NC", files::NcUnits::Inch, false).status;
  });
  const long peakKb = bench::peakResidentKb();
  std::error_code code;
  const auto ncBytes = std::filesystem::file_size(folder + "/BENCH.NC", code);
  const double writeSeconds =
      bench::bestSeconds(repeats, [&] { plainWrite(folder + "/PLAIN.NC", ncBytes); });
  std::filesystem::remove(folder + "/PLAIN.NC", code);
  std::filesystem::remove(folder + "/BENCH.NC", code);
  std::filesystem::remove(source, code);
  platform::stop(0);
  if (read != count || status != files::ExportStatus::Written) {
    std::fprintf(stderr, "export_bench: %lld records read of %lld, export %s\n",
                 static_cast<long long>(read), static_cast<long long>(count),
                 status == files::ExportStatus::Written ? "written" : "failed");
    return 1;
  }
  const double n = static_cast<double>(count);
  std::printf("%9lld %12.3g %12.3g %7.2f %12.3g %7.2f %10lld %9ld %7ld\n",
              static_cast<long long>(count), n / readSeconds, n / exportSeconds,
              exportSeconds / readSeconds, n / (readSeconds + writeSeconds),
              exportSeconds / (readSeconds + writeSeconds), static_cast<long long>(ncBytes), peakKb,
              peakKb - startKb);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::SizedRunOptions options;
  if (!bench::parseSizedRunOptions(argc, argv, "export_bench", options)) return 2;
  const std::string made = bench::makeScratchFolder(options.folder, "export_bench");
  if (made.empty()) return 1;
  std::printf(
      "records/s (best of 5 runs); x = export time against the stream's read pass, then against\n"
      "that pass plus a plain write(2) and fsync of as many bytes as the NC program has\n");
  std::printf("%9s %12s %12s %7s %12s %7s %10s %9s %7s\n", "records", "stream read", "export", "x",
              "read+write", "x", "NC bytes", "peak KB", "growth");
  std::fflush(stdout);
  return bench::measureEachSize(made, 100'000, options.quick ? 100'000 : 1'000'000, measure);
}
