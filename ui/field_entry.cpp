// The line editor: the readout box, the field with its sunken outline, the
// key loop with its editing keys and exit keys, and the cursor blink.
//
// The blink is stepped from the editor's own wait for input, once for every
// timer tick that has passed, so it never runs while the text or the field
// is being changed; the changes stop it and start it again around them.
#include "ui/field_entry.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace ui {
namespace {

constexpr int kCellPx = 8;
// The readout box at the bottom of the side panel, relative to maxY.
constexpr int kReadoutLeft = 3;
constexpr int kReadoutRight = 76;
constexpr int kReadoutTopFromBottom = 20;
constexpr int kReadoutClearTopFromBottom = 21;  // also takes the "Default:" row
constexpr int kReadoutBottomFromBottom = 4;
constexpr int kReadoutTextX = 4;
constexpr int kReadoutLabelFromBottom = 21;
constexpr int kReadoutValueFromBottom = 12;
// Defaults of this many characters or more do not fit the readout box.
constexpr std::size_t kDefaultShownBelow = 8;
constexpr std::string_view kDefaultTooLong = " . . .";
// The cursor sits here once the entry has ended: outside every field.
constexpr int kCursorOutside = 1000;

constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kComma = 44;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82;
constexpr uint8_t kScanDelete = 83;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanCtrlRight = 116;
constexpr uint8_t kScanCtrlLeft = 115;
constexpr uint8_t kScanAltC = 46;

// The cursor glyphs: insert mode and overwrite mode (the lower half block).
constexpr char kInsertGlyph = '_';
constexpr char kOverwriteGlyph = static_cast<char>(220);

// The blink period in ticks: the cursor shows at the 2nd tick and hides
// after the 12th, when the count starts again.
constexpr uint8_t kBlinkShowTick = 2;
constexpr uint8_t kBlinkLastTick = 12;
constexpr uint32_t kBlinkPeriodTicks = kBlinkLastTick + 1;

struct Blink {
  bool running = false;
  uint32_t lastTick = 0;  // the BIOS tick count the blink last looked at
  uint8_t tickCount = 0;
  bool visible = false;
};

struct State {
  std::string editText;
  std::string editDefault;
  int editCursor = 1;
  int editCursorDrawn = 1;
  int editCellWidth = kCellPx;
  int editCellHeight = kCellPx;
  bool editInsert = true;
  bool editActive = false;
  Blink blink;
};
State state;

int textLength() {
  return static_cast<int>(state.editText.size());
}

// Draws character cell `cell` (from 1) of the field: filled with the field
// colour, then its character (a blank beyond the text) in `colour`.
void drawCell(int cell, int colour) {
  const int left = (cell - 1) * state.editCellWidth;
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(left, 0, left + state.editCellWidth - 1, state.editCellHeight - 1);
  if (cell < 1 || cell > textLength()) return;
  gfx::setColour(colour);
  gfx::outTextXY(left, 0, std::string_view(&state.editText[static_cast<std::size_t>(cell - 1)], 1));
}

// Cells `from` to the end of the text, each filled and drawn again.
void drawCellsFrom(int from, int colour) {
  for (int cell = from; cell <= textLength(); ++cell) drawCell(cell, colour);
}

// The field's whole viewport in the field colour.
void fillField() {
  const gfx::ViewportSettings field = gfx::viewSettings();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(0, 0, field.x2 - field.x1, field.y2 - field.y1);
}

// The cell under the cursor as it was last drawn, put back in white; the
// drawing colour is kept.
void restoreDrawnCell() {
  const int previous = gfx::colour();
  drawCell(state.editCursorDrawn, gfx::WHITE);
  gfx::setColour(previous);
}

// One tick of the blink.
void blinkStep() {
  Blink& blink = state.blink;
  ++blink.tickCount;
  if (blink.tickCount == kBlinkShowTick) blink.visible = true;
  if (blink.tickCount > kBlinkLastTick) {
    blink.visible = false;
    blink.tickCount = 0;
  }
  const bool moved = state.editCursor != state.editCursorDrawn;
  const int previous = gfx::colour();
  if (blink.visible) {
    if (blink.tickCount == kBlinkShowTick || moved) {
      drawCell(state.editCursorDrawn, gfx::WHITE);
      state.editCursorDrawn = state.editCursor;
      gfx::setColour(gfx::YELLOW);
      const char glyph = state.editInsert ? kInsertGlyph : kOverwriteGlyph;
      gfx::outTextXY((state.editCursorDrawn - 1) * state.editCellWidth, 0,
                     std::string_view(&glyph, 1));
    }
  } else if (blink.tickCount == 0 || moved) {
    drawCell(state.editCursorDrawn, gfx::WHITE);
    state.editCursorDrawn = state.editCursor;
  }
  gfx::setColour(previous);
}

// Runs the blink steps of the ticks that passed since it last looked.
void stepBlinkToNow() {
  Blink& blink = state.blink;
  if (!blink.running) return;
  const uint32_t now = timer::biosTicks();
  // Past midnight the count starts again from 0: take it as one tick.
  uint32_t elapsed = now >= blink.lastTick ? now - blink.lastTick : 1;
  blink.lastTick = now;
  // After a long absence only the phase matters: whole periods change
  // nothing once one has run.
  if (elapsed > 2 * kBlinkPeriodTicks) elapsed = kBlinkPeriodTicks + elapsed % kBlinkPeriodTicks;
  for (uint32_t i = 0; i < elapsed; ++i) blinkStep();
}

// WaitForKeyOrClick with the blink stepped while nothing comes.
void waitForKeyOrClickBlinking() {
  while (!KeyWaiting() && !MouseReleased(releaseX(), releaseY())) {
    stepBlinkToNow();
    input::waitForInput();
  }
}

// The readout box with "Default:" and the value the field had.
void showDefault() {
  const int maxY = gfx::maxY();
  gfx::setViewport(0, 0, gfx::maxX(), maxY, true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kReadoutLeft, maxY - kReadoutTopFromBottom, kReadoutRight,
           maxY - kReadoutBottomFromBottom);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kReadoutTextX, maxY - kReadoutLabelFromBottom, "Default:");
  const std::string_view shown =
      state.editDefault.size() >= kDefaultShownBelow ? kDefaultTooLong : state.editDefault;
  gfx::outTextXY(kReadoutTextX, maxY - kReadoutValueFromBottom, shown);
}

