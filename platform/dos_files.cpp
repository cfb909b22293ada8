// DOS file and directory services over the host's file system: drives and
// their current directories, DOS paths resolved to host paths, directory
// searches, file handles, free space, the environment and the command line.
#include "platform/dos_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/dos_names.h"
#include "platform/kill_points.h"

namespace dos {
namespace {

constexpr int kFirstHandle = 5;
constexpr int kMaxOpenFiles = 40;
constexpr int kDriveCount = 26;
constexpr int64_t kNoOverride = -2;

struct Drive {
  std::string hostRoot;                   // empty: the drive does not exist
  std::vector<std::string> currentParts;  // host names from the root to the current directory
  int64_t diskFreeOverride = kNoOverride;
};

std::array<Drive, kDriveCount> initialDrives() {
  std::array<Drive, kDriveCount> drives{};
  drives['C' - 'A'].hostRoot.push_back('/');
  return drives;
}

std::array<int, kMaxOpenFiles> noOpenFiles() {
  std::array<int, kMaxOpenFiles> files{};
  files.fill(-1);
  return files;
}

struct State {
  std::array<Drive, kDriveCount> drives = initialDrives();
  char currentDrive = 'C';
  std::array<int, kMaxOpenFiles> hostFiles = noOpenFiles();  // host descriptor of each handle
  std::vector<std::string> arguments;
};
State state;

char upperDrive(char drive) {
  return drive >= 'a' && drive <= 'z' ? static_cast<char>(drive - 'a' + 'A') : drive;
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

Drive* driveFor(char drive) {
  drive = upperDrive(drive == 0 ? state.currentDrive : drive);
  if (drive < 'A' || drive > 'Z') return nullptr;
  Drive& found = state.drives[drive - 'A'];
  return found.hostRoot.empty() ? nullptr : &found;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool entryExists(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0;
}

std::string joinParts(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) path = names::joinHost(path, part);
  return path;
}

// The parts of an absolute host path with "." and ".." worked out by their
// text; a relative path is taken against the host's working directory.
std::vector<std::string> hostParts(const std::string& hostPath) {
  std::string absolute = hostPath;
  if (absolute.empty() || absolute[0] != '/') {
    char buffer[PATH_MAX];
    const char* cwd = getcwd(buffer, sizeof buffer);
    absolute = std::string(cwd != nullptr ? cwd : "/") + "/" + absolute;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

int errorFromErrno(int error, int missing) {
  switch (error) {
    case ENOENT:
      return missing;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EBADF:
      return kInvalidHandle;
    default:
      return kAccessDenied;
  }
}

// A DOS path taken apart: drive, whether it starts at the root, its parts.
struct ParsedPath {
  char drive = 0;
  bool driveGiven = false;
  bool absolute = false;
  std::vector<std::string> parts;
  bool trailingSeparator = false;  // a separator after the last part
};

ParsedPath parsePath(std::string_view path) {
  ParsedPath parsed;
  parsed.drive = state.currentDrive;
  if (path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0])) {
    parsed.drive = upperDrive(path[0]);
    parsed.driveGiven = true;
    path.remove_prefix(2);
  }
  parsed.absolute = !path.empty() && isSeparator(path.front());
  std::string part;
  for (char c : path) {
    if (!isSeparator(c)) {
      part += c;
    } else if (!part.empty()) {
      parsed.parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parsed.parts.push_back(std::move(part));
  parsed.trailingSeparator = !parsed.parts.empty() && isSeparator(path.back());
  return parsed;
}

// How resolve() takes the last part: as a path part ("." and ".." move) or
// as a search pattern (taken as it stands, wildcards allowed).
enum class LastPart : uint8_t { Path, Pattern };
// What resolve() does with a folder on the way that does not exist.
enum class Missing : uint8_t { Fail, Assume };

struct Resolved {
  char drive = 0;
  std::vector<std::string> folderParts;  // host names from the drive root to the folder
  std::string folder;                    // host path of the folder holding the last part
  std::string name;      // DOS form of the last part; empty when the path names the root
  std::string hostName;  // the host entry it names, or `name` when there is none
  bool exists = false;
  bool validName = true;  // the last part is a name DOS accepts
  bool trailingSeparator = false;
};

struct Step {
  std::string text;
  bool isHostName = false;  // taken from a current directory, already a host name
  bool valid = true;        // a name DOS accepts
};

// The parts of a path from the drive root on, "." and ".." worked out: the
// drive's current directory first for a relative path, then the first
// `count` parts of the path in DOS form. A misnamed part is kept in upper
// case and marked, or fails the path when `missing` says so and it is not
// the path's last part.
int stepsOf(const ParsedPath& parsed, const Drive& drive, size_t count, LastPart last,
            Missing missing, std::vector<Step>& steps) {
  if (!parsed.absolute) {
    for (const std::string& part : drive.currentParts) steps.push_back({part, true, true});
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parsed.parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!steps.empty()) steps.pop_back();
      continue;
    }
    Step step;
    step.valid = names::normalizePart(part, names::Wildcards::Refused, step.text);
    if (!step.valid) {
      const bool isLast = last == LastPart::Path && i + 1 == count;
      if (!isLast && missing == Missing::Fail) return kPathNotFound;
      step.text = names::upperCase(part);
    }
    steps.push_back(std::move(step));
  }
  return kOk;
}

// Turns a DOS path into the host folder that holds its last part and that
// part's host name, resolving aliases and matching names without regard to
// case. Answers kOk, kInvalidDrive or kPathNotFound (a folder on the way is
// missing or misnamed, with Missing::Fail).
int resolve(std::string_view path, LastPart last, Missing missing, Resolved& out) {
  out = Resolved{};
  const ParsedPath parsed = parsePath(path);
  out.drive = parsed.drive;
  out.trailingSeparator = parsed.trailingSeparator;
  const Drive* drive = driveFor(parsed.drive);
  if (drive == nullptr) return kInvalidDrive;

  // A pattern is the last part unless a separator follows it ("C:\DIR\").
  const bool hasPattern =
      last == LastPart::Pattern && !parsed.parts.empty() && !parsed.trailingSeparator;
  const size_t count = parsed.parts.size() - (hasPattern ? 1 : 0);
  std::vector<Step> steps;
  if (const int error = stepsOf(parsed, *drive, count, last, missing, steps); error != kOk) {
    return error;
  }
  Step lastStep;
  const bool hasLast = last == LastPart::Path && !steps.empty();
  if (hasLast) {
    lastStep = std::move(steps.back());
    steps.pop_back();
  }

  out.folder = drive->hostRoot;
  if (missing == Missing::Fail && !isDirectory(out.folder)) return kPathNotFound;
  for (const Step& step : steps) {
    std::string hostName = step.text;
    if (!step.isHostName && !names::findHostName(out.folder, step.text, hostName)) {
      if (missing == Missing::Fail) return kPathNotFound;
    }
    std::string next = names::joinHost(out.folder, hostName);
    if (missing == Missing::Fail && !isDirectory(next)) return kPathNotFound;
    out.folderParts.push_back(std::move(hostName));
    out.folder = std::move(next);
  }

  if (hasLast) {
    out.name = lastStep.text;
    out.validName = lastStep.valid;
    out.hostName = out.name;
    if (out.validName) {
      if (!lastStep.isHostName) names::findHostName(out.folder, out.name, out.hostName);
      out.exists = entryExists(names::joinHost(out.folder, out.hostName));
    }
  } else if (hasPattern) {
    const std::string& pattern = parsed.parts.back();
    out.validName = names::normalizePart(pattern, names::Wildcards::Allowed, out.name);
    if (!out.validName) out.name = names::upperCase(pattern);
    out.hostName = out.name;
  }
  return kOk;
}

std::string resolvedHostPath(const Resolved& resolved) {
  return resolved.name.empty() ? resolved.folder
                               : names::joinHost(resolved.folder, resolved.hostName);
}

void packTime(time_t when, uint16_t& date, uint16_t& time) {
  tm local{};
  localtime_r(&when, &local);
  const int year = local.tm_year + 1900;
  if (year < 1980) {
    date = 1 << 5 | 1;  // DOS dates start on 1 January 1980
    time = 0;
    return;
  }
  if (year > 2107) {
    date = 127 << 9 | 12 << 5 | 31;
    time = 23 << 11 | 59 << 5 | 29;
    return;
  }
  date = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

// The directory entry of a host file as a search reports it. Host dotfiles
// are hidden; entries that are neither files nor directories (devices,
// pipes, sockets) are system entries, so that plain file searches pass them
// by. Answers false when the entry cannot be examined.
bool describeEntry(const std::string& hostPath, const std::string& dosName, bool hidden,
                   FindData& entry) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return false;
  entry = FindData{};
  entry.name = dosName;
  if (S_ISDIR(info.st_mode)) {
    entry.attr = kDirectory;
  } else if (S_ISREG(info.st_mode)) {
    entry.attr = kArchive;
    if (faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) != 0) entry.attr |= kReadOnly;
    entry.size = static_cast<uint32_t>(std::min<int64_t>(info.st_size, UINT32_MAX));
  } else {
    entry.attr = kSystem;
  }
  if (hidden) entry.attr |= kHidden;
  packTime(info.st_mtime, entry.date, entry.time);
  return true;
}

// DOS finds an entry only when each of its hidden, system and directory
// bits is in the search mask.
bool attributesAllowed(uint8_t attr, uint8_t mask) {
  return (attr & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

int freeSlot() {
  for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
    if (state.hostFiles[slot] < 0) return slot;
  }
  return -1;
}

int hostFile(int handle) {
  const int slot = handle - kFirstHandle;
  if (slot < 0 || slot >= kMaxOpenFiles) return -1;
  return state.hostFiles[slot];
}

// Keeps a freshly opened descriptor when it is a plain file and gives it a
// handle. It was opened without blocking so that a pipe or device planted
// under the name cannot hang the program.
int adopt(int descriptor, int slot, int& handle) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return kAccessDenied;
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  state.hostFiles[slot] = descriptor;
  handle = kFirstHandle + slot;
  return kOk;
}

bool looksLikeDosPath(const std::string& value) {
  return value.size() >= 2 && isDriveLetter(value[0]) && value[1] == ':';
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The entries of `folder` whose DOS names match `wanted`, described. A name
// without wildcards is looked up directly instead of listing the folder.
// False when the folder cannot be read.
bool findNamed(const std::string& folder, const std::string& wanted, std::vector<FindData>& found) {
  FindData entry;
  if (!names::hasWildcards(wanted) && wanted != "." && wanted != "..") {
    std::string exact = wanted;
    if (exact.back() == '.') exact.pop_back();  // "NAME." is NAME
    std::string hostName;
    if (names::findHostName(folder, exact, hostName) &&
        describeEntry(names::joinHost(folder, hostName), exact, hostName[0] == '.', entry)) {
      found.push_back(entry);
    }
    return true;
  }
  std::vector<names::Entry> entries;
  if (!names::listFolder(folder, entries)) return false;
  for (const names::Entry& item : entries) {
    if (names::matchesPattern(wanted, item.dosName) &&
        describeEntry(names::joinHost(folder, item.hostName), item.dosName, item.hostName[0] == '.',
                      entry)) {
      found.push_back(entry);
    }
  }
  return true;
}

// The folder of a host path ("/" for a name in the root).
std::string folderOf(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Writes a folder's entries out to the disk, so that a name just put in
// place survives a power cut.
void syncFolderOf(const std::string& hostPath) {
  const int descriptor = ::open(folderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    killpoints::beforeFileChange();
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

// The file that `hostPath` finally names once the symbolic links standing
// in its place are followed (one that need not exist).
int followLinks(std::string hostPath, std::string& target) {
  constexpr int kMostLinks = 40;
  for (int depth = 0; depth < kMostLinks; ++depth) {
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = std::move(hostPath);
      return kOk;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(hostPath.c_str(), link.data(), link.size());
    if (length <= 0) return kAccessDenied;
    link.resize(static_cast<size_t>(length));
    hostPath = link.front() == '/' ? link : names::joinHost(folderOf(hostPath), link);
  }
  return kAccessDenied;  // a loop of links
}

// The process's file mode creation mask, read without changing it (setting
// it to read it back would race with files made on other threads).
mode_t currentUmask() {
  constexpr mode_t kUsualMask = 022;
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return kUsualMask;
  mode_t mask = kUsualMask;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Umask:", 6) == 0) {
      mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
      break;
    }
  }
  std::fclose(status);
  return mask;
}

// Names tried in turn for the new file of a replacement, until one is free.
constexpr unsigned kReplacementNames = 4096;
std::string replacementName(unsigned number) {
  static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string name = "~NEW0000.TMP";
  for (size_t i = 0; i < 4; ++i) name[4 + i] = kHexDigits[(number >> (12 - 4 * i)) & 0xFu];
  return name;
}

}  // namespace

int findFirst(const std::string& pattern, uint8_t attrMask, FindData& found) {
  found = FindData{};
  Resolved resolved;
  if (resolve(pattern, LastPart::Pattern, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty() || !resolved.validName) return kFileNotFound;
  const std::string& wanted = resolved.name;

  // "." and ".." first, in directories below a root.
  std::vector<FindData> matches;
  FindData entry;
  if (!resolved.folderParts.empty() && (attrMask & kDirectory) != 0) {
    const std::vector<std::string> parentParts(resolved.folderParts.begin(),
                                               resolved.folderParts.end() - 1);
    const std::string parent = joinParts(state.drives[resolved.drive - 'A'].hostRoot, parentParts);
    if (names::matchesPattern(wanted, ".") && describeEntry(resolved.folder, ".", false, entry)) {
      matches.push_back(entry);
    }
    if (names::matchesPattern(wanted, "..") && describeEntry(parent, "..", false, entry)) {
      matches.push_back(entry);
    }
  }
  std::vector<FindData> named;
  if (!findNamed(resolved.folder, wanted, named)) return kPathNotFound;
  std::erase_if(named,
                [attrMask](const FindData& m) { return !attributesAllowed(m.attr, attrMask); });
  std::sort(named.begin(), named.end(),
            [](const FindData& a, const FindData& b) { return a.name < b.name; });
  matches.insert(matches.end(), named.begin(), named.end());
  if (matches.empty()) return kNoMoreFiles;

  // The rest wait in reverse order, so that findNext takes them from the back.
  found = std::move(matches.front());
  matches.erase(matches.begin());
  std::reverse(matches.begin(), matches.end());
  found.pending = std::move(matches);
  return kOk;
}

int findNext(FindData& found) {
  if (found.pending.empty()) return kNoMoreFiles;
  FindData next = std::move(found.pending.back());
  found.pending.pop_back();
  next.pending = std::move(found.pending);
  found = std::move(next);
  return kOk;
}

char currentDrive() {
  return state.currentDrive;
}

int setCurrentDrive(char drive) {
  if (drive == 0 || driveFor(drive) == nullptr) return kInvalidDrive;
  state.currentDrive = upperDrive(drive);
  return kOk;
}

bool driveExists(char drive) {
  return drive != 0 && driveFor(drive) != nullptr;
}

bool mapDrive(char drive, const std::string& hostFolder) {
  drive = upperDrive(drive);
  if (drive < 'A' || drive > 'Z' || drive == 'C' || hostFolder.empty()) return false;
  const std::string root = joinParts("/", hostParts(hostFolder));
  if (!isDirectory(root)) return false;
  Drive& mapped = state.drives[drive - 'A'];
  mapped.hostRoot = root;
  mapped.currentParts.clear();
  return true;
}

std::string currentDirectory(char drive) {
  const char letter = upperDrive(drive == 0 ? state.currentDrive : drive);
  const Drive* found = driveFor(letter);
  if (found == nullptr) return "";
  std::string path = std::string(1, letter) + ":\\";
  std::string folder = found->hostRoot;
  for (size_t i = 0; i < found->currentParts.size(); ++i) {
    if (i > 0) path += '\\';
    path += shortNameFor(folder, found->currentParts[i]);
    folder = names::joinHost(folder, found->currentParts[i]);
  }
  return path;
}

int changeDirectory(const std::string& path) {
  if (path.empty()) return kPathNotFound;
  const ParsedPath parsed = parsePath(path);
  if (parsed.driveGiven && path.size() == 2) return setCurrentDrive(parsed.drive);
  if (parsed.trailingSeparator) return kPathNotFound;
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (!resolved.name.empty()) {
    if (!resolved.exists) return kPathNotFound;
    const std::string target = resolvedHostPath(resolved);
    if (!isDirectory(target) || access(target.c_str(), X_OK) != 0) return kPathNotFound;
    resolved.folderParts.push_back(resolved.hostName);
  }
  state.drives[resolved.drive - 'A'].currentParts = std::move(resolved.folderParts);
  if (parsed.driveGiven) state.currentDrive = resolved.drive;
  return kOk;
}

int makeDirectory(const std::string& path) {
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator || !resolved.validName) return kPathNotFound;
  if (resolved.exists) return kAccessDenied;
  if (mkdir(resolvedHostPath(resolved).c_str(), 0777) != 0) {
    return errorFromErrno(errno, kPathNotFound);
  }
  return kOk;
}

int removeDirectory(const std::string& path) {
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator || !resolved.exists) return kPathNotFound;
  const std::string target = resolvedHostPath(resolved);
  if (!isDirectory(target)) return kPathNotFound;
  for (const Drive& drive : state.drives) {
    if (!drive.hostRoot.empty() && joinParts(drive.hostRoot, drive.currentParts) == target) {
      return kAccessDenied;  // DOS refuses to remove a current directory
    }
  }
  if (rmdir(target.c_str()) != 0) return errorFromErrno(errno, kPathNotFound);
  return kOk;
}

std::string fullPath(const std::string& name) {
  const ParsedPath parsed = parsePath(name);
  std::vector<std::string> parts;
  if (!parsed.absolute) {
    const std::string current = currentDirectory(parsed.drive);
    const ParsedPath base = parsePath(current);
    parts = base.parts;
  }
  for (const std::string& part : parsed.parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(names::upperCase(part));
  }
  std::string path = std::string(1, parsed.drive) + ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '\\';
    path += parts[i];
  }
  if (parsed.trailingSeparator && !parts.empty()) path += '\\';
  return path;
}

std::string hostPath(const std::string& dosPath) {
  Resolved resolved;
  if (resolve(dosPath, LastPart::Path, Missing::Assume, resolved) != kOk) return "";
  return resolvedHostPath(resolved);
}

std::string dosPathOf(const std::string& hostPath) {
  const std::vector<std::string> parts = hostParts(hostPath);
  char best = 'C';
  size_t bestDepth = 0;
  for (int i = 0; i < kDriveCount; ++i) {
    const Drive& drive = state.drives[i];
    if (drive.hostRoot.empty() || i == 'C' - 'A') continue;
    const std::vector<std::string> root = hostParts(drive.hostRoot);
    if (root.size() > bestDepth && root.size() <= parts.size() &&
        std::equal(root.begin(), root.end(), parts.begin())) {
      best = static_cast<char>('A' + i);
      bestDepth = root.size();
    }
  }
  std::string path = std::string(1, best) + ":\\";
  std::string folder = state.drives[best - 'A'].hostRoot;
  for (size_t i = bestDepth; i < parts.size(); ++i) {
    if (i > bestDepth) path += '\\';
    path += shortNameFor(folder, parts[i]);
    folder = names::joinHost(folder, parts[i]);
  }
  return path;
}

int open(const std::string& path, Access access, int& handle, Links links) {
  handle = -1;
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator) return kPathNotFound;
  if (!resolved.validName || !resolved.exists) return kFileNotFound;
  const int slot = freeSlot();
  if (slot < 0) return kTooManyOpenFiles;
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (access) {
    case Access::Read:
      flags |= O_RDONLY;
      break;
    case Access::Write:
      flags |= O_WRONLY;
      break;
    case Access::ReadWrite:
      flags |= O_RDWR;
      break;
  }
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  const int descriptor = ::open(resolvedHostPath(resolved).c_str(), flags);
  if (descriptor < 0) return errorFromErrno(errno, kFileNotFound);
  return adopt(descriptor, slot, handle);
}

