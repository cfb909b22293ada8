// The Default settings menu driven by headless sessions over a scratch
// drive T:: its items and mouse rows, the toggles that change the record
// only, the program fields, the post file, the File paths dialog with its
// checks, moves and place on a 350-line screen, saving on a full disk, and
// the about box.
#include "settings/default_menu.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::pixel;
using testsupport::textShown;

// The menu's popup inside starts at (251, 45); texts are drawn relative to it.
constexpr int kMenuX = 251;
constexpr int kMenuY = 45;

// Each test gets a new fixture with its own scratch folder. SetUp() makes only files and
// directories, and the session waits for start(), because each script is different. Tests that
// loop over cases stop the session after each case so the next start() begins from a stopped one.
class DefaultMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All but DRAW back a path that start() puts in the record. DRAW stays unused there, so a test
    // that types T:\DRAW makes a change it can tell from the starting paths.
    for (const char* name : {"PLOTS", "NCI", "DRAW", "OTHER", "POSTS", "NC", "TMP"}) {
      fs::create_directory(folder_.file(name));
    }
    std::ofstream(folder_.file("POSTS/MILL.PST")) << "x";
    // This is the one regular file in the folder's root before a test runs, which the full disk
    // test relies on when it lists what is left there.
    std::ofstream(folder_.file("EDIT.EXE")) << "x";
  }
  // Runs before folder_ is destroyed, so the session has stopped using drive T: by then.
  void TearDown() override { testsupport::stopHeadless(); }

  // Must come before anything that touches the record, the screen or drive T:. A failing ASSERT
  // here returns from this helper only; the test body that called it still goes on.
  void start(const std::string& script, const platform::Options& options = {}) {
    ASSERT_TRUE(testsupport::startProgramSession(script, options));
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
    settings::SettingsRecord& record = settings::record();
    // The record outlives a single case, so it is put back to the defaults first; otherwise a
    // toggle or path changed by one case would show up in the next.
    record = settings::DefaultSettingsRecord;
    record.pltPath.assign("T:\\PLOTS");
    record.nciPath.assign("T:\\NCI");
    record.drawingPath.assign("T:\\OTHER");
    record.pstPath.assign("T:\\POSTS");
    record.ncPath.assign("T:\\NC");
    // The temporary path is the one path kept with a trailing backslash in the record.
    record.tempPath.assign("T:\\TMP\\");
    // Taken after the paths are set so that both start out alike. A test that changes the record
    // after start() must change the working copy too if it needs them to agree.
    settings::working() = settings::workingFrom(record);
    settings::setConfigPath("T:\\CWV.CFG");
    // Relative paths typed in the tests count from here: ..\draw becomes T:\DRAW.
    ASSERT_EQ(dos::changeDirectory("T:\\PLOTS"), dos::kOk);
  }

  // Runs the menu to its end; the script must be used exactly.
  static void runMenu() {
    // The exception means the menu asked for input after the last step, so it is still open.
    // Catching it gives a plain failure and lets the checks below run as well.
    try {
      settings::OpenDefaultSettings();
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the menu did not close";
    }
    // A menu that closed too early would leave steps unread, which the catch above cannot notice.
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
  }
  // Runs the menu until the script is used up, leaving its screens open.
  static void runMenuToScriptEnd() {
    // The exception leaves the menu in the middle of its wait, so popups and pressed items are
    // still on the screen for pixel checks. A menu that closes by itself throws nothing and fails
    // here.
    EXPECT_THROW(settings::OpenDefaultSettings(), testsupport::ScriptUsedUp);
  }

  // Compares only the start of each event, so one that carries more text after the word still
  // counts.
  static bool hasEvent(std::string_view prefix) {
    const std::vector<std::string>& events = headless::events();
    return std::any_of(events.begin(), events.end(),
                       [prefix](const std::string& e) { return e.starts_with(prefix); });
  }
  static bool rang() { return hasEvent("bell"); }
  static bool beeped() { return hasEvent("tone"); }

  // Reads the file from the scratch folder on each call, so calls before and after a save can be
  // compared.
  std::vector<uint8_t> configBytes() const { return folder_.read("CWV.CFG"); }

  testsupport::ScratchFolder folder_;
};

