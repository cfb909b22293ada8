// How fast the HPGL import reads a large plot file, preview drawn, side by
// side in the same run with the floor: the same file read byte by byte
// through a 64 KB buffer doing nothing else. Two generated files of tens of
// MB with comma-separated coordinates: many short PU/PD/PA instructions,
// and one single PD instruction as long as the file. Also the import's
// reader alone on the same file (to tell the reading from the rest), the
// import with the extended reader beside the classic one, and the
// process's resident memory around each import, which must not grow with
// the file.
//
//   import_bench [--quick] [many|one]
//     --quick: a tenth of each size; a file's first word: that file only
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

#include <unistd.h>

#include "bench/bench_support.h"
#include "drawing/format.h"
#include "drawing/hpgl_extended.h"
#include "drawing/hpgl_import.h"
#include "drawing/hpgl_reader.h"
#include "drawing/stream.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "view/view_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 3;
constexpr uint32_t kFloorBufferBytes = 65536;
// Coordinates in plotter units: 0..30000 is 0..30 drawing units, the width
// the preview shows (57 units a pixel). Steps of up to 25 units, like the
// curves of the corpus's files: about two in three points fall on the
// pixel of the one before.
constexpr int kExtent = 30000;
constexpr int kStep = 25;

// Writes plot text as it is made, so the generator holds no file either.
class PlotWriter {
 public:
  explicit PlotWriter(const std::string& hostPath) : out_(hostPath, std::ios::binary) {}
  void text(std::string_view s) {
    buffer_ += s;
    if (buffer_.size() > (1u << 20)) flush();
  }
  void number(int value) { text(std::to_string(value)); }
  void flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytes_ += buffer_.size();
    buffer_.clear();
  }
  uint64_t bytes() const { return bytes_ + buffer_.size(); }
  bool ok() const { return static_cast<bool>(out_); }

 private:
  std::ofstream out_;
  std::string buffer_;
  uint64_t bytes_ = 0;
};

// A random walk inside the extent.
class Walk {
 public:
  void step() {
    x_ = std::clamp(x_ + step_(random_), 0, kExtent);
    y_ = std::clamp(y_ + step_(random_), 0, kExtent);
  }
  void jump() {
    x_ = place_(random_);
    y_ = place_(random_);
  }
  void pair(PlotWriter& out) const {
    out.number(x_);
    out.text(",");
    out.number(y_);
  }

 private:
  std::mt19937 random_{2024};
  std::uniform_int_distribution<int> step_{-kStep, kStep};
  std::uniform_int_distribution<int> place_{0, kExtent};
  int x_ = kExtent / 2;
  int y_ = kExtent / 2;
};

// Contours as the usual producers write them: PU to the start, then a PD
// or a PD; PA list of 1 to 40 pairs, pens 1 to 8 in turn.
bool writeManyInstructions(const std::string& hostPath, uint64_t targetBytes) {
  PlotWriter out(hostPath);
  Walk walk;
  std::mt19937 random(77);
  std::uniform_int_distribution<int> pairs(1, 40);
  out.text("IN;SP1;");
  for (int contour = 0; out.bytes() < targetBytes; ++contour) {
    if (contour % 50 == 0) {
      out.text("SP");
      out.number(contour / 50 % 8 + 1);
      out.text(";");
    }
    walk.jump();
    out.text("PU");
    walk.pair(out);
    out.text(contour % 2 == 0 ? ";PD" : ";PD;PA");
    const int n = pairs(random);
    for (int i = 0; i < n; ++i) {
      walk.step();
      if (i > 0) out.text(",");
      walk.pair(out);
    }
    out.text(";\n");
  }
  out.text("PU;SP0;");
  out.flush();
  return out.ok();
}

// One PD with as many pairs as fill the file.
bool writeOneInstruction(const std::string& hostPath, uint64_t targetBytes) {
  PlotWriter out(hostPath);
  Walk walk;
  out.text("IN;SP1;PU0,0;PD");
  walk.pair(out);
  while (out.bytes() < targetBytes) {
    walk.step();
    out.text(",");
    walk.pair(out);
  }
  out.text(";PU;");
  out.flush();
  return out.ok();
}