namespace {

// A working file is made new, for this program's user only, and never
// through what stands under its name: an old file of the name is removed
// first when it is a plain file of ours (a working file an earlier run
// left), and anything else there (a link, someone else's file, a
// directory) is refused, so that a name planted in a shared temporary
// folder cannot make the program write where it points. O_EXCL then makes
// the creation fail rather than follow anything put there in between.
int createPrivate(const std::string& hostPath, int slot, int& handle) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1) {
      return kAccessDenied;
    }
    killpoints::beforeFileChange();
    if (::unlink(hostPath.c_str()) != 0) return errorFromErrno(errno, kAccessDenied);
  } else if (errno != ENOENT) {
    return errorFromErrno(errno, kPathNotFound);
  }
  killpoints::beforeFileChange();
  const int descriptor =
      ::open(hostPath.c_str(),
             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (descriptor < 0) return errno == EEXIST ? kAccessDenied : errorFromErrno(errno, kPathNotFound);
  return adopt(descriptor, slot, handle);
}

}  // namespace

int create(const std::string& path, int& handle, Create kind) {
  handle = -1;
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator || !resolved.validName) return kPathNotFound;
  const int slot = freeSlot();
  if (slot < 0) return kTooManyOpenFiles;
  const std::string hostPath = resolvedHostPath(resolved);
  if (kind == Create::Private) return createPrivate(hostPath, slot, handle);
  killpoints::beforeFileChange();
  const int descriptor = ::open(
      hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (descriptor < 0) return errorFromErrno(errno, kPathNotFound);
  return adopt(descriptor, slot, handle);
}

