// eDit and Shell: the editor run on the file chosen (nothing, an NCI or NC
// file through the selector, any name or mask typed), its arguments as the
// child receives them, the shell from the DOS environment's COMSPEC, and
// the screen drawn again afterwards, also when the program cannot start.
#include "files/editor_shell.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "edit/edit_session.h"
#include "files/file_menu.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/plot.h"

namespace {

using edittest::EditSession;

// The program runs headless, which notes each program it is asked to run
// instead of running it.
std::vector<std::string> runsNoted() {
  std::vector<std::string> runs;
  for (const std::string& e : headless::events()) {
    if (e.rfind("run ", 0) == 0) runs.push_back(e);
  }
  return runs;
}

// An environment variable set or unset for the length of a test, and put
// back afterwards.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name); old != nullptr) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentValue() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class EditorShellTest : public EditSession {
 protected:
  // The drawing loaded, the editor configured and the files PART.NCI and
  // PART.NC on drive T:.
  void begin(const std::string& editor = "C:\\BIN\\TRUE") {
    startWith(edittest::longContour(20));
    settings::record().editorExecutable.assign(editor);
    std::ofstream(hostFile("PART.NCI")) << "N1";
    std::ofstream(hostFile("PART.NC")) << "G0";
  }
  // After a child program: graphics open, no popup, the drawing on the
  // screen again.
  void expectScreenBack() const {
    EXPECT_TRUE(gfx::graphicsOpen());
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(drawnAt(0.5, 5), view::penScreenColour(1));
  }
};

TEST_F(EditorShellTest, TheEditorRunsOnTheFileChosen) {
  struct Case {
    const char* name;
    std::string script;  // up to the Enter that runs the editor
    std::string arguments;
    std::string run = "key enter\n";
  };
  const Case cases[] = {
      {"nothing selected: an empty command line", "", ""},
      {"a mask typed under Other: as typed", "key o\ntype *.nci\nkey enter\n", " *.NCI"},
      {"a click on the Other: row", "click 150 162\ntype PART?.NC\nkey enter\n", " PART?.NC"},
      {"a DOS path typed: its host path", "key o\ntype T:\\PART.NCI\nkey enter\n",
       " " + std::string("HOST/PART.NCI")},
      // Nothing of a name is run by a shell: what a shell would take for a
      // command reaches the editor as one argument.
      {"a name a shell would run", "key o\ntype $(REBOOT)&`X`\nkey enter\n", " $(REBOOT)&`X`"},
      {"Other: left empty is nothing selected", "key o\ntype X\nkey backspace\nkey enter\n", ""},
      {"NCI through the selector", "key i\nkey ctrl+y\ntype T:\\PART\nkey enter\n",
       " HOST/PART.NCI"},
      {"NC through the selector", "key n\nkey ctrl+y\ntype T:\\PART\nkey enter\n", " HOST/PART.NC"},
      {"a click on the NCI row", "click 150 140\nkey ctrl+y\ntype T:\\PART\nkey enter\n",
       " HOST/PART.NCI"},
      {"a click on the NC row", "click 150 152\nkey ctrl+y\ntype T:\\PART\nkey enter\n",
       " HOST/PART.NC"},
      {"the selector left with Esc keeps the file text",
       "key o\ntype A.TXT\nkey enter\nkey n\nkey esc\n", " A.TXT"},
      {"a click on the ENTER line", "key o\ntype B.TXT\nkey enter\n", " B.TXT", "click 300 182\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    input(c.script + c.run);
    files::RunEditor();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
    EXPECT_TRUE(files::menuDone());
    std::string expected = "run /bin/true" + c.arguments;
    if (const std::size_t at = expected.find("HOST"); at != std::string::npos) {
      expected.replace(at, 4, folder.path());
    }
    EXPECT_EQ(runsNoted(), std::vector<std::string>{expected});
    expectScreenBack();
    testsupport::stopHeadless();
  }
}

TEST_F(EditorShellTest, EscRunsNothing) {
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"Esc", "key esc\n"},
      {"a click outside the window", "click 600 400\n"},
      // Esc in the field only ends the entry.
      {"Esc in Other:, then Esc", "key o\ntype A\nkey esc\nkey esc\n"},
      {"another key is ignored", "key q\nkey esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    input(c.script);
    files::RunEditor();
    EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    EXPECT_FALSE(files::menuDone());
    EXPECT_TRUE(runsNoted().empty());
    EXPECT_EQ(ui::popupDepth(), 0);
    testsupport::stopHeadless();
  }
}

// An editor that does not exist is not started; the screen comes back at
// once.
TEST_F(EditorShellTest, AnEditorThatCannotStart) {
  begin("C:\\NO\\SUCH\\EDITOR.EXE");
  input("key enter\n");
  files::RunEditor();
  EXPECT_TRUE(files::menuDone());
  EXPECT_TRUE(runsNoted().empty());
  expectScreenBack();
}

// The shell is the DOS environment's COMSPEC: the host's COMSPEC, or
// without one the user's shell, or /bin/sh.
TEST_F(EditorShellTest, TheShellFromTheEnvironment) {
  struct Case {
    const char* name;
    const char* comspec;
    const char* shell;
    std::string run;
  };
  const Case cases[] = {
      {"COMSPEC set to a DOS path", "C:\\BIN\\TRUE", "/bin/sh", "run /bin/true"},
      {"COMSPEC set to a host path", "/bin/false", "/bin/sh", "run /bin/false"},
      {"COMSPEC unset: the user's shell", nullptr, "/bin/true", "run /bin/true"},
      {"COMSPEC empty: the user's shell", "", "/bin/true", "run /bin/true"},
      {"neither set", nullptr, nullptr, "run /bin/sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnvironmentValue comspec("COMSPEC", c.comspec);
    const EnvironmentValue shell("SHELL", c.shell);
    begin();
    files::RunShell();
    EXPECT_TRUE(files::menuDone());
    EXPECT_EQ(runsNoted(), std::vector<std::string>{c.run});
    expectScreenBack();
    testsupport::stopHeadless();
  }
}

// S in the File menu runs the shell and ends the menu; the screen is the
// main screen with the drawing again.
TEST_F(EditorShellTest, TheShellFromTheFileMenu) {
  const EnvironmentValue comspec("COMSPEC", "C:\\BIN\\TRUE");
  begin();
  input("key s\n");
  files::OpenFileMenu();
  EXPECT_EQ(runsNoted(), std::vector<std::string>{"run /bin/true"});
  expectScreenBack();
}

}  // namespace
