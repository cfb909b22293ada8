// The number field, the value list (popup and side panel) and the X/Y/Z
// form.
#include "ui/value_forms.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

#include "drawing/format.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "settings/positive_depths.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"

namespace ui {
namespace {

constexpr int kCellPx = 8;
constexpr int kRowPx = 10;
// Titles up to this long fit the standard width.
constexpr std::size_t kNarrowTitleChars = 30;
constexpr int kStandardWidth = 242;
// A list is this much higher than its rows.
constexpr int kListFrameHeight = 36;
constexpr int kXyzHeight = 66;
constexpr int kBottomMarginPx = 2;

// Inside the popups: labels, values and the fields over the values.
constexpr int kTextX = 3;
constexpr int kTitleY = 3;
constexpr int kRowTextOffset = 9;  // row r at 10 r + 9
constexpr int kValueX = 27;
constexpr int kFieldRight = 99;
constexpr std::string_view kPressLine = "Press       to accept changes";
constexpr std::string_view kEnterWord = "      ENTER";
// The "Press ENTER" line and its separator, from the list's bottom.
constexpr int kPressLineFromBottom = 11;
constexpr int kSeparatorFromBottom = 20;
constexpr int kXyzPressLineY = 55;

// The side panel's fields: row r at y + 10 r, the field from x + 3 to x + 59.
constexpr int kPanelFieldLeft = 3;
constexpr int kPanelFieldRight = 59;
constexpr int kPanelViewportHeight = 64;

// The X/Y/Z form's click bands, from the popup's top.
constexpr int kXyzBandTop = 19;
constexpr int kXyzBandPx = 8;

constexpr std::array<ExitKey, 2> kListExitKeys = UpDownExitKeys;
constexpr std::array<ExitKey, 4> kPanelExitKeys{UpDownExitKeys[0], UpDownExitKeys[1],
                                                TabExitKeys[0], TabExitKeys[1]};
constexpr std::array<ExitKey, 5> kXyzExitKeys{exitOnCode('X'), exitOnCode('Y'), exitOnCode('Z'),
                                              UpDownExitKeys[0], UpDownExitKeys[1]};

int formWidth(std::string_view title) {
  return title.size() <= kNarrowTitleChars ? kStandardWidth
                                           : kCellPx * static_cast<int>(title.size());
}

bool isExtended(const KeyRecord& key) {
  return key.code == KEY_EXTENDED || key.code == KEY_GREY;
}

bool isDigit(uint8_t code) {
  return code >= '0' && code <= '9';
}

// Wait for one more key or click; a click goes to `classify`.
template <typename Classify>
void readKeyOrClassifiedClick(Classify classify) {
  currentKey().code = KEY_NONE;
  WaitForKeyOrClick();
  if (KeyWaiting()) {
    ReadCommandKey();
  } else {
    currentKey().code = classify();
  }
}

void setViewport(const gfx::ViewportSettings& v) {
  gfx::setViewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

// How the values of each kind are shown, typed and taken from the text.
float parsedOrZero(std::string_view text, float) {
  return realOrZero(text);
}
int16_t parsedOrZero(std::string_view text, int16_t) {
  return wholeOrZero(text);
}
std::string shown(float value) {
  return formatReal(value);
}
std::string shown(int16_t value) {
  return formatWhole(value);
}
std::string_view typedCharacters(float) {
  return RealChars.characters;
}
std::string_view typedCharacters(int16_t) {
  return WholeChars.characters;
}

// An entry takes the typed text, 0 when it is not a number. Left as shown
// (Esc, or nothing typed), it keeps its exact value: the text shown is
// rounded, and taking it back would change the value.
template <typename T>
void storeTyped(T& value, const std::string& shownText, const std::string& typed) {
  if (typed != shownText) value = parsedOrZero(typed, T{});
}

// The geometry and rules of one value list.
struct ListForm {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int count = 0;
  bool sidePanel = false;

  int rowTop(int row) const {
    return sidePanel ? y + kRowPx * row : y + kRowPx * row + kRowTextOffset;
  }
  LineField field(int row, std::string_view typed) const {
    LineField f;
    f.x1 = sidePanel ? x + kPanelFieldLeft : x + kValueX;
    f.x2 = sidePanel ? x + kPanelFieldRight : x + kFieldRight;
    f.y1 = rowTop(row);
    f.accept = {DigitClass, typed};
    f.start = StartWith::Empty;
    if (sidePanel) {
      f.exitKeys = kPanelExitKeys;
    } else {
      f.exitKeys = kListExitKeys;
    }
    return f;
  }
  // A click: Esc outside the form's rectangle, Enter on the "Press ENTER"
  // line, the digit of a row (0 for row 10) on the band of rows, Enter
  // anywhere else in the form.
  uint8_t classifyClick() const {
    if (!ClickIn(x, y, x + width, y + height, KEY_NONE)) return KEY_ESC;
    if (ClickIn(x + kTextX, y + height - kPressLineFromBottom, x + width, y + height, KEY_ENTER)) {
      return KEY_ENTER;
    }
    for (int row = 1; row <= count; ++row) {
      const uint8_t digit = static_cast<uint8_t>('0' + row % 10);
      if (ClickIn(x + kTextX, rowTop(row), x + width + kTextX, rowTop(row) + kRowPx, digit)) {
        return digit;
      }
    }
    ClickIn(x, y, x + width, y + height, KEY_ENTER);
    return KEY_ENTER;
  }
  // The row a digit names; 0 and digits beyond the list name the last row.
  int rowOfDigit(uint8_t digit) const {
    const int n = digit - '0';
    return n == 0 || n > count ? count : n;
  }
  bool rowInUse(int row) const {
    return !sidePanel || drawing::header().colourUsed[static_cast<std::size_t>(row)] != 0;
  }
  // The next row up (-1) or down (+1), wrapping, past the colours not in
  // use in the side panel. The starting row is always one in use.
  int step(int row, int direction) const {
    do {
      row += direction;
      if (row < 1) row = count;
      if (row > count) row = 1;
    } while (!rowInUse(row));
    return row;
  }
  // The first row in use from row 1, or 0 when there is none.
  int firstRowInUse() const {
    for (int row = 1; row <= count; ++row) {
      if (rowInUse(row)) return row;
    }
    return 0;
  }
};

template <typename T>
void drawListPopup(const ListForm& form, std::string_view title, const std::array<T, 11>& work) {
  gfx::setColour(gfx::WHITE);
  CenterText(form.width, kTitleY, title);
  for (int row = 1; row <= form.count; ++row) {
    const int rowY = kRowPx * row + kRowTextOffset;
    gfx::setColour(gfx::WHITE);
    gfx::outTextXY(kTextX, rowY, formatWhole(row) + ":");
    gfx::setColour(gfx::YELLOW);
    gfx::outTextXY(kValueX, rowY, shown(work[static_cast<std::size_t>(row)]));
  }
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kTextX, form.height - kPressLineFromBottom, kPressLine);
  DrawSeparator(form.height - kSeparatorFromBottom);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kTextX, form.height - kPressLineFromBottom, kEnterWord);
}

// The value of a popup row shown again after its entry.
template <typename T>
void redrawPopupValue(const ListForm& form, int row, T value) {
  const int rowY = kRowPx * row + kRowTextOffset;
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kValueX, rowY, form.width - kTextX, rowY + kCellPx);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kValueX, rowY, shown(value));
}