int close(int handle) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  state.hostFiles[handle - kFirstHandle] = -1;
  ::close(descriptor);
  return kOk;
}

int read(int handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (got < count) {
    const ssize_t n = ::read(descriptor, bytes + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kAccessDenied : kReadFault;
    }
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return kOk;
}

int write(int handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (written < count) {
    killpoints::beforeFileChange();
    const ssize_t n = ::write(descriptor, bytes + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk is not an error on DOS: fewer bytes are written.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return kOk;
      return errno == EBADF ? kAccessDenied : kWriteFault;
    }
    written += static_cast<uint32_t>(n);
  }
  return kOk;
}

int seek(int handle, int64_t offset, Origin origin, int64_t& position) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  int whence = SEEK_SET;
  if (origin == Origin::Current) whence = SEEK_CUR;
  if (origin == Origin::End) whence = SEEK_END;
  const off_t result = lseek(descriptor, static_cast<off_t>(offset), whence);
  if (result < 0) return kAccessDenied;  // a position before the start of the file
  position = result;
  return kOk;
}

int truncate(int handle) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  const off_t position = lseek(descriptor, 0, SEEK_CUR);
  if (position < 0) return kAccessDenied;
  killpoints::beforeFileChange();
  if (ftruncate(descriptor, position) != 0) {
    return errno == EBADF || errno == EINVAL ? kAccessDenied : kWriteFault;
  }
  return kOk;
}