void clearReadout() {
  const int maxY = gfx::maxY();
  gfx::setViewport(0, 0, gfx::maxX(), maxY, true);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kReadoutLeft, maxY - kReadoutClearTopFromBottom, kReadoutRight,
           maxY - kReadoutBottomFromBottom);
}

// The empty field with its sunken outline.
void drawEmptyField(const LineField& field) {
  fillField();
  PressButton(field.x1 - 1, field.y1 - 1, field.x2, field.y1 + kCellPx);
}

// The character at position `position` (from 1), or 0 outside the text.
char charAt(int position) {
  if (position < 1 || position > textLength()) return 0;
  return state.editText[static_cast<std::size_t>(position - 1)];
}

bool isWordBreak(char c) {
  return c == ' ' || c == '\\';
}

// Ctrl-Right: to the start of the next word; words end at blanks and at the
// backslashes of paths.
void wordRight() {
  int& cursor = state.editCursor;
  if (charAt(cursor) == ' ') {
    while (cursor <= textLength() && isWordBreak(charAt(cursor))) ++cursor;
    --cursor;
  } else {
    while (cursor <= textLength() && !isWordBreak(charAt(cursor))) ++cursor;
  }
  cursor = std::min(cursor + 1, textLength() + 1);
}

// Ctrl-Left: to the start of this word, or of the one before when the
// cursor is at a word's start.
void wordLeft() {
  int& cursor = state.editCursor;
  if (isWordBreak(charAt(cursor - 1))) --cursor;
  do {
    --cursor;
  } while (cursor > 0 && !isWordBreak(charAt(cursor)));
  cursor = std::max(cursor + 1, 1);
}

