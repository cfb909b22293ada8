// The file selector driven by headless sessions over a scratch drive T:
// typed names with and without the extension, names that do not exist,
// moving between directories and to the drive root, the mouse pick, the
// screen of the list, the information and post-file kinds, the names Load
// and Import give the drawing, the overwrite question and the new name.
#include "files/file_selector.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_shot.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"

namespace {

namespace fs = std::filesystem;
using files::SelectorKind;

// A screen taken during a session, as palette colours.
class Shot {
 public:
  explicit Shot(const std::string& path) {
    std::string error;
    EXPECT_TRUE(png::read(path, picture_, error)) << error;
  }
  int colourAt(int x, int y) const { return testsupport::shotPixel(picture_, x, y); }
  // Whether `text` stands at (x, y) in `colour` on the panel's dark grey,
  // in the first `rows` rows of its glyphs.
  bool textAt(int x, int y, std::string_view text, int colour, int rows = 8) const {
    for (size_t i = 0; i < text.size(); ++i) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = (glyph[static_cast<size_t>(row)] & (0x80 >> column)) != 0;
          const int px = x + static_cast<int>(i) * 8 + column;
          if (colourAt(px, y + row) != (set ? colour : gfx::DARKGRAY)) return false;
        }
      }
    }
    return true;
  }

 private:
  png::Picture picture_;
};

// Where list entry `slot` is drawn (screen pixels), and a point on it.
int slotX(int slot) {
  return 131 + 72 * ((slot - 1) / 26);
}
int slotY(int slot) {
  return 131 + 8 * ((slot - 1) % 26);
}
std::string clickOn(int slot) {
  return "click " + std::to_string(slotX(slot) + 10) + " " + std::to_string(slotY(slot) + 3) + "\n";
}
// A click outside the selector.
const std::string kClickOutside = "click 620 400\n";

// The list of T:\PLOTS: ".", "..", SUB, PART1, PART2 and the empty slot.
constexpr int kPlotsSub = 3;
constexpr int kPlotsPart1 = 4;
constexpr int kPlotsPart2 = 5;
constexpr int kPlotsParent = 2;
// T:\DRAW: ".", "..", DOC, PART1. T:\POSTS: ".", "..", MILL, empty.
constexpr int kDrawParent = 2;
constexpr int kDrawDoc = 3;
constexpr int kDrawPart1 = 4;
constexpr int kPostsMill = 3;
constexpr int kPostsEmpty = 4;
// T:\BIG: ".", "..", F1000 to F1100, "More...".
constexpr int kBigMore = 104;

class FileSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeFolder("PLOTS", {"SUB", "OLD.DIR"}, {"PART1.PLT", "PART2.PLT", "NOTE.TXT"});
    makeFolder("PLOTS/SUB", {}, {"X.PLT"});
    makeFolder("DRAW", {}, {"PART1.CWV", "DOC.CWV"});
    makeFolder("POSTS", {}, {"MILL.PST"});
    makeFolder("CNC.V2", {"Old Plots"}, {"PART3.PLT", "PART3.CWV", "gp_sin_cos.plt"});
    makeFolder("CNC.V2/Old Plots", {}, {"PART4.PLT"});
    std::vector<std::string> many;
    for (int i = 0; i < 110; ++i) many.push_back("F" + std::to_string(1000 + i) + ".PLT");
    makeFolder("BIG", {}, many);
  }
  void TearDown() override { testsupport::stopHeadless(); }

  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));  // VGA, 640 x 480
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
    settings::WorkingSettings& working = settings::working();
    working = settings::WorkingSettings{};
    working.pltPath = "T:\\PLOTS";
    working.drawingPath = "T:\\DRAW";
    working.pstPath = "T:\\POSTS";
    working.nciPath = "T:\\NCI";
    working.ncPath = "T:\\NC";
    // A drawing is current: its names must change only when a file is
    // chosen.
    app::drawingName() = "T:\\DRAW\\OLD";
    ui::displayName() = "OLD";
    app::drawingFileChosen() = true;
    app::undoState() = app::UndoState::FileBackup;
  }

  // Runs the selector to its end; the script must be used exactly.
  static void select(SelectorKind kind) {
    try {
      files::SelectFile(kind);
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the selector did not end";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
  }

  static bool rang() {
    const std::vector<std::string>& events = headless::events();
    return std::find(events.begin(), events.end(), "bell") != events.end();
  }

  std::string shotPath(const std::string& name) const { return folder_.file(name); }

 private:
  void makeFolder(const std::string& name, const std::vector<std::string>& folders,
                  const std::vector<std::string>& fileNames) const {
    const fs::path root = folder_.file(name);
    fs::create_directories(root);
    for (const std::string& f : folders) fs::create_directory(root / f);
    for (const std::string& f : fileNames) std::ofstream(root / f) << "x";
  }

  testsupport::ScratchFolder folder_;
};

