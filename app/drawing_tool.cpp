// The --dump and --make commands over host files: opening them, writing a
// made drawing beside its destination and putting it in place only when it
// is complete, and the messages and exit codes.
#include "app/drawing_tool.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "drawing/drawing_text.h"
#include "files/nc_export.h"
#include "platform/dos_files.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace app {
namespace {

// Turns a command line into one of three jobs on a drawing and returns its exit code. Dumping and
// making are conversions between streams that need no platform. Making goes through a .part file
// that is renamed over the destination once it has been written and closed without error.
// Exporting is the exception: it starts the headless platform around a single call and stops it
// before reporting.
constexpr std::string_view kDump = "--dump";
constexpr std::string_view kMake = "--make";
constexpr std::string_view kExport = "--export";
constexpr std::string_view kUnits = "--units";
constexpr std::string_view kStandardInput = "-";
// What a made drawing is called until it is complete.
constexpr std::string_view kPartSuffix = ".part";

constexpr int kDone = 0;
constexpr int kFailed = 1;

int failure(std::ostream& err, const std::string& message) {
  err << "cutweaver: " << message << '\n';
  return kFailed;
}

// Reads errno, so it is meaningful only right after the failed call, before another one changes
// it.
std::string systemError() {
  return std::strerror(errno);
}

void reportWarnings(std::ostream& err, const std::string& name,
                    const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) {
    err << "cutweaver: " << name << ": warning: " << warning << '\n';
  }
}

int dump(const std::string& name, std::ostream& out, std::ostream& err) {
  std::error_code code;
  // On Linux a folder can be opened as an input stream and fails only when read, so it is caught
  // here with a clearer message. A missing name is not a folder and goes on to the open error
  // below.
  if (std::filesystem::is_directory(name, code)) {
    return failure(err, name + ": is a folder, not a drawing file");
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return failure(err, "cannot open " + name + ": " + systemError());
  const drawing::TextConversion result = drawing::drawingToText(file, out);
  // Sends out the text written so far before any message goes to `err`, which keeps the two in
  // order on a terminal. A conversion that fails midway may already have printed part of its text.
  out.flush();
  if (!result.ok()) return failure(err, name + ": " + result.error);
  reportWarnings(err, name, result.warnings);
  return kDone;
}

int make(const std::string& textName, const std::string& drawingName, std::istream& in,
         std::ostream& err) {
  std::ifstream textFile;
  // Points at the caller's stream unless a file name is given; textFile is declared outside the
  // branch so that it outlives the conversion.
  std::istream* text = &in;
  if (textName != kStandardInput) {
    textFile.open(textName);
    if (!textFile) return failure(err, "cannot open " + textName + ": " + systemError());
    text = &textFile;
  }
  // Making A.CWV writes A.CWV.part in the same folder, so the later rename does not cross file
  // systems.
  const std::string part = drawingName + std::string(kPartSuffix);
  std::ofstream file(part, std::ios::binary | std::ios::trunc);
  if (!file) return failure(err, "cannot create " + part + ": " + systemError());
  const drawing::TextConversion result = drawing::textToDrawing(*text, file);
  // Closing writes out what is still buffered, and a failure there, for example on a full disk,
  // marks the stream. The test of `file` below therefore has to come after it.
  file.close();
  const std::string textLabel = textName == kStandardInput ? "the text" : textName;
  std::error_code code;
  // Either a bad text or a failed write ends here. The partial file is removed and any old drawing
  // stays. A conversion error is reported in preference to the write error, under the name of the
  // text.
  if (!result.ok() || !file) {
    std::filesystem::remove(part, code);
    return failure(err, result.ok() ? "cannot write " + part : textLabel + ": " + result.error);
  }
  // The old drawing, if there was one, is replaced whole or not at all.
  std::filesystem::rename(part, drawingName, code);
  if (code) {
    // Reusing `code` is harmless, since the rename has already failed and the message does not
    // depend on it.
    std::filesystem::remove(part, code);
    return failure(err, "cannot put the drawing in place as " + drawingName);
  }
  // Warnings appear only once the drawing is in place, and they leave the exit code at 0.
  reportWarnings(err, textLabel, result.warnings);
  return kDone;
}

// The export runs the program's own writer, which works on DOS paths over
// the platform: the platform is started without a window or a script, the
// host paths are named by their DOS forms, and nothing is drawn.
int exportProgram(const std::vector<std::string>& args, std::ostream& err) {
  const std::string usage = "usage: cutweaver --export FILE.CWV OUT.NC [--units in|mm]";
  files::NcUnits units = files::NcUnits::Inch;
  // The option is taken only as a complete pair with a known unit. "--units cm" also makes five
  // arguments, fails this test and gets the usage line, as does a lone "--units".
  if (args.size() == 5 && args[3] == kUnits && (args[4] == "in" || args[4] == "mm")) {
    units = args[4] == "mm" ? files::NcUnits::Millimetre : files::NcUnits::Inch;
  } else if (args.size() != 3) {
    return failure(err, usage);
  }
  // Made absolute before the conversion to DOS paths, so the names do not depend on which
  // directory the platform treats as current.
  const std::filesystem::path drawingName = std::filesystem::absolute(args[1]);
  const std::filesystem::path ncName = std::filesystem::absolute(args[2]);
  std::error_code code;
  if (!std::filesystem::is_regular_file(drawingName, code)) {
    return failure(err, args[1] + ": no such drawing file");
  }
  std::string error;
  if (!platform::start(platform::Options{}, {}, headless::makeBackend(headless::Settings{}),
                       error)) {
    return failure(err, error);
  }
  const files::ExportResult result = files::ExportNcProgram(
      dos::dosPathOf(drawingName.string()), dos::dosPathOf(ncName.string()), units, false);
  // The platform is stopped on both outcomes before anything is reported, with the same code that
  // is then returned. `result` is a local value, so its message can still be used afterwards.
  platform::stop(result.status == files::ExportStatus::Written ? kDone : kFailed);
  if (result.status != files::ExportStatus::Written) {
    return failure(err,
                   args[1] + ": " + (result.message.empty() ? "not exported" : result.message));
  }
  return kDone;
}

}  // namespace

std::string drawingToolUsage() {
  return "  --dump FILE.CWV      print a drawing file as text (must come first)\n"
         "  --make TEXT FILE.CWV write the drawing that the text describes (must come\n"
         "                       first; TEXT - reads the standard input); host paths\n"
         "  --export FILE.CWV OUT.NC [--units in|mm]\n"
         "                       write the drawing's NC program, in inches unless\n"
         "                       --units mm (must come first); host paths\n";
}

int RunDrawingTool(const std::vector<std::string>& args, bool& handled, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  // A known first word counts as handled even when the remaining arguments are wrong. The caller
  // then exits with the usage error instead of going on to start the program.
  handled = !args.empty() && (args[0] == kDump || args[0] == kMake || args[0] == kExport);
  if (!handled) return kDone;
  // Goes before the argument counts below because the export takes an optional pair and checks its
  // own count.
  if (args[0] == kExport) return exportProgram(args, err);
  if (args[0] == kDump) {
    if (args.size() != 2) return failure(err, "usage: cutweaver --dump FILE.CWV");
    return dump(args[1], out, err);
  }
  if (args.size() != 3) return failure(err, "usage: cutweaver --make TEXT FILE.CWV");
  return make(args[1], args[2], in, err);
}

int RunDrawingTool(const std::vector<std::string>& args, bool& handled) {
  return RunDrawingTool(args, handled, std::cin, std::cout, std::cerr);
}

}  // namespace app