// The character at the cursor is removed; the cells behind it move left.
void deleteAtCursor() {
  const int cursor = state.editCursor;
  if (cursor > textLength()) return;
  stopBlink();
  state.editText.erase(static_cast<std::size_t>(cursor - 1), 1);
  drawCellsFrom(cursor, gfx::WHITE);
  drawCell(textLength() + 1, gfx::WHITE);  // the cell the last character left
  startBlink();
}

void putCharacter(char c) {
  const int cursor = state.editCursor;
  const bool inserting = state.editInsert || cursor > textLength();
  // A full text takes no more characters: the last one is never pushed out.
  if (inserting && state.editText.size() >= MaxFieldText) return;
  stopBlink();
  if (inserting) {
    state.editText.insert(static_cast<std::size_t>(cursor - 1), 1, c);
  } else {
    state.editText[static_cast<std::size_t>(cursor - 1)] = c;
  }
  drawCellsFrom(cursor, gfx::WHITE);
  ++state.editCursor;
  startBlink();
}

// The text drawn again from scratch, the cursor after it.
void redrawWholeText(const LineField& field) {
  stopBlink();
  drawEmptyField(field);
  drawCellsFrom(1, gfx::WHITE);
  state.editCursor = textLength() + 1;
  startBlink();
}

bool acceptedCharacter(KeyRecord& key, const AcceptList& accept) {
  const char c = static_cast<char>(key.code);
  if (key.code != 0 && accept.characters.find(c) != std::string_view::npos) return true;
  if (accept.classes.upcase && key.code >= 'a' && key.code <= 'z') {
    key.code = static_cast<uint8_t>(key.code - 'a' + 'A');
  }
  const uint8_t code = key.code;
  const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  if (accept.classes.letters && letter) return true;
  return accept.classes.digits && code >= '0' && code <= '9';
}

// The keys of the two cursor blocks that move and edit; any other extended
// key is ignored.
void editingKey(const KeyRecord& key, const LineField& field) {
  switch (key.scan) {
    case kScanInsert:
      state.editInsert = !state.editInsert;
      break;
    case kScanDelete:
      deleteAtCursor();
      break;
    case kScanHome:
      if (key.code == KEY_GREY) state.editCursor = 1;
      break;
    case kScanEnd:
      if (key.code == KEY_GREY) state.editCursor = textLength() + 1;
      break;
    case kScanLeft:
      state.editCursor = std::max(state.editCursor - 1, 1);
      break;
    case kScanRight:
      state.editCursor = std::min(state.editCursor + 1, textLength() + 1);
      break;
    case kScanCtrlRight:
      wordRight();
      break;
    case kScanCtrlLeft:
      wordLeft();
      break;
    case kScanAltC:
      state.editText = state.editDefault;
      redrawWholeText(field);
      break;
    default:
      break;
  }
}

// Reads one key or click into currentKey(); a click inside the field gives
// KEY_NONE, one elsewhere Enter with the field's click scan.
void readKeyOrClick(const LineField& field) {
  KeyRecord& key = currentKey();
  key.code = KEY_NONE;
  waitForKeyOrClickBlinking();
  if (KeyWaiting()) {
    key = KeyRecord{};
    ReadCommandKey();
  } else if (!ClickIn(field.x1, field.y1, field.x2, field.y1 + kCellPx, KEY_NONE)) {
    key.code = KEY_ENTER;
    key.scan = static_cast<uint8_t>(field.clickScan);
  }
}