// What a session ends with.
struct Outcome {
  std::string selected;
  uint8_t key = ui::KEY_ENTER;
  bool bell = false;
  // The current drawing's names afterwards; "T:\DRAW\OLD" when no file
  // named it.
  std::string drawingName = "T:\\DRAW\\OLD";
  std::string displayName = "OLD";
  bool drawingFileChosen = true;
  std::string directory;  // the current directory afterwards, when given
};

// A file chosen by Load or Import, which names the drawing; a bell rang on
// the way when `bell`.
Outcome named(std::string selected, std::string drawing, std::string shown, bool bell = false,
              std::string directory = "") {
  Outcome o;
  o.selected = std::move(selected);
  o.bell = bell;
  o.drawingName = std::move(drawing);
  o.displayName = std::move(shown);
  o.directory = std::move(directory);
  return o;
}
// A file chosen by a kind that names no drawing.
Outcome chosen(std::string selected) {
  Outcome o;
  o.selected = std::move(selected);
  return o;
}
// Left with Esc or a click outside; a bell means a name that did not exist
// was tried, which takes drawingFileChosen away.
Outcome cancelled(bool bell = false, std::string directory = "") {
  Outcome o;
  o.key = ui::KEY_ESC;
  o.bell = bell;
  o.drawingFileChosen = !bell;
  o.directory = std::move(directory);
  return o;
}

struct Case {
  const char* name;
  SelectorKind kind;
  std::string script;
  Outcome outcome;
};

class SelectorSessions : public FileSelectorTest {
 protected:
  void run(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      start(c.script);
      select(c.kind);
      const Outcome& o = c.outcome;
      EXPECT_EQ(files::selectedName(), o.selected);
      EXPECT_EQ(ui::currentKey().code, o.key);
      EXPECT_EQ(rang(), o.bell);
      EXPECT_EQ(app::drawingName(), o.drawingName);
      EXPECT_EQ(ui::displayName(), o.displayName);
      EXPECT_EQ(app::drawingFileChosen(), o.drawingFileChosen);
      const bool named = o.drawingName != "T:\\DRAW\\OLD";
      EXPECT_EQ(app::undoState(), named ? app::UndoState::Nothing : app::UndoState::FileBackup);
      if (!o.directory.empty()) {
        EXPECT_EQ(dos::currentDirectory(), o.directory);
      }
    }
  }
};

