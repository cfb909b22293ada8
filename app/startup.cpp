// Start-up, shutdown, and the screens start-up may show on the way: the
// bad-configuration screen, the bad-directory screen and the start box.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/fatal_error.h"
#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/cleanup_menu.h"
#include "edit/edit_pass.h"
#include "edit/selection_split.h"
#include "files/file_menu.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "settings/save_defaults.h"
#include "tools/accelerator_help.h"
#include "tools/measure.h"
#include "transform/transform_menu.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/tool_picture.h"
#include "view/view_mode.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace app {
namespace {

struct State {
  std::string startDirectory;
};
State state;

constexpr std::string_view kSvgaArgument = "GOSVGA";
constexpr std::string_view kGraphicsNotInitialized =
    "BGI Error: Graphics not initialized (use InitGraph)";
// What ends the program when graphics could not be opened.
constexpr int kGraphicsErrorExitCode = 1;

// The two start-up screens: a panel, yellow lines centred across the
// screen at half its height plus their offsets, and separators within the
// panel's columns.
constexpr int kScreenPanelLeft = 50;
constexpr int kScreenPanelRight = 596;

struct Line {
  int offset;
  std::string text;
};

void showStartUpScreen(int panelTop, int panelBottom, const std::vector<Line>& lines,
                       std::initializer_list<int> separatorOffsets) {
  ui::DrawPanel(kScreenPanelLeft, panelTop, kScreenPanelRight, panelBottom);
  const int maxX = gfx::maxX();
  const int middle = gfx::maxY() / 2;
  gfx::setViewport(0, 0, maxX, gfx::maxY(), true);
  gfx::setColour(gfx::YELLOW);
  for (const Line& line : lines) ui::CenterText(maxX, middle + line.offset, line.text);
  gfx::setViewport(kScreenPanelLeft, 0, kScreenPanelRight, gfx::maxY(), true);
  for (const int offset : separatorOffsets) ui::DrawSeparator(middle + offset);
  ui::ReadCommandKey();
}

// The start box: a blue field with the product name and the version.
constexpr int kStartBoxLeftOfCentre = 31;
constexpr int kStartBoxAboveCentre = 6;
constexpr int kStartBoxRightOfCentre = 218;
constexpr int kStartBoxBelowCentre = 64;
constexpr int kStartBoxTextWidth = 244;

[[noreturn]] void graphicsNotInitialized() {
  std::fprintf(stderr, "%s\n", kGraphicsNotInitialized.data());
  std::fflush(stderr);
  platform::stop(kGraphicsErrorExitCode);
  std::exit(kGraphicsErrorExitCode);
}

// A save of the configuration made by start-up must succeed; the next start
// would find the bad directory again.
void saveDefaultsAtStartUp() {
  if (const int error = settings::SaveDefaults(); error != dos::kOk) {
    FatalError(error, "SaveDefaults", settings::configPath());
  }
}

// Each configured directory that cannot be made current gets its screen, is
// replaced by the start directory and is saved at once, so that the next
// start does not find it again. The current directory is left where the
// last test put it.
void CheckConfiguredPaths() {
  for (int index = 0; index < settings::ConfiguredDirectoryCount; ++index) {
    std::string path;
    if (settings::TestConfiguredDirectory(index, path)) continue;
    ShowBadPath(path);
    settings::ResetConfiguredDirectory(index, state.startDirectory);
    saveDefaultsAtStartUp();
  }
}

// The configuration, read when it exists, created otherwise. A wrong size
// answers false.
bool loadConfiguration() {
  const std::string& configPath = settings::configPath();
  if (dos::fileExists(configPath)) {
    const settings::ConfigResult result =
        settings::readConfigurationFile(configPath, settings::record());
    if (result.status == settings::ConfigStatus::FileError) {
      FatalError(result.dosError, "StartUp", configPath);
    }
    if (result.status == settings::ConfigStatus::WrongSize) {
      ShowBadConfiguration(result);
      return false;
    }
    CheckConfiguredPaths();
    dos::changeDirectory(state.startDirectory);
  }
  ui::MouseHide();
  const settings::ConfigResult result = settings::LoadOrCreateConfiguration(state.startDirectory);
  ui::MouseShow();
  if (result.status == settings::ConfigStatus::FileError) {
    FatalError(result.dosError, "LoadOrCreateConfiguration", configPath);
  }
  if (result.status == settings::ConfigStatus::WrongSize) {
    ShowBadConfiguration(result);
    return false;
  }
  return true;
}

void resetStateFlags() {
  drawingLoaded() = false;
  drawingExported() = false;
  drawingFileChosen() = false;
  view::viewState().windowMode = false;
  ui::boundariesMode() = ui::BoundariesOff;
  drawingName().clear();
  ui::displayName().clear();
}

}  // namespace

const std::string& startDirectory() {
  return state.startDirectory;
}