// The best of kRepeats runs; `prepare` runs untimed before each.
double bestSeconds(const std::function<void()>& run, const std::function<void()>& prepare = {}) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    if (prepare) prepare();
    const auto begin = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - begin).count());
  }
  return best;
}

// The floor: every byte of the file looked at once, through a 64 KB buffer.
uint64_t floorSum = 0;
void readFloor(const std::string& dosPath) {
  int handle = -1;
  if (dos::open(dosPath, dos::Access::Read, handle) != dos::kOk) return;
  std::vector<uint8_t> buffer(kFloorBufferBytes);
  uint64_t sum = 0;
  while (true) {
    uint32_t got = 0;
    if (dos::read(handle, buffer.data(), kFloorBufferBytes, got) != dos::kOk || got == 0) break;
    for (uint32_t i = 0; i < got; ++i) sum = sum * 31 + buffer[i];
  }
  dos::close(handle);
  floorSum += sum;
}

// The import's reader alone, through the same buffered stream and pieces
// as the import, into a sink that only sums what it is given: how much of
// the import's time is the reading.
class SummingSink final : public drawing::HpglSink {
 public:
  void penUp(bool) override { ++instructions; }
  void penDown(bool) override { ++instructions; }
  void plotAbsolute() override { ++instructions; }
  void plotRelative() override { ++instructions; }
  void selectPen(uint8_t pen) override { instructions += pen; }
  void coordinates(std::span<const drawing::HpglPair> pairs) override {
    for (const drawing::HpglPair& pair : pairs) sum += static_cast<double>(pair.x) - pair.y;
  }
  bool endInstruction() override { return true; }
  double sum = 0.0;
  uint64_t instructions = 0;
};
double readerSum = 0.0;
void readOnly(const std::string& dosPath) {
  dos::FileStream file;
  if (file.open(dosPath, dos::FileStream::Mode::Read, 65280) != dos::kOk) return;
  drawing::HpglReader reader;
  SummingSink sink;
  std::vector<uint8_t> piece(4096);
  uint32_t got = 0;
  while (file.read(piece.data(), static_cast<uint32_t>(piece.size()), got) == dos::kOk && got > 0) {
    reader.feed(std::span<const uint8_t>(piece.data(), got), sink);
  }
  reader.finish(sink);
  readerSum += sink.sum + static_cast<double>(sink.instructions);
}

// The extended reader alone, the same way.
class SummingPlotSink final : public drawing::HpglPlotSink {
 public:
  void penUp(bool) override { ++instructions; }
  void penDown(bool) override { ++instructions; }
  void plotAbsolute() override { ++instructions; }
  void plotRelative() override { ++instructions; }
  void selectPen(uint8_t pen) override { instructions += pen; }
  void coordinates(std::span<const drawing::HpglPair> pairs) override {
    for (const drawing::HpglPair& pair : pairs) sum += static_cast<double>(pair.x) - pair.y;
  }
  bool endInstruction() override { return true; }
  void arcTo(double, double, double endX, double endY, bool) override { sum += endX - endY; }
  double sum = 0.0;
  uint64_t instructions = 0;
};
void readOnlyExtended(const std::string& dosPath) {
  dos::FileStream file;
  if (file.open(dosPath, dos::FileStream::Mode::Read, 65280) != dos::kOk) return;
  drawing::HpglExtendedReader reader(drawing::DefaultHeader.arcTolerance);
  SummingPlotSink sink;
  std::vector<uint8_t> piece(4096);
  uint32_t got = 0;
  while (file.read(piece.data(), static_cast<uint32_t>(piece.size()), got) == dos::kOk && got > 0) {
    reader.feed(std::span<const uint8_t>(piece.data(), got), sink);
  }
  reader.finish(sink);
  readerSum += sink.sum + static_cast<double>(sink.instructions);
}

