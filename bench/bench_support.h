// What the benchmarks share: a headless program session with every module
// reset the way the program resets them, a scratch folder, the process's
// memory figures, and the frame of the benchmarks that measure one drawing
// size per process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace bench {

// The resident set now, in KB.
inline long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

// The most the resident set has been, in KB; -1 when the system cannot say.
inline long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Starts the headless platform, opens graphics (VGA, 640 x 480), resets
// every program module and maps drive T: onto `folder`. `tool` names the
// benchmark in messages.
inline bool startProgram(const char* tool, const std::string& folder) {
  platform::Options options;
  options.headless = true;
  std::string error;
  if (!platform::start(options, {}, headless::makeBackend({}), error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return false;
  }
  gfx::initGraph();
  app::initModules();
  ui::MouseInit();
  if (!dos::mapDrive('T', folder)) {
    std::fprintf(stderr, "%s: cannot map %s\n", tool, folder.c_str());
    return false;
  }
  return true;
}

// A new scratch folder below `parent` (the system's temporary folder when
// empty); empty when it cannot be made.
inline std::string makeScratchFolder(const std::string& parent, const char* tool) {
  std::string made = parent.empty()
                         ? (std::filesystem::temp_directory_path() / "cwbXXXXXX").string()
                         : parent + "/cwbXXXXXX";
  if (mkdtemp(made.data()) == nullptr) {
    std::perror(tool);
    return {};
  }
  return made;
}

// The options of a benchmark that measures drawings of growing sizes.
struct SizedRunOptions {
  bool quick = false;  // --quick: stop one size earlier
  std::string folder;  // --folder DIR: the scratch folder's parent
};

// Reads [--quick] [--folder DIR]; anything else prints the usage and
// answers false.
inline bool parseSizedRunOptions(int argc, char** argv, const char* tool,
                                 SizedRunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--folder" && i + 1 < argc) {
      options.folder = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--folder DIR]\n", tool);
      return false;
    }
  }
  return true;
}

// Runs `measure(folder, count)` for count = first, 10 first, ... up to
// `last`, each in a process of its own so that its peak resident memory is
// its own; stops at the first that fails. Removes `folder` at the end and
// answers 0 when every size passed.
template <class Measure>
int measureEachSize(const std::string& folder, int64_t first, int64_t last, Measure&& measure) {
  int result = 0;
  for (int64_t count = first; count <= last && result == 0; count *= 10) {
    const pid_t child = fork();
    if (child == 0) _exit(measure(folder, count));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
  }
  std::filesystem::remove_all(folder);
  return result;
}

// How long one run of `run` takes, in seconds.
inline double secondsOf(const std::function<void()>& run) {
  const auto begin = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The best of `repeats` runs.
inline double bestSeconds(int repeats, const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) best = std::min(best, secondsOf(run));
  return best;
}

// The program started for a command's benchmark on the drawing
// T:\BENCH.CWV of `folder` (already written), with a copy KEPT.CWV beside
// it to put back before each timed run: the working files in T:\, the
// drawing loaded and drawn once in show mode none. A wait for input the
// benchmark does not give ends it with a message.
inline bool startOnDrawing(const char* tool, const std::string& folder) {
  std::filesystem::copy_file(folder + "/BENCH.CWV", folder + "/KEPT.CWV",
                             std::filesystem::copy_options::overwrite_existing);
  if (!startProgram(tool, folder)) return false;
  headless::setOnScriptEnd([tool] {
    std::fprintf(stderr, "%s: a command waited for input it was not given\n", tool);
    _exit(1);
  });
  settings::working().tempPath = "T:\\";
  app::drawingName() = "T:\\BENCH";
  app::drawingLoaded() = true;
  app::ReadHeader();
  ui::DrawMainScreen();
  view::viewState().showMode = view::ShowNone;
  view::Redraw();
  return true;
}

// The best time of `run` over the drawing as startOnDrawing left it: the
// drawing is put back from its copy before each run (not timed).
inline double bestOnFreshDrawing(const std::string& folder, int repeats,
                                 const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    std::filesystem::copy_file(folder + "/KEPT.CWV", folder + "/BENCH.CWV",
                               std::filesystem::copy_options::overwrite_existing);
    app::ReadHeader();
    best = std::min(best, secondsOf(run));
  }
  return best;
}

// The two streams of an edit pass over T:\BENCH.CWV into `destination`.
struct PassStreams {
  drawing::DrawingStream input;
  drawing::DrawingStream output;
};

// Both streams with the edit pass's buffers, the output's header written.
inline void openPassStreams(PassStreams& s, const drawing::DrawingHeader& header,
                            const std::string& destination = "T:\\OUT.CWV") {
  drawing::header() = header;
  const uint32_t bytes = edit::editBufferBytes(memory::maxAvail());
  s.input.open("T:\\BENCH.CWV", drawing::DrawingStream::Mode::Read, bytes);
  s.output.open(destination, drawing::DrawingStream::Mode::Create, bytes);
  s.input.seek(drawing::RecordsStart);
  s.output.writeHeader(header);
  drawing::recordIndex() = 1;
  drawing::progressTick() = 0;
}

