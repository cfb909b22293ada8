// The File menu's Export over a scratch drive T:: the dialog's rows, the
// name it starts with and the names typed into it, the units toggled and
// kept, Enter handing the drawing to the NC writer, Esc and a click outside
// leaving everything as it was, the overwrite question, the units byte of
// CWV.CFG, Exit after an export and after a later edit, and the post
// processor run on the program.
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
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "files/export_dialog.h"
#include "files/file_menu.h"
#include "files/nc_export.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::textShown;

// The dialog's inside starts at (121, 116).
constexpr int kLeft = 121;
constexpr int kTop = 116;

// A path that cannot be opened gives an empty result, because the iterators of a failed stream are
// at their end from the start. TheOverwriteQuestion relies on this to see that NEW.NC was not
// made.
Bytes readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Truncating means a file left by an earlier case is replaced as a whole, so its old tail cannot
// remain behind a shorter text.
void writeHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
Bytes textBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The pen is also the index of the header's colour tables: pen 1 takes its depth and feedrate from
// entry 1, which cuttableHeader fills.
drawing::StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

// A drawing a machine can cut: one red square at depth -0.1, with a plunge
// rate and a feedrate, under a rapid depth of 0.1.
drawing::DrawingHeader cuttableHeader() {
  // Starts from the plain header and sets what the square needs. The refusal tests take this
  // header and zero the plunge rate, which is enough to make the writer refuse it, so that field
  // must stay above zero here.
  drawing::DrawingHeader header = testsupport::plainHeader();
  settings::NciParameters& nci = header.nciBlock;
  nci.rapidDepth = 0.1f;
  nci.plungeRate = 5.0f;
  nci.toolDiameter = 0.125f;
  nci.colourDepth[1] = -0.1f;
  nci.colourFeedrate[1] = 20.0f;
  // Entry 1 is marked used to match the pen 1 records of kSquare. A drawing cut with another pen
  // would need that pen's depth, feedrate and mark as well.
  header.colourUsed[1] = 1;
  return header;
}
// Pen 0 goes to the corner (1, 1), pen 1 draws the four sides of length 2 through (3, 1), (3, 3)
// and (1, 3) back to (1, 1), and pen 0 ends at the origin.
const std::vector<drawing::StoredRecord> kSquare = {point(1, 1, 0), point(1, 1, 1), point(3, 1, 1),
                                                    point(3, 3, 1), point(1, 3, 1), point(1, 1, 1),
                                                    point(0, 0, 0)};

// A test calls begin, adjusts settings if it must, runs the dialog or the menu and then looks at
// the screen, the NC folder and the program's state. Tests with several cases stop the session
// after each one and begin again, but the scratch folder stays the same, so files written by one
// case are still there for the next unless clearNcFiles is called.
class ExportMenuTest : public ::testing::Test {
 protected:
  // NC has to exist before clearNcFiles or ncFiles looks into it, since a directory_iterator
  // throws on a folder that is not there.
  void SetUp() override { fs::create_directories(folder_.file("NC")); }
  void TearDown() override { testsupport::stopHeadless(); }

