// The File menu: its items with the hot letters of what is available, how
// it ends, the keys it refuses, the start directory restored, eXit with
// its question; Import and Load driven through the file selector over a
// scratch drive T:, with the overwrite question, a new name, and the files
// that cannot become the drawing; the commands of other modules behind
// their items.
#include "files/file_menu.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/startup.h"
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
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace {

using testsupport::pixel;

using testsupport::textShown;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class FileMenuTest : public ::testing::Test {
 protected:
  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startHeadless(script));
    ASSERT_EQ(dos::changeDirectory(dos::dosPathOf(folder_.path())), dos::kOk);
    testsupport::resetProgramModules();  // VGA, 640 x 480
    ui::MouseInit();
    ui::ClearScreen(ui::ClearAndDrawFrame);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  static bool beeped() {
    const std::vector<std::string>& events = headless::events();
    return std::find(events.begin(), events.end(), "tone 440 12") != events.end();
  }

  testsupport::ScratchFolder folder_;
};

// The menu's inside starts at (121, 53); items are at x 5.
constexpr int kItemX = 121 + 5;
constexpr int kTop = 53;

struct HotLetter {
  const char* item;
  int column;  // of the hot letter in the item's text
  int y;       // of the text in the popup
};
constexpr HotLetter kHotLetters[] = {
    {"Load", 0, 3},      {"Import", 0, 13},      {"Export", 0, 23},
    {"Merge", 0, 43},    {"Block write", 0, 53}, {"eDit", 1, 73},
    {"Get info", 0, 83}, {"Shell", 0, 93},       {"eXit", 1, 113},
};

