// The drawing file's header in place, the undo copy, file copies and the
// disk-space check.
#include "app/working_files.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace app {
namespace {

struct State {
  std::string drawingName;
  UndoState undoState = UndoState::Nothing;
  drawing::DrawingHeader savedHeader;
  FatalErrorHook fatalError = nullptr;
};
State state;

// DOS's "insufficient memory": a copy buffer did not fit.
constexpr int kNotEnoughMemory = 8;

// A copy's buffers, and the free block below which they share it.
constexpr uint32_t kCopyBufferBytes = 65280;
constexpr int32_t kCopyShareBelow = 130560;
constexpr int32_t kCopyBufferMargin = 10;
// The bytes moved from one stream to the other at a time.
constexpr uint32_t kCopyChunkBytes = 1024;

// The name a copy is written under, in the destination's folder, until it
// replaces the destination.
constexpr std::string_view kCopyTemporaryName = "CWVCOPY.$$$";

// The disk-space message: the popup and the column its figures start at.
constexpr int kSpaceLeft = 121;
constexpr int kSpaceTop = 51;
constexpr int kSpaceRight = 496;
constexpr int kSpaceBottom = 135;
constexpr int kSpaceWidth = kSpaceRight - kSpaceLeft;
constexpr std::size_t kFigureColumn = 21;

void reportFatal(int error, std::string_view where) {
  if (error != dos::kOk && state.fatalError != nullptr) state.fatalError(error, where);
}

// The folder part of a path: up to its last backslash or drive colon.
std::string folderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Puts the complete copy `temporary` in the place of `destination`: its
// bytes are written out to the disk first, then it takes the name in one
// step, so the destination is always either the old file or the new one.
int replaceWith(const std::string& temporary, const std::string& destination) {
  int handle = -1;
  if (const int error = dos::open(temporary, dos::Access::Read, handle); error != dos::kOk) {
    return error;
  }
  const int committed = dos::commit(handle);
  dos::close(handle);
  if (committed != dos::kOk) return committed;
  return dos::replace(temporary, destination);
}

// Moves the whole of `in` into `out`; answers the first error.
int copyStream(dos::FileStream& in, dos::FileStream& out) {
  std::array<uint8_t, kCopyChunkBytes> chunk{};
  while (true) {
    uint32_t got = 0;
    if (const int error = in.read(chunk.data(), kCopyChunkBytes, got); error != dos::kOk) {
      return error;
    }
    if (got == 0) return dos::kOk;
    if (const int error = out.write(chunk.data(), got); error != dos::kOk) return error;
  }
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
  if (error == dos::kOk) drawing::header() = *drawing::decodeHeader(bytes);
  reportFatal(error, "ReadHeader");
  return error;
}

int WriteHeader() {
  constexpr auto kSize = static_cast<uint32_t>(drawing::DrawingHeader::kSize);
  dos::FileStream file;
  int error = file.open(drawingFilePath(), dos::FileStream::Mode::ReadWrite, kSize);
  if (error == dos::kOk) {
    const auto bytes = drawing::encodeHeader(drawing::header());
    error = file.write(bytes.data(), kSize);
    const int closed = file.close();
    if (error == dos::kOk) error = closed;
  }
  reportFatal(error, "WriteHeader");
  return error;
}

void BackupBeforeEdit() {
  state.undoState = UndoState::FileBackup;
  CopyFile(drawingFilePath(), workingFilePath(BackupFileName), dos::Create::Private);
}

CopyBuffers copyBufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kCopyShareBelow) return {kCopyBufferBytes, kCopyBufferBytes};
  const int32_t source = std::max(largestFreeBlock / 2 - kCopyBufferMargin, 1);
  const int32_t destination = std::max((largestFreeBlock - source) / 2 - kCopyBufferMargin, 1);
  return {static_cast<uint32_t>(source), static_cast<uint32_t>(destination)};
}

std::string copyTemporaryName(const std::string& destination) {
  return folderOf(destination) + std::string(kCopyTemporaryName);
}

int CopyFile(const std::string& source, const std::string& destination, dos::Create kind) {
  const CopyBuffers buffers = copyBufferBytes(memory::maxAvail());
  const auto sourceBytes = static_cast<int32_t>(buffers.sourceBytes);
  const auto destinationBytes = static_cast<int32_t>(buffers.destinationBytes);
  if (!memory::claim(sourceBytes)) return kNotEnoughMemory;
  dos::FileStream in;
  // The source is only read, so a read-only drawing can be copied too.
  if (const int error = in.open(source, dos::FileStream::Mode::Read, buffers.sourceBytes);
      error != dos::kOk) {
    memory::release(sourceBytes);
    return error;
  }
  if (!memory::claim(destinationBytes)) {
    in.close();
    memory::release(sourceBytes);
    return kNotEnoughMemory;
  }
  const std::string temporary = copyTemporaryName(destination);
  dos::FileStream out;
  const auto mode = kind == dos::Create::Private ? dos::FileStream::Mode::CreatePrivate
                                                 : dos::FileStream::Mode::Create;
  int error = out.open(temporary, mode, buffers.destinationBytes);
  if (error == dos::kOk) {
    error = copyStream(in, out);
    const int closed = out.close();
    if (error == dos::kOk) error = closed;
  }
  in.close();
  memory::release(destinationBytes);
  memory::release(sourceBytes);
  if (error == dos::kOk) error = replaceWith(temporary, destination);
  if (error != dos::kOk) dos::erase(temporary);
  return error;
}

void DeleteFile(const std::string& name) {
  dos::erase(name);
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

void setFatalErrorHook(FatalErrorHook hook) {
  state.fatalError = hook;
}

void initWorkingFiles() {
  state = State{};
}

}  // namespace app