// The key loop: answers when the entry has ended, currentKey() holding the
// key that ended it.
void keyLoop(const LineField& field) {
  while (true) {
    readKeyOrClick(field);
    KeyRecord& key = currentKey();
    // A click inside the field: its scan is the last key's, which must not
    // be taken for an exit key.
    if (key.code == KEY_NONE) continue;
    if (key.code == KEY_GREY && key.scan == kScanPageDown) key = {kComma, 0};
    if (acceptedCharacter(key, field.accept)) {
      putCharacter(static_cast<char>(key.code));
      continue;
    }
    if (isExitKey(field.exitKeys, key)) return;
    if (key.code == kCtrlY) {
      state.editText.clear();
      stopBlink();
      drawEmptyField(field);
      startBlink();
      state.editCursor = 1;
      continue;
    }
    if (key.code == KEY_EXTENDED || key.code == KEY_GREY) {
      editingKey(key, field);
      continue;
    }
    if (key.code == kBackspace) {
      if (state.editCursor > 1) {
        --state.editCursor;
        deleteAtCursor();
      }
      continue;
    }
    if (key.code == KEY_ENTER || key.code == KEY_ESC) return;
  }
}

}  // namespace

bool isExitKey(std::span<const ExitKey> exitKeys, const KeyRecord& key) {
  for (const ExitKey& exit : exitKeys) {
    if (exit.first == ExitOnCodeMark) {
      if (key.code == exit.second) return true;
    } else if (exit.first == ExitOnScanMark) {
      if (key.scan == exit.second) return true;
    } else if (key.code == exit.first && key.scan == exit.second) {
      return true;
    }
  }
  return false;
}

bool isTabOrShiftTab(const KeyRecord& key) {
  return isExitKey(TabExitKeys, key);
}

bool isCursorUp(const KeyRecord& key) {
  return (key.code == KEY_EXTENDED || key.code == KEY_GREY) && key.scan == SCAN_UP;
}

bool isCursorDown(const KeyRecord& key) {
  return (key.code == KEY_EXTENDED || key.code == KEY_GREY) && key.scan == SCAN_DOWN;
}

void EditLine(std::string& text, const LineField& field) {
  MouseHide();
  state.editActive = true;
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  state.editCellWidth = kCellPx;
  state.editCellHeight = kCellPx;
  state.editInsert = true;
  state.editDefault = text.substr(0, MaxFieldText);

  showDefault();

  state.editText = field.start == StartWith::Empty ? std::string() : state.editDefault;
  state.editCursor = 1;

  gfx::setViewport(field.x1, field.y1, field.x2 - 1, field.y1 + kCellPx, true);
  const int savedBackground = backgroundColor();
  drawEmptyField(field);
  drawCellsFrom(1, gfx::WHITE);
  state.editCursor = textLength() + 1;
  MouseForceShow();
  startBlink();

  keyLoop(field);

  state.editCursor = kCursorOutside;
  if (currentKey().code == KEY_ESC || state.editText.empty()) state.editText = state.editDefault;
  text = state.editText;
  stopBlink();
  fillField();
  drawCellsFrom(1, gfx::YELLOW);
  ReleaseButton(field.x1 - 1, field.y1 - 1, field.x2, field.y1 + kCellPx);
  clearReadout();
  setBackgroundColor(savedBackground);
  gfx::setViewport(savedViewport.x1, savedViewport.y1, savedViewport.x2, savedViewport.y2,
                   savedViewport.clip);
  state.editActive = false;
  state.editDefault.clear();
  MouseShow();
}

bool editActive() {
  return state.editActive;
}

bool editInsert() {
  return state.editInsert;
}

int editCursor() {
  return state.editCursor;
}

void stopBlink() {
  if (!state.blink.running) return;
  state.blink.running = false;
  restoreDrawnCell();
}

void startBlink() {
  state.blink = Blink{.running = true, .lastTick = timer::biosTicks()};
}

bool blinkRunning() {
  return state.blink.running;
}

void initFieldEntry() {
  state = State{};
}

}  // namespace ui