TEST_F(FileMenuTest, ItemsShowTheirHotLettersWhenAvailable) {
  struct Case {
    const char* name;
    bool loaded;
    std::string editor;
    std::vector<std::string_view> dimmed;  // the items whose hot letter is white
  };
  const Case cases[] = {
      {"no drawing, no editor", false, "", {"Export", "Merge", "Block write", "eDit"}},
      {"a drawing, no editor", true, "", {"eDit"}},
      {"a drawing and an editor", true, "C:\\BIN\\ED.EXE", {}},
      {"an editor without a drawing", false, "C:\\BIN\\ED.EXE", {"Export", "Merge", "Block write"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    app::drawingLoaded() = c.loaded;
    settings::record().editorExecutable.assign(c.editor);
    EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
    for (const HotLetter& h : kHotLetters) {
      SCOPED_TRACE(h.item);
      const std::string_view text = h.item;
      const bool dim = std::find(c.dimmed.begin(), c.dimmed.end(), text) != c.dimmed.end();
      const int x = kItemX + 8 * h.column;
      EXPECT_TRUE(textShown(x, kTop + h.y, text.substr(static_cast<size_t>(h.column), 1),
                            dim ? gfx::WHITE : gfx::YELLOW));
      if (h.column == 0) {
        EXPECT_TRUE(textShown(x + 8, kTop + h.y, text.substr(1), gfx::WHITE));
      }
    }
    // The three separators, 4 pixels under their y.
    for (const int y : {33, 63, 103}) EXPECT_EQ(pixel(160, kTop + y + 4), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, HowTheMenuAnswers) {
  struct Case {
    const char* name;
    std::string script;  // after it the menu must have closed, or wait again
    bool closes;
    bool beeps;
  };
  const Case cases[] = {
      {"Esc closes it", "key esc\n", true, false},
      {"a click outside the items closes it", "click 400 300\n", true, false},
      {"a click beside the items' column closes it", "click 216 60\n", true, false},
      {"a key that is no command beeps", "key q\n", false, true},
      {"Enter is no command", "key enter\n", false, true},
      {"an extended key is ignored", "key f3\n", false, false},
      {"Merge without a chosen drawing file is refused silently", "key m\n", false, false},
      {"Block write without one too", "key b\n", false, false},
      {"eDit without an editor too", "key d\n", false, false},
      {"Export changes nothing and the menu stays", "key e\n", false, false},
      {"a click on Export", "click 150 80\n", false, false},
      {"eXit without a drawing leaves at once", "key x\n", true, false},
      {"a click on eXit", "click 200 170\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    if (c.closes) {
      files::OpenFileMenu();
      EXPECT_EQ(ui::popupDepth(), 0);
    } else {
      EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
      EXPECT_EQ(ui::popupDepth(), 1);
    }
    EXPECT_EQ(beeped(), c.beeps);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, EndsInTheStartDirectory) {
  start("key esc\n");
  ASSERT_EQ(dos::changeDirectory("C:\\"), dos::kOk);
  files::OpenFileMenu();
  EXPECT_EQ(dos::currentDirectory(), app::startDirectory());
  EXPECT_EQ(app::startDirectory(), dos::dosPathOf(folder_.path()));
}

TEST_F(FileMenuTest, ExitAsksOnlyWhileAnUnexportedDrawingIsLoaded) {
  struct Case {
    const char* name;
    bool loaded, exported;
    bool quits;  // without any input
  };
  const Case cases[] = {
      {"nothing loaded", false, false, true},
      {"loaded and exported", true, true, true},
      {"exported, nothing loaded: nothing happens", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    app::drawingLoaded() = c.loaded;
    app::drawingExported() = c.exported;
    files::Exit();
    EXPECT_EQ(app::quitRequested(), c.quits);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

TEST_F(FileMenuTest, ExitQuestion) {
  start("");
  app::drawingLoaded() = true;
  EXPECT_THROW(files::Exit(), testsupport::ScriptUsedUp);
  // Centred on the drawing area: from ((maxX - 81) div 2 - 40, (maxY - 21) div 2).
  const int x = (gfx::maxX() - 81) / 2 - 40;
  const int y = (gfx::maxY() - 21) / 2;
  EXPECT_TRUE(textShown(x + 5, y + 8, "This drawing has not been exported.", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 11, y + 18, "Exit anyway?", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 11, y + 33, "Y", gfx::YELLOW));
  EXPECT_TRUE(textShown(x + 5 + 8 * 12, y + 33, "es", gfx::WHITE));
  EXPECT_TRUE(textShown(x + 5 + 8 * 20, y + 33, "N", gfx::YELLOW));
  EXPECT_TRUE(textShown(x + 5 + 8 * 21, y + 33, "o", gfx::WHITE));
  testsupport::stopHeadless();

  struct Case {
    const char* name;
    std::string answer;
    bool quits;
  };
  const Case cases[] = {
      {"Y", "key y\n", true},
      {"y, upper-cased", "key Y\n", true},
      {"N", "key n\n", false},
      {"Esc", "key esc\n", false},
      {"another key", "key q\n", false},
      {"a click on the left part", "click 250 240\n", true},
      {"a click at x 376, the last of the left part", "click 376 240\n", true},
      {"a click right of x 376", "click 377 240\n", false},
      {"a click outside the question", "click 100 100\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.answer);
    app::drawingLoaded() = true;
    files::Exit();
    EXPECT_EQ(app::quitRequested(), c.quits);
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// The left part of the question that answers Yes ends at x 376 whatever the
// screen's width; on a screen 1024 pixels wide the question starts right of
// it, so only the key answers Yes there. Kept as laid out.
TEST_F(FileMenuTest, OnWideScreensOnlyTheKeyAnswersYes) {
  start("click 500 380\n");
  dos::setCommandLine({"GOSVGA", "4"});
  gfx::closeGraph();
  gfx::installSvgaDriver(4);
  gfx::initGraph();
  app::drawingLoaded() = true;
  files::Exit();
  EXPECT_FALSE(app::quitRequested());
}

// --- Load, Import and the other commands, over a scratch drive T: ---

Bytes readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
Bytes textBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A drawing of one red contour: a move to (1, 1), the cut down there, cuts
// to (5, 1) and (5, 3), the move home.
Bytes contourDrawing() {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  const drawing::PointRecord records[] = {
      {1.0f, 1.0f, 0}, {1.0f, 1.0f, 1}, {5.0f, 1.0f, 1}, {5.0f, 3.0f, 1}, {0.0f, 0.0f, 0}};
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

// Whether the pixel of the drawing point (x, y) shows pen `pen`, as the
// view fitted by the last redraw maps it.
bool drawnAt(double x, double y, uint8_t pen) {
  const view::ScreenPoint p = view::toScreen(x, y);
  const gfx::Framebuffer& f = gfx::framebuffer();
  const int sx = 81 + p.x;
  const int sy = 21 + p.y;
  return f.pixels[static_cast<size_t>(sy * f.width + sx)] == view::penScreenColour(pen);
}

class FileCommandsTest : public FileMenuTest {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.file("PLOTS"));
    fs::create_directories(folder_.file("DRAW"));
    fs::copy_file(std::string(CW_TEST_DATA) + "/demo.plt", folder_.file("PLOTS/DEMO.PLT"));
  }

  // A session over T:, with a drawing current whose names and header must
  // stay unless a chosen file replaces it.
  void begin(const std::string& script) {
    start(script);
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
    settings::WorkingSettings& working = settings::working();
    working.pltPath = "T:\\PLOTS";
    working.drawingPath = "T:\\DRAW";
    app::drawingName() = "T:\\DRAW\\OLD";
    ui::displayName() = "OLD";
    files::sourceName() = "T:\\PLOTS\\OLD.PLT";
    app::drawingFileChosen() = true;
    app::drawingLoaded() = true;
    app::undoState() = app::UndoState::FileBackup;
    drawing::header() = drawing::DefaultHeader;
    drawing::header().recordCount = 42;
    previousHeader_ = drawing::encodeHeader(drawing::header());
  }
  // Runs the menu to its end; the script must be used exactly.
  static void runMenu() {
    try {
      files::OpenFileMenu();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the menu did not end";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(dos::currentDirectory(), app::startDirectory());
  }
  void expectPreviousDrawingKept() const {
    EXPECT_EQ(app::drawingName(), "T:\\DRAW\\OLD");
    EXPECT_EQ(ui::displayName(), "OLD");
    EXPECT_EQ(files::sourceName(), "T:\\PLOTS\\OLD.PLT");
    EXPECT_TRUE(app::drawingFileChosen());
    EXPECT_TRUE(app::drawingLoaded());
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    EXPECT_EQ(drawing::encodeHeader(drawing::header()), previousHeader_);
  }
  // The current drawing's file, for the tests that show it again: its
  // header and no records.
  void writePreviousDrawingFile() const {
    writeHostFile(drawingHost("OLD.CWV"), Bytes(previousHeader_.begin(), previousHeader_.end()));
  }
  void clearDrawings() const {
    for (const auto& entry : fs::directory_iterator(folder_.file("DRAW"))) fs::remove(entry);
  }
  std::string drawingHost(const std::string& name) const { return folder_.file("DRAW/" + name); }

 private:
  std::array<uint8_t, drawing::DrawingHeader::kSize> previousHeader_{};
};

// The demo plot, imported: its records' count as the file and the header
// give it, and a point of its first contour, a red square's lower edge from
// (0.4, 0.4) to (4.4, 0.4).
void expectDemoImported(const std::string& hostFile) {
  const Bytes file = readHostFile(hostFile);
  ASSERT_GT(file.size(), drawing::DrawingHeader::kSize);
  const int32_t records = drawing::header().recordCount;
  EXPECT_GT(records, 1);
  EXPECT_EQ(file.size(), drawing::DrawingHeader::kSize + 10u * static_cast<size_t>(records));
  EXPECT_TRUE(app::drawingLoaded());
  EXPECT_TRUE(drawnAt(2.4, 0.4, 1));
}

TEST_F(FileCommandsTest, ImportATypedPlotFile) {
  begin("key i\ntype DEMO\nkey enter\n");
  runMenu();
  expectDemoImported(drawingHost("DEMO.CWV"));
  EXPECT_EQ(app::drawingName(), "T:\\DRAW\\DEMO");
  EXPECT_EQ(ui::displayName(), "DEMO");
  EXPECT_EQ(files::sourceName(), "T:\\PLOTS\\DEMO.PLT");
  EXPECT_TRUE(app::drawingFileChosen());
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  EXPECT_FALSE(beeped());
}

TEST_F(FileCommandsTest, ImportPickedWithTheMouse) {
  // The list of T:\PLOTS: ".", "..", DEMO; two clicks on DEMO accept it.
  const std::string onDemo = "click 141 150\n";
  begin("click 150 70\n" + onDemo + onDemo);
  runMenu();
  expectDemoImported(drawingHost("DEMO.CWV"));
  EXPECT_EQ(app::drawingName(), "T:\\DRAW\\DEMO");
}

TEST_F(FileCommandsTest, ImportOverAnExistingDrawing) {
  struct Case {
    const char* name;
    std::string answers;  // after the plot file is chosen
    std::vector<std::string> existing;
    std::string made;  // the drawing imported, "" for none
    std::string drawingName;
    std::string displayName;
  };
  const Case cases[] = {
      {"Yes overwrites", "key y\n", {"DEMO.CWV"}, "DEMO.CWV", "T:\\DRAW\\DEMO", "DEMO"},
      {"a click on the left part answers Yes",
       "click 200 145\n",
       {"DEMO.CWV"},
       "DEMO.CWV",
       "T:\\DRAW\\DEMO",
       "DEMO"},
      {"a click outside the question is ignored",
       "click 500 400\nkey y\n",
       {"DEMO.CWV"},
       "DEMO.CWV",
       "T:\\DRAW\\DEMO",
       "DEMO"},
      {"No asks for another name",
       "key n\nkey ctrl+y\ntype NEW\nkey enter\n",
       {"DEMO.CWV"},
       "NEW.CWV",
       "T:\\DRAW\\NEW",
       "NEW"},
      {"a click on the right part answers No",
       "click 300 145\nkey ctrl+y\ntype NEW.CWV\nkey enter\n",
       {"DEMO.CWV"},
       "NEW.CWV",
       "T:\\DRAW\\NEW",
       "NEW"},
      {"a new name that exists too is asked about again",
       "key n\nkey ctrl+y\ntype OTHER\nkey enter\nkey y\n",
       {"DEMO.CWV", "OTHER.CWV"},
       "OTHER.CWV",
       "T:\\DRAW\\OTHER",
       "OTHER"},
      {"the same name kept is asked about again",
       "key n\nkey enter\nkey y\n",
       {"DEMO.CWV"},
       "DEMO.CWV",
       "T:\\DRAW\\DEMO",
       "DEMO"},
      // Nothing is imported; the drawing before stays current, so that no
      // command works on the file the user would not have overwritten.
      {"Esc keeps the drawing before", "key esc\n", {"DEMO.CWV"}, "", "", ""},
      {"Esc at the new name too", "key n\nkey esc\n", {"DEMO.CWV"}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearDrawings();
    for (const std::string& name : c.existing) writeHostFile(drawingHost(name), textBytes("old"));
    begin("key i\ntype DEMO\nkey enter\n" + c.answers);
    runMenu();
    for (const std::string& name : c.existing) {
      if (name != c.made) {
        EXPECT_EQ(readHostFile(drawingHost(name)), textBytes("old")) << name;
      }
    }
    if (c.made.empty()) {
      expectPreviousDrawingKept();
    } else {
      expectDemoImported(drawingHost(c.made));
      EXPECT_EQ(app::drawingName(), c.drawingName);
      EXPECT_EQ(ui::displayName(), c.displayName);
    }
    testsupport::stopHeadless();
  }
}

TEST_F(FileCommandsTest, TheQuestionsOnTheWay) {
  writeHostFile(drawingHost("DEMO.CWV"), textBytes("old"));
  begin("key i\ntype DEMO\nkey enter\n");
  EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(126, 134, "This file already exists. Overwrite?", gfx::WHITE));
  testsupport::stopHeadless();

  begin("key i\ntype DEMO\nkey enter\nkey n\n");
  EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(124, 101, "Enter a new name:", gfx::WHITE));
}

// The disk fills while the drawing is imported over an existing one: the
// message comes, the drawing of that name is there byte for byte, and the
// drawing before stays current with its names and header.
TEST_F(FileCommandsTest, ImportOverADrawingOnAFullDisk) {
  const Bytes old = contourDrawing();
  const std::string choose = "key i\ntype DEMO\nkey enter\nkey y\n";
  {
    writeHostFile(drawingHost("DEMO.CWV"), old);
    begin(choose);
    writePreviousDrawingFile();
    const testsupport::FileSizeLimit full(1000);  // the demo's drawing needs about 2000 bytes
    EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
  }
  EXPECT_TRUE(textShown(92, 32, "The drawing file could not be written:", gfx::WHITE));
  EXPECT_TRUE(textShown(92, 42, "T:\\DRAW\\DEMO.CWV", gfx::YELLOW));
  testsupport::stopHeadless();

  {
    begin(choose + "key a\n");
    writePreviousDrawingFile();
    const testsupport::FileSizeLimit full(1000);
    runMenu();
  }
  EXPECT_EQ(readHostFile(drawingHost("DEMO.CWV")), old);
  expectPreviousDrawingKept();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_.file("DRAW"))) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"DEMO.CWV", "OLD.CWV"}));
}

// A plot file with nothing to draw says so, and the drawing shown before
// stays: its file, header, names and the screen as they were, and the
// drawing of the plot file's name that the user let be overwritten.
TEST_F(FileCommandsTest, ImportOfAPlotFileWithNothingToDraw) {
  writeHostFile(folder_.file("PLOTS/EMPTY.PLT"), textBytes("IN;SP1;"));
  writeHostFile(drawingHost("OLD.CWV"), contourDrawing());
  writeHostFile(drawingHost("EMPTY.CWV"), textBytes("old"));
  const std::string choose = "key i\ntype EMPTY\nkey enter\nkey y\n";
  begin(choose);
  ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW\\OLD"));
  EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(92, 32, "There is nothing to draw in the plot file:", gfx::WHITE));
  EXPECT_TRUE(textShown(92, 42, "T:\\PLOTS\\EMPTY.PLT", gfx::YELLOW));
  testsupport::stopHeadless();

  begin(choose + "key a\n");
  ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW\\OLD"));
  const std::vector<uint8_t> screen = gfx::framebuffer().pixels;
  const auto header = drawing::encodeHeader(drawing::header());
  runMenu();
  EXPECT_TRUE(app::drawingLoaded());
  EXPECT_TRUE(app::drawingFileChosen());
  EXPECT_EQ(app::drawingName(), "T:\\DRAW\\OLD");
  EXPECT_EQ(ui::displayName(), "OLD");
  EXPECT_EQ(files::sourceName(), "T:\\DRAW\\OLD.CWV");
  EXPECT_EQ(drawing::encodeHeader(drawing::header()), header);
  EXPECT_EQ(readHostFile(drawingHost("OLD.CWV")), contourDrawing());
  EXPECT_EQ(readHostFile(drawingHost("EMPTY.CWV")), textBytes("old"));
  EXPECT_TRUE(gfx::framebuffer().pixels == screen) << "the screen is as it was";
}

// The side panel shows the imported drawing's colours with their depths
// and feedrates, and the tool diameter, once the import has ended.
TEST_F(FileCommandsTest, ImportShowsTheNewDrawingsColoursInTheSidePanel) {
  begin("key i\ntype DEMO\nkey enter\n");
  settings::NciParameters& defaults = settings::record().nciDefaults;
  defaults.colourDepth[1] = -0.125f;
  defaults.colourDepth[2] = -0.25f;
  defaults.colourDepth[3] = 1.5f;
  defaults.colourFeedrate[1] = 10.0f;
  defaults.colourFeedrate[2] = 20.5f;
  defaults.colourFeedrate[3] = 300.0f;
  defaults.toolDiameter = 0.25f;
  runMenu();
  ASSERT_TRUE(app::drawingLoaded());
  struct Row {
    int colour;
    int depthX;
    std::string depth;
    std::string feedrate;
  };
  const Row rows[] = {
      {1, 22, "-0.1250", " 10.00"},
      {2, 22, "-0.2500", " 20.50"},
      {3, 28, "1.5000", "300.00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.colour);
    EXPECT_TRUE(textShown(r.depthX, 10 * r.colour + 43, r.depth, gfx::YELLOW));
    EXPECT_TRUE(textShown(28, 10 * r.colour + 147, r.feedrate, gfx::YELLOW));
  }
  EXPECT_TRUE(textShown(28, 252, "0.2500", gfx::YELLOW));
}

// A drawing loaded or imported starts with no zoom of the drawing before:
// Unzoom then shows a larger view of the new drawing, as it would had
// nothing been zoomed, not a window of the drawing no longer loaded.
TEST_F(FileCommandsTest, ANewDrawingStartsWithNoZoom) {
  drawing::DrawingHeader big;
  big.offsetX = 0.0f;
  big.offsetY = 0.0f;
  big.drawnBox = drawing::EmptyBox1e35;
  big.fullBox = drawing::EmptyBox1e35;
  Bytes bigBody;
  for (const drawing::PointRecord& r :
       {drawing::PointRecord{20, 10, 0}, {20, 10, 2}, {60, 40, 2}, drawing::PointRecord{0, 0, 0}}) {
    drawing::addPointToBoxes(big, r.x, r.y, r.pen);
    drawing::appendTagged(bigBody, r);
  }
  big.recordCount = 4;
  big.colourUsed[2] = 1;
  drawing::rebuildFullBox(big);
  const auto bigHead = drawing::encodeHeader(big);
  bigBody.insert(bigBody.begin(), bigHead.begin(), bigHead.end());

  struct Case {
    const char* name;
    std::string script;  // after the zoom, if any
    bool byMenu;
  };
  const Case cases[] = {
      {"Load", "", false},
      {"Import", "key i\ntype DEMO\nkey enter\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto newDrawing = [&c] {
      if (c.byMenu) {
        files::OpenFileMenu();
      } else {
        ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW\\B"));
      }
    };
    clearDrawings();
    writeHostFile(drawingHost("A.CWV"), contourDrawing());
    writeHostFile(drawingHost("B.CWV"), bigBody);
    begin(c.script);
    newDrawing();
    view::Unzoom();
    const view::ViewState unzoomed = view::viewState();
    testsupport::stopHeadless();

    clearDrawings();
    writeHostFile(drawingHost("A.CWV"), contourDrawing());
    writeHostFile(drawingHost("B.CWV"), bigBody);
    begin("key enter\n" + c.script);
    ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW\\A"));
    view::Zoom();
    ASSERT_EQ(view::viewState().zoomDepth, 1);
    newDrawing();
    EXPECT_EQ(view::viewState().zoomDepth, 0);
    EXPECT_FALSE(view::viewState().windowMode);
    view::Unzoom();
    EXPECT_EQ(view::viewState().visibleWindow, unzoomed.visibleWindow);
    EXPECT_EQ(view::viewState().zoom, unzoomed.zoom);
    EXPECT_EQ(view::viewState().zoomDepth, 0);
    EXPECT_TRUE(view::viewState().windowMode);
    testsupport::stopHeadless();
  }
}

TEST_F(FileCommandsTest, ImportOfAPlotFileThatCannotBeRead) {
  // Listed and found, but no file to read: a folder of the plot file's name.
  fs::create_directory(folder_.file("PLOTS/HOLLOW.PLT"));
  begin("key i\ntype HOLLOW\nkey enter\n");
  EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(92, 32, "The plot file cannot be opened:", gfx::WHITE));
  EXPECT_TRUE(textShown(92, 42, "T:\\PLOTS\\HOLLOW.PLT", gfx::YELLOW));
  testsupport::stopHeadless();

  begin("key i\ntype HOLLOW\nkey enter\nkey a\n");
  runMenu();
  EXPECT_FALSE(fs::exists(drawingHost("HOLLOW.CWV")));
  expectPreviousDrawingKept();
}

TEST_F(FileCommandsTest, LoadShowsTheDrawing) {
  writeHostFile(drawingHost("PART.CWV"), contourDrawing());
  begin("key l\ntype PART\nkey enter\n");
  runMenu();
  EXPECT_TRUE(app::drawingLoaded());
  EXPECT_EQ(app::drawingName(), "T:\\DRAW\\PART");
  EXPECT_EQ(ui::displayName(), "PART");
  EXPECT_EQ(files::sourceName(), "T:\\DRAW\\PART.CWV");
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  const Bytes file = contourDrawing();
  const auto header = drawing::encodeHeader(drawing::header());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // The lower and the right edge of the contour, in red.
  EXPECT_TRUE(drawnAt(3.0, 1.0, 1));
  EXPECT_TRUE(drawnAt(5.0, 2.0, 1));
}

TEST_F(FileCommandsTest, LoadOfAFileThatIsNoDrawingKeepsTheDrawing) {
  Bytes negativeCount = contourDrawing();
  negativeCount[115] = 0x80;  // the record count's high byte
  const Bytes textFile = textBytes(std::string(400, 'x'));
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"shorter than a header", Bytes(100, 1)},
      {"one byte short of a header", Bytes(312, 1)},
      {"text of another kind", textFile},
      {"a negative record count", negativeCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeHostFile(drawingHost("BAD.CWV"), c.file);
    begin("key l\ntype BAD\nkey enter\n");
    EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
    EXPECT_TRUE(textShown(92, 32, "This is not a drawing file:", gfx::WHITE));
    EXPECT_TRUE(textShown(92, 42, "T:\\DRAW\\BAD.CWV", gfx::YELLOW));
    EXPECT_TRUE(textShown(92, 52, "Press a key.", gfx::WHITE));
    testsupport::stopHeadless();

    // A key closes the message and the menu; the drawing before is current.
    begin("key l\ntype BAD\nkey enter\nkey a\n");
    runMenu();
    expectPreviousDrawingKept();
    testsupport::stopHeadless();
  }
}

// A drawing of nothing but its header is a drawing: one with no records.
TEST_F(FileCommandsTest, LoadOfADrawingWithoutRecords) {
  drawing::DrawingHeader empty;
  const auto bytes = drawing::encodeHeader(empty);
  writeHostFile(drawingHost("EMPTY.CWV"), Bytes(bytes.begin(), bytes.end()));
  begin("key l\ntype EMPTY\nkey enter\n");
  runMenu();
  EXPECT_TRUE(app::drawingLoaded());
  EXPECT_EQ(app::drawingName(), "T:\\DRAW\\EMPTY");
  EXPECT_EQ(drawing::header().recordCount, 0);
}

// Merge, Block write, eDit and Get info left with Esc at their first
// question leave the menu open with nothing pressed.
TEST_F(FileCommandsTest, TheCommandsOfOtherModules) {
  struct Case {
    const char* name;
    std::string script;
    bool fileChosen;
    std::string editor;
    int itemTop;  // of the item's rectangle
  };
  const std::string ed = "C:\\BIN\\ED.EXE";
  const Case cases[] = {
      {"Merge without a chosen drawing file is refused", "key m\n", false, "", 94},
      {"Merge left in the file selector", "key m\nkey esc\n", true, "", 94},
      {"a click on Merge", "click 150 100\nkey esc\n", true, "", 94},
      {"Block write without a chosen drawing file is refused", "key b\n", false, "", 104},
      {"Block write left at the block's name", "key b\nkey esc\n", true, "", 104},
      {"eDit without an editor is refused", "key d\n", true, "", 124},
      {"eDit left with Esc", "key d\nkey esc\n", true, ed, 124},
      {"Get info left with Esc", "key g\nkey esc\n", false, "", 134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin(c.script);
    app::drawingFileChosen() = c.fileChosen;
    settings::record().editorExecutable.assign(c.editor);
    EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
    EXPECT_EQ(ui::popupDepth(), 1);
    EXPECT_NE(pixel(150, c.itemTop), gfx::BLACK) << "the item is not left pressed";
    EXPECT_FALSE(beeped());
    testsupport::stopHeadless();
  }
}

TEST_F(FileCommandsTest, ExitFromTheMenu) {
  struct Case {
    const char* name;
    bool loaded;
    std::string script;
    bool quits;
  };
  const Case cases[] = {
      {"without a drawing at once", false, "key x\n", true},
      {"with a drawing, Yes", true, "key x\nkey y\n", true},
      {"with a drawing, a click on Yes", true, "key x\nclick 250 240\n", true},
      {"with a drawing, No keeps the menu open", true, "key x\nkey n\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin(c.script);
    app::drawingLoaded() = c.loaded;
    if (c.quits) {
      runMenu();
    } else {
      EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
      EXPECT_EQ(ui::popupDepth(), 1);
    }
    EXPECT_EQ(app::quitRequested(), c.quits);
    testsupport::stopHeadless();
  }
}

}  // namespace
