// DOS file and directory services over the host's file system.
//
// Paths are DOS paths: a drive letter and colon, backslashes, names matched
// without regard to case. Drive C: is the host's root folder, so the host
// folder /home/ann/cnc is C:\HOME\ANN\CNC; other drives are mapped onto host
// folders from the command line. A host name that is not a valid 8.3 name
// is shown under a short alias (see shortNameFor) that opens the host file
// it stands for. Errors are returned as DOS error codes.
//
//  [X] find first/next with attribute masks and wildcards
//  [X] current drive, current directory per drive, change directory
//  [X] open, create, read, write, seek, truncate, close, erase, rename
//  [X] a file replaced whole through a new file written beside it
//  [X] file size, date and time; free space of a drive
//  [X] environment with TEMP and COMSPEC in DOS form; the command line
//  [X] running a program and waiting for it (directly, never via a shell)
//  [ ] volume labels (no drive has one), file sharing modes
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

// DOS error codes.
enum Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kWriteFault = 29,
  kReadFault = 30,
  kFileExists = 80,
};

// Attribute bits of directory entries and search masks.
enum Attribute : uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
  kAnyFile = 0x3F,
};

// One directory entry found by findFirst/findNext, with the search's state.
struct FindData {
  std::string name;  // the 8.3 name (or alias), upper case, no path
  uint8_t attr = 0;
  uint32_t size = 0;
  uint16_t time = 0;  // DOS packed: hours << 11 | minutes << 5 | seconds / 2
  uint16_t date = 0;  // DOS packed: (year - 1980) << 9 | month << 5 | day
  // The search in progress: the remaining matches.
  std::vector<FindData> pending;
};

// The pattern is a path whose last part may hold * and ?. As on DOS, an
// entry is found only when each of its hidden, system and directory bits is
// in the mask, so a mask of 0 finds plain files; "*." matches names without
// an extension, "*.*" and a lone "*" every name; "." and ".." are found in
// every directory but a drive root when directories are asked for. Host
// dotfiles are hidden; entries that are neither files nor directories
// (pipes, devices, sockets) are system entries; plain files carry kArchive,
// and kReadOnly when the user may not write them. Symbolic links are
// followed; entries that cannot be examined (a dangling link) are left out.
// The matches come sorted byte-wise by name after "." and "..". Answers kOk,
// kNoMoreFiles (nothing matches), kFileNotFound (no name to match, as in
// "C:\DIR\") or kPathNotFound (the folder or drive does not exist).
int findFirst(const std::string& pattern, uint8_t attrMask, FindData& found);
int findNext(FindData& found);

// Drives: 'A'..'Z'. Drive C: is always the host root.
char currentDrive();
int setCurrentDrive(char drive);
bool driveExists(char drive);
// Maps `drive` onto the host folder `hostFolder` (the command line's
// --drive D=/mnt/usb). Its current directory becomes its root. False for C:,
// a letter outside A..Z or a folder that does not exist.
bool mapDrive(char drive, const std::string& hostFolder);

// The current directory of `drive` (0: the current drive), for example
// "C:\HOME\ANN" or "C:\"; a drive root is the only form with a trailing
// backslash.
std::string currentDirectory(char drive = 0);
// Makes `path` the current directory of its drive, and its drive the current
// drive when the path names one (as the runtime's ChDir does); a bare "D:"
// only selects the drive. A trailing backslash is refused except on a drive
// root. Answers kOk, kPathNotFound, or kInvalidDrive for a bare drive that
// does not exist.
int changeDirectory(const std::string& path);
// A new directory gets the host name in upper case, cut to 8.3; an existing
// name answers kAccessDenied. A directory that is not empty, or is the
// current directory of a drive, is not removed (kAccessDenied).
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);

