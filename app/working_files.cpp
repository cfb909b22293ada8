// The drawing file's header in place, the undo copy, file copies and the
// disk-space check.
#include "app/working_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "app/fatal_error.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/view_mode.h"

namespace app {
namespace {

// The undo copy this run made: of which drawing, where, and which file it
// is, so that Undo never copies back a file someone else put there.
struct Backup {
  std::string drawingFile;  // empty while none has been made
  std::string backupFile;
  dos::FileIdentity identity;
};

struct State {
  std::string drawingName;
  UndoState undoState = UndoState::Nothing;
  drawing::DrawingHeader savedHeader;
  Backup backup;
};
State state;

// DOS's "insufficient memory": a copy buffer did not fit.
constexpr int kNotEnoughMemory = 8;

// A copy's buffers, and the free block below which they share it.
constexpr uint32_t kCopyBufferBytes = 65280;
constexpr int32_t kCopyShareBelow = 130560;
constexpr int32_t kCopyBufferMargin = 10;
// The last line of the message of a file operation that failed.
constexpr std::string_view kDrawingKept = "The drawing stays as it is.";

// The disk-space message: the popup and the column its figures start at.
constexpr int kSpaceLeft = 121;
constexpr int kSpaceTop = 51;
constexpr int kSpaceRight = 496;
constexpr int kSpaceBottom = 135;
constexpr int kSpaceWidth = kSpaceRight - kSpaceLeft;
constexpr std::size_t kFigureColumn = 21;

// The destination's half of a copy: bytes gathered in a buffer and written
// to the file each time it is full; the first error is kept.
class CopyWriter {
 public:
  CopyWriter(int handle, uint32_t bufferBytes) : handle_(handle), buffer_(bufferBytes) {}

  void put(const uint8_t* bytes, uint32_t count) {
    while (count > 0 && error_ == dos::kOk) {
      const uint32_t room = static_cast<uint32_t>(buffer_.size()) - fill_;
      const uint32_t part = std::min(room, count);
      std::copy(bytes, bytes + part, buffer_.begin() + fill_);
      fill_ += part;
      bytes += part;
      count -= part;
      if (fill_ == buffer_.size()) flush();
    }
  }
  // Writes what is gathered; a write that falls short is a full disk.
  int flush() {
    if (fill_ > 0 && error_ == dos::kOk) {
      uint32_t written = 0;
      error_ = dos::write(handle_, buffer_.data(), fill_, written);
      if (error_ == dos::kOk && written < fill_) error_ = dos::kWriteFault;
      fill_ = 0;
    }
    return error_;
  }
  int error() const { return error_; }

