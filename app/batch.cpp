// The batch import and arc conversion: the program's modules started on the
// headless platform, the settings read, the command run as the menus would
// run it but without questions, and the messages and exit codes.
#include "app/batch.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "edit/arc_conversion.h"
#include "edit/edit_pass.h"
#include "edit/jaggie_cleanup.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "settings/config.h"
#include "ui/input.h"

namespace app {
namespace {

// Runs one batch command from its argument list to an exit code. The arguments and input files are
// checked first, on host paths, so a plain mistake is answered before the platform starts. A
// session object then starts the platform, loads the settings and owns a temporary folder. The
// import or conversion works there on DRAWING.CWV, reaching it by DOS path while this code uses
// the host path. Only a finished result is moved to the destination, and the session is stopped
// last, because stopping deletes the working file.
constexpr std::string_view kImport = "--import";
constexpr std::string_view kArcs = "--arcs";
constexpr std::string_view kReader = "--reader";
constexpr std::string_view kTolerance = "--tolerance";
constexpr std::string_view kImportUsage =
    "usage: cutweaver --import FILE.PLT OUT.CWV [--reader classic|extended]";
constexpr std::string_view kArcsUsage = "usage: cutweaver --arcs FILE.CWV [--tolerance T]";

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Returns the exit code so that a caller can report and leave in one statement.
int failure(std::ostream& err, const std::string& message) {
  err << "cutweaver: " << message << '\n';
  return kFailed;
}

// The headless platform, the modules and the settings for one command, and
// the private folder of its working files, all gone again at its end.
class BatchSession {
 public:
  // On false, whatever was already set up stays recorded in the members, and the destructor undoes
  // exactly that much. The caller only has to report the error and return.
  bool start(std::string& error) {
    std::string folder = (std::filesystem::temp_directory_path() / "cwvXXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable string. The name goes into
    // folder_ only on success, which keeps stop() from removing a folder that was not made here.
    if (mkdtemp(folder.data()) == nullptr) {
      error = "cannot make a temporary folder";
      return false;
    }
    folder_ = folder;
    if (!platform::start(platform::Options{}, {}, headless::makeBackend(headless::Settings{}),
                         error)) {
      return false;
    }
    // Set only once the platform runs. A later failure, such as a bad configuration file, then
    // still stops it, while a failed start does not.
    started_ = true;
    // A message that waits for a key (a failed write says what failed) is
    // answered with Esc, so the command goes on to its failure.
    headless::setOnScriptEnd([] {
      std::string ignored;
      headless::queueScript("key Esc\n", ignored);
    });
    gfx::initGraph();
    initModules();
    ui::MouseInit();
    settings::SettingsRecord& record = settings::record();
    const std::string startDirectory = dos::currentDirectory();
    // The defaults fill the program's own record, to which `record` is a reference. With no
    // configuration file they are what the command runs with.
    record = settings::recordFromDefaults(startDirectory, "");
    const std::string config = dos::dosPathOf(
        (std::filesystem::current_path() / std::string(settings::ConfigFileName)).string());
    std::error_code code;
    // A missing file is no error and leaves the defaults standing. A file that is present but does
    // not load ends the command, so it never runs with settings the user did not ask for.
    if (std::filesystem::is_regular_file(dos::hostPath(config), code)) {
      const settings::ConfigResult read = settings::readConfigurationFile(config, record);
      if (read.status != settings::ConfigStatus::Loaded) {
        error = std::string(settings::ConfigFileName) + ": not a configuration file";
        return false;
      }
    }
    // Derived from the record, so this has to come after the configuration is read.
    settings::working() = settings::workingFrom(record);
    // Must follow the assignment above, which replaces the whole working set, temporary path
    // included. It sends temporary files to the private folder, where stop() removes them.
    settings::working().tempPath = dos::dosPathOf(folder_) + "\\";
    drawing::header().nciBlock = record.nciDefaults;
    edit::loadConversionSettings();
    return true;
  }

  // May run twice: a successful command calls it with kDone and the destructor calls it again. The
  // second call finds started_ false and skips the platform, so the first code stands, and
  // removing a folder that is already gone does nothing.
  void stop(int code) {
    if (started_) platform::stop(code);
    started_ = false;
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // Covers the early returns: a command that leaves without calling stop(kDone) ends the platform
  // with the failure code.
  ~BatchSession() { stop(kFailed); }

  // The working folder's DOS name, and a host path in it.
  std::string dosFolder() const { return dos::dosPathOf(folder_); }
  std::string hostFile(const std::string& name) const { return folder_ + "/" + name; }

 private:
  // Empty until the folder exists, and stop() relies on that.
  std::string folder_;
  bool started_ = false;
};

// The drawing is made under a short name in the working folder and then
// put in place: copied beside its destination under a name of its own and
// renamed over it, so the destination is at every instant the old file or
// the new one whole.
bool putInPlace(const std::string& from, const std::filesystem::path& to, std::string& error) {
  // For OUT.CWV this is OUT.CWV.part in the same folder. The working folder may lie on another
  // file system, where a rename cannot reach, so the bytes are copied across first and the rename
  // stays within one folder.
  const std::filesystem::path part = to.string() + ".part";
  std::error_code code;
  // A .part file left by an interrupted run is overwritten rather than making the copy fail.
  std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, code);
  if (!code) std::filesystem::rename(part, to, code);
  if (code) {
    // The failure is already established, so remove may overwrite `code`; the message does not use
    // it.
    std::filesystem::remove(part, code);
    error = to.string() + ": cannot write the drawing";
    return false;
  }
  return true;
}

// Has no extension: the program gets the bare name, and the host side adds ".CWV" to find the same
// file.
constexpr std::string_view kWorkingDrawing = "DRAWING";

std::string importMessage(drawing::ImportStatus status) {
  switch (status) {
    case drawing::ImportStatus::PlotFileUnreadable:
      return "cannot read the plot file";
    case drawing::ImportStatus::DrawingIsPlotFile:
      return "the drawing would replace the plot file";
    case drawing::ImportStatus::DrawingNotCreated:
      return "cannot create the drawing";
    case drawing::ImportStatus::WriteFailed:
      return "writing the drawing failed";
    case drawing::ImportStatus::NoMemory:
      return "no memory for the file buffers";
    case drawing::ImportStatus::ReadFailed:
      return "the plot file could not be read to its end";
    case drawing::ImportStatus::RecordLimit:
      return "the drawing cannot hold all of the plot file";
    default:
      return "not imported";
  }
}

int runImport(const std::vector<std::string>& args, std::ostream& err) {
  // Stays empty without --reader, because the configured reader is known only after the session
  // has started.
  std::optional<settings::HpglReader> reader;
  // Five arguments are accepted only with --reader and a known value. Something like "--reader
  // fast" falls to the next test, where 5 is not 3, and gets the usage line.
  if (args.size() == 5 && args[3] == kReader && (args[4] == "classic" || args[4] == "extended")) {
    reader = args[4] == "extended" ? settings::HpglReader::Extended : settings::HpglReader::Classic;
  } else if (args.size() != 3) {
    return failure(err, std::string(kImportUsage));
  }
  const std::filesystem::path plotName = std::filesystem::absolute(args[1]);
  const std::filesystem::path drawingPath = std::filesystem::absolute(args[2]);
  std::error_code code;
  if (!std::filesystem::is_regular_file(plotName, code)) {
    return failure(err, args[1] + ": no such plot file");
  }
  BatchSession session;
  std::string error;
  if (!session.start(error)) return failure(err, error);
  const settings::HpglReader chosen = reader.value_or(settings::hpglReaderOf(settings::record()));
  const drawing::ImportResult result =
      drawing::ImportPlotFile(dos::dosPathOf(plotName.string()),
                              session.dosFolder() + "\\" + std::string(kWorkingDrawing), chosen);
  if (result.status != drawing::ImportStatus::Finished) {
    return failure(err, args[1] + ": " + importMessage(result.status));
  }
  // An import can finish without yielding a drawing; nothing is then put in place and an existing
  // destination is left alone.
  if (!result.drawingLoaded) return failure(err, args[1] + ": nothing to draw");
  if (!putInPlace(session.hostFile(std::string(kWorkingDrawing) + ".CWV"), drawingPath, error)) {
    return failure(err, error);
  }
  // Without this call the destructor would end the platform with kFailed although the command
  // succeeded.
  session.stop(kDone);
  return kDone;
}

int runArcs(const std::vector<std::string>& args, std::ostream& err) {
  std::optional<float> tolerance;
  if (args.size() == 4 && args[2] == kTolerance) {
    char* end = nullptr;
    const float value = std::strtof(args[3].c_str(), &end);
    // The whole argument must be a number: "abc" leaves `end` at the start and "0.5x" leaves it at
    // the x. Writing the test as !(value > 0) also refuses NaN, which value <= 0 would let
    // through.
    if (end == args[3].c_str() || *end != '\0' || !(value > 0.0f)) {
      return failure(err, args[3] + ": the tolerance must be a number above 0");
    }
    tolerance = value;
  } else if (args.size() != 2) {
    return failure(err, std::string(kArcsUsage));
  }
  const std::filesystem::path drawingPath = std::filesystem::absolute(args[1]);
  std::error_code code;
  if (!std::filesystem::is_regular_file(drawingPath, code)) {
    return failure(err, args[1] + ": no such drawing file");
  }
  // On an error file_size answers the largest possible value, which passes the size comparison, so
  // `code` has to be tested as well.
  if (std::filesystem::file_size(drawingPath, code) < drawing::DrawingHeader::kSize || code) {
    return failure(err, args[1] + ": not a drawing file");
  }
  BatchSession session;
  std::string error;
  if (!session.start(error)) return failure(err, error);
  const std::string working = session.hostFile(std::string(kWorkingDrawing) + ".CWV");
  // The conversion changes this copy; the user's file is untouched until putInPlace.
  std::filesystem::copy_file(drawingPath, working, code);
  if (code) return failure(err, args[1] + ": cannot read the drawing");
  // ReadHeader takes no path, so the current drawing has to be named before it is called.
  drawingName() = session.dosFolder() + "\\" + std::string(kWorkingDrawing);
  if (ReadHeader() != dos::kOk) return failure(err, args[1] + ": cannot read the drawing");
  drawingLoaded() = true;
  edit::ConversionSettings& settings = edit::conversionSettings();
  if (tolerance) settings.arcTolerance = *tolerance;
  // The backup comes first, and the edit pass is not begun if it fails.
  if (!BackupBeforeEdit() || !edit::beginEditPass()) {
    return failure(err, args[1] + ": cannot open the drawing for the conversion");
  }
  std::vector<drawing::PointRecord> run(edit::RunBufferSlots);
  int written = dos::kOk;
  if (drawing::header().hasArcs != 0) {
    // A drawing that holds arcs has its jaggies cleaned instead, as the
    // Arcs command does, with the jaggie tolerance; its arc tolerance stays.
    drawing::header().drawnBox = drawing::EmptyBox1e35;
    edit::cleanJaggieRecords(edit::editInput(), edit::editOutput(), run, settings,
                             settings.jaggieTolerance);
    written = edit::acceptEditPass();
  } else {
    edit::convertRecords(edit::editInput(), edit::editOutput(), run, settings);
    // The tolerance passed on is the one the conversion used: the --tolerance value if given,
    // otherwise the configured one.
    written = edit::acceptEditPass(edit::ArcsConverted::Yes, settings.arcTolerance);
  }
  if (written != dos::kOk) {
    return failure(err, args[1] + ": writing the converted drawing failed");
  }
  if (!putInPlace(working, drawingPath, error)) return failure(err, error);
  session.stop(kDone);
  return kDone;
}

}  // namespace

std::string batchUsage() {
  return "  --import FILE.PLT OUT.CWV [--reader classic|extended]\n"
         "                       import a plot file into a drawing without a window,\n"
         "                       with the configured reader unless --reader (must\n"
         "                       come first); host paths\n"
         "  --arcs FILE.CWV [--tolerance T]\n"
         "                       convert a drawing's lines into arcs without a window\n"
         "                       and keep the result, with the configured tolerance\n"
         "                       unless --tolerance; a drawing with arcs has its\n"
         "                       jaggies cleaned (must come first); host paths\n";
}

int RunBatchCommand(const std::vector<std::string>& args, bool& handled, std::ostream& err) {
  handled = false;
  // The 0 returned here says nothing about success, so the caller must look at `handled` before
  // using the code.
  if (args.empty() || (args[0] != kImport && args[0] != kArcs)) return kDone;
  handled = true;
  return args[0] == kImport ? runImport(args, err) : runArcs(args, err);
}

int RunBatchCommand(const std::vector<std::string>& args, bool& handled) {
  return RunBatchCommand(args, handled, std::cerr);
}

}  // namespace app
