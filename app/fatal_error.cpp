// The fatal-error exit and the meanings of the error numbers it reports.
#include "app/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "app/working_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace app {
namespace {

// The exit code when the error number does not fit in one (1..255).
constexpr int kOtherErrorExitCode = 1;

}  // namespace

std::string fatalErrorText(int errorNumber, std::string_view location) {
  return "Ick! Runerror " + std::to_string(errorNumber) + " at " + std::string(location) + ".";
}

std::string_view dosErrorMeaning(int errorNumber) {
  switch (errorNumber) {
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 6:
      return "invalid file handle";
    case 8:
      return "not enough memory";
    case 15:
      return "invalid drive";
    case 29:
      return "write fault (the disk may be full)";
    case 30:
      return "read fault (the file is shorter than it must be)";
    default:
      return "input/output error";
  }
}

void FatalError(int errorNumber, std::string_view location, std::string_view fileName) {
  // The report goes to the text screen, so graphics are closed first.
  if (gfx::graphicsOpen()) gfx::closeGraph();
  std::fprintf(stderr, "%s\n", fatalErrorText(errorNumber, location).c_str());
  if (!fileName.empty()) {
    const std::string name(fileName);
    std::fprintf(stderr, "%s: %s.\n", name.c_str(),
                 std::string(dosErrorMeaning(errorNumber)).c_str());
  }
  std::fflush(stderr);
  const int code = errorNumber > 0 && errorNumber < 256 ? errorNumber : kOtherErrorExitCode;
  platform::stop(code);
  std::exit(code);
}

void HeaderFatalError(int errorNumber, std::string_view where) {
  FatalError(errorNumber, where, drawingFilePath());
}

}  // namespace app
