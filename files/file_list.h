// The list of the file selector: the directories and the files of one
// extension in the current directory, each group sorted, drawn 26 to a
// column, and the slot a click on the list lands on.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace files {

// Slots 1 to 255 hold the entries; at most 103 names are listed, and slot
// 104 then says that there are more.
inline constexpr int ListSlots = 255;
inline constexpr int ListLimit = 104;
inline constexpr std::string_view MoreEntry = "More...";
// An entry is a DOS name without its extension.
inline constexpr std::size_t EntryLength = 8;
inline constexpr int SlotsPerColumn = 26;

struct FileList {
  std::array<std::string, ListSlots + 1> slots{};  // slot 0 is never used
  // Slots below it hold directories, it and those above files.
  int firstFile = 1;
  // The slot after the last name: empty, or "More..." when the list is full.
  int count = 1;

  const std::string& slot(int index) const { return slots[static_cast<std::size_t>(index)]; }
};

// The list of the current directory: the directories found with "*." (every
// attribute allowed, "." and ".." among them), then the files of
// `extension` (".PLT"; no directories), each shown without its extension,
// each group sorted byte-wise, the first 103 names found in all.
FileList buildFileList(std::string_view extension);

// Deletes the first "." of the file-name part of `name` (what follows its
// last backslash) and the three characters after it: "T:\PLOTS\PART1.PLT"
// becomes "T:\PLOTS\PART1", "PART1.PLT" becomes "PART1". A directory part
// keeps its dots.
void cutExtension(std::string& name);
// Whether the file-name part of `name` contains `extension`.
bool nameHasExtension(std::string_view name, std::string_view extension);

// --- On the screen ---

// Rows: 26 once the list count reaches 26, otherwise the count; columns:
// count div 26 + 1.
int listRows(int count);
int listColumns(int count);

struct ScreenBox {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The inside of the list popup, from (128, 128).
ScreenBox listPopupBox(int count);
// The area a click picks in: the title and the list together, from
// (121, 98).
ScreenBox pickArea(int count);
// The slot a release at (x, y) picks: 26 rows of 8 pixels to a column of
// 72, counted from (121, 99) and three rows above the first entry, so that
// the title's rows give numbers below 1. Not checked against the list.
int pickedSlot(int x, int y);

// Slots 1 to count in the current viewport, the list popup's inside:
// directories in yellow, files and the last slot in white, the first at
// (3, 3); a light grey line 5 pixels left of each column after the first.
void drawFileList(const FileList& list);

}  // namespace files
