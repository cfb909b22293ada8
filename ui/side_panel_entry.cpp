// The side panel's value entries: a colour's depth or feedrate by a click
// on its row, the tool diameter, and the tables in turn.
#include "ui/side_panel_entry.h"

#include <string>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/positive_depths.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "ui/value_forms.h"

namespace ui {
namespace {

constexpr int kColours = 8;
constexpr int kRowPx = 10;

// The part of the side panel whose clicks are looked at, besides the tool
// diameter's row, which reaches one pixel further right.
constexpr int kPanelLeft = 4;
constexpr int kPanelTop = 21;
constexpr int kPanelRight = 76;
constexpr int kPanelBottom = 271;

// The rows of colour i: from y 10 i + top to 10 i + top + 10.
constexpr int kDepthTop = 43;
constexpr int kFeedrateTop = 147;
constexpr int kRowFieldLeft = 19;
constexpr int kRowFieldRight = 76;

// The tool diameter: its row, its field and where its value is shown.
constexpr int kToolRowLeft = 4;
constexpr int kToolRowTop = 252;
constexpr int kToolRowRight = 77;
constexpr int kToolRowBottom = 262;
constexpr int kToolFieldRight = 76;
constexpr int kToolClearBottom = 260;
constexpr int kToolValueX = 28;
constexpr int kToolValueWidth = 6;
constexpr int kFourDecimals = 4;

// The value tables in the side panel.
constexpr int kTableX = 18;
// Alt-S edits the tool diameter with the side panel as viewport.
constexpr int kSidePanelRight = 81;

// The "Contour" heading, pressed while the tables are edited.
constexpr int kHeadingLeft = 4;
constexpr int kHeadingTop = 21;
constexpr int kHeadingRight = 76;
constexpr int kHeadingBottom = 31;

// The feedrates of the side panel: two decimals in a width of 6.
constexpr int kFeedrateWidth = 6;
constexpr int kFeedrateDecimals = 2;

enum class Table : uint8_t { Depths, Feedrates };

bool colourInUse(int colour) {
  return drawing::header().colourUsed[static_cast<std::size_t>(colour)] != 0;
}

// The previous (-1) or next (+1) colour in use from `colour`, wrapping from
// 1 to 8 and back; `colour` itself is in use, so the search ends.
int nextColourInUse(int colour, int direction) {
  do {
    colour += direction;
    if (colour < 1) colour = kColours;
    if (colour > kColours) colour = 1;
  } while (!colourInUse(colour));
  return colour;
}

float& tableEntry(Table table, int colour) {
  settings::NciParameters& block = drawing::header().nciBlock;
  auto& values = table == Table::Depths ? block.colourDepth : block.colourFeedrate;
  return values[static_cast<std::size_t>(colour)];
}

std::string shownEntry(Table table, float value) {
  return table == Table::Depths ? formatReal(value)
                                : formatReal(value, kFeedrateWidth, kFeedrateDecimals);
}

int rowTop(Table table, int colour) {
  return kRowPx * colour + (table == Table::Depths ? kDepthTop : kFeedrateTop);
}

bool clickOnRow(Table table, int colour) {
  const int top = rowTop(table, colour);
  return ClickIn(kPanelLeft, top, kPanelRight, top + kRowPx, static_cast<uint8_t>('0' + colour));
}

// Edits the entries of `table` from `colour` on, one at a time, until an
// entry ends with anything but Up or Down; each entry is written into the
// drawing file.
void editRows(Table table, int colour) {
  while (true) {
    DrawSidePanelValues();
    float& value = tableEntry(table, colour);
    const std::string shown = shownEntry(table, value);
    std::string text = shown;
    LineField field;
    field.x1 = kRowFieldLeft;
    field.y1 = rowTop(table, colour);
    field.x2 = kRowFieldRight;
    field.accept = RealChars;
    field.start = StartWith::Empty;
    field.exitKeys = UpDownExitKeys;
    EditLine(text, field);
    // The text shown is rounded: left as it was, the entry keeps its value.
    if (text != shown) value = realOrZero(text);
    app::WriteHeader();
    const KeyRecord& key = currentKey();
    if (isCursorUp(key)) {
      colour = nextColourInUse(colour, -1);
    } else if (isCursorDown(key)) {
      colour = nextColourInUse(colour, +1);
    } else {
      return;
    }
  }
}

// The first colour whose row of `table` the release hit and that is in use,
// or 0. The test of a row consumes the release, so a hit on a colour not in
// use ends the search too.
int colourClicked(Table table) {
  for (int colour = 1; colour <= kColours; ++colour) {
    if (clickOnRow(table, colour) && colourInUse(colour)) return colour;
  }
  return 0;
}

}  // namespace

void EditToolDiameter() {
  MouseHide();
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  float& diameter = drawing::header().nciBlock.toolDiameter;
  const std::string shown = formatReal(diameter);
  std::string text = shown;
  LineField field;
  field.x1 = kToolRowLeft;
  field.y1 = kToolRowTop;
  field.x2 = kToolFieldRight;
  field.accept = ToolDiameterChars;
  field.start = StartWith::Empty;
  field.exitKeys = TabExitKeys;
  EditLine(text, field);
  const KeyRecord& key = currentKey();
  if ((key.code == KEY_ENTER || isTabOrShiftTab(key)) && text != shown) {
    diameter = realOrZero(text);
  }
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kToolRowLeft, kToolRowTop, kToolRowRight, kToolClearBottom);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kToolValueX, kToolRowTop, formatReal(diameter, kToolValueWidth, kFourDecimals));
  gfx::setViewport(savedViewport.x1, savedViewport.y1, savedViewport.x2, savedViewport.y2,
                   savedViewport.clip);
  MouseShow();
}