TEST_F(SelectorSessions, TypedNames) {
  const Case cases[] = {
      {"Import of a name typed without the extension", SelectorKind::ImportPlot,
       "type PART1\nkey enter\n", named("T:\\PLOTS\\PART1.PLT", "T:\\DRAW\\PART1", "PART1")},
      {"the same name with the extension", SelectorKind::ImportPlot, "type PART1.PLT\nkey enter\n",
       named("T:\\PLOTS\\PART1.PLT", "T:\\DRAW\\PART1", "PART1")},
      {"Load names the drawing after the file itself", SelectorKind::LoadDrawing,
       "type part1\nkey enter\n", named("T:\\DRAW\\PART1.CWV", "T:\\DRAW\\PART1", "PART1")},
      {"Load with the extension typed", SelectorKind::LoadDrawing, "type PART1.CWV\nkey enter\n",
       named("T:\\DRAW\\PART1.CWV", "T:\\DRAW\\PART1", "PART1")},
      {"a name that does not exist rings and stays; Esc keeps the drawing",
       SelectorKind::LoadDrawing, "type NOPE\nkey enter\nkey esc\n", cancelled(true)},
      {"it can be corrected after the bell", SelectorKind::ImportPlot,
       "type PART9\nkey enter\nkey backspace\ntype 2\nkey enter\n",
       named("T:\\PLOTS\\PART2.PLT", "T:\\DRAW\\PART2", "PART2", true)},
      {"Esc at once changes nothing", SelectorKind::ImportPlot, "key esc\n", cancelled()},
      {"a name beyond the 103 listed can be typed", SelectorKind::ImportPlot,
       "key ctrl+y\ntype T:\\BIG\\F1105\nkey enter\n",
       named("T:\\BIG\\F1105.PLT", "T:\\DRAW\\F1105", "F1105")},
      {"the other kinds only choose", SelectorKind::MergeDrawing, "type DOC\nkey enter\n",
       chosen("T:\\DRAW\\DOC.CWV")},
  };
  run(cases);
}

// The list shows host names that are not 8.3 names under their aliases;
// the same aliases, "~" and all, can be typed for a file or a folder.
TEST_F(SelectorSessions, AliasesCanBeTyped) {
  const Case cases[] = {
      {"a file's alias", SelectorKind::ImportPlot,
       "key ctrl+y\ntype T:\\CNC.V2\\gp87e8~1\nkey enter\n",
       named("T:\\CNC.V2\\GP87E8~1.PLT", "T:\\DRAW\\GP87E8~1", "GP87E8~1")},
      {"a folder's alias on the way", SelectorKind::ImportPlot,
       "key ctrl+y\ntype T:\\CNC.V2\\OL929A~1\\PART4\nkey enter\n",
       named("T:\\CNC.V2\\OL929A~1\\PART4.PLT", "T:\\DRAW\\PART4", "PART4")},
  };
  run(cases);
}

// A name typed without its directory lies in the directory the selector
// shows, so that the drawing's name keeps its separator.
TEST_F(SelectorSessions, ANameWithoutADirectoryLiesInTheOneShown) {
  const Case cases[] = {
      {"Import", SelectorKind::ImportPlot, "key ctrl+y\ntype PART1\nkey enter\n",
       named("T:\\PLOTS\\PART1.PLT", "T:\\DRAW\\PART1", "PART1")},
      {"Load", SelectorKind::LoadDrawing, "key ctrl+y\ntype PART1.CWV\nkey enter\n",
       named("T:\\DRAW\\PART1.CWV", "T:\\DRAW\\PART1", "PART1")},
      {"a relative path", SelectorKind::LoadDrawing,
       "key ctrl+y\ntype ..\\CNC.V2\\PART3\nkey enter\n",
       named("T:\\CNC.V2\\PART3.CWV", "T:\\CNC.V2\\PART3", "PART3")},
  };
  run(cases);
}

// The extension is cut from the file's name only: a full stop in a
// directory stays.
TEST_F(SelectorSessions, DirectoriesWithAFullStopKeepIt) {
  const Case cases[] = {
      {"Import", SelectorKind::ImportPlot, "key ctrl+y\ntype T:\\CNC.V2\\PART3\nkey enter\n",
       named("T:\\CNC.V2\\PART3.PLT", "T:\\DRAW\\PART3", "PART3")},
      {"Load", SelectorKind::LoadDrawing,
       "key ctrl+y\ntype T:\\CNC.V2\nkey enter\ntype PART3\nkey enter\n",
       named("T:\\CNC.V2\\PART3.CWV", "T:\\CNC.V2\\PART3", "PART3")},
      {"a name that does not exist", SelectorKind::LoadDrawing,
       "key ctrl+y\ntype T:\\CNC.V2\\NOPE\nkey enter\nkey backspace\nkey backspace\n"
       "key backspace\nkey backspace\ntype PART3\nkey enter\n",
       named("T:\\CNC.V2\\PART3.CWV", "T:\\CNC.V2\\PART3", "PART3", true)},
  };
  run(cases);
}