int fileSize(int handle, int64_t& size) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return kReadFault;
  size = info.st_size;
  return kOk;
}

int getFileTime(int handle, uint16_t& date, uint16_t& time) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return kReadFault;
  packTime(info.st_mtime, date, time);
  return kOk;
}

int erase(const std::string& path) {
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator) return kPathNotFound;
  if (!resolved.validName || !resolved.exists) return kFileNotFound;
  const std::string target = resolvedHostPath(resolved);
  if (isDirectory(target)) return kAccessDenied;
  killpoints::beforeFileChange();
  if (unlink(target.c_str()) != 0) return errorFromErrno(errno, kFileNotFound);
  return kOk;
}

namespace {

// The two names of a rename, resolved and checked as DOS checks them: an
// existing file, and a valid new name on the same drive.
int resolveMove(const std::string& from, const std::string& to, Resolved& source,
                Resolved& target) {
  if (resolve(from, LastPart::Path, Missing::Fail, source) != kOk) return kPathNotFound;
  if (source.name.empty()) return kAccessDenied;
  if (source.trailingSeparator) return kPathNotFound;
  if (!source.validName || !source.exists) return kFileNotFound;
  if (resolve(to, LastPart::Path, Missing::Fail, target) != kOk) return kPathNotFound;
  if (target.name.empty() || target.drive != source.drive) return kAccessDenied;
  if (target.trailingSeparator || !target.validName) return kPathNotFound;
  return kOk;
}

}  // namespace