bool isSidePanelTable(const void* values) {
  const settings::NciParameters& block = drawing::header().nciBlock;
  return values == block.colourDepth.data() || values == block.colourFeedrate.data();
}

template <typename T>
void runValueList(std::string_view title, int count, std::span<T> values, int x, int y) {
  if (values.size() < 2) return;
  count = std::clamp(count, 1, std::min(MaxListRows, static_cast<int>(values.size()) - 1));
  std::array<T, 11> work{};
  std::copy_n(values.begin(), std::min(values.size(), work.size()), work.begin());

  ListForm form;
  form.width = formWidth(title);
  form.height = kRowPx * count + kListFrameHeight;
  form.count = count;
  form.sidePanel = isSidePanelTable(values.data());
  form.x = x;
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  if (form.sidePanel) {
    form.y = y;
    gfx::setViewport(x, y, x + kPanelFieldRight, y + kPanelViewportHeight, true);
  } else {
    const int maxY = gfx::maxY();
    form.y = y + form.height >= maxY - kBottomMarginPx ? maxY - form.height - kBottomMarginPx : y;
    OpenPopup(form.x, form.y, form.x + form.width, form.y + form.height);
    drawListPopup(form, title, work);
  }

  int row = form.sidePanel ? form.firstRowInUse() : 1;
  KeyRecord& key = currentKey();
  if (row == 0) key = {KEY_ESC, 0};  // no colour in use: nothing to edit
  while (row != 0) {
    T& entry = work[static_cast<std::size_t>(row)];
    const std::string before = shown(entry);
    std::string text = before;
    EditLine(text, form.field(row, typedCharacters(T{})));
    storeTyped(entry, before, text);
    if (!form.sidePanel) redrawPopupValue(form, row, entry);

    if (key.code == KEY_ENTER && key.scan == static_cast<uint8_t>(ClickScan::Scan250)) {
      key.code = form.classifyClick();
      if (isDigit(key.code)) {
        row = form.rowOfDigit(key.code);
        continue;
      }
    }
    if (isCursorUp(key)) {
      row = form.step(row, -1);
      continue;
    }
    if (isCursorDown(key)) {
      row = form.step(row, +1);
      continue;
    }
    if (isExtended(key)) break;
    if (form.sidePanel && isTabOrShiftTab(key)) break;
    readKeyOrClassifiedClick([&form] { return form.classifyClick(); });
    if (key.code == KEY_ENTER || key.code == KEY_ESC) break;
    if (isDigit(key.code)) row = form.rowOfDigit(key.code);
  }

  // The side panel's Tab and Shift-Tab move on to the next table: what was
  // typed into this one is kept as with Enter.
  const bool keep = key.code == KEY_ENTER || (form.sidePanel && isTabOrShiftTab(key));
  if (keep) std::copy_n(work.begin(), count + 1, values.begin());
  if constexpr (std::is_same_v<T, float>) {
    settings::NciParameters& defaults = settings::record().nciDefaults;
    if (key.code == KEY_ENTER && values.data() == defaults.colourDepth.data()) {
      settings::AskPositiveDepths(defaults.colourDepth);
    }
  }
  if (form.sidePanel) {
    setViewport(savedViewport);
  } else {
    ClosePopup();
  }
}