void EditToolDiameterKey() {
  if (!app::drawingLoaded()) {
    RefusalBeep();
    return;
  }
  const gfx::ViewportSettings savedViewport = gfx::viewSettings();
  gfx::setViewport(0, 0, kSidePanelRight, gfx::maxY(), true);
  const float before = drawing::header().nciBlock.toolDiameter;
  EditToolDiameter();
  if (drawing::header().nciBlock.toolDiameter != before) app::WriteHeader();
  gfx::setViewport(savedViewport.x1, savedViewport.y1, savedViewport.x2, savedViewport.y2,
                   savedViewport.clip);
}

void EditColorTables() {
  gfx::setColour(gfx::YELLOW);
  DrawSidePanelValues();
  Table table = Table::Depths;
  while (true) {
    settings::NciParameters& block = drawing::header().nciBlock;
    if (table == Table::Depths) {
      EditValueList("", kColours, block.colourDepth, kTableX, kDepthTop);
    } else {
      EditValueList("", kColours, block.colourFeedrate, kTableX, kFeedrateTop);
    }
    if (!isTabOrShiftTab(currentKey())) break;
    if (table == Table::Depths) {
      table = Table::Feedrates;
    } else {
      EditToolDiameter();
      table = Table::Depths;
    }
  }
  ClearScreen(DrawFrame);
}

void EditContourTable() {
  if (!dos::fileExists(app::drawingFilePath())) {
    RefusalBeep();
    return;
  }
  // A file too short to be a drawing is left alone.
  if (app::ReadHeader() != dos::kOk) return;
  PressButton(kHeadingLeft, kHeadingTop, kHeadingRight, kHeadingBottom);
  EditColorTables();
  settings::AskPositiveDepths(drawing::header().nciBlock.colourDepth);
  ReleaseButton(kHeadingLeft, kHeadingTop, kHeadingRight, kHeadingBottom);
  app::WriteHeader();
}

void SidePanelClick() {
  const bool inPanel = ClickIn(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, KEY_NONE);
  const bool onToolRow =
      ClickIn(kToolRowLeft, kToolRowTop, kToolRowRight, kToolRowBottom, KEY_NONE);
  if (!inPanel && !onToolRow) return;
  currentKey().code = KEY_NONE;

  if (const int colour = colourClicked(Table::Depths); colour != 0) {
    editRows(Table::Depths, colour);
    settings::AskPositiveDepths(drawing::header().nciBlock.colourDepth);
    app::WriteHeader();
    DrawSidePanelValues();
    return;
  }
  if (const int colour = colourClicked(Table::Feedrates); colour != 0) {
    editRows(Table::Feedrates, colour);
    app::WriteHeader();
    DrawSidePanelValues();
    return;
  }
  if (ClickIn(kToolRowLeft, kToolRowTop, kToolRowRight, kToolRowBottom, KEY_NONE)) {
    EditToolDiameterKey();
    // Without a drawing there is no file to write the header into.
    if (!app::drawingLoaded()) return;
    app::WriteHeader();
    DrawSidePanelValues();
  }
}

}  // namespace ui
