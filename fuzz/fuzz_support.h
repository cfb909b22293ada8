// What every fuzz target shares: the headless platform started once, a
// scratch folder mapped as drive T:, the modules reset for each input, and
// the input written to a file there. A wait for input the script does not
// answer ends the input's run by an exception, so a message box that waits
// for a key cannot stop the fuzzer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/startup.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/input.h"

namespace fuzzsupport {

// Thrown when the program waits for input the script does not hold.
struct ScriptUsedUp {};

struct Session {
  std::string folder;  // the host folder of T:
};

inline Session& session() {
  static Session s;
  return s;
}

// Starts the platform and maps T: onto a new scratch folder; exits when
// that cannot be done, since no input could then be run.
inline void startOnce() {
  Session& s = session();
  if (!s.folder.empty()) return;
  std::string folder = (std::filesystem::temp_directory_path() / "cwfuzzXXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  s.folder = folder;
  platform::Options options;
  options.headless = true;
  std::string error;
  if (!platform::start(options, {}, headless::makeBackend({}), error)) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
  headless::setOnScriptEnd([] { throw ScriptUsedUp{}; });
  if (!dos::mapDrive('T', folder)) std::abort();
  if (dos::changeDirectory("T:\\") != dos::kOk) std::abort();
}

// A clean program for the next input: the graphics and every module reset,
// the scratch folder emptied, and `script` as the only input to come.
inline void resetProgram(const std::string& script = {}) {
  startOnce();
  for (const auto& entry : std::filesystem::directory_iterator(session().folder)) {
    std::filesystem::remove_all(entry.path());
  }
  dos::changeDirectory("T:\\");
  // Steps an earlier input left unread would be taken by this one.
  headless::clearScript();
  gfx::initGraph();
  app::initModules();
  ui::MouseInit();
  std::string error;
  if (!script.empty() && !headless::queueScript(script, error)) std::abort();
}

// Writes the input to `name` in the scratch folder; answers its DOS path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(session().folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return "T:\\" + name;
}

inline std::string hostPath(const std::string& name) {
  return session().folder + "/" + name;
}

// A fault the fuzzer must report although nothing crashed.
inline void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

inline std::vector<uint8_t> readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the file is a whole drawing: a header and then nothing but
// complete records, as many as the header counts.
inline bool drawingIsWhole(const std::string& path) {
  const std::vector<uint8_t> bytes = readHostFile(path);
  const auto header = drawing::decodeHeader(bytes);
  if (!header) return false;
  size_t at = drawing::DrawingHeader::kSize;
  int64_t records = 0;
  while (at < bytes.size()) {
    const size_t body = drawing::bodySize(bytes[at]);
    if (body == 0 || at + 1 + body > bytes.size()) return false;
    at += 1 + body;
    ++records;
  }
  return records == header->recordCount;
}

}  // namespace fuzzsupport