// The floor of the edit passes: every record of T:\BENCH.CWV read, mapped
// and written again through the stream, then the closing move. Answers the
// records written.
inline int64_t streamPass(const drawing::DrawingHeader& header,
                          const std::string& destination = "T:\\OUT.CWV") {
  PassStreams s;
  openPassStreams(s, header, destination);
  for (s.input.readRecord(); s.input.status() == drawing::StreamStatus::Ok; s.input.readRecord()) {
    ++drawing::recordIndex();
    s.output.writeRecord();
  }
  s.output.finish();
  return s.output.pointsWritten() + s.output.arcsWritten();
}

// How writeContourDrawing shapes its contours.
struct ContourDrawing {
  drawing::DrawingHeader header;    // written first, as it is
  bool moveBetweenContours = true;  // the move that ends a contour, before the next one's move
  bool alternateArcs = false;       // arcs clockwise and counter-clockwise in turn
};

// Writes a drawing of `count` records to `hostPath` as the stream itself
// writes them, so that a pass through the stream gives the same records:
// contours of 50 records in the eight colours in turn, each a move, a cut of
// length zero, then cuts of 0.3 units in random directions within 100 units
// and an arc in every ten records; the closing move last. Records go to the
// file in blocks as they are made, so the drawing holds no memory.
inline bool writeContourDrawing(const std::string& hostPath, int64_t count,
                                const ContourDrawing& shape) {
  constexpr int kRecordsPerContour = 50;
  constexpr int kArcEvery = 10;
  constexpr float kExtent = 100.0f;
  constexpr float kStep = 0.3f;
  constexpr std::size_t kBlockBytes = 64 * 1024;
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  const auto head = drawing::encodeHeader(shape.header);
  file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> place(0.0f, kExtent);
  std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
  std::vector<uint8_t> block;
  int64_t written = 0;
  uint8_t pen = 1;
  auto point = [&](float x, float y, uint8_t p) {
    drawing::appendTagged(block, drawing::PointRecord{x, y, p});
    ++written;
  };
  while (written < count - 1) {
    float x = place(random);
    float y = place(random);
    pen = static_cast<uint8_t>(pen % 8 + 1);
    if (shape.moveBetweenContours && written > 0) point(x, y, drawing::MovePen);
    point(x, y, drawing::MovePen);
    point(x, y, pen);
    for (int i = 0; i < kRecordsPerContour && written < count - 1; ++i) {
      const float direction = turn(random);
      const float nextX = x + kStep * std::cos(direction);
      const float nextY = y + kStep * std::sin(direction);
      if (i % kArcEvery == kArcEvery - 1) {
        const drawing::Point centre{(x + nextX) / 2, (y + nextY) / 2};
        const auto counterClockwise = static_cast<uint8_t>(shape.alternateArcs ? i % 2 : 1);
        drawing::appendTagged(
            block, drawing::ArcRecord{counterClockwise, {x, y}, {nextX, nextY}, centre, pen});
        ++written;
      } else {
        point(nextX, nextY, pen);
      }
      x = nextX;
      y = nextY;
    }
    if (block.size() > kBlockBytes) {
      file.write(reinterpret_cast<const char*>(block.data()),
                 static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  point(0, 0, drawing::MovePen);
  file.write(reinterpret_cast<const char*>(block.data()),
             static_cast<std::streamsize>(block.size()));
  return static_cast<bool>(file);
}

// A drawing given on the command line (--file), seen by the program as
// T:\\BENCH.CWV: a link to it in a new scratch folder that drive T: is mapped
// onto, its header the working header. Empty `folder` when the file cannot
// be read as a drawing; the caller removes the folder.
struct GivenDrawing {
  std::string folder;
  int64_t records = 0;  // the header's record count
};

inline GivenDrawing prepareGivenDrawing(const std::string& hostPath, const char* tool) {
  GivenDrawing given;
  std::ifstream file(hostPath, std::ios::binary);
  std::vector<uint8_t> head(drawing::DrawingHeader::kSize);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  const std::optional<drawing::DrawingHeader> header =
      file ? drawing::decodeHeader(head) : std::nullopt;
  if (!header) {
    std::fprintf(stderr, "%s: %s is not a drawing\n", tool, hostPath.c_str());
    return given;
  }
  const std::string folder = makeScratchFolder({}, tool);
  if (folder.empty()) return given;
  std::error_code error;
  std::filesystem::create_symlink(std::filesystem::absolute(hostPath), folder + "/BENCH.CWV",
                                  error);
  if (error || !startProgram(tool, folder)) {
    std::fprintf(stderr, "%s: cannot link %s\n", tool, hostPath.c_str());
    std::filesystem::remove_all(folder);
    return given;
  }
  drawing::header() = *header;
  given.folder = folder;
  given.records = header->recordCount;
  return given;
}

// Runs a floor program (`command` with its arguments, already quoted for
// the shell) and answers the seconds of its own pass, which it prints as
// "N records S s ..."; a negative number when it failed.
inline double floorSeconds(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1.0;
  long long records = 0;
  double seconds = -1.0;
  if (std::fscanf(pipe, "%lld records %lf s", &records, &seconds) != 2) seconds = -1.0;
  char rest[256];
  while (std::fgets(rest, sizeof rest, pipe) != nullptr) {
  }
  return pclose(pipe) == 0 ? seconds : -1.0;
}

// The median of `values` (not empty).
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace bench
