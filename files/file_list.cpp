// Building the file selector's list from two directory searches, and
// drawing it and mapping clicks onto its slots.
#include "files/file_list.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos_files.h"
#include "platform/graphics.h"

namespace files {
namespace {

// The files of the extension: everything but directories.
constexpr uint8_t kFileAttributes =
    dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kVolumeLabel | dos::kArchive;

// The list popup and the pick area, relative to the list origin (121, 98).
constexpr int kOriginX = 121;
constexpr int kOriginY = 98;
constexpr int kPopupOffsetX = 7;
constexpr int kPopupOffsetY = 30;
constexpr int kPopupRightOffset = 4;
constexpr int kColumnPx = 72;
constexpr int kRowPx = 8;
// The entries start at (3, 3) inside the popup.
constexpr int kEntryInset = 3;
// The column lines: 5 pixels left of a column, down to y 235.
constexpr int kColumnLineGap = 5;
constexpr int kColumnLineBottom = 235;
// A click's row is counted from y 99, which puts the first entry's row at 4.
constexpr int kPickTopY = 99;
constexpr int kPickRowsAbove = 3;

std::size_t nameStart(std::string_view name) {
  const std::size_t backslash = name.rfind('\\');
  return backslash == std::string_view::npos ? 0 : backslash + 1;
}

// Slots `from` to `to` in ascending byte-wise order. std::string compares
// its characters as unsigned bytes, as the list's order asks.
void sortSlots(FileList& list, int from, int to) {
  if (to <= from) return;
  auto first = list.slots.begin() + from;
  std::sort(first, first + (to - from + 1));
}

}  // namespace

FileList buildFileList(std::string_view extension) {
  FileList list;
  int next = 1;
  dos::FindData found;
  int result = dos::findFirst("*.", dos::kAnyFile, found);
  while (result == dos::kOk && next < ListLimit) {
    if ((found.attr & dos::kDirectory) != 0 && !found.name.empty()) {
      list.slots[static_cast<std::size_t>(next++)] = found.name.substr(0, EntryLength);
    }
    result = dos::findNext(found);
  }
  sortSlots(list, 1, next - 1);
  list.firstFile = next;

  result = dos::findFirst("*" + std::string(extension), kFileAttributes, found);
  while (result == dos::kOk && next < ListLimit) {
    std::string name = found.name;
    cutExtension(name);
    if (!name.empty()) list.slots[static_cast<std::size_t>(next++)] = name.substr(0, EntryLength);
    result = dos::findNext(found);
  }
  sortSlots(list, list.firstFile, next - 1);

  if (next == ListLimit) list.slots[static_cast<std::size_t>(next)] = MoreEntry;
  list.count = next;
  return list;
}

void cutExtension(std::string& name) {
  const std::size_t dot = name.find('.', nameStart(name));
  if (dot != std::string::npos) name.erase(dot, 4);
}

bool nameHasExtension(std::string_view name, std::string_view extension) {
  return name.substr(nameStart(name)).find(extension) != std::string_view::npos;
}

int listRows(int count) {
  return std::min(count, SlotsPerColumn);
}

int listColumns(int count) {
  return count / SlotsPerColumn + 1;
}

ScreenBox listPopupBox(int count) {
  return {kOriginX + kPopupOffsetX, kOriginY + kPopupOffsetY,
          kOriginX + kPopupRightOffset + kColumnPx * listColumns(count),
          kOriginY + kPopupOffsetY + kRowPx * listRows(count)};
}

ScreenBox pickArea(int count) {
  const ScreenBox list = listPopupBox(count);
  return {kOriginX, kOriginY, list.x2, list.y2};
}

int pickedSlot(int x, int y) {
  const int index = (y - kPickTopY) / kRowPx + (x - kOriginX) / kColumnPx * SlotsPerColumn;
  return index - kPickRowsAbove;
}

void drawFileList(const FileList& list) {
  for (int index = 1; index <= list.count; ++index) {
    const int column = (index - 1) / SlotsPerColumn;
    const int row = (index - 1) % SlotsPerColumn;
    gfx::setColour(index < list.firstFile ? gfx::YELLOW : gfx::WHITE);
    gfx::outTextXY(kEntryInset + kColumnPx * column, kEntryInset + kRowPx * row, list.slot(index));
    if (index % SlotsPerColumn == 0) {
      const int lineX = kEntryInset + kColumnPx * (column + 1) - kColumnLineGap;
      gfx::setColour(gfx::LIGHTGRAY);
      gfx::line(lineX, kEntryInset, lineX, kColumnLineBottom);
    }
  }
}

}  // namespace files
