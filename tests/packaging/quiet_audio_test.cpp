// The window's speaker without a sound device: it stays silent and writes
// nothing to the terminal, and the terminal works again for every other
// message afterwards.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sdl/sdl_audio.h"

namespace {

// The standard error, caught in a file while it lives.
class CaughtStandardError {
 public:
  explicit CaughtStandardError(std::string path) : path(std::move(path)) {
    std::fflush(stderr);
    saved = ::dup(STDERR_FILENO);
    const int file = ::open(this->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~CaughtStandardError() { release(); }
  // Gives the terminal back and answers what was written meanwhile.
  std::string release() {
    if (saved >= 0) {
      std::fflush(stderr);
      ::dup2(saved, STDERR_FILENO);
      ::close(saved);
      saved = -1;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path;
  int saved = -1;
};

struct Case {
  const char* name;
  const char* driver;    // SDL_AUDIODRIVER
  bool emptyAlsaConfig;  // an ALSA without a single device, whatever the machine has
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class QuietAudio : public testing::TestWithParam<Case> {};

TEST_P(QuietAudio, TonesAndBellsWriteNothingToTheTerminal) {
  const Case& c = GetParam();
  // The cases run side by side as processes of their own: each keeps its
  // files apart by its process number.
  const std::string folder = testing::TempDir() + "/cw_quiet_audio_" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string alsaConfig = folder + "/cw_empty_alsa.conf";
  std::ofstream(alsaConfig).close();
  ::setenv("SDL_AUDIODRIVER", c.driver, 1);
  if (c.emptyAlsaConfig) ::setenv("ALSA_CONFIG_PATH", alsaConfig.c_str(), 1);

  CaughtStandardError caught(folder + "/cw_audio_stderr.txt");
  {
    sdl::Speaker speaker;
    speaker.tone(440);
    speaker.tone(0);
    speaker.bell();
    speaker.tone(880);
    speaker.close();
  }
  // A message after the speaker reaches the terminal again.
  std::fputs("after the speaker\n", stderr);
  const std::string written = caught.release();
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("ALSA_CONFIG_PATH");
  EXPECT_EQ(written, "after the speaker\n") << c.name;
  std::remove(alsaConfig.c_str());
  std::remove((folder + "/cw_audio_stderr.txt").c_str());
  ::rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drivers, QuietAudio,
                         testing::Values(Case{"ALSA without a device", "alsa", true},
                                         Case{"a sound system that is not there", "nonesuch",
                                              false},
                                         Case{"a device that plays nowhere", "dummy", false}),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

}  // namespace
