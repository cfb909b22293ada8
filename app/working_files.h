// The drawing file and the working files around it: the current drawing's
// name, its header read and written in place, the copy taken before every
// edit for undo, copying and deleting files, and the disk-space check with
// its message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/format.h"
#include "platform/dos_files.h"

namespace app {

inline constexpr std::string_view DrawingExtension = ".CWV";

// The working files, all in the temporary directory (tempPath). Streams on
// the ".{T}" ones delete them when they are closed.
inline constexpr std::string_view BackupFileName = "CWVTEMP2.{T}";      // the undo copy
inline constexpr std::string_view EditFileName = "CWVTEMP1.CWV";        // an edit's new drawing
inline constexpr std::string_view TransformFileName = "CWVTEMP.{T}";    // scale, force, move
inline constexpr std::string_view RotateFileName = "CWVTEMP1.{T}";      // mirror and rotate
inline constexpr std::string_view SplitRestFileName = "SLCT0001.CWV";   // unselected records
inline constexpr std::string_view SplitGroupFileName = "SLCT0002.CWV";  // selected records

// What Undo has to do; Nothing when there is nothing to undo.
enum class UndoState : uint8_t {
  Nothing = 0,
  HeaderScaled = 1,  // Scale or Force on the whole drawing: savedHeader holds the old header
  HeaderMoved = 2,   // one of the four moves of the whole drawing: as HeaderScaled
  MirrorRotate = 3,  // mirror/rotate: truncate, or run the reverse pass
  Appended = 4,      // a transform appended a copy: savedHeader and the old length
  ReversePass = 5,   // the undo of a mirror/rotate is running its reverse pass
  FileBackup = 6,    // an edit rewrote the file: the old one is the backup copy
};

// The current drawing's directory and name without the extension (at most
// 80 characters); empty while there is none.
std::string& drawingName();
// drawingName() + ".CWV".
std::string drawingFilePath();
// tempPath + name.
std::string workingFilePath(std::string_view name);

UndoState& undoState();
// The working header as it was before a transform that changed only the
// header or that Undo takes back by cutting the file.
drawing::DrawingHeader& savedHeader();

// The first 313 bytes of the drawing file into the working header, and the
// working header over them (the records behind untouched). Answer the DOS
// error code; a file too short for a header is kReadFault and leaves the
// working header as it was. An error also goes to the fatal-error hook.
int ReadHeader();
int WriteHeader();

// undoState := FileBackup and the drawing file copied to the backup file.
void BackupBeforeEdit();

// Copies the whole file `source` to `destination` through two buffered
// streams (see copyBufferBytes). The copy is written beside the destination
// under a temporary name and put in its place only when it is complete, so
// a failure part way leaves the destination as it was. A source that cannot
// be opened leaves the destination untouched. Answers the DOS error code (8
// when a buffer does not fit in the free memory); callers may ignore it.
// `kind` Private makes the copy readable by its owner only (working files).
int CopyFile(const std::string& source, const std::string& destination,
             dos::Create kind = dos::Create::Normal);
// The name a copy is written under until it is complete, in `destination`'s
// folder.
std::string copyTemporaryName(const std::string& destination);
// Buffer sizes of a copy: 65280 bytes each; when the largest free block is
// below 130560 bytes, each is half of the block left when it is made, less
// 10 bytes (at least 1).
struct CopyBuffers {
  uint32_t sourceBytes = 0;
  uint32_t destinationBytes = 0;
};
CopyBuffers copyBufferBytes(int32_t largestFreeBlock);

// Deletes a file; every error is ignored.
void DeleteFile(const std::string& name);

// True when the drive of `path` has more than `requiredBytes` free. The
// drive is the path's first character: a letter A..Z, or the current drive
// for a backslash or "0"; any other first character fails the check.
// Otherwise shows the disk-space message, waits for a key and answers false.
bool CheckDiskSpace(int32_t requiredBytes, const std::string& path);

// The text up to its first '.', or all of it.
std::string NameWithoutExtension(std::string_view text);
// The part after the last backslash, without extension.
std::string NameOnly(std::string_view path);

// Where the header's input/output errors go: the common fatal-error exit,
// which the program frame installs. `where` names the operation. Unset, the
// error is only answered.
using FatalErrorHook = void (*)(int dosError, std::string_view where);
void setFatalErrorHook(FatalErrorHook hook);

void initWorkingFiles();

}  // namespace app