template <typename T>
void runNumberAt(std::string_view allowed, T& value, int x1, int y1, int x2) {
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  const std::string before = shown(value);
  std::string text = before;
  LineField field;
  field.x1 = x1;
  field.y1 = y1;
  field.x2 = x2;
  field.accept = {CharClasses{}, allowed};
  field.start = StartWith::Empty;
  EditLine(text, field);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(x1, y1, x2, y1 + kCellPx);
  if (text != before) {
    if constexpr (std::is_same_v<T, float>) {
      if (const auto parsed = parseReal(text)) value = *parsed;
    } else {
      if (const auto parsed = parseWhole(text)) value = *parsed;
    }
  }
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(x1, y1, shown(value));
  setViewport(savedViewport);
}

// The X/Y/Z form's click: the row bands give X, Y and Z, the band below them
// Enter, anywhere else Esc.
uint8_t classifyXyzClick(int px, int py, int width) {
  constexpr std::array<uint8_t, 4> kBandCodes{'X', 'Y', 'Z', KEY_ENTER};
  for (std::size_t band = 0; band < kBandCodes.size(); ++band) {
    const int top = py + kXyzBandTop + kXyzBandPx * static_cast<int>(band);
    if (ClickIn(px, top, px + width, top + kXyzBandPx, kBandCodes[band])) return kBandCodes[band];
  }
  return KEY_ESC;
}

