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
// working header over them (the records behind untouched). The drawing
// file must be there: an input/output error (a file too short for a header
// is kReadFault) ends the program through the fatal-error exit, so when
// they return they answer kOk. A header left holding the projected box of
// a view mode that never ended is read with the drawing's own box (see
// view/view_mode.h).
int ReadHeader();
int WriteHeader();
// The same write answering the DOS error code instead of ending the
// program: for a program that is ending already.
int TryWriteHeader();

// The drawing file copied to the backup file for undo, before an edit
// rewrites it: then undoState := FileBackup and true. When the copy cannot
// be made (a full disk, a file of the name that may not be replaced) a
// message says so, nothing changes, and the answer is false: the edit must
// not go ahead.
bool BackupBeforeEdit();

// What RestoreBackup found.
enum class Restore : uint8_t {
  Done,       // the backup is the drawing again
  NotOurs,    // no backup of this drawing was made in this run, or the file
              // there now is another one (a link, a file written since)
  Gone,       // the backup made has gone
  NotCopied,  // it could not be copied back (a full disk, say)
};
// Copies the backup back over the drawing, but only the very file that
// BackupBeforeEdit made of this drawing in this run, opened without
// following a link; otherwise, or when the copy fails, the drawing stays.
Restore RestoreBackup();

// Copies the whole file `source` to `destination` through ReplaceFile,
// with its `kind`, `header` and `made`. A source that cannot be opened
// leaves the destination untouched. Answers the DOS error code (8 when a
// buffer does not fit in the free memory).
int CopyFile(const std::string& source, const std::string& destination,
             dos::Create kind = dos::Create::Normal, const drawing::DrawingHeader* header = nullptr,
             dos::FileIdentity* made = nullptr);
// The one way a file, a drawing above all, is replaced by new content: the
// open file `source` is copied, from its start, into a new file made
// exclusively beside `destination` under a name nothing there has; with a
// `header`, that header stands in the copy's first 313 bytes instead of the
// source's. The copy takes the destination's permissions (for a new file,
// those of a create of `kind`; Private: owner only), is written out to the
// disk and then takes the destination's name in one step. So whatever
// happens meanwhile, the destination is the old file or the new one, whole,
// and on any failure the old one, with the copy removed. A destination that
// may not be written (a read-only file, a directory; for Private a link)
// is refused; for Normal a link is written through (see
// dos::beginReplacement). Buffers as copyBufferBytes says. `made`, when given,
// receives the identity of the new file. Answers the DOS error code.
int ReplaceFile(int source, const std::string& destination, dos::Create kind,
                const drawing::DrawingHeader* header = nullptr, dos::FileIdentity* made = nullptr);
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

// The message of an operation that failed and left the drawing as it was:
// `what` failed, then what the DOS error `error` means.
void ShowFailure(std::string_view what, int error);

// True when the drive of `path` has more than `requiredBytes` free. The
// drive is the path's first character: a letter A..Z, or the current drive
// for a backslash or "0"; any other first character fails the check.
// Otherwise shows the disk-space message, waits for a key and answers false.
bool CheckDiskSpace(int32_t requiredBytes, const std::string& path);

// The text up to its first '.', or all of it.
std::string NameWithoutExtension(std::string_view text);
// The part after the last backslash, without extension.
std::string NameOnly(std::string_view path);

void initWorkingFiles();

}  // namespace app
