// The one line editor of the program: every typed value is edited in place
// over the field that shows it, with the previous value shown under
// "Default:" in the side panel's readout box and a blinking cursor, until
// Enter, Esc, a click outside the field or one of the caller's exit keys.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/input.h"

namespace ui {

// --- What a field takes ---

// Character classes a field accepts besides its own list of characters.
struct CharClasses {
  bool upcase = false;   // letters are upper-cased before the class tests
  bool letters = false;  // A-Z and a-z
  bool digits = false;   // 0-9
};

// The characters of a field: its classes and the further characters it
// allows.
struct AcceptList {
  CharClasses classes;
  std::string_view characters;
};

// The punctuation DOS allows in file and directory names, with the path
// separators. The "~" of the short aliases the file lists show is taken
// too, so that an alias can be typed as it is shown.
inline constexpr std::string_view NameChars = ":.\\_^$`!#%&-{}()@'`~";
// The same with the wildcards of file-name masks in front.
inline constexpr std::string_view MaskChars = "*?:.\\_^$`!#%&-{}()@'`~";

// The accept lists every caller uses.
inline constexpr CharClasses NameClasses{.upcase = true, .letters = true, .digits = true};
inline constexpr CharClasses DigitClass{.digits = true};
// File names and directories.
inline constexpr AcceptList FileNameChars{NameClasses, NameChars};
// File-name masks of the file selector.
inline constexpr AcceptList FileMaskChars{NameClasses, MaskChars};
// Reals: depths, feedrates, values, coordinates.
inline constexpr AcceptList RealChars{DigitClass, "+-."};
// Whole numbers.
inline constexpr AcceptList WholeChars{DigitClass, "+-"};
// Scale factors, one value or "X,Y", '*' for proportional.
inline constexpr AcceptList ScaleChars{DigitClass, "*,.+-"};
// The tool diameter.
inline constexpr AcceptList ToolDiameterChars{DigitClass, "."};
// The numbers of the default settings.
inline constexpr AcceptList SettingNumberChars{CharClasses{}, "0123456789.+"};

// An exit key: a pair of bytes. (254, c) ends the entry on key code c;
// (253, s) on scan code s whatever the key code (so both cursor blocks
// count); any other pair (c, s) on code c together with scan s.
struct ExitKey {
  uint8_t first = 0;
  uint8_t second = 0;
};
inline constexpr uint8_t ExitOnCodeMark = 254;
inline constexpr uint8_t ExitOnScanMark = 253;
constexpr ExitKey exitOnCode(uint8_t code) {
  return {ExitOnCodeMark, code};
}
constexpr ExitKey exitOnScan(uint8_t scan) {
  return {ExitOnScanMark, scan};
}
constexpr ExitKey exitOnKey(uint8_t code, uint8_t scan) {
  return {code, scan};
}
// Whether `key` ends an entry with these exit keys.
bool isExitKey(std::span<const ExitKey> exitKeys, const KeyRecord& key);

// Scan codes the editor and its forms look at.
inline constexpr uint8_t SCAN_UP = 72;
inline constexpr uint8_t SCAN_DOWN = 80;
inline constexpr uint8_t SCAN_TAB = 15;  // Tab is code 9, Shift-Tab code 0
inline constexpr uint8_t KEY_TAB = 9;

// Up and Down of either cursor block.
inline constexpr std::array<ExitKey, 2> UpDownExitKeys{exitOnScan(SCAN_UP), exitOnScan(SCAN_DOWN)};
// Tab and Shift-Tab.
inline constexpr std::array<ExitKey, 2> TabExitKeys{exitOnKey(KEY_TAB, SCAN_TAB),
                                                    exitOnKey(KEY_EXTENDED, SCAN_TAB)};
bool isTabOrShiftTab(const KeyRecord& key);
// Up or Down of either cursor block (code 0 or 224).
bool isCursorUp(const KeyRecord& key);
bool isCursorDown(const KeyRecord& key);

// Whether the field starts with the current value or empty. Either way,
// an entry left empty gives the current value back.
enum class StartWith : uint8_t { Text, Empty };

// The scan byte of the Enter that a click outside the field ends the entry
// with. The forms use 250 to see that the user clicked somewhere, and where
// (releaseX(), releaseY() stay valid).
enum class ClickScan : uint8_t { Scan250 = 250, Scan255 = 255 };

// A field on the screen and the rules of its entry. The field is one
// character cell high: (x1, y1)-(x2 - 1, y1 + 8) in screen pixels.
struct LineField {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  AcceptList accept;
  StartWith start = StartWith::Text;
  std::span<const ExitKey> exitKeys;
  ClickScan clickScan = ClickScan::Scan250;
};

// The longest text a field holds.
inline constexpr std::size_t MaxFieldText = 255;

// Edits `text` in the field. On return currentKey() holds the key that
// ended the entry (Enter for a click outside the field, with the field's
// click scan); `text` is the new value, or the value it had when the entry
// ended with Esc or was left empty. The field shows the result in yellow.
void EditLine(std::string& text, const LineField& field);

// --- The editor's state, for the key reader and for tests ---

// An EditLine is running.
bool editActive();
// Whether characters are inserted (true) or overwrite (false).
bool editInsert();
// The cursor position, 1 before the first character.
int editCursor();

// The cursor blink, stepped from the editor's own input loop by the timer
// tick (18.2 a second): the cursor shows from the 2nd to the 12th tick of
// every 13. Stopping it puts back the cell under the cursor; starting it
// begins a new period with the cursor hidden. The key reader stops and
// restarts it around the windows of its accelerators.
void stopBlink();
void startBlink();
bool blinkRunning();

// Resets the editor.
void initFieldEntry();

}  // namespace ui