  // The program's modules started with the square current and loaded as
  // T:\DRAW, the NC directory T:\NC; then `script` is the input.
  void begin(const std::string& script, const drawing::DrawingHeader& header = cuttableHeader(),
             const std::vector<drawing::StoredRecord>& records = kSquare) {
    // The session comes first, as the steps after it set the state of modules it has started. The
    // ASSERT macros need a function returning void, and a failure in one leaves begin alone, not
    // the test that called it.
    ASSERT_TRUE(testsupport::startProgramSession());
    ui::ClearScreen(ui::ClearAndDrawFrame);
    ASSERT_TRUE(testsupport::showDrawing(folder_.path(), header, records));
    ASSERT_EQ(app::ReadHeader(), dos::kOk);
    app::drawingLoaded() = true;
    app::drawingFileChosen() = true;
    settings::working().ncPath = "T:\\NC";
    settings::working().tempPath = "T:\\";
    // With no executable set, an export runs no post processor. A test that wants one must assign
    // it after begin, or this line would wipe it.
    settings::record().postExecutable.assign("");
    // Queuing handles no input by itself, so a test can still change the drawing's name, the units
    // or the post processor between begin and the dialog.
    ASSERT_TRUE(testsupport::queue(script));
  }
  // The dialog run to its end; the script must be used exactly.
  static bool runDialog() {
    // True means that the dialog went on to the export, not that a file exists: a refused drawing
    // and a pass stopped with Esc return true as well. Only leaving the dialog gives false.
    bool wrote = false;
    try {
      wrote = files::ExportDrawing();
    } catch (const testsupport::ScriptUsedUp&) {
      // ScriptUsedUp is thrown when input is asked for after the last step. Here that means the
      // dialog was still waiting, so it is turned into a test failure instead of escaping from the
      // helper.
      ADD_FAILURE() << "the dialog did not end";
    }
    // Steps left over mean that the dialog ended sooner than the script expected, which the return
    // value alone would not show.
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
    return wrote;
  }
  // Needed before a case that exports: a DRAW.NC left by the one before would bring up the
  // overwrite question and the script would run out there.
  void clearNcFiles() const {
    for (const auto& entry : fs::directory_iterator(folder_.file("NC"))) fs::remove(entry);
  }
  std::vector<std::string> ncFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.file("NC"))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory_iterator gives names in no fixed order; sorting makes the result fit for
    // comparing with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The whole event has to match, so the arguments of a run and their order are checked along with
  // the program.
  static bool ran(std::string_view line) {
    const std::vector<std::string>& events = headless::events();
    return std::find(events.begin(), events.end(), line) != events.end();
  }
  static bool anyRun() {
    const std::vector<std::string>& events = headless::events();
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix "run ".
    return std::any_of(events.begin(), events.end(),
                       [](const std::string& e) { return e.rfind("run ", 0) == 0; });
  }

  // It lives as long as the fixture object, which gtest makes anew for each test; the cases looped
  // over inside one test share it.
  testsupport::ScratchFolder folder_;
};