// --- The menu ---

struct MenuItem {
  std::string_view text;
  // Counts from 1, so the test subtracts 1 to index the text: 2 in "aXis" is the X.
  int hot;
  int y;
  char key;
};
// Rows are 10 apart, with a row left free at 53, 93, 153 and 173 for the separators.
const MenuItem kItems[] = {
    {"Move lines          :", 1, 13, 'M'},     {"aXis                :", 2, 23, 'X'},
    {"enDpoints           :", 3, 33, 'D'},     {"Initial screen size :", 1, 43, 'I'},
    {"Editor executable   :", 1, 63, 'E'},     {"pOst executable     :", 2, 73, 'O'},
    {"Post                :", 1, 83, 'P'},     {"File paths", 1, 103, 'F'},
    {"NCI parameters", 1, 113, 'N'},           {"aRc", 2, 123, 'R'},
    {"Collapse contours", 1, 133, 'C'},        {"cLose contours", 2, 143, 'L'},
    {"Save changes as defaults", 1, 163, 'S'}, {"About . . .", 1, 183, 'A'},
    {"Hpgl reader         :", 1, 193, 'H'},
};

TEST_F(DefaultMenuTest, ShowsItsItemsWithHotLettersAndValues) {
  start("");
  // Set after start(), which would otherwise overwrite it with the default.
  settings::record().showAxis = 7;  // any value but 0 is on
  settings::record().editorExecutable.assign("T:\\EDIT.EXE");
  runMenuToScriptEnd();
  EXPECT_TRUE(textShown(kMenuX + 3, kMenuY + 3, "      Default settings", gfx::YELLOW));
  for (const MenuItem& item : kItems) {
    SCOPED_TRACE(item.text);
    const auto hot = static_cast<std::size_t>(item.hot - 1);
    // Characters are 8 pixels wide and the text begins 3 pixels inside the popup: the X of "aXis"
    // is at 251 + 3 + 8 = 262.
    const int hotX = kMenuX + 3 + 8 * (item.hot - 1);
    EXPECT_TRUE(textShown(hotX, kMenuY + item.y, item.text.substr(hot, 1), gfx::YELLOW));
    // One letter beside the hot one is enough to show that the highlight covers a single letter:
    // the second if the first is hot, else the first.
    const std::size_t other = hot == 0 ? 1 : 0;
    EXPECT_TRUE(textShown(kMenuX + 3 + 8 * static_cast<int>(other), kMenuY + item.y,
                          item.text.substr(other, 1), gfx::WHITE));
  }
  // The values: toggles with their marks, the size with four decimals, the
  // editor by its base name.
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 13, "ON", gfx::YELLOW));
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 23, "ON", gfx::YELLOW));
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 33, "OFF", gfx::YELLOW));
  EXPECT_EQ(pixel(430, 13 + 44), gfx::BLACK);     // pressed mark around ON
  EXPECT_EQ(pixel(430, 33 + 44), gfx::DARKGRAY);  // released around OFF
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 43, "32.0000", gfx::YELLOW));
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 63, "EDIT", gfx::YELLOW));
  // Separators below y 53, 93, 153 and 173.
  for (const int y : {53, 93, 153, 173}) EXPECT_EQ(pixel(400, kMenuY + y + 4), gfx::LIGHTGRAY);
}

// Each item's mouse row chooses it: the commands that open something press
// their item's rectangle while they run. (Post is chosen by its row below.)
TEST_F(DefaultMenuTest, MouseRowsPressTheirItems) {
  struct Case {
    char key;
    // The top is two pixels above the item's text: Editor is drawn at 45 + 63 = 108, so its
    // rectangle starts at 106. Items with a value end at 415, the others at 495.
    int top, right;  // the pressed rectangle's top and right, screen pixels
  };
  const Case cases[] = {
      {'E', 106, 415}, {'O', 116, 415}, {'F', 146, 495}, {'N', 156, 495},
      {'R', 166, 495}, {'C', 176, 495}, {'L', 186, 495}, {'S', 206, 495},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The x of 400 lies inside both widths, and 5 lines below the top is about the middle of the
    // row.
    start("click 400 " + std::to_string(c.top + 5) + "\n");
    // The script ends with the click, so whatever the item opens is stopped at its first wait,
    // while the rectangle is still drawn pressed.
    runMenuToScriptEnd();
    EXPECT_EQ(pixel(300, c.top), gfx::BLACK);
    EXPECT_EQ(pixel(253, c.top + 5), gfx::BLACK);
    // A pressed rectangle is black at the top and left and light gray at the right, so all three
    // sides are looked at.
    EXPECT_EQ(pixel(c.right, c.top + 5), gfx::LIGHTGRAY);
    testsupport::stopHeadless();
  }
}

