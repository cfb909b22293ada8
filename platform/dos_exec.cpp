// Running a child program for the DOS services: the DOS program path and
// command tail turned into a host program and its arguments, started
// directly (never through a shell) in the current DOS directory.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"

extern char** environ;

namespace dos {
namespace {

bool isExecutableFile(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(hostPath.c_str(), X_OK) == 0;
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The host's PATH searched for a bare program name, as given and in lower
// case (the program's fields upper-case what the user types: "VI" is vi).
std::string searchPath(const std::string& name) {
  const char* value = std::getenv("PATH");
  const std::string path = value != nullptr ? value : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = end > start ? path.substr(start, end - start) : std::string(".");
    for (const std::string& candidate : {name, lowerCase(name)}) {
      const std::string full = names::joinHost(folder, candidate);
      if (isExecutableFile(full)) return full;
    }
    start = end + 1;
  }
  return "";
}

bool hasDirectoryPart(const std::string& program) {
  return program.find_first_of("\\/:") != std::string::npos;
}

// The host program a DOS program path names; empty when there is none.
std::string hostProgram(const std::string& program) {
  if (program.empty()) return "";
  const std::string host = hostPath(program);
  const bool found = fileExists(program) && isExecutableFile(host);
  if (!found && !hasDirectoryPart(program)) return searchPath(program);
  return found ? host : "";
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// An argument is handed over as a host path when it reads as a DOS path:
// it names a drive ("C:..."), holds a backslash, or names an existing file
// or directory of the current directory (without wildcards).
bool isDosPathArgument(const std::string& argument) {
  if (argument.size() >= 2 && argument[1] == ':' &&
      ((argument[0] >= 'A' && argument[0] <= 'Z') || (argument[0] >= 'a' && argument[0] <= 'z'))) {
    return true;
  }
  if (argument.find('\\') != std::string::npos) return true;
  return !names::hasWildcards(argument) && fileExists(argument);
}

std::vector<std::string> hostArguments(const std::string& tail) {
  std::vector<std::string> arguments;
  size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && isBlank(tail[at])) ++at;
    const size_t start = at;
    while (at < tail.size() && !isBlank(tail[at])) ++at;
    if (at == start) break;
    std::string argument = tail.substr(start, at - start);
    if (isDosPathArgument(argument)) {
      const std::string host = hostPath(argument);
      if (!host.empty()) argument = host;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

int exec(const std::string& program, const std::string& arguments, int& exitCode) {
  exitCode = 0;
  const std::string host = hostProgram(program);
  if (host.empty()) return kFileNotFound;
  const std::vector<std::string> hostArgs = hostArguments(arguments);

  // The child starts in the current DOS directory; the host's own working
  // directory is put back afterwards.
  char saved[PATH_MAX];
  const bool haveSaved = getcwd(saved, sizeof saved) != nullptr;
  const std::string folder = hostPath(".");
  const bool moved = !folder.empty() && chdir(folder.c_str()) == 0;
  const bool started = platform::hasBackend()
                           ? platform::backend().runProgram(host, hostArgs, exitCode)
                           : platform::spawnAndWait(host, hostArgs, exitCode);
  if (moved && haveSaved) {
    [[maybe_unused]] const int restored = chdir(saved);
  }
  return started ? kOk : kFileNotFound;
}

}  // namespace dos

namespace platform {

bool spawnAndWait(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                  int& exitCode) {
  exitCode = 0;
  std::vector<std::string> words;
  words.reserve(hostArgs.size() + 1);
  words.push_back(hostProgram);
  words.insert(words.end(), hostArgs.begin(), hostArgs.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawn(&child, hostProgram.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A program ended by a signal reports 128 plus the signal, as shells do.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

}  // namespace platform