TEST_F(ExportMenuTest, TheDialogsRows) {
  struct Case {
    const char* name;
    bool keptMillimetre;
    std::string_view units;
  };
  const Case cases[] = {
      {"inch kept", false, "inch (G20)"},
      {"millimetre kept", true, "millimetre (G21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With an empty script the dialog draws itself, asks for input and throws ScriptUsedUp. It is
    // then still open, with popup depth 1, and its rows can be read from the screen.
    begin("");
    // Set before the dialog opens, because the units row starts from the kept value.
    settings::working().ncMillimetre = c.keptMillimetre;
    EXPECT_THROW(files::ExportDrawing(), testsupport::ScriptUsedUp);
    EXPECT_EQ(ui::popupDepth(), 1);
    EXPECT_TRUE(textShown(kLeft + 3, kTop + 3, "N", gfx::YELLOW));
    // Characters are 8 pixels wide, so the text after the yellow key letter starts at 3 + 8 = 11.
    EXPECT_TRUE(textShown(kLeft + 11, kTop + 3, "ame of the NC program:", gfx::WHITE));
    EXPECT_TRUE(textShown(128, kTop + 14, "T:\\NC\\DRAW.NC", gfx::YELLOW));
    EXPECT_TRUE(textShown(kLeft + 3, kTop + 34, "U", gfx::YELLOW));
    EXPECT_TRUE(textShown(kLeft + 11, kTop + 34, "nits :", gfx::WHITE));
    // The value follows "nits :" and a space, seven characters after x 11: 11 + 7 * 8 = 67.
    EXPECT_TRUE(textShown(kLeft + 67, kTop + 34, c.units, gfx::YELLOW));
    // "Press ENTER to write the program." centred in the width of 479.
    const int line = kLeft + (479 - 8 * 33) / 2;
    // The 33 characters take 264 pixels, which leaves (479 - 264) / 2 = 107 on the left, so the
    // line starts at 121 + 107 = 228. ENTER is its seventh character, 48 pixels on, and "to" its
    // thirteenth, 96 on.
    EXPECT_TRUE(textShown(line, kTop + 54, "Press", gfx::WHITE));
    EXPECT_TRUE(textShown(line + 48, kTop + 54, "ENTER", gfx::YELLOW));
    EXPECT_TRUE(textShown(line + 96, kTop + 54, "to write the program.", gfx::WHITE));
    testsupport::stopHeadless();
  }
}

TEST_F(ExportMenuTest, TheNameItStartsWith) {
  struct Case {
    const char* name;
    std::string drawing;
    std::string ncPath;
    std::string expected;
  };
  const Case cases[] = {
      {"the NC directory, the drawing's name, .NC", "T:\\DRAW\\PART", "T:\\NC", "T:\\NC\\PART.NC"},
      {"a drive root keeps its one backslash", "C:\\WORK\\GEAR", "D:\\", "D:\\GEAR.NC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin("");
    // These replace what begin set. The name is built from the two strings alone: the drawing's
    // directory and the .NC ending differ from what begin loaded, and "D:\" must not gain a second
    // backslash.
    app::drawingName() = c.drawing;
    settings::working().ncPath = c.ncPath;
    EXPECT_EQ(files::DefaultNcName(), c.expected);
    testsupport::stopHeadless();
  }
}

TEST_F(ExportMenuTest, UnitsToggleInPlace) {
  struct Case {
    const char* name;
    std::string script;
    std::string_view shown, gone;
  };
  // The units row is drawn at y 116 + 34 = 150, which is where the click lands.
  const Case cases[] = {
      {"U toggles to millimetre", "key u\n", "millimetre (G21)", "inch (G20)"},
      {"and back", "key u\nkey u\n", "inch (G20)", "millimetre (G21)"},
      {"a click on the row", "click 300 150\n", "millimetre (G21)", "inch (G20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin(c.script);
    // The script runs out with the dialog still open, so the toggled row is on the screen and the
    // export has not begun.
    EXPECT_THROW(files::ExportDrawing(), testsupport::ScriptUsedUp);
    EXPECT_TRUE(textShown(kLeft + 67, kTop + 34, c.shown, gfx::YELLOW));
    EXPECT_FALSE(textShown(kLeft + 67, kTop + 34, c.gone, gfx::YELLOW));
    // Nothing is kept before the program is written.
    EXPECT_FALSE(settings::working().ncMillimetre);
    testsupport::stopHeadless();
  }
}

// Esc, or a click outside the dialog, after any change in it: nothing is
// written, the units kept before stay, the drawing is not exported.
TEST_F(ExportMenuTest, LeavingChangesNothing) {
  // x 60 lies left of the dialog, which starts at 121. Ctrl+Y empties the name before a new one is
  // typed. In the last script the first Esc ends the name's entry and the second leaves the
  // dialog.
  const std::string cases[] = {
      "key esc\n",
      "click 60 400\n",
      "key u\nkey esc\n",
      "key n\nkey ctrl+y\ntype OTHER\nkey enter\nkey u\nkey esc\n",
      "key n\nkey esc\nkey esc\n",
  };
  for (const std::string& script : cases) {
    SCOPED_TRACE(script);
    clearNcFiles();
    begin(script);
    EXPECT_FALSE(runDialog());
    EXPECT_TRUE(ncFiles().empty());
    EXPECT_FALSE(settings::working().ncMillimetre);
    EXPECT_FALSE(app::drawingExported());
    testsupport::stopHeadless();
  }
}

// Enter hands the drawing and the name to the writer with the units shown;
// the units are then kept for the run.
TEST_F(ExportMenuTest, EnterWritesTheProgram) {
  struct Case {
    const char* name;
    std::string script;
    std::string file;  // in T:\NC
    bool millimetre;
  };
  // After a typed name the first Enter ends its entry and the second writes. A click on the last
  // line, drawn at y 116 + 54 = 170, does both at once; a click on the units row ends the entry
  // and toggles, so an Enter is still needed.
  const Case cases[] = {
      {"the name it starts with, in inch", "key enter\n", "DRAW.NC", false},
      {"in millimetre", "key u\nkey enter\n", "DRAW.NC", true},
      {"a click on the last line", "click 300 172\n", "DRAW.NC", false},
      {"a name typed without a directory lies in the NC directory",
       "key n\nkey ctrl+y\ntype BRACKET\nkey enter\nkey enter\n", "BRACKET.NC", false},
      {"a name's own extension gives way to .NC",
       "key n\nkey ctrl+y\ntype BRACKET.TXT\nkey enter\nkey enter\n", "BRACKET.NC", false},
      {"a click on the last line ends the name's entry and writes",
       "key n\nkey ctrl+y\ntype CLICKED\nclick 300 172\n", "CLICKED.NC", false},
      {"a click on the units row ends it and toggles",
       "key n\nkey ctrl+y\ntype CLICKED\nclick 300 150\nkey enter\n", "CLICKED.NC", true},
      {"a full name", "key n\nkey ctrl+y\ntype T:\\NC\\FULL\nkey enter\nkey enter\n", "FULL.NC",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearNcFiles();
    begin(c.script);
    EXPECT_TRUE(runDialog());
    // Comparing the whole list also shows that no second file was made, such as DRAW.NC beside a
    // typed name or BRACKET.TXT under its own extension.
    EXPECT_EQ(ncFiles(), std::vector<std::string>{c.file});
    const Bytes program = readHostFile(folder_.file("NC/" + c.file));
    const std::string text(program.begin(), program.end());
    // Both codes are looked for, since a program holding G20 and G21 together would pass a search
    // for the right one.
    EXPECT_NE(text.find(c.millimetre ? "G21" : "G20"), std::string::npos);
    EXPECT_EQ(text.find(c.millimetre ? "G20" : "G21"), std::string::npos);
    // The second case leaves millimetre and the third expects inch again. As begin does not set
    // the units, a new session has to start in inch.
    EXPECT_EQ(settings::working().ncMillimetre, c.millimetre);
    EXPECT_TRUE(app::drawingExported());
    testsupport::stopHeadless();
  }
}

TEST_F(ExportMenuTest, TheOverwriteQuestion) {
  struct Case {
    const char* name;
    std::string answers;  // after Enter
    std::string written;  // "" for nothing
  };
  // Here "key n" answers No and is not the dialog's Name key. No leads straight into the entry of
  // a name, and one Enter there writes at once, unless that name exists too. Esc at the question
  // or at the new name returns to the dialog, so a second Esc is needed to leave it.
  const Case cases[] = {
      {"Yes overwrites", "key y\n", "DRAW.NC"},
      {"No asks for another name", "key n\nkey ctrl+y\ntype NEW\nkey enter\n", "NEW.NC"},
      {"a new name that exists too is asked about",
       "key n\nkey ctrl+y\ntype OLD\nkey enter\nkey y\n", "OLD.NC"},
      {"Esc at the question goes back to the dialog", "key esc\nkey esc\n", ""},
      {"Esc at the new name too", "key n\nkey esc\nkey esc\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearNcFiles();
    // DRAW.NC makes the first Enter ask its question, and OLD.NC does the same for a new name.
    // Both are rewritten for each case, since an earlier one may have replaced them.
    writeHostFile(folder_.file("NC/DRAW.NC"), textBytes("old"));
    writeHostFile(folder_.file("NC/OLD.NC"), textBytes("old"));
    begin("key enter\n" + c.answers);
    EXPECT_EQ(runDialog(), !c.written.empty());
    // The list holds plain C strings; the loop variable makes each a std::string, so that ==
    // compares text and + joins it to the folder.
    for (const std::string name : {"DRAW.NC", "OLD.NC", "NEW.NC"}) {
      SCOPED_TRACE(name);
      const Bytes bytes = readHostFile(folder_.file("NC/" + name));
      if (name == c.written) {
        // "old" is three bytes long, so a larger size already means new content. The ASSERT also
        // keeps front() from being called on an empty vector.
        ASSERT_GT(bytes.size(), 3u);
        EXPECT_EQ(bytes.front(), '%');
      } else if (name != "NEW.NC") {
        EXPECT_EQ(bytes, textBytes("old"));
      } else {
        EXPECT_TRUE(bytes.empty());
      }
    }
    EXPECT_EQ(app::drawingExported(), !c.written.empty());
    testsupport::stopHeadless();
  }
}

TEST_F(ExportMenuTest, TheQuestionIsTheFileMenus) {
  writeHostFile(folder_.file("NC/DRAW.NC"), textBytes("old"));
  begin("key enter\n");
  EXPECT_THROW(files::ExportDrawing(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(126, 134, "This file already exists. Overwrite?", gfx::WHITE));
}

// A drawing the machine cannot run is refused: the writer's message and the
// NC file's name are shown until a key, nothing is written and the drawing
// stays unexported.
TEST_F(ExportMenuTest, ARefusalIsShown) {
  // A zero plunge rate is all that separates this header from the one that exports.
  drawing::DrawingHeader header = cuttableHeader();
  header.nciBlock.plungeRate = 0.0f;
  begin("key enter\n", header);
  // What the writer says about this drawing, which it refuses before it
  // writes anything.
  const std::string why =
      files::ExportNcProgram("T:\\DRAW.CWV", "T:\\NC\\DRAW.NC", files::NcUnits::Inch, false)
          .message;
  // With an empty message the screen check below would look for no text at all and prove nothing.
  ASSERT_FALSE(why.empty());
  EXPECT_THROW(files::ExportDrawing(), testsupport::ScriptUsedUp);
  // The message is shown and is the one popup open, so the dialog has closed before it appears.
  EXPECT_EQ(ui::popupDepth(), 1);
  // The first 40 characters are compared, so the check does not depend on how the rest of a longer
  // message is laid out.
  EXPECT_TRUE(textShown(89 + 3, 29 + 3, why.substr(0, 40), gfx::WHITE));
  EXPECT_TRUE(textShown(89 + 3, 29 + 13, "T:\\NC\\DRAW.NC", gfx::YELLOW));
  EXPECT_TRUE(textShown(89 + 3, 29 + 23, "Press a key.", gfx::WHITE));
  testsupport::stopHeadless();

  begin("key enter\nkey space\n", header);
  // True although nothing is written: the dialog did end with Enter, and the refusal came from the
  // writer afterwards.
  EXPECT_TRUE(runDialog());
  EXPECT_TRUE(ncFiles().empty());
  EXPECT_FALSE(app::drawingExported());
}

// Esc during the pass stops it without a word: no file, no post processor,
// the drawing not exported.
TEST_F(ExportMenuTest, EscDuringThePassEndsItSilently) {
  std::vector<drawing::StoredRecord> records{point(0, 0, 0), point(0, 0, 1)};
  // This adds 29999 points to the two above, enough for the pass to be still running when the Esc
  // comes. x runs from 0 to 96 and starts over, so that neighbouring points always differ.
  for (int i = 1; i < 30000; ++i) records.push_back(point(static_cast<float>(i % 97), 1, 1));
  begin("key enter\npolls 200\nkey esc\n", cuttableHeader(), records);
  // A post processor is configured so that finding no run afterwards means something; with none
  // set, nothing could run in any case.
  settings::record().postExecutable.assign("C:\\BIN\\TRUE");
  EXPECT_TRUE(runDialog());
  EXPECT_TRUE(ncFiles().empty());
  EXPECT_FALSE(app::drawingExported());
  EXPECT_FALSE(anyRun());
  testsupport::stopHeadless();

  // Without the Esc the same drawing is written.
  begin("key enter\n", cuttableHeader(), records);
  EXPECT_TRUE(runDialog());
  // The same records now give a file, so it was the Esc and not the drawing that left the folder
  // empty above.
  EXPECT_EQ(ncFiles(), std::vector<std::string>{"DRAW.NC"});
}

TEST_F(ExportMenuTest, ThePostProcessorRunsOnTheProgram) {
  struct Case {
    const char* name;
    std::string postName;
  };
  const Case cases[] = {
      {"with the post file and the program", "T:\\MILL.PST"},
      {"without a post file, the program alone", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearNcFiles();
    begin("key enter\n");
    // The path C:\BIN\TRUE is run as the host's /bin/true, which does nothing and reports success.
    settings::record().postExecutable.assign("C:\\BIN\\TRUE");
    settings::record().postName.assign(c.postName);
    EXPECT_TRUE(runDialog());
    std::string expected = "run /bin/true";
    // An empty post name adds neither an argument nor a blank, so the program's path then follows
    // the executable directly.
    if (!c.postName.empty()) expected += " " + dos::hostPath(c.postName);
    expected += " " + dos::hostPath("T:\\NC\\DRAW.NC");
    EXPECT_TRUE(ran(expected)) << expected;
    testsupport::stopHeadless();
  }

  // None configured, or the export refused: nothing is run.
  clearNcFiles();
  begin("key enter\n");
  EXPECT_TRUE(runDialog());
  EXPECT_FALSE(anyRun());
  testsupport::stopHeadless();

  drawing::DrawingHeader refused = cuttableHeader();
  refused.nciBlock.plungeRate = 0.0f;
  clearNcFiles();
  begin("key enter\nkey space\n", refused);
  // The executable is set here so that the refusal is the reason nothing runs, unlike the part
  // before, where none is configured.
  settings::record().postExecutable.assign("C:\\BIN\\TRUE");
  EXPECT_TRUE(runDialog());
  EXPECT_FALSE(anyRun());
}

TEST_F(ExportMenuTest, ThePostProcessorThatCannotStartIsReported) {
  begin("key enter\n");
  // No such file is put in the scratch folder, so the start fails. The message then waits for a
  // key, which the script does not have.
  settings::record().postExecutable.assign("T:\\NO-POST");
  EXPECT_THROW(files::ExportDrawing(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(textShown(89 + 3, 29 + 3, "The post processor cannot be started:", gfx::WHITE));
  EXPECT_TRUE(textShown(89 + 3, 29 + 13, "T:\\NO-POST", gfx::YELLOW));
}

// --- Through the File menu ---

TEST_F(ExportMenuTest, TheFileMenusExport) {
  struct Case {
    const char* name;
    bool loaded;
    std::string script;
    bool menuCloses;  // after the script; otherwise it waits again
    bool written;
  };
  const Case cases[] = {
      {"without a drawing it is refused silently", false, "key e\n", false, false},
      {"Enter writes and ends the menu", true, "key e\nkey enter\n", true, true},
      {"a click on the item", true, "click 150 80\nkey enter\n", true, true},
      {"Esc goes back to the menu", true, "key e\nkey esc\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearNcFiles();
    begin(c.script);
    // Overrides the flag that begin has set, for the case without a drawing.
    app::drawingLoaded() = c.loaded;
    if (c.menuCloses) {
      // No exception is expected here: if the menu waited for more input, ScriptUsedUp would leave
      // the test and fail it.
      files::OpenFileMenu();
      EXPECT_EQ(ui::popupDepth(), 0);
    } else {
      EXPECT_THROW(files::OpenFileMenu(), testsupport::ScriptUsedUp);
      // Depth 1 is the menu alone, so the export dialog has been closed again.
      EXPECT_EQ(ui::popupDepth(), 1);
    }
    EXPECT_EQ(ncFiles().size(), c.written ? 1u : 0u);
    // This tone is the beep for a key that is not accepted. None may sound, not even when the
    // export is refused for want of a drawing.
    EXPECT_FALSE(std::find(headless::events().begin(), headless::events().end(), "tone 440 12") !=
                 headless::events().end());
    testsupport::stopHeadless();
  }
}

// Exit leaves at once after an export, and asks again once the drawing has
// been edited or an edit undone, or a drawing has been loaded in its place.
TEST_F(ExportMenuTest, ExitAfterAnExportAndAfterAnEdit) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. An ASSERT failing
    // inside one ends the lambda, not the test.
    void (*edit)();
    bool asks;
  };
  const Case cases[] = {
      {"no edit", [] {}, false},
      {"an edit pass accepted",
       [] {
         // Copies the records unchanged until the input's status is no longer Ok, finishes the
         // output and then accepts it. The drawing stays the same, so it is the accepted pass
         // itself that must clear the exported mark.
         ASSERT_TRUE(edit::beginEditPass());
         drawing::DrawingStream& input = edit::editInput();
         while (true) {
           input.readRecord();
           if (input.status() != drawing::StreamStatus::Ok) break;
           edit::editOutput().writeRecord();
         }
         edit::editOutput().finish();
         ASSERT_EQ(edit::acceptEditPass(), dos::kOk);
       },
       true},
      {"an edit undone",
       [] {
         // Sets the state by hand, so that Undo finds something to undo without a scaling having
         // been done first.
         app::undoState() = app::UndoState::HeaderScaled;
         app::Undo();
       },
       true},
      {"Undo with nothing to undo", [] { app::Undo(); }, false},
      {"a drawing loaded", [] { ASSERT_TRUE(files::LoadDrawingNamed("T:\\DRAW")); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearNcFiles();
    begin("key enter\n");
    ASSERT_TRUE(runDialog());
    ASSERT_TRUE(app::drawingExported());
    c.edit();
    if (c.asks) {
      // The export has used up the script, so Exit can throw only by asking for input, which is
      // the question looked for.
      EXPECT_THROW(files::Exit(), testsupport::ScriptUsedUp);
      EXPECT_TRUE(textShown((gfx::maxX() - 81) / 2 - 40 + 5, (gfx::maxY() - 21) / 2 + 8,
                            "This drawing has not been exported.", gfx::WHITE));
    } else {
      // With nothing to ask, Exit returns without any input and the request to quit is set.
      files::Exit();
      EXPECT_TRUE(app::quitRequested());
    }
    testsupport::stopHeadless();
  }
}

// --- The units byte of CWV.CFG ---

class UnitsByteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startProgramSession());
    // Points the configuration at the scratch folder, where the tests below read and write
    // CWV.CFG.
    settings::setConfigPath(dos::dosPathOf(folder_.path()) + "\\CWV.CFG");
  }
  void TearDown() override { testsupport::stopHeadless(); }
  testsupport::ScratchFolder folder_;
};

TEST_F(UnitsByteTest, SavedWithTheDefaults) {
  for (const bool millimetre : {true, false}) {
    SCOPED_TRACE(millimetre);
    settings::record() = settings::recordFromDefaults("C:\\JOBS", "");
    // Four different values show which byte was changed: millimetre gives 1, 6, 5, 4 and inch
    // gives 0, 6, 5, 4, so the 7 must go in both rounds.
    settings::record().reservedWord = {7, 6, 5, 4};
    settings::working().ncMillimetre = millimetre;
    ASSERT_EQ(settings::writeDefaults(), dos::kOk);
    const Bytes file = folder_.read("CWV.CFG");
    // Checked first and with ASSERT, because the slice from 557 to 561 would run past the end of a
    // shorter file.
    ASSERT_EQ(file.size(), 1531u);
    // The first byte of the four at 557 holds the units; the others stay.
    EXPECT_EQ(Bytes(file.begin() + 557, file.begin() + 561),
              (Bytes{static_cast<uint8_t>(millimetre ? 1 : 0), 6, 5, 4}));
  }
}

TEST_F(UnitsByteTest, ReadBackAtStart) {
  struct Case {
    uint8_t stored;
    bool millimetre;
  };
  // Just the value 1 means millimetre. Any other byte tried here, 2 and 255 included, is read as
  // inch, and the round for 2 also shows that the millimetre of the round before is not carried
  // over.
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    settings::SettingsRecord stored = settings::recordFromDefaults("C:\\JOBS", "");
    stored.reservedWord = {c.stored, 0, 0, 0};
    const auto bytes = settings::encodeSettingsRecord(stored);
    folder_.write("CWV.CFG", Bytes(bytes.begin(), bytes.end()));
    settings::init();
    settings::setConfigPath(dos::dosPathOf(folder_.path()) + "\\CWV.CFG");
    // Loaded shows that the stored file was really taken. Without this check the inch rounds could
    // pass on default settings alone.
    ASSERT_EQ(settings::LoadOrCreateConfiguration("C:\\JOBS").status,
              settings::ConfigStatus::Loaded);
    EXPECT_EQ(settings::working().ncMillimetre, c.millimetre);
  }
}

}  // namespace