TEST_F(DefaultMenuTest, KeysAndClicksThatCloseOrAreRefused) {
  struct Case {
    const char* name;
    std::string script;
    bool closes;  // else the menu is still waiting when the script ends
    bool beeps;
  };
  const Case cases[] = {
      {"Esc", "key Esc\n", true, false},
      {"Enter", "key Enter\n", true, false},
      {"a click outside the popup", "click 600 400\n", true, false},
      {"a click under the last row counts as outside", "click 400 248\n", true, false},
      {"a key that is no command", "key Q\n", false, true},
      {"a click inside on no item", "click 252 60\n", false, true},
      {"an extended key does nothing", "key F9\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    // A copy, not a reference, so it can be compared with the record after the menu has run.
    const settings::SettingsRecord before = settings::record();
    if (c.closes) {
      runMenu();
    } else {
      runMenuToScriptEnd();
      // Only the menu's own popup is open: the refused key or click opened nothing.
      EXPECT_EQ(ui::popupDepth(), 1);
    }
    EXPECT_EQ(beeped(), c.beeps);
    EXPECT_TRUE(settings::record() == before);
    testsupport::stopHeadless();
  }
}

// --- Toggles and the screen size ---

// H (or its row) switches the import's reader in the record in place, its
// name redrawn; Save writes it to CWV.CFG's byte 558.
TEST_F(DefaultMenuTest, HpglReaderTogglesInPlaceAndIsSavedAtOffset558) {
  for (const std::string& choose : {std::string("key H\n"), std::string("click 400 241\n")}) {
    SCOPED_TRACE(choose);
    start(choose + "key S\nkey Enter\nkey Esc\n");
    EXPECT_EQ(settings::hpglReaderOf(settings::record()), settings::HpglReader::Classic);
    // Either way of ending is accepted here; what counts is the record and the file afterwards.
    try {
      settings::OpenDefaultSettings();
    } catch (const testsupport::ScriptUsedUp&) {
    }
    EXPECT_EQ(settings::hpglReaderOf(settings::record()), settings::HpglReader::Extended);
    const std::vector<uint8_t> bytes = configBytes();
    // Must hold before byte 558 is read, as a shorter file would put the index out of range.
    ASSERT_EQ(bytes.size(), settings::SettingsRecord::kSize);
    EXPECT_EQ(bytes[558], 1);
    testsupport::stopHeadless();
  }
  // Two presses lead back to the start, both in the name shown and in the stored byte, which
  // returns to 0.
  start("key H\nkey H\n");
  runMenuToScriptEnd();
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 193, "Classic", gfx::YELLOW));
  EXPECT_EQ(settings::record().reservedWord[settings::HpglReaderByte], 0);
  testsupport::stopHeadless();
  start("key H\n");
  runMenuToScriptEnd();
  EXPECT_TRUE(textShown(kMenuX + 173, kMenuY + 193, "Extended", gfx::YELLOW));
}