TEST_F(SelectorSessions, MovingBetweenDirectories) {
  const Case cases[] = {
      {"a typed directory is entered", SelectorKind::ImportPlot,
       "type SUB\nkey enter\ntype X\nkey enter\n",
       named("T:\\PLOTS\\SUB\\X.PLT", "T:\\DRAW\\X", "X", false, "T:\\PLOTS\\SUB")},
      {"Enter on the directory shown enters it again", SelectorKind::ImportPlot,
       "key enter\nkey esc\n", cancelled(false, "T:\\PLOTS")},
      {"up to the drive root, which keeps its backslash", SelectorKind::ImportPlot,
       "type ..\nkey enter\nkey enter\ntype PLOTS\\PART2\nkey enter\n",
       named("T:\\PLOTS\\PART2.PLT", "T:\\DRAW\\PART2", "PART2", false, "T:\\")},
      {"a bare drive shows its current directory", SelectorKind::LoadDrawing,
       "key ctrl+y\ntype T:\nkey enter\ntype DOC\nkey enter\n",
       named("T:\\DRAW\\DOC.CWV", "T:\\DRAW\\DOC", "DOC", false, "T:\\DRAW")},
  };
  run(cases);
}

TEST_F(SelectorSessions, TheMousePick) {
  const Case cases[] = {
      {"a second click on the same entry accepts it", SelectorKind::ImportPlot,
       clickOn(kPlotsPart1) + clickOn(kPlotsPart1),
       named("T:\\PLOTS\\PART1.PLT", "T:\\DRAW\\PART1", "PART1")},
      {"a click on another entry replaces the first", SelectorKind::ImportPlot,
       clickOn(kPlotsPart1) + clickOn(kPlotsPart2) + clickOn(kPlotsPart2),
       named("T:\\PLOTS\\PART2.PLT", "T:\\DRAW\\PART2", "PART2")},
      {"one click and Enter", SelectorKind::LoadDrawing, clickOn(kDrawDoc) + "key enter\n",
       named("T:\\DRAW\\DOC.CWV", "T:\\DRAW\\DOC", "DOC")},
      {"a click outside the selector cancels", SelectorKind::ImportPlot,
       clickOn(kPlotsPart1) + kClickOutside, cancelled()},
      {"a directory picked and Enter opens it", SelectorKind::ImportPlot,
       clickOn(kPlotsSub) + "key enter\nkey esc\n", cancelled(false, "T:\\PLOTS\\SUB")},
      {"a directory picked twice opens it", SelectorKind::ImportPlot,
       clickOn(kPlotsParent) + clickOn(kPlotsParent) + "key esc\n", cancelled(false, "T:\\")},
      {"in the opened directory the list is new", SelectorKind::ImportPlot,
       clickOn(kPlotsSub) + clickOn(kPlotsSub) + clickOn(3) + clickOn(3),
       named("T:\\PLOTS\\SUB\\X.PLT", "T:\\DRAW\\X", "X")},
      {"an entry of the second column", SelectorKind::ImportPlot,
       "key ctrl+y\ntype T:\\BIG\nkey enter\n" + clickOn(30) + clickOn(30),
       named("T:\\BIG\\F1027.PLT", "T:\\DRAW\\F1027", "F1027")},
      {"More... picked and accepted rings: no such file", SelectorKind::ImportPlot,
       "key ctrl+y\ntype T:\\BIG\nkey enter\n" + clickOn(kBigMore) + clickOn(kBigMore) +
           "key esc\n",
       cancelled(true)},
  };
  run(cases);
}

// A click on the title line left of the field lands on no entry, but the
// pick cuts the field back to its directory all the same: the pick maps
// every click inside the selector and only appends what it finds.
TEST_F(SelectorSessions, AClickOnTheTitleCutsTheTypedName) {
  const Case cases[] = {
      {"the typed name is gone", SelectorKind::ImportPlot,
       "type PART\nclick 130 104\ntype 2\nkey enter\nkey esc\n", cancelled(true)},
      {"and a name typed after it is taken", SelectorKind::ImportPlot,
       "type NOPE\nclick 130 104\ntype PART2\nkey enter\n",
       named("T:\\PLOTS\\PART2.PLT", "T:\\DRAW\\PART2", "PART2")},
  };
  run(cases);
}