 private:
  int handle_;
  std::vector<uint8_t> buffer_;
  uint32_t fill_ = 0;
  int error_ = dos::kOk;
};

// Copies the open file `source` from `start` on into the new file `out`,
// the header first when one is given.
int copyInto(int source, int64_t start, int out, const CopyBuffers& buffers,
             const drawing::DrawingHeader* header) {
  int64_t position = 0;
  if (const int error = dos::seek(source, start, dos::Origin::Start, position); error != dos::kOk) {
    return error;
  }
  CopyWriter writer(out, buffers.destinationBytes);
  if (header != nullptr) {
    const auto bytes = drawing::encodeHeader(*header);
    writer.put(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  std::vector<uint8_t> chunk(buffers.sourceBytes);
  while (writer.error() == dos::kOk) {
    uint32_t got = 0;
    if (const int error = dos::read(source, chunk.data(), buffers.sourceBytes, got);
        error != dos::kOk) {
      return error;
    }
    if (got == 0) break;
    writer.put(chunk.data(), got);
  }
  return writer.flush();
}

std::string decimal(int64_t value, int width = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
  return text;
}

void showDiskSpaceMessage(int32_t requiredBytes, int64_t freeBytes, char driveCharacter) {
  const std::string required = decimal(requiredBytes);
  const int width = static_cast<int>(required.size());
  const std::string indent(kFigureColumn, ' ');
  ui::OpenPopup(kSpaceLeft, kSpaceTop, kSpaceRight, kSpaceBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kSpaceWidth, 3, "There isn't enough disk space");
  ui::CenterText(kSpaceWidth, 13, "to complete this operation.");
  gfx::outTextXY(3, 26, "Required bytes free: " + required);
  gfx::outTextXY(3, 36,
                 "Current bytes free : " + decimal(freeBytes, width) + " (Drive " +
                     std::string(1, driveCharacter) + ")");
  gfx::outTextXY(3, 37, indent + std::string(static_cast<std::size_t>(width), '_'));
  gfx::outTextXY(3, 47, indent + decimal(requiredBytes - freeBytes, width) + " bytes need");
  gfx::outTextXY(3, 57,
                 indent + std::string(static_cast<std::size_t>(width), ' ') + " to be freed.");
  ui::CenterText(kSpaceWidth, 70, "Press any key to continue.");
  ui::MouseShow();
  ui::ReadCommandKey();
  ui::ClosePopup();
}

}  // namespace

std::string& drawingName() {
  return state.drawingName;
}

std::string drawingFilePath() {
  return state.drawingName + std::string(DrawingExtension);
}

std::string workingFilePath(std::string_view name) {
  return settings::working().tempPath + std::string(name);
}

UndoState& undoState() {
  return state.undoState;
}

drawing::DrawingHeader& savedHeader() {
  return state.savedHeader;
}

int ReadHeader() {
  constexpr auto kSize = static_cast<uint32_t>(drawing::DrawingHeader::kSize);
  dos::FileStream file;
  int error = file.open(drawingFilePath(), dos::FileStream::Mode::Read, kSize);
  std::array<uint8_t, drawing::DrawingHeader::kSize> bytes{};
  if (error == dos::kOk) {
    uint32_t got = 0;
    error = file.read(bytes.data(), kSize, got);
    if (error == dos::kOk && got < kSize) error = dos::kReadFault;
    file.close();
  }
  if (error != dos::kOk) HeaderFatalError(error, "ReadHeader");
  drawing::header() = *drawing::decodeHeader(bytes);
  // A header a view mode wrote and never put back holds a projected box.
  view::takeBackFlatBox(drawing::header());
  return dos::kOk;
}

int TryWriteHeader() {
  constexpr auto kSize = static_cast<uint32_t>(drawing::DrawingHeader::kSize);
  dos::FileStream file;
  int error = file.open(drawingFilePath(), dos::FileStream::Mode::ReadWrite, kSize);
  if (error == dos::kOk) {
    const auto bytes = drawing::encodeHeader(drawing::header());
    error = file.write(bytes.data(), kSize);
    const int closed = file.close();
    if (error == dos::kOk) error = closed;
  }
  return error;
}

int WriteHeader() {
  const int error = TryWriteHeader();
  if (error != dos::kOk) HeaderFatalError(error, "WriteHeader");
  return dos::kOk;
}

bool BackupBeforeEdit() {
  const std::string drawingFile = drawingFilePath();
  const std::string backupFile = workingFilePath(BackupFileName);
  dos::FileIdentity made;
  const int error = CopyFile(drawingFile, backupFile, dos::Create::Private, nullptr, &made);
  if (error != dos::kOk) {
    // The copy replaces the old backup whole or not at all, so whatever
    // Undo could do before, it still can.
    ShowFailure("The undo copy could not be made:", error);
    return false;
  }
  state.backup = {drawingFile, backupFile, made};
  state.undoState = UndoState::FileBackup;
  return true;
}

Restore RestoreBackup() {
  const Backup& backup = state.backup;
  if (backup.drawingFile.empty() || backup.drawingFile != drawingFilePath()) {
    return Restore::NotOurs;
  }
  int source = -1;
  const int opened = dos::open(backup.backupFile, dos::Access::Read, source, dos::Links::Refuse);
  if (opened == dos::kFileNotFound || opened == dos::kPathNotFound) return Restore::Gone;
  if (opened != dos::kOk) return Restore::NotOurs;
  dos::FileIdentity found;
  if (dos::identify(source, found) != dos::kOk || found != backup.identity) {
    dos::close(source);
    return Restore::NotOurs;
  }
  const int error = ReplaceFile(source, drawingFilePath(), dos::Create::Normal);
  dos::close(source);
  return error == dos::kOk ? Restore::Done : Restore::NotCopied;
}

CopyBuffers copyBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kCopyShareBelow) return {kCopyBufferBytes, kCopyBufferBytes};
  const int32_t source = std::max(largestFreeBlock / 2 - kCopyBufferMargin, 1);
  const int32_t destination = std::max((largestFreeBlock - source) / 2 - kCopyBufferMargin, 1);
  return {static_cast<uint32_t>(source), static_cast<uint32_t>(destination)};
}

int ReplaceFile(int source, const std::string& destination, dos::Create kind,
                const drawing::DrawingHeader* header, dos::FileIdentity* made) {
  dos::Replacement out;
  if (const int error = dos::beginReplacement(destination, out, kind); error != dos::kOk) {
    return error;
  }
  const CopyBuffers buffers = copyBufferBytes(memory::maxAvail());
  const auto sourceBytes = static_cast<int32_t>(buffers.sourceBytes);
  const auto destinationBytes = static_cast<int32_t>(buffers.destinationBytes);
  int error = kNotEnoughMemory;
  if (memory::claim(sourceBytes)) {
    if (memory::claim(destinationBytes)) {
      const int64_t start =
          header != nullptr ? static_cast<int64_t>(drawing::DrawingHeader::kSize) : 0;
      error = copyInto(source, start, out.handle, buffers, header);
      // Finishing keeps the file's bytes and time, so this is its identity.
      if (error == dos::kOk && made != nullptr) error = dos::identify(out.handle, *made);
      memory::release(destinationBytes);
    }
    memory::release(sourceBytes);
  }
  if (error != dos::kOk) {
    dos::abandonReplacement(out);
    return error;
  }
  return dos::finishReplacement(out);
}

int CopyFile(const std::string& source, const std::string& destination, dos::Create kind,
             const drawing::DrawingHeader* header, dos::FileIdentity* made) {
  int in = -1;
  // The source is only read, so a read-only drawing can be copied too.
  if (const int error = dos::open(source, dos::Access::Read, in); error != dos::kOk) return error;
  const int error = ReplaceFile(in, destination, kind, header, made);
  dos::close(in);
  return error;
}

void DeleteFile(const std::string& name) {
  dos::erase(name);
}

void ShowFailure(std::string_view what, int error) {
  ui::ShowCentredMessage(what, std::string(dosErrorMeaning(error)) + ".", kDrawingKept);
}

bool CheckDiskSpace(int32_t requiredBytes, const std::string& path) {
  const char first = path.empty() ? ' ' : path.front();
  // A first character that names no drive fails the check; the message then
  // shows the free space as DOS reports it for a drive it does not know.
  int64_t freeBytes = -1;
  if (first >= 'A' && first <= 'Z') {
    freeBytes = dos::diskFree(first);
  } else if (first == '\\' || first == '0') {
    freeBytes = dos::diskFree(0);
  }
  if (freeBytes > requiredBytes) return true;
  showDiskSpaceMessage(requiredBytes, freeBytes, first);
  return false;
}

std::string NameWithoutExtension(std::string_view text) {
  return std::string(text.substr(0, text.find('.')));
}

std::string NameOnly(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return NameWithoutExtension(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

void initWorkingFiles() {
  state = State{};
}

}  // namespace app