// The full DOS path of `name` against the current drive and directory:
// upper case, "." and ".." resolved, a trailing backslash kept. Nothing is
// looked up, so names are not cut to 8.3.
std::string fullPath(const std::string& name);
// The host path that a DOS path names (aliases resolved), or empty when the
// drive does not exist. Parts that do not exist become the host names a
// create would give them (upper case, cut to 8.3).
std::string hostPath(const std::string& dosPath);
// The DOS form of a host path: the mapped drive whose folder holds it (the
// deepest, when several do), else C:\...; each part under its short name.
std::string dosPathOf(const std::string& hostPath);
// The short alias rule. A valid 8.3 name (one to eight characters, at most
// one dot followed by one to three, only letters, digits and ! # $ % & ' ( )
// - @ ^ _ ` { } ~, and no other name in the folder differing only in case)
// is shown as itself in upper case. Any other name becomes up to two valid
// characters of its stem (what precedes its last dot, or the whole name
// when its only dot leads it, as in ".bashrc"), four hex digits of a hash
// of the whole host name (FNV-1a over its bytes, folded to 16 bits), "~1",
// and the first three valid characters after that dot: "Long File.text" ->
// "LOBB8F~1.TEX", "archive.tar.gz" -> "ARB129~1.GZ", ".bashrc" ->
// "BA68CA~1". An alias depends on its host name alone, so it stays the same
// while that name exists, whatever other names come and go. Only when two
// host names of a folder give the same alias, or an alias reads like a host
// name of the 8.3 shape there, does the later name (byte-wise) count on to
// ~2, ~3 and so on; from ~10 on a stem character makes room. A host name
// that equals a DOS name byte for byte opens under it even when a case
// clash gives it an alias in listings.
std::string shortNameFor(const std::string& hostFolder, const std::string& hostName);

// Files. Handles are small numbers from 5 up; at most 40 are open at once
// (kTooManyOpenFiles). Only plain files open: a directory, pipe or device
// answers kAccessDenied.
enum class Access : uint8_t { Read, Write, ReadWrite };
// Links::Refuse answers kAccessDenied for a symbolic link in the file's
// place instead of following it (for working files the program made).
enum class Links : uint8_t { Follow, Refuse };
int open(const std::string& path, Access access, int& handle, Links links = Links::Follow);
// Creates or truncates a file for reading and writing. An existing file of
// the name (in any case) is truncated; otherwise the host name is the DOS
// name in upper case, cut to 8.3. A normal file gets mode 0666 less the
// umask. A private file (the program's working files) is always a new file,
// readable by its owner only (0600): an old plain file of ours under the
// name is removed first, and anything else there (a symbolic link, a file
// with a second name, someone else's file, a directory) is refused
// (kAccessDenied), never opened or followed.
enum class Create : uint8_t { Normal, Private };
int create(const std::string& path, int& handle, Create kind = Create::Normal);
int close(int handle);
// Reads up to `count` bytes; `got` receives how many arrived (0 at the end).
int read(int handle, void* buffer, uint32_t count, uint32_t& got);
// As on DOS, a full disk is no error: `written` falls short of `count`.
// Unlike DOS, a write of 0 bytes does nothing (truncate() cuts the file).
int write(int handle, const void* buffer, uint32_t count, uint32_t& written);
enum class Origin : uint8_t { Start, Current, End };
// A position before the start of the file answers kAccessDenied.
int seek(int handle, int64_t offset, Origin origin, int64_t& position);
// Cuts the file at the current position (a write of 0 bytes on DOS).
int truncate(int handle);
int fileSize(int handle, int64_t& size);
int getFileTime(int handle, uint16_t& date, uint16_t& time);
int erase(const std::string& path);
// Moves within one drive; an existing target or another drive answers
// kAccessDenied.
int rename(const std::string& from, const std::string& to);
// What tells one file from another and a file from itself after a change:
// the same file, unchanged, keeps it; a file made or written in its place
// since does not.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedNs = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
int identify(int handle, FileIdentity& identity);
// Whether the DOS paths `a` and `b` name one and the same existing file,
// however each is spelt: in another case, under a short alias, through
// another drive mapped onto the same folder or through a link. The host's
// device and inode decide; false when either cannot be found.
bool sameFile(const std::string& a, const std::string& b);