int32_t recordsWritten = 0;
void importOnce(const std::string& dosPath,
                settings::HpglReader reader = settings::HpglReader::Classic) {
  const drawing::ImportResult result = drawing::ImportPlotFile(dosPath, "T:\\BENCH", reader);
  recordsWritten = result.written;
  if (result.status != drawing::ImportStatus::Finished) {
    std::fprintf(stderr, "import_bench: import ended with status %d\n",
                 static_cast<int>(result.status));
  }
}

bool startPlatform(const std::string& folder) {
  return bench::startProgram("import_bench", folder);
}

struct PlotFile {
  const char* name;
  bool (*write)(const std::string& hostPath, uint64_t targetBytes);
  uint64_t bytes;
};

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string_view only;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--quick") {
      quick = true;
    } else {
      only = argv[i];
    }
  }
  const uint64_t scale = quick ? 10 : 1;
  std::string folder = (std::filesystem::temp_directory_path() / "cwbXXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  if (!startPlatform(folder)) return 1;

  const PlotFile files[] = {
      {"many instructions", writeManyInstructions, 40'000'000 / scale},
      {"one instruction", writeOneInstruction, 30'000'000 / scale},
  };
  std::printf("%-18s %9s %10s %11s %12s %11s %8s %12s %7s %12s %9s %8s %10s %12s\n", "plot file",
              "MB", "records", "floor MB/s", "import MB/s", "records/s", "ratio", "reader MB/s",
              "ratio", "RSS KB", "ext MB/s", "ext/imp", "ext reader", "RSS KB");
  for (const PlotFile& f : files) {
    if (!only.empty() && !std::string_view(f.name).starts_with(only)) continue;
    if (!f.write(folder + "/BENCH.PLT", f.bytes)) return 1;
    ::sync();
    const std::string dosPath = "T:\\BENCH.PLT";
    const double megabytes =
        static_cast<double>(std::filesystem::file_size(folder + "/BENCH.PLT")) / 1e6;
    const double floor = bestSeconds([&] { readFloor(dosPath); });
    const double reader = bestSeconds([&] { readOnly(dosPath); });
    const long rssBefore = bench::residentKb();
    // Each import starts as a user's would: no drawing of that name, and
    // no writeback of earlier runs' files still going on. (Creating the
    // drawing over the last run's, whose pages were still being written
    // out, made an import take up to an eighth longer.)
    const auto fresh = [&] {
      std::filesystem::remove(folder + "/BENCH.CWV");
      ::sync();
    };
    const double import = bestSeconds([&] { importOnce(dosPath); }, fresh);
    const long rssAfter = bench::residentKb();
    // The extended reader's import, taken in turns with the classic one's
    // so that both see the same machine.
    double extended = 1e30;
    double classic = import;
    for (int round = 0; round < kRepeats; ++round) {
      extended = std::min(
          extended,
          bestSeconds([&] { importOnce(dosPath, settings::HpglReader::Extended); }, fresh));
      classic = std::min(classic, bestSeconds([&] { importOnce(dosPath); }, fresh));
    }
    const long rssExtended = bench::residentKb();
    const double extendedReader = bestSeconds([&] { readOnlyExtended(dosPath); });
    std::printf(
        "%-18s %9.1f %10d %11.0f %12.0f %11.0f %8.2f %12.0f %7.2f %5ld->%ld %9.0f %8.2f %10.0f "
        "%5ld->%ld\n",
        f.name, megabytes, recordsWritten, megabytes / floor, megabytes / import,
        recordsWritten / import, import / floor, megabytes / reader, reader / floor, rssBefore,
        rssAfter, megabytes / extended, extended / classic, megabytes / extendedReader, rssAfter,
        rssExtended);
  }
  std::printf("(floor checksum %llu, reader sum %g)\n", static_cast<unsigned long long>(floorSum),
              readerSum);
  std::filesystem::remove_all(folder);
  platform::stop(0);
  return 0;
}