TEST_F(FileSelectorTest, TheTitleListAndFieldOnTheScreen) {
  start("shot " + shotPath("plots.png") + "\nkey ctrl+y\ntype T:\\BIG\nkey enter\nshot " +
        shotPath("big.png") + "\nkey esc\n");
  select(SelectorKind::ImportPlot);

  const Shot plots(shotPath("plots.png"));
  EXPECT_TRUE(plots.textAt(128, 104, "Select PLT input file:  ", gfx::WHITE));
  EXPECT_TRUE(plots.textAt(128, 114, "T:\\PLOTS\\", gfx::WHITE));
  // Directories in yellow, files in white; OLD.DIR has an extension and
  // NOTE.TXT is no plot file.
  EXPECT_TRUE(plots.textAt(slotX(1), slotY(1), ".", gfx::YELLOW));
  EXPECT_TRUE(plots.textAt(slotX(kPlotsSub), slotY(kPlotsSub), "SUB", gfx::YELLOW));
  EXPECT_TRUE(plots.textAt(slotX(kPlotsPart1), slotY(kPlotsPart1), "PART1", gfx::WHITE));
  EXPECT_TRUE(plots.textAt(slotX(kPlotsPart2), slotY(kPlotsPart2), "PART2", gfx::WHITE));
  // The list popup ends under its sixth slot (the empty one), one column
  // wide: its panel's bevel lies just outside (197, 176).
  EXPECT_EQ(plots.colourAt(190, 170), gfx::DARKGRAY);
  EXPECT_NE(plots.colourAt(198, 150), gfx::DARKGRAY);
  EXPECT_NE(plots.colourAt(150, 177), gfx::DARKGRAY);

  const Shot big(shotPath("big.png"));
  EXPECT_TRUE(big.textAt(128, 114, "T:\\BIG\\", gfx::WHITE));
  EXPECT_TRUE(big.textAt(slotX(3), slotY(3), "F1000", gfx::WHITE));
  EXPECT_TRUE(big.textAt(slotX(27), slotY(27), "F1024", gfx::WHITE));
  EXPECT_TRUE(big.textAt(slotX(103), slotY(103), "F1100", gfx::WHITE));
  // A full column's last row starts 3 pixels above the popup's bottom
  // edge, which hides the rest of it: the popup is 8 pixels a row high but
  // its entries start 3 pixels down. Kept as laid out.
  EXPECT_TRUE(big.textAt(slotX(kBigMore), slotY(kBigMore), "More...", gfx::WHITE, 5));
  EXPECT_FALSE(big.textAt(slotX(kBigMore), slotY(kBigMore), "More...", gfx::WHITE));
  EXPECT_TRUE(big.textAt(slotX(26), slotY(26), "F1023", gfx::WHITE, 5));
  // The light grey lines between the columns, 5 pixels left of each, down
  // to the popup's bottom.
  for (const int x : {198, 270, 342, 414}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(big.colourAt(x, 131), gfx::LIGHTGRAY);
    EXPECT_EQ(big.colourAt(x, 334), gfx::LIGHTGRAY);
  }
}

TEST_F(FileSelectorTest, TheDriveRootListsNoDotEntries) {
  start("type ..\nkey enter\nshot " + shotPath("root.png") + "\nkey esc\n");
  select(SelectorKind::ImportPlot);
  const Shot root(shotPath("root.png"));
  EXPECT_TRUE(root.textAt(128, 114, "T:\\", gfx::WHITE));
  // BIG, DRAW, PLOTS, POSTS; CNC.V2 has an extension.
  EXPECT_TRUE(root.textAt(slotX(1), slotY(1), "BIG", gfx::YELLOW));
  EXPECT_TRUE(root.textAt(slotX(2), slotY(2), "DRAW", gfx::YELLOW));
  EXPECT_TRUE(root.textAt(slotX(4), slotY(4), "POSTS", gfx::YELLOW));
}