// A file rewritten whole through a replacement: the new contents go to a
// file beside it, which takes its place only when complete, so that
// whatever happens meanwhile, even a power cut, the file holds the old
// contents or the new ones, never a part.
struct Replacement {
  int handle = -1;          // the new contents are written here
  std::string temporary;    // host path of the file beside the target
  std::string target;       // host path of the file it replaces
  uint32_t targetMode = 0;  // the permission bits the new file gets
  bool durable = true;      // written out to the disk before it takes the name
};
// Starts replacing the file `path` (a file that need not exist yet) with
// the contents written to `replacement.handle`. The new file lies in the
// target's folder under the first name of ~NEW0000.TMP, ~NEW0001.TMP and
// on that no entry there has: it is created exclusively (nothing that
// stands there is opened or followed) and readable by its owner only while
// it is written. The kind says what it takes the place of and with which
// permission bits:
// - Normal: a symbolic link in its place is followed, as a create would,
//   so the file it points at gets the new contents and the link stays; the
//   new file keeps the old one's bits, or those of a normal create.
// - Private (the program's working files): a symbolic link in its place is
//   refused (kAccessDenied), and the new file stays readable by its owner
//   only (0600). It is not written out to the disk before it takes the
//   name: a working file serves only the run that made it, and after a
//   crash no run uses it again, so the sync would be time spent for
//   nothing.
// The errors are a create's: kPathNotFound for a folder that is missing,
// kAccessDenied for a directory or another entry that is not a plain file,
// a file the user may not write or a folder that takes no new file,
// kTooManyOpenFiles. Nothing is made on an error.
int beginReplacement(const std::string& path, Replacement& replacement,
                     Create kind = Create::Normal);
// Gives the new file its permission bits, writes it out to the disk (not
// for Private), closes it and puts it in the target's place in one step;
// the folder is then written out too, so the new name survives a power cut. On an error
// the new file is removed and the target stays as it was. Either way the
// replacement is over (`replacement` is emptied).
int finishReplacement(Replacement& replacement);
// Closes and removes the new file; the target stays as it was. Does
// nothing for a replacement that is over or never began.
void abandonReplacement(Replacement& replacement);
// A search of `path` with every attribute allowed finds an entry: a
// directory counts, wildcards match, a path ending in a backslash does not.
bool fileExists(const std::string& path);

// Free bytes on `drive` (0: the current drive), those the user may take on
// the file system of the drive's host folder; -1 when it does not exist.
// The headless backend can set a figure per drive for tests.
int64_t diskFree(char drive);
void setDiskFreeOverride(char drive, int64_t bytes);  // -2 clears it

// The environment. TEMP and COMSPEC are given in DOS form (a host path
// through dosPathOf; a value that starts with a drive stays as it is);
// COMSPEC empty or unset stands for the user's shell ($SHELL, else
// /bin/sh). Any other name is the host's variable; unset gives "".
std::string getEnv(const std::string& name);

// The program's command line: the arguments the platform did not take.
void setCommandLine(std::vector<std::string> arguments);
int paramCount();
std::string paramStr(int index);  // 1-based; "" beyond the count

// Runs `program` (a DOS path) with the command tail `arguments`, split at
// blanks, and waits for it, in the host folder of the current directory. A
// program name without a directory that is not in the current directory is
// looked for on the host's PATH (as given, then in lower case). Arguments
// that read as DOS paths (a drive prefix, a backslash, or the name of an
// existing entry of the current directory, wildcards excepted) are handed
// over as host paths; the others as they are. No shell is involved. Goes
// through the backend's runProgram when there is a backend. Answers kOk, or
// kFileNotFound when it could not start; `exitCode` receives the program's
// exit code (128 plus the signal when a signal ended it).
int exec(const std::string& program, const std::string& arguments, int& exitCode);

void init();

}  // namespace dos