int rename(const std::string& from, const std::string& to) {
  Resolved source;
  Resolved target;
  if (const int error = resolveMove(from, to, source, target); error != kOk) return error;
  if (target.exists) return kAccessDenied;
  killpoints::beforeFileChange();
  if (::rename(resolvedHostPath(source).c_str(), resolvedHostPath(target).c_str()) != 0) {
    return errorFromErrno(errno, kFileNotFound);
  }
  return kOk;
}

int identify(int handle, FileIdentity& identity) {
  const int descriptor = hostFile(handle);
  if (descriptor < 0) return kInvalidHandle;
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return kReadFault;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = info.st_size;
  identity.modifiedNs =
      static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return kOk;
}

bool sameFile(const std::string& a, const std::string& b) {
  const std::string hostA = hostPath(a);
  const std::string hostB = hostPath(b);
  if (hostA.empty() || hostB.empty()) return false;
  struct stat infoA {};
  struct stat infoB {};
  if (stat(hostA.c_str(), &infoA) != 0 || stat(hostB.c_str(), &infoB) != 0) return false;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

int beginReplacement(const std::string& path, Replacement& replacement, Create kind) {
  replacement = Replacement{};
  Resolved resolved;
  if (resolve(path, LastPart::Path, Missing::Fail, resolved) != kOk) return kPathNotFound;
  if (resolved.name.empty()) return kAccessDenied;
  if (resolved.trailingSeparator || !resolved.validName) return kPathNotFound;
  std::string target = resolvedHostPath(resolved);
  struct stat info {};
  if (kind == Create::Private) {
    // A working file is never reached through a link someone put there.
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return kAccessDenied;
  } else if (const int error = followLinks(resolvedHostPath(resolved), target); error != kOk) {
    return error;
  }
  uint32_t mode = 0600;
  if (stat(target.c_str(), &info) == 0) {
    // A create would refuse these too: a directory, a pipe or device, a
    // file the user may not write.
    if (!S_ISREG(info.st_mode)) return kAccessDenied;
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return kAccessDenied;
    if (kind == Create::Normal) mode = info.st_mode & 07777;
  } else if (errno == ENOENT) {
    if (kind == Create::Normal) mode = 0666 & ~currentUmask();
  } else {
    return errorFromErrno(errno, kPathNotFound);
  }
  const std::string folder = folderOf(target);
  if (!isDirectory(folder)) return kPathNotFound;
  const int slot = freeSlot();
  if (slot < 0) return kTooManyOpenFiles;
  for (unsigned number = 0; number < kReplacementNames; ++number) {
    const std::string name = replacementName(number);
    // A name that some entry already answers to, in any case, is taken.
    if (std::string taken; names::findHostName(folder, name, taken)) continue;
    const std::string temporary = names::joinHost(folder, name);
    // O_EXCL refuses whatever holds the name, a link included, and makes
    // the test and the creation one step.
    killpoints::beforeFileChange();
    const int descriptor = ::open(
        temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return errorFromErrno(errno, kPathNotFound);
    }
    if (const int error = adopt(descriptor, slot, replacement.handle); error != kOk) {
      ::unlink(temporary.c_str());
      return error;
    }
    replacement.temporary = temporary;
    replacement.target = std::move(target);
    replacement.targetMode = mode;
    replacement.durable = kind == Create::Normal;
    return kOk;
  }
  return kAccessDenied;
}

int finishReplacement(Replacement& replacement) {
  const int descriptor = hostFile(replacement.handle);
  int error = descriptor < 0 ? kInvalidHandle : kOk;
  // The bits before the sync, so that it writes them out with the bytes.
  if (error == kOk) killpoints::beforeFileChange();
  if (error == kOk && ::fchmod(descriptor, static_cast<mode_t>(replacement.targetMode)) != 0) {
    error = kAccessDenied;
  }
  // On the disk before it takes the name, so that no crash can leave the
  // name on a file whose bytes never arrived.
  if (error == kOk && replacement.durable) killpoints::beforeFileChange();
  if (error == kOk && replacement.durable && ::fsync(descriptor) != 0) error = kWriteFault;
  if (descriptor >= 0) close(replacement.handle);
  replacement.handle = -1;
  if (error == kOk) killpoints::beforeFileChange();
  if (error == kOk && ::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    error = errorFromErrno(errno, kPathNotFound);
  }
  if (error == kOk) {
    if (replacement.durable) syncFolderOf(replacement.target);
  } else if (!replacement.temporary.empty()) {
    ::unlink(replacement.temporary.c_str());
  }
  replacement = Replacement{};
  return error;
}

void abandonReplacement(Replacement& replacement) {
  if (hostFile(replacement.handle) >= 0) close(replacement.handle);
  if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
  replacement = Replacement{};
}

bool fileExists(const std::string& path) {
  FindData found;
  return findFirst(path, kAnyFile, found) == kOk;
}

int64_t diskFree(char drive) {
  const Drive* found = driveFor(drive);
  if (found == nullptr) return -1;
  if (found->diskFreeOverride != kNoOverride) return found->diskFreeOverride;
  struct statvfs info {};
  if (statvfs(found->hostRoot.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

void setDiskFreeOverride(char drive, int64_t bytes) {
  drive = upperDrive(drive);
  if (drive < 'A' || drive > 'Z') return;
  state.drives[drive - 'A'].diskFreeOverride = bytes;
}

std::string getEnv(const std::string& name) {
  const std::string key = names::upperCase(name);
  if (key == "TEMP") {
    const std::string value = environmentValue("TEMP");
    if (value.empty() || looksLikeDosPath(value)) return value;
    return dosPathOf(value);
  }
  if (key == "COMSPEC") {
    std::string value = environmentValue("COMSPEC");
    if (value.empty()) value = environmentValue("SHELL");
    if (value.empty()) value = "/bin/sh";
    return looksLikeDosPath(value) ? value : dosPathOf(value);
  }
  return environmentValue(name.c_str());
}

void setCommandLine(std::vector<std::string> arguments) {
  state.arguments = std::move(arguments);
}

int paramCount() {
  return static_cast<int>(state.arguments.size());
}

std::string paramStr(int index) {
  if (index < 1 || index > paramCount()) return "";
  return state.arguments[index - 1];
}

void init() {
  for (int descriptor : state.hostFiles) {
    if (descriptor >= 0) ::close(descriptor);
  }
  state = State{};
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) != nullptr) {
    state.drives['C' - 'A'].currentParts = hostParts(buffer);
  }
}

}  // namespace dos