void initModules() {
  settings::init();
  drawing::init();
  drawing::initStream();
  drawing::initHpglImport();
  view::initViewState();
  view::initProjection();
  view::initPlot();
  view::initRedraw();
  view::initZoom();
  view::initViewMode();
  view::initToolPicture();
  edit::initEditPass();
  edit::initArcConversion();
  edit::initCleanupMenu();
  edit::initSelectionSplit();
  transform::initTransformMenu();
  tools::initMeasure();
  tools::initAcceleratorHelp();
  ui::initInput();
  ui::initFieldEntry();
  initWorkingFiles();
  initUndo();
  initMainLoop();
  files::initFileMenu();
  files::initFileSelector();
  // The screen and its windows, last but one.
  ui::initPopups();
  ui::initMainScreen();
  ui::initOverlays();
  initStartUp();
}

std::string drawingArgument() {
  std::string first = dos::paramStr(1);
  UpperCaseInPlace(first);
  return dos::paramStr(first == kSvgaArgument ? 3 : 1);
}

int svgaModeArgument(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  int value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    // A number beyond the 16-bit range is no number.
    if (value > 32768) return 0;
  }
  if (negative) value = -value;
  return value > 32767 ? 0 : value;
}

void OpenGraphics() {
  std::string first = dos::paramStr(1);
  UpperCaseInPlace(first);
  if (first == kSvgaArgument) gfx::installSvgaDriver(svgaModeArgument(dos::paramStr(2)));
  gfx::initGraph();
  // Nothing could be shown and the program would wait for keys on a blank
  // screen; it ends as its first drawing would end it.
  if (!gfx::graphicsOpen()) graphicsNotInitialized();
  view::viewState().aspectRatio = view::aspectRatioForDriver(gfx::driver());
}

bool StartUp() {
  OpenGraphics();
  settings::setConfigPath(dos::fullPath(std::string(settings::ConfigFileName)));
  if (!loadConfiguration()) {
    ShutDown();
    return false;
  }
  // The tolerances of arc conversion and contour clean-up are copied from
  // the record.
  edit::loadConversionSettings();
  edit::loadCleanupSettings();
  ui::displayName().clear();
  ui::ClearScreen(ui::ClearAndDrawFrame);
  ShowStartBox();
  resetStateFlags();
  ui::MouseInit();
  // A drawing named on the command line is loaded as Load does; one that
  // cannot be shown is reported, and the program starts without a drawing.
  if (const std::string drawing = drawingArgument(); !drawing.empty()) {
    files::LoadDrawingNamed(drawing);
  }
  return true;
}

void ShutDown() {
  view::restoreStoredHeader();
  if (gfx::graphicsOpen()) gfx::closeGraph();
  dos::changeDirectory(state.startDirectory);
  const std::string undoCopy = workingFilePath(BackupFileName);
  if (dos::fileExists(undoCopy)) DeleteFile(undoCopy);
}

void ShowBadConfiguration(const settings::ConfigResult& result) {
  const std::string expected = std::to_string(settings::SettingsRecord::kSize) + " Bytes in " +
                               std::string(settings::ConfigVersionText) + " " +
                               std::string(settings::ConfigDateTag);
  showStartUpScreen(233, 343,
                    {
                        {0, "The configuration file \"" + settings::configPath() + "\" is bad."},
                        {10, "It has the wrong size for this version.  Delete it and try again."},
                        {30, "Expected size and version: "},
                        {40, expected},
                        {60, "Actual size and version: "},
                        {70, std::to_string(result.fileSizeBytes) + " " + result.versionText},
                        {90, "Press any key to continue."},
                    },
                    {50, 20, 80});
}

void ShowBadPath(const std::string& path) {
  showStartUpScreen(213, 323,
                    {
                        {-20, "Error while looking for " + path},
                        {0, "The path information in the config file was bad."},
                        {20, "The configuration file was probably transferred"},
                        {30, "from another machine or this path was erased."},
                        {40, "The incorrect path has been reset to the current directory."},
                        {50, "Be sure to set the correct paths and save the defaults."},
                        {70, "Press any key to continue."},
                    },
                    {-10, 60, 10});
}

void ShowStartBox() {
  const int centreX = (gfx::maxX() - ui::DrawingAreaLeft) / 2;
  const int centreY = (gfx::maxY() - ui::DrawingAreaTop) / 2;
  ui::OpenPopup(centreX - kStartBoxLeftOfCentre, centreY - kStartBoxAboveCentre,
                centreX + kStartBoxRightOfCentre, centreY + kStartBoxBelowCentre);
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::BLUE);
  gfx::bar(2, 2, 247, 68);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kStartBoxTextWidth, 13, "Cutweaver");
  ui::CenterText(kStartBoxTextWidth, 23, settings::ConfigVersionText);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::MouseShow();
}

void UpperCaseInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void initStartUp() {
  state = State{};
  state.startDirectory = dos::currentDirectory();
}

}  // namespace app
