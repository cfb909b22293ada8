// Running child programs through the DOS services: exit codes, the host
// PATH for bare names, arguments that are DOS paths, no shell in between.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/backend.h"
#include "platform/dos_files.h"
#include "support/scratch_drive.h"

namespace {

// Tests of dos::exec on a scratch drive that the programs see as T:. The base class supplies the
// drive and the mapping from its names to host paths.
class DosExecTest : public testsupport::ScratchDriveTest {
 protected:
  void SetUp() override {
    // The backend is global, and dos::exec hands programs to it while one is set. Clearing it
    // first makes these tests start real child processes.
    platform::setBackend(nullptr);  // started directly, not through a backend
    ScratchDriveTest::SetUp();
  }

  // Hides the base class's makeFile and adds the mode. chmod sets it exactly, whatever the umask
  // left at creation.
  void makeFile(const std::string& relative, const std::string& contents, mode_t mode) const {
    ScratchDriveTest::makeFile(relative, contents);
    ASSERT_EQ(chmod(host(relative).c_str(), mode), 0);
  }
};

TEST_F(DosExecTest, ExitCodesArrive) {
  struct Case {
    const char* program;
    const char* arguments;
    int exitCode;
  };
  const Case cases[] = {
      {"C:\\BIN\\TRUE", "", 0},
      {"C:\\BIN\\FALSE", "", 1},
      {"TRUE", "", 0},  // a bare name is looked for on the host's PATH
      {"C:\\BIN\\SH", "-c exit", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // Starts at a value none of the cases expects, so a code that was never stored shows up.
    int exitCode = -1;
    EXPECT_EQ(dos::exec(c.program, c.arguments, exitCode), dos::kOk);
    EXPECT_EQ(exitCode, c.exitCode);
  }
}

TEST_F(DosExecTest, ArgumentsThatAreDosPathsBecomeHostPaths) {
  // The script writes its arguments one a line, then the folder it runs in.
  makeFile("ARGS.SH", "printf '%s\\n' \"$@\" > \"$1\"\npwd -P >> \"$1\"\nexit 3\n", 0644);
  // Exists so that the lower-case argument data.cwv has a file to match. WORK\NEW.NCI does not
  // exist, only its folder does, and is still expected as a host path.
  makeFile("DATA.CWV", "", 0644);
  ASSERT_EQ(mkdir(host("WORK").c_str(), 0755), 0);
  // pwd -P prints the folder with symbolic links resolved, so the expected path has to be resolved
  // too. Given a null buffer, realpath allocates the result, which must be freed.
  char* real = realpath(scratch.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string folder = real;
  free(real);

  int exitCode = -1;
  ASSERT_EQ(
      dos::exec("C:\\BIN\\SH", "T:\\ARGS.SH  t:\\out.txt data.cwv WORK\\NEW.NCI -x *.NCI $HOME a;b",
                exitCode),
      dos::kOk);
  EXPECT_EQ(exitCode, 3);
  // The script's first argument is also its output file, so OUT.TXT begins with its own path. The
  // double space adds no empty argument, and *.NCI, $HOME and a;b arrive unchanged because no
  // shell expands them.
  EXPECT_EQ(hostContents("OUT.TXT"), host("OUT.TXT") + "\n" + host("DATA.CWV") + "\n" +
                                         host("WORK/NEW.NCI") + "\n-x\n*.NCI\n$HOME\na;b\n" +
                                         folder + "\n");
}

TEST_F(DosExecTest, ChildRunsInTheCurrentDosDirectory) {
  ASSERT_EQ(mkdir(host("WORK").c_str(), 0755), 0);
  makeFile("TOUCH.SH", "touch HERE\n", 0644);
  ASSERT_EQ(dos::changeDirectory("T:\\WORK"), dos::kOk);
  int exitCode = -1;
  // The leading tab and the trailing space must not become part of the argument. The script
  // creates HERE by a relative name, so the file shows which directory the child ran in.
  ASSERT_EQ(dos::exec("C:\\BIN\\SH", "\tT:\\TOUCH.SH ", exitCode), dos::kOk);
  EXPECT_EQ(exitCode, 0);
  struct stat info {};
  EXPECT_EQ(stat(host("WORK/HERE").c_str(), &info), 0);
}

// A backend that only notes the program it is asked to run.
class RecordingBackend : public platform::Backend {
 public:
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
  };
  // Keeps a reference to the test's own list, because the backend is handed over in a unique_ptr
  // and the runs are read after it has been replaced. The list must outlive the backend.
  explicit RecordingBackend(std::vector<Run>& runs) : runs_(runs) {}
  void graphicsChanged() override {}
  void pollEvents() override {}
  void waitForInput() override {}
  uint64_t nowMicros() override { return 0; }
  void sleepMicros(uint64_t) override {}
  uint64_t microsSinceMidnight() override { return 0; }
  void tone(int) override {}
  void bell() override {}
  void warpPointer(int, int) override {}
  bool runProgram(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                  int& exitCode) override {
    runs_.push_back({hostProgram, hostArgs});
    // A code that the real TRUE would not return, so finding it in the test proves that no child
    // process was started instead.
    exitCode = 7;
    return true;
  }
  void programExit(int) override {}

 private:
  std::vector<Run>& runs_;
};

TEST_F(DosExecTest, ABackendRunsTheProgramWhenThereIsOne) {
  makeFile("PART.NCI", "", 0644);
  std::vector<RecordingBackend::Run> runs;
  platform::setBackend(std::make_unique<RecordingBackend>(runs));
  int exitCode = -1;
  const int result = dos::exec("C:\\BIN\\TRUE", "part.nci /x", exitCode);
  // Takes the backend out before the checks, so a failing assertion cannot leave it set for later
  // tests.
  platform::setBackend(nullptr);
  EXPECT_EQ(result, dos::kOk);
  EXPECT_EQ(exitCode, 7);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].program, "/bin/true");
  // The existing file's name becomes its host path, while /x, a DOS style switch, passes through
  // untouched.
  EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{host("PART.NCI"), "/x"}));
}

TEST_F(DosExecTest, ProgramsThatCannotStart) {
  makeFile("SCRIPT.SH", "exit 0\n", 0644);  // not executable
  ASSERT_EQ(mkdir(host("FOLDER").c_str(), 0755), 0);
  // A missing file, a file without execute permission, a folder, a bare name not on the PATH, an
  // empty name and a path on drive Q: must all give the same error.
  for (const char* program :
       {"T:\\MISSING", "T:\\SCRIPT.SH", "T:\\FOLDER", "NO-SUCH-PROGRAM-ANYWHERE", "", "Q:\\X"}) {
    SCOPED_TRACE(program);
    int exitCode = -1;
    EXPECT_EQ(dos::exec(program, "", exitCode), dos::kFileNotFound);
  }
}

}  // namespace