TEST_F(DefaultMenuTest, TogglesChangeTheRecordOnly) {
  struct Case {
    const char* name;
    std::string script;
    uint8_t moveLines, axis, endpoints;
  };
  // The rows of aXis and enDpoints run from 66 to 76 and from 76 to 86, so clicks at 70 and 80 hit
  // one each.
  const Case cases[] = {
      {"Move lines once", "key M\nkey Esc\n", 0, 0, 0},
      {"Move lines twice is as before", "key M\nkey M\nkey Esc\n", 1, 0, 0},
      {"aXis and enDpoints by their rows", "click 400 70\nclick 400 80\nkey Esc\n", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    settings::record().showMoveLines = 1;
    // Set apart from the record because start() has already made the working copy. With both on, a
    // toggle that leaked into the working copy would be seen.
    settings::working().showMoveLines = true;
    runMenu();
    EXPECT_EQ(settings::record().showMoveLines, c.moveLines);
    EXPECT_EQ(settings::record().showAxis, c.axis);
    EXPECT_EQ(settings::record().showEndpoints, c.endpoints);
    // The display goes on with the working toggles.
    EXPECT_TRUE(settings::working().showMoveLines);
    // Holds even in the last case, which turns the axis on in the record.
    EXPECT_FALSE(settings::working().showAxis);
    testsupport::stopHeadless();
  }
}

TEST_F(DefaultMenuTest, ToggleIsRedrawnInPlace) {
  // Move lines is on by default, so one press must show OFF.
  start("key M\n");
  runMenuToScriptEnd();
  EXPECT_TRUE(testsupport::glyphsAt(pixel, kMenuX + 173, kMenuY + 13, "OFF", gfx::YELLOW));
  EXPECT_EQ(pixel(430, 13 + 44), gfx::DARKGRAY);  // the mark released
}

TEST_F(DefaultMenuTest, ToggleNotSavedIsGoneAtTheNextStart) {
  start("key M\nkey Esc\n");
  // Written before the menu runs, so the file holds Move lines as on while the menu turns it off
  // in memory.
  ASSERT_EQ(settings::writeConfigurationFile(settings::configPath(), settings::record()), dos::kOk);
  runMenu();
  EXPECT_EQ(settings::record().showMoveLines, 0);
  // A new start reads CWV.CFG again.
  settings::init();
  settings::setConfigPath("T:\\CWV.CFG");
  // The status matters: a configuration made anew from the defaults would also have Move lines on,
  // and the check below could not tell it from the saved one.
  ASSERT_EQ(settings::LoadOrCreateConfiguration("T:\\").status, settings::ConfigStatus::Loaded);
  EXPECT_EQ(settings::record().showMoveLines, 1);
}

TEST_F(DefaultMenuTest, InitialScreenSizeGoesToTheRecordAndTheWorkingCopy) {
  // Unlike the toggles, the size reaches the working copy at once. 12.5 has an exact binary form,
  // so comparing floats with == is sound here.
  start("key I\ntype 12.5\nkey Enter\nkey Esc\n");
  runMenu();
  EXPECT_EQ(settings::record().initialScreenSize, 12.5f);
  EXPECT_EQ(settings::working().initialScreenSize, 12.5f);
}

// --- Programs and the post file ---

TEST_F(DefaultMenuTest, ProgramFieldsTakeOnlyFilesThatExist) {
  struct Case {
    const char* name;
    std::string script;
    std::string editor, post;
    bool bell;
  };
  // Names are typed in lower case and expected in upper case. After a refusal the field is still
  // open, so Ctrl+Y empties it before the next name; in the Esc case the first Esc leaves the
  // field and the second closes the menu.
  const Case cases[] = {
      {"an editor that exists", "key E\ntype t:\\edit.exe\nkey Enter\nkey Esc\n", "T:\\EDIT.EXE",
       "", false},
      {"a missing one rings and stays open",
       "key E\ntype t:\\none.exe\nkey Enter\nkey Ctrl+Y\ntype t:\\edit.exe\nkey Enter\nkey Esc\n",
       "T:\\EDIT.EXE", "", true},
      {"Esc keeps the previous name", "key E\ntype t:\\none.exe\nkey Enter\nkey Esc\nkey Esc\n", "",
       "", true},
      {"the post executable by its row", "click 300 120\ntype t:\\edit.exe\nkey Enter\nkey Esc\n",
       "", "T:\\EDIT.EXE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    runMenu();
    EXPECT_EQ(settings::record().editorExecutable.str(), c.editor);
    EXPECT_EQ(settings::record().postExecutable.str(), c.post);
    EXPECT_EQ(rang(), c.bell);
    testsupport::stopHeadless();
  }
}

TEST_F(DefaultMenuTest, ChosenPostFileIsStoredWholeAndShownByItsBaseName) {
  // Chosen by its row (126 to 136); the file selector covers the item. The
  // chosen post file's configuration form comes next; Enter closes it.
  start("click 400 131\ntype mill\nkey Enter\nkey Enter\n");
  runMenuToScriptEnd();
  // Depth 1 shows that the file selector and the form have both closed, leaving the menu.
  EXPECT_EQ(ui::popupDepth(), 1);
  // Only "mill" was typed: the directory comes from the record's post path and the extension is
  // added.
  EXPECT_EQ(settings::record().postName.str(), "T:\\POSTS\\MILL.PST");
  EXPECT_TRUE(testsupport::glyphsAt(pixel, kMenuX + 173, kMenuY + 83, "MILL", gfx::YELLOW));
  // "MILL" is 4 * 8 = 32 pixels wide, so this is where the dot of the extension would be.
  EXPECT_FALSE(textShown(kMenuX + 173 + 32, kMenuY + 83, ".", gfx::YELLOW));
}

TEST_F(DefaultMenuTest, PostFileLeftWithEscKeepsTheName) {
  start("key P\nkey Esc\nkey Esc\n");
  // No such file exists in the scratch folder, so the name survives only if leaving the selector
  // neither checks nor clears it.
  settings::record().postName.assign("T:\\POSTS\\LATHE.PST");
  runMenu();
  EXPECT_EQ(settings::record().postName.str(), "T:\\POSTS\\LATHE.PST");
}

// --- File paths ---

// The File paths dialog's top on a 480-line screen; fields are edited at
// this plus their text's y.
constexpr int kPathsTop = 40 + 118;

TEST_F(DefaultMenuTest, FilePathsAreCheckedAndStored) {
  struct Case {
    const char* name;
    std::string script;  // after F; the menu is closed with Esc afterwards
    std::string plt, drawing, temp;
    bool bell = false;
  };
  const std::string enterLine = "click 375 " + std::to_string(kPathsTop + 190) + "\n";
  // The first Enter ends the field and leads to a final wait, where a second one accepts the
  // dialog. Two Downs from PLT reach the CWV field, which is stored as drawingPath.
  const Case cases[] = {
      {"typed in lower case into the CWV field",
       "key Down\nkey Down\nkey Ctrl+Y\ntype t:\\draw\nkey Enter\nkey Enter\n", "T:\\PLOTS",
       "T:\\DRAW", "T:\\TMP\\"},
      {"a trailing backslash is dropped",
       "key Down\nkey Down\nkey Ctrl+Y\ntype t:\\draw\\\nkey Enter\nkey Enter\n", "T:\\PLOTS",
       "T:\\DRAW", "T:\\TMP\\"},
      {"a drive root keeps its backslash",
       "key Down\nkey Down\nkey Ctrl+Y\ntype C:\\\nkey Enter\nkey Enter\n", "T:\\PLOTS", "C:\\",
       "T:\\TMP\\"},
      {"a relative path is taken against the current directory",
       "key Ctrl+Y\ntype ..\\draw\nkey Enter\nkey Enter\n", "T:\\DRAW", "T:\\OTHER", "T:\\TMP\\"},
      {"a missing directory rings and keeps the field open",
       "key Ctrl+Y\ntype t:\\nothere\nkey Enter\nkey Ctrl+Y\ntype t:\\draw\nkey Enter\nkey Enter\n",
       "T:\\DRAW", "T:\\OTHER", "T:\\TMP\\", true},
      {"Esc after a missing directory puts the old one back",
       "key Ctrl+Y\ntype t:\\nothere\nkey Enter\nkey Esc\nkey Enter\n", "T:\\PLOTS", "T:\\OTHER",
       "T:\\TMP\\", true},
      {"Up on the PLT field goes to the temporary field",
       "key Up\nkey Ctrl+Y\ntype t:\\nc\nkey Enter\nkey Enter\n", "T:\\PLOTS", "T:\\OTHER",
       "T:\\NC\\"},
      {"Down on the temporary field goes back to PLT",
       "key Up\nkey Down\nkey Ctrl+Y\ntype t:\\nc\nkey Enter\nkey Enter\n", "T:\\NC", "T:\\OTHER",
       "T:\\TMP\\"},
      {"a click on the ENTER line accepts", "key Ctrl+Y\ntype t:\\draw\nkey Enter\n" + enterLine,
       "T:\\DRAW", "T:\\OTHER", "T:\\TMP\\"},
      {"a click on no row counts as Esc in the field",
       "key Ctrl+Y\ntype t:\\draw\nclick 620 470\nkey Enter\n", "T:\\PLOTS", "T:\\OTHER",
       "T:\\TMP\\"},
      {"Esc in the final wait ends it too", "key Enter\nkey Esc\n", "T:\\PLOTS", "T:\\OTHER",
       "T:\\TMP\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // F opens the dialog from the menu and the last Esc closes the menu, so a case that leaves the
    // dialog open or closes it early fails in runMenu().
    start("key F\n" + c.script + "key Esc\n");
    runMenu();
    const settings::SettingsRecord& record = settings::record();
    EXPECT_EQ(record.pltPath.str(), c.plt);
    EXPECT_EQ(record.drawingPath.str(), c.drawing);
    EXPECT_EQ(record.tempPath.str(), c.temp);
    // Paths go to the working copy as well as to the record, unlike the toggles.
    EXPECT_EQ(settings::working().drawingPath, c.drawing);
    EXPECT_EQ(rang(), c.bell);
    testsupport::stopHeadless();
  }
}

// The row click leaves the NC field current: Up from there is PST, which the
// typed path went to.
TEST_F(DefaultMenuTest, ClickOnARowMakesItTheCurrentField) {
  const std::string ncRow = "click 400 " + std::to_string(kPathsTop + 4 + 30 * 4 + 15) + "\n";
  start("key F\n" + ncRow + "key Up\nkey Ctrl+Y\ntype t:\\draw\nkey Enter\nkey Enter\nkey Esc\n");
  runMenu();
  EXPECT_EQ(settings::record().pstPath.str(), "T:\\DRAW");
  EXPECT_EQ(settings::record().ncPath.str(), "T:\\NC");
}

TEST_F(DefaultMenuTest, TemporaryPathIsShownWithoutItsBackslashAndStoredWithIt) {
  start("key F\n");
  runMenuToScriptEnd();
  EXPECT_TRUE(testsupport::glyphsAt(pixel, 145 + 10, kPathsTop + 166, "T:\\TMP", gfx::YELLOW));
  // "T:\TMP" takes 6 * 8 = 48 pixels; a trailing backslash would stand right after it.
  EXPECT_FALSE(textShown(145 + 10 + 6 * 8, kPathsTop + 166, "\\", gfx::YELLOW));
  testsupport::stopHeadless();
  start("key F\nkey Enter\nkey Enter\nkey Esc\n");
  // Without its backslash in the working copy, the path must still end up in the record with one.
  settings::working().tempPath = "T:\\TMP";
  runMenu();
  EXPECT_EQ(settings::record().tempPath.str(), "T:\\TMP\\");
}

TEST_F(DefaultMenuTest, DriveAloneIsShownAsItsRoot) {
  start("key F\n");
  // The root is written back as soon as the dialog is shown: the script has no key after F, yet
  // the working copy already reads T:\.
  settings::working().pltPath = "T:";
  runMenuToScriptEnd();
  EXPECT_EQ(settings::working().pltPath, "T:\\");
}

TEST_F(DefaultMenuTest, FilePathsSitHigherOnA350LineScreen) {
  struct Case {
    const char* name;
    gfx::Adapter adapter;
    int maxY;
    int top;  // the popup's inside
  };
  const Case cases[] = {{"VGA", gfx::Adapter::Vga, 479, 158}, {"EGA", gfx::Adapter::Ega, 349, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Options options;
    options.adapter = c.adapter;
    start("key F\n", options);
    // Checked first, since the positions below mean nothing if the adapter did not give the
    // expected number of lines.
    ASSERT_EQ(gfx::maxY(), c.maxY);
    runMenuToScriptEnd();
    EXPECT_EQ(pixel(300, c.top - 1), gfx::WHITE);  // the panel's top edge
    EXPECT_TRUE(textShown(145 + 3, c.top + 3, "Path to PLT files:", gfx::WHITE));
    // The line of 21 characters is centred in the 460 pixel wide panel: (460 - 168) / 2 = 146.
    // ENTER begins 6 characters, or 48 pixels, further on.
    EXPECT_TRUE(textShown(145 + (460 - 8 * 21) / 2 + 48, c.top + 185, "ENTER", gfx::YELLOW));
    // The first field is open for typing without a further key.
    EXPECT_TRUE(ui::editActive());
    testsupport::stopHeadless();
  }
}

// --- Saving ---

TEST_F(DefaultMenuTest, SaveWritesTheChangedRecord) {
  start("key M\nkey S\nkey Enter\nkey Esc\n");
  runMenu();
  // The file is decoded instead of looking at the record in memory, which the toggle changes even
  // without a save.
  const auto saved = settings::decodeSettingsRecord(configBytes());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->showMoveLines, 0);
  EXPECT_EQ(saved->pltPath.str(), "T:\\PLOTS");
}

TEST_F(DefaultMenuTest, SaveOnAFullDiskKeepsTheOldFile) {
  start("key M\nkey S\nkey Enter\nkey Esc\n");
  // Gives the disk an old file to protect, with Move lines still on. It must be written before the
  // size limit applies.
  ASSERT_EQ(settings::writeConfigurationFile(settings::configPath(), settings::record()), dos::kOk);
  const std::vector<uint8_t> before = configBytes();
  ASSERT_EQ(before.size(), 1531u);
  {
    // The record takes 1531 bytes, so a limit of 1000 makes the save fail partway. The braces end
    // the limit as soon as the menu has closed.
    const testsupport::FileSizeLimit full(1000);
    runMenu();
  }
  EXPECT_EQ(configBytes(), before);
  // Lists the root's regular files to show that the failed save leaves no partial file behind. The
  // names are sorted because directory_iterator gives no fixed order.
  const std::vector<std::string> left = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }();
  EXPECT_EQ(left, (std::vector<std::string>{"CWV.CFG", "EDIT.EXE"}));
}

// --- The about box ---

TEST_F(DefaultMenuTest, AboutBoxTexts) {
  // Without memory for its pixels the box stays on the screen when it closes.
  start("wait 100\nkey x\n");
  memory::setTotal(0);
  settings::ShowAbout();
  // The typed x is reported as a capital letter.
  EXPECT_EQ(ui::currentKey().code, 'X');
  EXPECT_EQ(ui::popupDepth(), 0);
  struct Line {
    int y;
    std::string_view text;
    int colour;
  };
  const Line lines[] = {
      {13, "Cutweaver", gfx::CYAN},
      {23, "Version 2.0 Beta Demo", gfx::WHITE},
      {47, "Cutting paths for two and a", gfx::WHITE},
      {57, "half axes, from HPGL plot files", gfx::WHITE},
      {123, "Press a key to continue", gfx::WHITE},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    // Each line is centred in a width of 258 from x 244: "Cutweaver" is 9 * 8 = 72 wide and starts
    // at 244 + 93 = 337.
    const int x = 244 + (258 - 8 * static_cast<int>(line.text.size())) / 2;
    EXPECT_TRUE(textShown(x, 178 + line.y, line.text, line.colour));
  }
}

TEST_F(DefaultMenuTest, AboutBoxFromTheMenuClosesAndTheMenuComesBack) {
  start("key A\nwait 3000\nkey x\nkey Esc\n");
  // Copied before the menu opens, so equality afterwards means that the box and the menu both put
  // back every pixel they covered.
  const std::vector<uint8_t> before = gfx::framebuffer().pixels;
  runMenu();
  EXPECT_TRUE(gfx::framebuffer().pixels == before);
  // The x was used up by closing the box, and it was the Esc after it that closed the menu.
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
}

}  // namespace