// A start directory that no longer exists leaves the current one, and the
// field shows where the list really is.
TEST_F(FileSelectorTest, AStartDirectoryThatHasGone) {
  start("shot " + shotPath("gone.png") + "\nkey esc\n");
  settings::working().pltPath = "T:\\GONE";
  ASSERT_EQ(dos::changeDirectory("T:\\DRAW"), dos::kOk);
  select(SelectorKind::ImportPlot);
  EXPECT_TRUE(Shot(shotPath("gone.png")).textAt(128, 114, "T:\\DRAW\\", gfx::WHITE));
}

TEST_F(FileSelectorTest, ImportIntoADriveRootDrawingPath) {
  start("type PART1\nkey enter\n");
  settings::working().drawingPath = "T:\\";
  settings::working().nciPath = "T:\\";
  select(SelectorKind::ImportPlot);
  EXPECT_EQ(settings::working().drawingPath, "T:");
  EXPECT_EQ(settings::working().nciPath, "T:");
  EXPECT_EQ(app::drawingName(), "T:\\PART1");
  EXPECT_EQ(files::sourceName(), "T:\\PLOTS\\PART1.PLT");
}

// The information kinds show each file chosen in the information window
// and go on choosing until Esc: Esc in the window ends the selector there,
// another key closes the window and the selector waits for the next file.
TEST_F(FileSelectorTest, TheInformationKindsGoOnUntilEsc) {
  struct InfoCase {
    const char* name;
    std::string script;
    bool bell;
  };
  const InfoCase cases[] = {
      {"a typed name, the window closed with Esc", "type PART1\nkey enter\nkey esc\n", false},
      {"another key closes the window only", "type PART1\nkey enter\nkey q\nkey esc\n", false},
      {"a name that does not exist rings and stays", "type NOPE\nkey enter\nkey esc\n", true},
      {"a click on a file", clickOn(kDrawPart1) + "key esc\n", false},
      {"a click on a directory opens it", clickOn(kDrawParent) + "key esc\n", false},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    select(SelectorKind::InfoDrawing);
    EXPECT_EQ(files::selectedName(), "");
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_EQ(rang(), c.bell);
    // No drawing is named by an information kind.
    EXPECT_EQ(app::drawingName(), "T:\\DRAW\\OLD");
  }
}

TEST_F(FileSelectorTest, PostFilesAreChosenTypedOrPicked) {
  struct PostCase {
    const char* name;
    std::string script;
    std::string selected;
  };
  const PostCase cases[] = {
      // The post configuration's form opens and is closed with Enter.
      {"a name typed without the extension and the Enter key", "type MILL\nkey enter\nkey enter\n",
       "T:\\POSTS\\MILL.PST"},
      {"with the extension", "type MILL.PST\nkey enter\n", "T:\\POSTS\\MILL.PST"},
      // The pick's click is still there when the post configuration
      // closes: it is taken again and accepts the post file.
      {"a click on a post file", clickOn(kPostsMill) + "key enter\n", "T:\\POSTS\\MILL.PST"},
      {"the empty slot names no post file", "type X\n" + clickOn(kPostsEmpty) + "key esc\n", ""},
  };
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    select(SelectorKind::PostFile);
    EXPECT_EQ(files::selectedName(), c.selected);
    EXPECT_FALSE(rang());
  }
}

// The redraw that follows the selector ends with the viewport the list was
// drawn from.
TEST_F(FileSelectorTest, NotesTheListsViewportForTheRedraw) {
  start("key esc\n");
  select(SelectorKind::ImportPlot);
  const gfx::ViewportSettings noted = ui::overlaySavedViewport();
  EXPECT_EQ(noted.x1, 121);
  EXPECT_EQ(noted.y1, 98);
  EXPECT_EQ(noted.x2, 640 - 1 - 40);
  EXPECT_EQ(noted.y2, 480 - 1 - 10);
  EXPECT_TRUE(noted.clip);
}

