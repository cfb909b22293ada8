// Start-up and shutdown: the driver choice, CWV.CFG created byte for byte,
// the files of the wrong size and of another version, the bad directories
// one screen and one save at a time, the start box, the fatal exits, and
// what shutdown removes and restores; a drawing named on the command line,
// loaded or reported.
#include "app/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace {

using testsupport::pixel;

using testsupport::textShown;

using Bytes = std::vector<uint8_t>;

Bytes readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Sets or unsets TEMP for one test and puts the old value back.
class TempVariable {
 public:
  explicit TempVariable(std::optional<std::string> value) {
    if (const char* old = std::getenv("TEMP")) saved_ = old;
    if (value) {
      setenv("TEMP", value->c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
  }
  ~TempVariable() {
    if (saved_) {
      setenv("TEMP", saved_->c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
  }
  TempVariable(const TempVariable&) = delete;
  TempVariable& operator=(const TempVariable&) = delete;

 private:
  std::optional<std::string> saved_;
};

class StartUpTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // A headless session in the scratch folder, every module reset there.
  void start(const std::string& script, const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    dos::setCommandLine(args);
    ASSERT_EQ(dos::changeDirectory(folderDos()), dos::kOk);
    app::initModules();
  }
  std::string folderDos() const { return dos::dosPathOf(folder_.path()); }
  std::string configHost() const { return folder_.file("CWV.CFG"); }

  // A start-up screen's line: yellow, centred across the screen at half its
  // height plus `offset`.
  static bool screenLineShown(int offset, std::string_view text) {
    const int x = (gfx::maxX() - 8 * static_cast<int>(text.size())) / 2;
    return textShown(x, gfx::maxY() / 2 + offset, text, gfx::YELLOW);
  }

  testsupport::ScratchFolder folder_;
};

// The file made when there is none, as laid out field by field.
Bytes createdFile(const std::string& startDirectory, const std::string& tempPath) {
  Bytes f(1531, 0);
  auto text = [&f](std::size_t offset, std::string_view value) {
    f[offset] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), f.begin() + static_cast<std::ptrdiff_t>(offset) + 1);
  };
  auto bytes = [&f](std::size_t offset, Bytes value) {
    std::copy(value.begin(), value.end(), f.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  text(0, "Version 2.0 Beta Demo");
  for (const std::size_t path : {64, 145, 226, 388, 469}) text(path, startDirectory);
  text(307, tempPath);
  f[550] = 1;                            // showMoveLines
  bytes(553, {0x00, 0x00, 0x00, 0x42});  // initialScreenSize 32.0
  constexpr std::size_t kNci = 561;
  bytes(kNci + 68, {100, 0});  // startSequence
  bytes(kNci + 70, {2, 0});    // sequenceIncrement
  f[kNci + 78] = 1;            // coolantOff
  for (std::size_t colour = 0; colour < 9; ++colour) {
    bytes(kNci + 103 + 4 * colour, {0xBD, 0x37, 0x86, 0xB5});  // depth -0.000001
  }
  bytes(736, {0x0A, 0xD7, 0x23, 0x3C});  // arcToleranceDefault 0.01
  f[740] = 1;                            // arcShowEndpoints
  bytes(741, {0x6F, 0x12, 0x83, 0x3A});  // jaggieTolerance 0.001
  f[745] = 1;                            // jaggieCleanup
  bytes(746, {0x42, 0x60, 0x65, 0x3B});  // jaggieLength 0.0035
  bytes(750, {0x6F, 0x12, 0x83, 0x3A});  // boundingTolerance 0.001
  bytes(759, {0x6F, 0x12, 0x83, 0x3A});  // manualCloseTolerance 0.001
  return f;
}

TEST_F(StartUpTest, CreatesTheConfigurationByteForByte) {
  struct Case {
    const char* name;
    std::optional<std::string> temp;
    std::string tempPathAfterStart;  // "" for the start directory and a backslash
  };
  const Case cases[] = {
      {"TEMP unset", std::nullopt, ""},
      {"TEMP empty", std::string(), ""},
      {"TEMP set, upper-cased", std::string("c:\\tmp"), "C:\\TMP\\"},
      {"TEMP ending in a backslash gets a second", std::string("C:\\"), "C:\\\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(configHost());
    const TempVariable temp(c.temp);
    start("");
    ASSERT_TRUE(app::StartUp());
    const std::string tempPath =
        c.tempPathAfterStart.empty() ? folderDos() + "\\" : c.tempPathAfterStart;
    EXPECT_EQ(readHostFile(configHost()), createdFile(folderDos(), tempPath));
    EXPECT_EQ(settings::working().tempPath, tempPath);
    EXPECT_EQ(settings::working().pltPath, folderDos());
    EXPECT_EQ(app::startDirectory(), folderDos());
    // The next start finds the file and its directories good: it shows no
    // screen that would wait for a key (the temporary one is tested
    // without one of its two backslashes).
    testsupport::stopHeadless();
    start("");
    EXPECT_TRUE(app::StartUp());
    EXPECT_EQ(settings::working().tempPath, tempPath);
    testsupport::stopHeadless();
  }
}

TEST_F(StartUpTest, FileOfTheWrongSizeShowsItsScreenAndStaysUntouched) {
  for (const std::size_t size : {1530u, 1532u}) {
    SCOPED_TRACE(size);
    Bytes file(size, 0x20);
    const std::string version = "Version 1.9";
    file[0] = static_cast<uint8_t>(version.size());
    std::copy(version.begin(), version.end(), file.begin() + 1);
    writeHostFile(configHost(), file);

    // The screen waits for its key.
    start("");
    EXPECT_THROW(app::StartUp(), testsupport::ScriptUsedUp);
    const std::string config = folderDos() + "\\CWV.CFG";
    EXPECT_TRUE(screenLineShown(0, "The configuration file \"" + config + "\" is bad."));
    EXPECT_TRUE(screenLineShown(40, "1531 Bytes in Version 2.0 Beta Demo 01/15/91"));
    EXPECT_TRUE(screenLineShown(70, std::to_string(size) + " " + version));
    EXPECT_TRUE(screenLineShown(90, "Press any key to continue."));
    // The panel under the texts, and a separator inside its columns.
    EXPECT_EQ(pixel(60, 300), gfx::DARKGRAY);
    EXPECT_EQ(pixel(300, gfx::maxY() / 2 + 54), gfx::LIGHTGRAY);
    testsupport::stopHeadless();

    // One key, and the program ends through shutdown.
    start("key a\n");
    EXPECT_FALSE(app::StartUp());
    EXPECT_FALSE(gfx::graphicsOpen());
    EXPECT_EQ(readHostFile(configHost()), file);
    testsupport::stopHeadless();
  }
}

TEST_F(StartUpTest, FileOfTheRightSizeFromAnotherVersionIsAccepted) {
  settings::SettingsRecord record = settings::recordFromDefaults(folderDos(), "");
  record.versionText.assign("Version 0.1 Alpha");
  record.initialScreenSize = 12.0f;
  const auto bytes = settings::encodeSettingsRecord(record);
  const Bytes file(bytes.begin(), bytes.end());
  writeHostFile(configHost(), file);
  start("");
  ASSERT_TRUE(app::StartUp());
  EXPECT_EQ(settings::record().versionText.str(), "Version 0.1 Alpha");
  EXPECT_EQ(settings::working().initialScreenSize, 12.0f);
  EXPECT_EQ(readHostFile(configHost()), file);
}

// Six directories that do not exist: each gets its screen, is reset and
// saved before the next is tested, in the order plot, NCI, drawing, NC,
// post, temporary. Each screen and each save waits for one key.
TEST_F(StartUpTest, BadDirectoriesOneScreenAndOneSaveEachInOrder) {
  settings::SettingsRecord record = settings::recordFromDefaults(folderDos(), "");
  record.pltPath.assign("C:\\NOPE1");
  record.nciPath.assign("C:\\NOPE2");
  record.drawingPath.assign("C:\\NOPE3");
  record.ncPath.assign("C:\\NOPE4");
  record.pstPath.assign("C:\\NOPE5");
  record.tempPath.assign("C:\\NOPE6\\");
  const auto bytes = settings::encodeSettingsRecord(record);
  const std::vector<std::string> order = {"C:\\NOPE1", "C:\\NOPE2", "C:\\NOPE3",
                                          "C:\\NOPE4", "C:\\NOPE5", "C:\\NOPE6\\"};
  // The paths of the saved file, in the same order.
  auto savedPaths = [this] {
    const auto saved = settings::decodeSettingsRecord(readHostFile(configHost()));
    if (!saved) return std::vector<std::string>{};
    return std::vector<std::string>{saved->pltPath.str(),     saved->nciPath.str(),
                                    saved->drawingPath.str(), saved->ncPath.str(),
                                    saved->pstPath.str(),     saved->tempPath.str()};
  };
  auto expectedPaths = [&](std::size_t resets) {
    std::vector<std::string> paths = order;
    for (std::size_t i = 0; i < resets; ++i) paths[i] = folderDos() + (i == 5 ? "\\" : "");
    return paths;
  };

  for (std::size_t keys = 0; keys < 12; ++keys) {
    SCOPED_TRACE("after " + std::to_string(keys) + " keys");
    writeHostFile(configHost(), Bytes(bytes.begin(), bytes.end()));
    std::string script;
    for (std::size_t k = 0; k < keys; ++k) script += "key a\n";
    start(script);
    EXPECT_THROW(app::StartUp(), testsupport::ScriptUsedUp);
    const std::size_t directory = keys / 2;
    if (keys % 2 == 0) {
      // The screen of the next bad directory; those before it are saved.
      EXPECT_TRUE(screenLineShown(-20, "Error while looking for " + order[directory]));
      EXPECT_TRUE(
          screenLineShown(40, "The incorrect path has been reset to the current directory."));
      EXPECT_EQ(savedPaths(), expectedPaths(directory));
    } else {
      // The save's confirmation: this directory is saved already.
      EXPECT_EQ(ui::popupDepth(), 1);
      EXPECT_EQ(savedPaths(), expectedPaths(directory + 1));
    }
    testsupport::stopHeadless();
  }
  writeHostFile(configHost(), Bytes(bytes.begin(), bytes.end()));
  std::string twelveKeys;
  for (int k = 0; k < 12; ++k) twelveKeys += "key a\n";
  start(twelveKeys);
  ASSERT_TRUE(app::StartUp());
  EXPECT_EQ(savedPaths(), expectedPaths(6));
  EXPECT_EQ(settings::working().tempPath, folderDos() + "\\");
  EXPECT_EQ(dos::currentDirectory(), folderDos());
}

TEST_F(StartUpTest, MainScreenWithTheStartBox) {
  start("");
  ASSERT_TRUE(app::StartUp());
  // The box: centred on the drawing area, a blue field with the product
  // name and the version in white.
  const int left = (gfx::maxX() - 81) / 2 - 31;
  const int top = (gfx::maxY() - 21) / 2 - 6;
  EXPECT_EQ(ui::popupDepth(), 1);
  EXPECT_EQ(pixel(left + 3, top + 60), gfx::BLUE);
  EXPECT_EQ(pixel(left + 246, top + 3), gfx::BLUE);
  EXPECT_TRUE(textShown(left + (244 - 72) / 2, top + 13, "Cutweaver", gfx::WHITE));
  EXPECT_TRUE(textShown(left + (244 - 168) / 2, top + 23, "Version 2.0 Beta Demo", gfx::WHITE));
  // Around it the main screen, with the drawing area black.
  EXPECT_EQ(pixel(40, 200), gfx::DARKGRAY);
  EXPECT_EQ(pixel(300, 4), gfx::DARKGRAY);
  EXPECT_EQ(pixel(150, 400), gfx::BLACK);
  EXPECT_TRUE(textShown(4, 7, "Cutweaver", gfx::CYAN));
  // The viewport is the whole screen; the mouse is initialised.
  const gfx::ViewportSettings v = gfx::viewSettings();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y2, gfx::maxY());
  EXPECT_TRUE(ui::mousePresent());
  // The state flags of a start without a drawing.
  EXPECT_FALSE(app::drawingLoaded());
  EXPECT_FALSE(app::drawingFileChosen());
  EXPECT_TRUE(app::drawingName().empty());
  EXPECT_TRUE(ui::displayName().empty());
}

TEST_F(StartUpTest, DriverChoiceFromTheCommandLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    gfx::Adapter adapter;
    int width, height;
    float aspectRatio;
  };
  const Case cases[] = {
      {"no arguments: VGA", {}, gfx::Adapter::Vga, 640, 480, 1.0f},
      {"EGA is stretched", {}, gfx::Adapter::Ega, 640, 350, 1.45f},
      {"Hercules", {}, gfx::Adapter::Hercules, 720, 348, 1.0f},
      {"GOSVGA with a mode", {"GOSVGA", "2"}, gfx::Adapter::Vga, 640, 480, 1.0f},
      {"gosvga in lower case", {"gosvga", "3"}, gfx::Adapter::Vga, 800, 600, 1.0f},
      {"GOSVGA without a mode: mode 0", {"GOSVGA"}, gfx::Adapter::Ega, 320, 200, 1.0f},
      {"a mode that is no number: mode 0", {"GOSVGA", "big"}, gfx::Adapter::Vga, 320, 200, 1.0f},
      {"another first argument", {"PART.CWV", "4"}, gfx::Adapter::Vga, 640, 480, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("", c.args);
    gfx::setDetectedAdapter(c.adapter);
    app::OpenGraphics();
    EXPECT_EQ(gfx::maxX() + 1, c.width);
    EXPECT_EQ(gfx::maxY() + 1, c.height);
    EXPECT_EQ(view::viewState().aspectRatio, c.aspectRatio);
    testsupport::stopHeadless();
  }
}

TEST_F(StartUpTest, SvgaModeIsAWholeNumberOrZero) {
  struct Case {
    const char* text;
    int mode;
  };
  const Case cases[] = {{"4", 4},  {"", 0},    {"x", 0},     {"3a", 0},
                        {"+3", 3}, {"-1", -1}, {"99999", 0}, {"0004", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::svgaModeArgument(c.text), c.mode);
  }
}

TEST_F(StartUpTest, UpperCaseInPlaceChangesLettersOnly) {
  std::string text = "gosvga 1a-z{}";
  app::UpperCaseInPlace(text);
  EXPECT_EQ(text, "GOSVGA 1A-Z{}");
}

using StartUpDeathTest = StartUpTest;

// Without graphics the program would wait for keys on a blank screen.
TEST_F(StartUpDeathTest, GraphicsThatCannotBeOpenedEndTheProgram) {
  start("", {"GOSVGA", "9"});
  EXPECT_EXIT(app::StartUp(), ::testing::ExitedWithCode(1),
              "BGI Error: Graphics not initialized \\(use InitGraph\\)");
}

TEST_F(StartUpDeathTest, ConfigurationThatCannotBeReadIsFatal) {
  // A directory of the name is found, but cannot be read as a file.
  std::filesystem::create_directory(configHost());
  start("");
  EXPECT_EXIT(app::StartUp(), ::testing::ExitedWithCode(dos::kAccessDenied),
              "Ick! Runerror 5 at StartUp\\.\n.*CWV\\.CFG: access denied\\.");
}

TEST_F(StartUpDeathTest, ConfigurationThatCannotBeCreatedIsFatal) {
  // A link to a folder that does not exist: no file is found, and none can
  // be made in its place.
  std::filesystem::create_symlink("/nonexistent-cw-folder/CWV.CFG", configHost());
  start("");
  EXPECT_EXIT(app::StartUp(), ::testing::ExitedWithCode(dos::kPathNotFound),
              "Ick! Runerror 3 at LoadOrCreateConfiguration\\.\n.*CWV\\.CFG: path not found\\.");
}

// A full disk when start-up saves a reset directory ends the program as
// before, but CWV.CFG keeps every setting for the next start.
TEST_F(StartUpDeathTest, AFullDiskWhileSavingAResetPathLeavesTheFileWhole) {
  settings::SettingsRecord record = settings::recordFromDefaults(folderDos(), "");
  record.pltPath.assign("C:\\NOPE1");
  record.nciDefaults.toolDiameter = 0.125f;
  const auto bytes = settings::encodeSettingsRecord(record);
  writeHostFile(configHost(), Bytes(bytes.begin(), bytes.end()));
  // A key for the bad-directory screen and one for the save's popup.
  start("key a\nkey a\n");
  EXPECT_EXIT(
      {
        // The disk takes 1024 bytes of any file.
        const testsupport::FileSizeLimit limit(1024);
        app::StartUp();
      },
      ::testing::ExitedWithCode(dos::kWriteFault),
      "Ick! Runerror 29 at SaveDefaults\\.\n.*CWV\\.CFG: write fault \\(the disk may be "
      "full\\)\\.");
  EXPECT_EQ(readHostFile(configHost()), Bytes(bytes.begin(), bytes.end()));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"CWV.CFG"});
}

TEST_F(StartUpTest, ShutDownRestoresTheDirectoryAndRemovesTheUndoCopy) {
  for (const bool undoCopy : {true, false}) {
    SCOPED_TRACE(undoCopy ? "with an undo copy" : "without one");
    start("");
    ASSERT_TRUE(app::StartUp());
    const std::string copy = folder_.file("CWVTEMP2.{T}");
    if (undoCopy) writeHostFile(copy, Bytes(10, 1));
    ASSERT_EQ(dos::changeDirectory("C:\\"), dos::kOk);
    app::ShutDown();
    EXPECT_FALSE(gfx::graphicsOpen());
    EXPECT_EQ(dos::currentDirectory(), folderDos());
    EXPECT_FALSE(std::filesystem::exists(copy));
    testsupport::stopHeadless();
  }
}

TEST_F(StartUpTest, TheDrawingArgumentFollowsTheDriverChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string drawing;
  };
  const Case cases[] = {
      {"no arguments", {}, ""},
      {"a drawing alone", {"PART.CWV"}, "PART.CWV"},
      {"after GOSVGA and its mode", {"GOSVGA", "2", "C:\\CNC\\PART"}, "C:\\CNC\\PART"},
      {"after gosvga in lower case", {"gosvga", "2", "part"}, "part"},
      {"GOSVGA and a mode only", {"GOSVGA", "2"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("", c.args);
    EXPECT_EQ(app::drawingArgument(), c.drawing);
    testsupport::stopHeadless();
  }
}

// A drawing of one red cut from (1, 1) to (5, 1) between two moves.
Bytes lineDrawing() {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.drawnBox = drawing::EmptyBox1e35;
  const drawing::PointRecord records[] = {
      {1.0f, 1.0f, 0}, {1.0f, 1.0f, 1}, {5.0f, 1.0f, 1}, {0.0f, 0.0f, 0}};
  Bytes body;
  for (const drawing::PointRecord& r : records) {
    drawing::addPointToBoxes(header, r.x, r.y, r.pen);
    drawing::appendTagged(body, r);
  }
  header.recordCount = static_cast<int32_t>(std::size(records));
  header.colourUsed[1] = 1;
  drawing::rebuildFullBox(header);
  const auto head = drawing::encodeHeader(header);
  body.insert(body.begin(), head.begin(), head.end());
  return body;
}

TEST_F(StartUpTest, ADrawingOnTheCommandLineIsLoaded) {
  std::filesystem::create_directory(folder_.file("SUB"));
  writeHostFile(folder_.file("PART.CWV"), lineDrawing());
  writeHostFile(folder_.file("SUB/PART.CWV"), lineDrawing());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string drawingName;  // after the folder
  };
  const Case cases[] = {
      {"a full DOS path", {folderDos() + "\\SUB\\PART.CWV"}, "\\SUB\\PART"},
      {"a name with the extension", {"PART.CWV"}, "\\PART"},
      {"without it, in lower case", {"part"}, "\\PART"},
      {"after the driver choice", {"GOSVGA", "2", "PART.CWV"}, "\\PART"},
      {"in a directory below", {"SUB\\PART"}, "\\SUB\\PART"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("", c.args);
    ASSERT_TRUE(app::StartUp());
    EXPECT_TRUE(app::drawingLoaded());
    EXPECT_TRUE(app::drawingFileChosen());
    EXPECT_EQ(app::drawingName(), folderDos() + c.drawingName);
    EXPECT_EQ(ui::displayName(), "PART");
    EXPECT_EQ(files::sourceName(), folderDos() + c.drawingName + ".CWV");
    EXPECT_EQ(drawing::header().recordCount, 4);
    // The start box has gone; the cut is drawn in red across the area.
    EXPECT_EQ(ui::popupDepth(), 0);
    for (const float x : {2.0f, 4.0f}) {
      const view::ScreenPoint p = view::toScreen(x, 1.0);
      EXPECT_EQ(pixel(81 + p.x, 21 + p.y), view::penScreenColour(1));
    }
    EXPECT_EQ(dos::currentDirectory(), folderDos());
    testsupport::stopHeadless();
  }
}

TEST_F(StartUpTest, ADrawingOnTheCommandLineThatCannotBeShown) {
  writeHostFile(folder_.file("SHORT.CWV"), Bytes(200, 1));
  writeHostFile(folder_.file("PART.PLT"), Bytes(400, 'x'));
  struct Case {
    const char* name;
    std::string argument;
    std::string message;
    std::string file;  // after the folder
  };
  const Case cases[] = {
      {"missing", "NOPE.CWV", "The drawing file cannot be opened:", "\\NOPE.CWV"},
      {"missing, named without the extension", "NOPE",
       "The drawing file cannot be opened:", "\\NOPE.CWV"},
      {"shorter than a header", "SHORT", "This is not a drawing file:", "\\SHORT.CWV"},
      {"of another extension", "PART.PLT", "This is not a drawing file:", "\\PART.PLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message waits for its key over the start box.
    start("", {c.argument});
    EXPECT_THROW(app::StartUp(), testsupport::ScriptUsedUp);
    EXPECT_TRUE(textShown(92, 32, c.message, gfx::WHITE));
    EXPECT_TRUE(textShown(92, 42, folderDos() + c.file, gfx::YELLOW));
    testsupport::stopHeadless();

    // After it the program starts without a drawing, the start box open.
    start("key a\n", {c.argument});
    ASSERT_TRUE(app::StartUp());
    EXPECT_FALSE(app::drawingLoaded());
    EXPECT_FALSE(app::drawingFileChosen());
    EXPECT_TRUE(app::drawingName().empty());
    EXPECT_TRUE(ui::displayName().empty());
    EXPECT_EQ(ui::popupDepth(), 1);
    EXPECT_EQ(headless::stepsLeft(), 0u);
    testsupport::stopHeadless();
  }
}

}  // namespace