int rowOfLetter(uint8_t code) {
  return code - 'X' + 1;
}

bool isAxisLetter(uint8_t code) {
  return code == 'X' || code == 'Y' || code == 'Z';
}

}  // namespace

void EditNumberAt(std::string_view allowed, float& value, int x1, int y1, int x2) {
  runNumberAt(allowed, value, x1, y1, x2);
}

void EditNumberAt(std::string_view allowed, int16_t& value, int x1, int y1, int x2) {
  runNumberAt(allowed, value, x1, y1, x2);
}

void EditValueList(std::string_view title, int count, std::span<float> values, int x, int y) {
  runValueList(title, count, values, x, y);
}

void EditValueList(std::string_view title, int count, std::span<int16_t> values, int x, int y) {
  runValueList(title, count, values, x, y);
}

void EditXYZ(std::string_view title, float& x, float& y, float& z, int px, int py) {
  const int width = formWidth(title);
  OpenPopup(px, py, px + width, py + kXyzHeight);
  gfx::setColour(gfx::WHITE);
  CenterText(width, kTitleY, title);
  gfx::outTextXY(kTextX, kXyzPressLineY, kPressLine);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kTextX, kXyzPressLineY, kEnterWord);
  std::array<float, 3> values{x, y, z};
  constexpr std::array<std::string_view, 3> kLabels{"X:", "Y:", "Z:"};
  for (int row = 1; row <= 3; ++row) {
    const int rowY = kRowPx * row + kRowTextOffset;
    gfx::setColour(gfx::WHITE);
    gfx::outTextXY(kTextX, rowY, kLabels[static_cast<std::size_t>(row - 1)]);
    gfx::setColour(gfx::YELLOW);
    gfx::outTextXY(kValueX, rowY, formatReal(values[static_cast<std::size_t>(row - 1)]));
  }

  KeyRecord& key = currentKey();
  int row = 1;
  while (true) {
    float& value = values[static_cast<std::size_t>(row - 1)];
    const std::string before = formatReal(value);
    std::string text = before;
    LineField field;
    field.x1 = px + kValueX;
    field.x2 = px + kFieldRight;
    field.y1 = py + kRowPx * row + kRowTextOffset;
    field.accept = {CharClasses{.upcase = true, .digits = true}, RealChars.characters};
    field.start = StartWith::Empty;
    field.exitKeys = kXyzExitKeys;
    EditLine(text, field);
    storeTyped(value, before, text);

    if (key.code == KEY_ENTER && key.scan == static_cast<uint8_t>(ClickScan::Scan250)) {
      key.code = classifyXyzClick(px, py, width);
    }
    if (isAxisLetter(key.code)) {
      row = rowOfLetter(key.code);
      continue;
    }
    if (isCursorUp(key)) {
      row = row == 1 ? 3 : row - 1;
      continue;
    }
    if (isCursorDown(key)) {
      row = row == 3 ? 1 : row + 1;
      continue;
    }
    if (isExtended(key)) break;
    readKeyOrClassifiedClick([&] { return classifyXyzClick(px, py, width); });
    if (key.code == KEY_ENTER || key.code == KEY_ESC) break;
    if (isAxisLetter(key.code)) row = rowOfLetter(key.code);
  }

  if (key.code != KEY_ESC) {
    x = values[0];
    y = values[1];
    z = values[2];
  }
  ClosePopup();
}

}  // namespace ui