TEST_F(FileSelectorTest, TheOverwriteQuestion) {
  struct AskCase {
    const char* name;
    std::string script;
    bool created;
    uint8_t key;
  };
  const AskCase cases[] = {
      {"Y", "key y\n", true, 'Y'},
      {"N", "key n\n", false, 'N'},
      {"Esc", "key esc\n", false, ui::KEY_ESC},
      {"other keys are ignored", "key q\nkey enter\nkey y\n", true, 'Y'},
      {"a click on the left part is Yes", "click 200 140\n", true, 'Y'},
      {"a click on the right part is No", "click 300 150\n", false, 'N'},
      {"a click outside the box is ignored", "click 500 300\nclick 269 156\n", true, 'Y'},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    bool created = false;
    try {
      created = files::CheckedCreate("T:\\DRAW\\PART1.CWV");
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the question was not answered";
    }
    EXPECT_EQ(created, c.created);
    EXPECT_EQ(ui::currentKey().code, c.key);
    EXPECT_EQ(ui::popupDepth(), 0);
  }

  // A file that does not exist is created without a question.
  start("");
  EXPECT_TRUE(files::CheckedCreate("T:\\DRAW\\NEW.CWV"));

  start("shot " + shotPath("ask.png") + "\nkey y\n");
  files::AskOverwrite();
  const Shot ask(shotPath("ask.png"));
  EXPECT_TRUE(ask.textAt(126, 134, "This file already exists. Overwrite?", gfx::WHITE));
  EXPECT_TRUE(ask.textAt(126 + 8 * 11, 144, "Y", gfx::YELLOW));
  EXPECT_TRUE(ask.textAt(126 + 8 * 12, 144, "es", gfx::WHITE));
  EXPECT_TRUE(ask.textAt(126 + 8 * 21, 144, "N", gfx::YELLOW));
  EXPECT_TRUE(ask.textAt(126 + 8 * 22, 144, "o", gfx::WHITE));
}

TEST_F(FileSelectorTest, EnterANewName) {
  struct NameCase {
    const char* name;
    std::string drawingPath;
    std::string before;
    std::string script;
    std::string after;
    std::string shown;
  };
  const NameCase cases[] = {
      {"Enter keeps the name", "T:\\DRAW", "T:\\DRAW\\PART1", "key enter\n", "T:\\DRAW\\PART1",
       "PART1"},
      {"Esc keeps it too", "T:\\DRAW", "T:\\DRAW\\PART1", "key esc\n", "T:\\DRAW\\PART1", "PART1"},
      {"a new name loses its extension", "T:\\DRAW", "T:\\DRAW\\PART1",
       "key ctrl+y\ntype T:\\DRAW\\PART2.CWV\nkey enter\n", "T:\\DRAW\\PART2", "PART2"},
      {"a name alone goes into the drawing directory", "T:\\DRAW", "T:\\DRAW\\PART1",
       "key ctrl+y\ntype PART3\nkey enter\n", "T:\\DRAW\\PART3", "PART3"},
      {"a drive root drawing directory", "T:", "T:\\PART1", "key ctrl+y\ntype PART3\nkey enter\n",
       "T:\\PART3", "PART3"},
      {"a full stop in the directory stays", "T:\\CNC.V2", "T:\\CNC.V2\\PART1",
       "key backspace\ntype 9\nkey enter\n", "T:\\CNC.V2\\PART9", "PART9"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    settings::working().drawingPath = c.drawingPath;
    app::drawingName() = c.before;
    try {
      files::EnterNewDrawingName();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the entry did not end";
    }
    EXPECT_EQ(app::drawingName(), c.after);
    EXPECT_EQ(ui::displayName(), c.shown);
    EXPECT_EQ(ui::popupDepth(), 0);
  }

  start("shot " + shotPath("name.png") + "\nkey enter\n");
  app::drawingName() = "T:\\DRAW\\PART1";
  files::EnterNewDrawingName();
  const Shot name(shotPath("name.png"));
  EXPECT_TRUE(name.textAt(124, 101, "Enter a new name:", gfx::WHITE));
  EXPECT_TRUE(name.textAt(128, 114, "T:\\DRAW\\PART1", gfx::WHITE));
}

}  // namespace
