// The settings dialog and the statistics window of arc conversion, and the
// redisplay of the drawing and the working file under the statistics.
#include "edit/conversion_dialogs.h"

#include <array>
#include <string>
#include <string_view>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/edit_pass.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "ui/value_forms.h"
#include "view/pan.h"
#include "view/plot.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace edit {
namespace {

// --- The settings dialog ---

// Where the dialog's popup stands; everything inside is placed the same in
// both modes, so the defaults mode is the conversion mode moved by (36, 125).
struct DialogPlace {
  int left, top, right, bottom;
};
constexpr DialogPlace kConversionPlace{215, 53, 431, 146};
constexpr DialogPlace kDefaultsPlace{251, 178, 497, 271};

// A line of the dialog: its label at x 4, its value after the label, and
// the screen rows (from the popup's top) that a release picks it in.
struct SettingLine {
  std::string_view label;
  // The place of the highlighted key letter in the label, counted from 1: 8 in "jaggie Cleanup" is
  // the C, 3 in "jaGgie length" the G. The Enter line has no label and holds 0.
  int hot;
  int y;
  uint8_t key;
  // Neighbouring ranges overlap, such as 21 to 32 and then 31 to 42, so a release that fits two
  // lines goes to the one that comes first in kLines.
  int rowTop, rowBottom;
};
constexpr SettingLine kArcToleranceLine{"Arc tolerance   :", 1, 3, 'A', 0, 11};
constexpr SettingLine kCleanupLine{"jaggie Cleanup  :", 8, 23, 'C', 21, 32};
constexpr SettingLine kLengthLine{"jaGgie length   :", 3, 33, 'G', 31, 42};
constexpr SettingLine kJaggieToleranceLine{"Jaggie tolerance:", 1, 43, 'J', 41, 52};
constexpr SettingLine kEndpointsLine{"Show endpoints  :", 1, 63, 'S', 61, 72};
// No label, so draw() makes no button for it and writes its text itself; the entry is here to give
// the line its rows for a release.
constexpr SettingLine kEnterLine{"", 0, 83, ui::KEY_ENTER, 82, 93};
constexpr std::array<const SettingLine*, 6> kLines{&kArcToleranceLine, &kCleanupLine,
                                                   &kLengthLine,       &kJaggieToleranceLine,
                                                   &kEndpointsLine,    &kEnterLine};
constexpr std::array<int, 3> kSettingSeparators{13, 53, 73};

constexpr int kLabelX = 4;
constexpr int kValueX = 4 + 17 * 8;  // after the 17 characters of a label
// Nine cells of 8 pixels: showValue clears x 140 to 211 before it writes, so "ON" leaves nothing
// behind of an earlier "OFF".
constexpr int kValueCells = 9;
// Columns from the popup's left: the rows that releases pick, the number
// field and the switch's button box.
constexpr int kRowLeft = 16, kRowRight = 216;
constexpr int kFieldLeft = 139, kFieldRight = 211;
constexpr int kSwitchLeft = 138, kSwitchRight = 164;
constexpr int kEnterWidth = 200;
// Digits and the point, with no minus sign, are what the dialog hands to the number editor.
constexpr std::string_view kNumberCharacters = "0123456789.";

// The values the dialog edits: the conversion's own, or the record's.
struct SettingValues {
  // Pointers to the live settings, not copies: an edit takes effect at once, Enter has nothing
  // left to store, and Esc has to put the old values back.
  float* arcTolerance;
  float* jaggieLength;
  float* jaggieTolerance;
  uint8_t* jaggieCleanup;
  uint8_t* showEndpoints;
};

// Both modes edit through the same five pointers, so the rest of the dialog needs no test of the
// mode to find a value. The defaults are changed in the settings record in memory; nothing in the
// dialog saves that record.
SettingValues valuesFor(SettingsMode mode) {
  if (mode == SettingsMode::Conversion) {
    ConversionSettings& s = conversionSettings();
    return {&s.arcTolerance, &s.jaggieLength, &s.jaggieTolerance, &s.jaggieCleanup,
            &s.showEndpoints};
  }
  settings::SettingsRecord& r = settings::record();
  return {&r.arcToleranceDefault, &r.jaggieLength, &r.jaggieTolerance, &r.jaggieCleanup,
          &r.arcShowEndpoints};
}

// Takes y from the popup's top, since text and bars are drawn in the popup's viewport. The
// buttons, the number field and the click rows take screen coordinates instead, which is why those
// callers add place_ first.
void showValue(int y, std::string_view text) {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kValueX, y, kValueX + kValueCells * 8 - 1, y + 7);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kValueX, y, text);
  ui::MouseShow();
}

// One showing of the settings dialog: run() draws it, then takes one key or release at a time from
// readKey(), which leaves its result in ui::currentKey(), until Enter or Esc.
class SettingsDialog {
 public:
  SettingsDialog(SettingsMode mode, bool arcsInDrawing)
      : mode_(mode),
        place_(mode == SettingsMode::Conversion ? kConversionPlace : kDefaultsPlace),
        values_(valuesFor(mode)),
        notApplicable_(arcsInDrawing) {}

  bool run();

 private:
  void draw();
  void showSwitch(const SettingLine& line, uint8_t flag);
  void readKey();
  void editNumber(const SettingLine& line, float& value);
  void toggle(const SettingLine& line, uint8_t& flag);

  SettingsMode mode_;
  DialogPlace place_;
  SettingValues values_;
  // Set when the drawing already holds arcs: the arc tolerance then shows N/A, the clean-up is
  // forced on, and A and C are refused.
  bool notApplicable_;
};

// Writes the word first and then the box around it, pressed in for ON. For the clean-up line in
// conversion mode the box runs from x 215 + 138 = 353 to 379 and from y 53 + 23 - 1 = 75 to 84,
// just outside the 8-pixel characters.
void SettingsDialog::showSwitch(const SettingLine& line, uint8_t flag) {
  showValue(line.y, flag != 0 ? "ON" : "OFF");
  const int x1 = place_.left + kSwitchLeft, x2 = place_.left + kSwitchRight;
  const int y1 = place_.top + line.y - 1, y2 = place_.top + line.y + 8;
  if (flag != 0) {
    ui::PressButton(x1, y1, x2, y2);
  } else {
    ui::ReleaseButton(x1, y1, x2, y2);
  }
}

void SettingsDialog::draw() {
  ui::OpenPopup(place_.left, place_.top, place_.right, place_.bottom);
  for (const SettingLine* line : kLines) {
    if (!line->label.empty()) ui::DrawButton(kLabelX, line->y, line->label, line->hot);
  }
  for (const int y : kSettingSeparators) ui::DrawSeparator(y);
  showValue(kArcToleranceLine.y,
            notApplicable_ ? std::string("N/A") : ui::formatReal(*values_.arcTolerance));
  showSwitch(kCleanupLine, *values_.jaggieCleanup);
  showValue(kLengthLine.y, ui::formatReal(*values_.jaggieLength));
  showValue(kJaggieToleranceLine.y, ui::formatReal(*values_.jaggieTolerance));
  showSwitch(kEndpointsLine, *values_.showEndpoints);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  // Both texts are 21 characters long and so are centred at the same column; the yellow one has
  // blanks everywhere but over ENTER. Change the length of one and the other must follow.
  ui::CenterText(kEnterWidth, kEnterLine.y, "Press       to accept");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kEnterWidth, kEnterLine.y, "      ENTER          ");
  ui::MouseShow();
}

// A key, or a release on one of the lines; a release anywhere else is Esc.
void SettingsDialog::readKey() {
  ui::KeyRecord& key = ui::currentKey();
  // Cleared first, so that a code left by an earlier key is not taken for the answer to this wait.
  key.code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
    return;
  }
  for (const SettingLine* line : kLines) {
    // A hit leaves the line's key in ui::currentKey().code, so run() treats a click just as it
    // treats the typed letter.
    if (ui::ClickIn(place_.left + kRowLeft, place_.top + line->rowTop, place_.left + kRowRight,
                    place_.top + line->rowBottom, line->key)) {
      return;
    }
  }
  // The position is set back to -1, so this release is not found again by whatever waits next.
  ui::releaseX() = -1;
  ui::releaseY() = -1;
  key.code = ui::KEY_ESC;
}

// The editor writes straight into the setting. Its field is given in screen coordinates: for the
// arc tolerance in conversion mode x 354 to 426 at y 56. No range is checked here.
void SettingsDialog::editNumber(const SettingLine& line, float& value) {
  ui::EditNumberAt(kNumberCharacters, value, place_.left + kFieldLeft, place_.top + line.y,
                   place_.left + kFieldRight);
}

void SettingsDialog::toggle(const SettingLine& line, uint8_t& flag) {
  // The flag is a byte and counts as on for every value but 0, so a stored 5 becomes 0 at the
  // first press and 1 at the next.
  flag = flag == 0 ? 1 : 0;
  showSwitch(line, flag);
}

bool SettingsDialog::run() {
  // Taken before the clean-up is forced on below, so that Esc undoes the forcing too. The values
  // are listed in the field order of ConversionSettings, which is not that of SettingValues.
  const ConversionSettings before{*values_.arcTolerance, *values_.showEndpoints,
                                  *values_.jaggieTolerance, *values_.jaggieCleanup,
                                  *values_.jaggieLength};
  // Has to come before draw(), which then shows the switch as ON; with C refused in the loop it
  // stays on until the dialog closes.
  if (notApplicable_) *values_.jaggieCleanup = 1;
  draw();
  bool accepted = false;
  bool done = false;
  while (!done) {
    readKey();
    switch (ui::currentKey().code) {
      case 'A':
        if (notApplicable_) {
          ui::RefusalBeep();
        } else {
          editNumber(kArcToleranceLine, *values_.arcTolerance);
        }
        break;
      case 'G':
        editNumber(kLengthLine, *values_.jaggieLength);
        break;
      case 'J':
        editNumber(kJaggieToleranceLine, *values_.jaggieTolerance);
        break;
      case 'C':
        if (notApplicable_) {
          ui::RefusalBeep();
        } else {
          toggle(kCleanupLine, *values_.jaggieCleanup);
        }
        break;
      case 'S':
        toggle(kEndpointsLine, *values_.showEndpoints);
        break;
      case ui::KEY_ENTER:
        accepted = true;
        done = true;
        break;
      case ui::KEY_ESC:
        done = true;
        break;
      default:
        ui::RefusalBeep();
        break;
    }
  }
  // The edits went straight into the settings, so leaving with Esc means copying the old values
  // back over them.
  if (!accepted) {
    *values_.arcTolerance = before.arcTolerance;
    *values_.jaggieTolerance = before.jaggieTolerance;
    *values_.jaggieCleanup = before.jaggieCleanup;
    *values_.showEndpoints = before.showEndpoints;
    // The conversion keeps a jaggie length typed before Esc; only the
    // defaults take theirs back.
    if (mode_ == SettingsMode::Defaults) *values_.jaggieLength = before.jaggieLength;
  }
  ui::ClosePopup();
  // In conversion mode the popup beneath this one goes as well, after Enter and Esc alike, so the
  // caller must have one open there and must not close it again.
  if (mode_ == SettingsMode::Conversion) ui::ClosePopup();
  return accepted;
}

// --- The statistics window ---

constexpr int kStatisticsLeft = 101, kStatisticsTop = 31, kStatisticsRight = 326;
constexpr int kStatisticsBottom = 168;
constexpr int kCollapseExtra = 10;  // the collapse window's line more
constexpr int kStatisticsWidth = kStatisticsRight - kStatisticsLeft;
constexpr int kCountX = 4 + 18 * 8;  // after the 18 characters of a label
constexpr int kCountWidth = 9;

// Palette entry 13 shows what collapse draws in it; EGA colour 61 is its
// standard colour.
constexpr int kCollapseEntry = 13;
constexpr int kCollapseColour = 61;

// The length is tested first because the subtraction is unsigned and would wrap for a longer text,
// which is returned whole. "1234" at width 9 gets five blanks in front.
std::string rightAligned(const std::string& text, int width) {
  return text.size() >= static_cast<std::size_t>(width)
             ? text
             : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string countText(int32_t count) {
  return rightAligned(ui::formatWhole(count), kCountWidth);
}

struct Counts {
  int32_t original = 0;
  int32_t lines = 0;
  int32_t arcs = 0;
};

// The header still holds the count from before the pass, while the output stream counts what the
// pass has written. Moves are point records too, so they are among the "lines".
Counts passCounts() {
  return {drawing::header().recordCount, editOutput().pointsWritten(), editOutput().arcsWritten()};
}

void drawCountLine(int y, std::string_view label, const std::string& value) {
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(4, y, label);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kCountX, y, value);
}

// The letters are drawn over the words, so both texts must be equally long to be centred alike:
// "Yes    No    Redo" and its row of letters are 17 characters each.
void drawHotLine(int y, std::string_view words, std::string_view letters) {
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kStatisticsWidth, y, words);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kStatisticsWidth, y, letters);
}

// The reduction of the entity count in percent; a drawing of no records
// has none.
float reductionPercent(const Counts& counts) {
  if (counts.original == 0) return 0.0f;
  const int32_t current = counts.lines + counts.arcs;
  // Worked in floating point, so nothing is cut off by whole-number division. 200 records turned
  // into 150 give 25; turned into 210 they give -5, a growth.
  return static_cast<float>(100.0 - 100.0 * current / counts.original);
}

// The question after a pass. run() keeps the popup open until Y, N or R is given; in between the
// window can be hidden and the view zoomed or panned, with the pixels saved under the popup used
// to take the window off the screen and put it back.
class StatisticsWindow {
 public:
  StatisticsWindow(StatisticsType type, float tolerance)
      : type_(type),
        tolerance_(tolerance),
        bottom_(kStatisticsBottom + (type == StatisticsType::Collapse ? kCollapseExtra : 0)) {}

  StatisticsAnswer run();

 private:
  void drawContents();
  void drawWindow();
  void drawHiddenLine();
  void toggleHidden();
  uint8_t readKey();
  template <typename Change>
  void changeView(Change change);

  StatisticsType type_;
  float tolerance_;
  // 168, or 178 for a collapse, whose window has the T line as well.
  int bottom_;
  // While this is set the popup is still open, but just its top lines are drawn; the click areas
  // and the redrawing after a view change both follow it.
  bool hidden_ = false;
};

void StatisticsWindow::drawContents() {
  const Counts counts = passCounts();
  ui::MouseHide();
  drawCountLine(3, "Original entities:", countText(counts.original));
  ui::DrawSeparator(13);
  drawCountLine(23, "Current lines    :", countText(counts.lines));
  drawCountLine(33, "Current arcs     :", countText(counts.arcs));
  gfx::setColour(gfx::WHITE);
  // 18 blanks put the nine underscores exactly under the nine-character counts, and y 34 is one
  // pixel below the arcs line, so they form the rule above the sum.
  gfx::outTextXY(4, 34, "                  _________");
  drawCountLine(43, "Current entities :", countText(counts.lines + counts.arcs));
  ui::DrawSeparator(53);
  drawCountLine(63, "Tolerance used   :", ui::formatReal(tolerance_, kCountWidth, 4));
  const float reduction = reductionPercent(counts);
  // A closing pass adds records, so the reduction is negated to show growth as a positive number:
  // -5 is shown as an increase of 5. Eight characters and the percent sign fill the same nine
  // cells as the counts.
  if (type_ == StatisticsType::Close) {
    drawCountLine(73, "Entity increase  :", ui::formatReal(-reduction, 8, 2) + "%");
  } else {
    drawCountLine(73, "Entity reduction :", ui::formatReal(reduction, 8, 2) + "%");
  }
  ui::DrawSeparator(83);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kStatisticsWidth, 93, "Accept this conversion?");
  drawHotLine(103, "Yes    No    Redo", "Y      N     R   ");
  ui::DrawSeparator(113);
  drawHotLine(123, "Press H to hide window", "      H               ");
  if (type_ == StatisticsType::Collapse) {
    drawHotLine(133, "Press T to toggle points", "      T                 ");
  }
  ui::MouseShow();
}

// The window drawn again where its popup stands.
void StatisticsWindow::drawWindow() {
  // Takes the topmost popup for this window, so no other popup may be open above it when this
  // runs.
  const ui::PopupSlot& slot = ui::popupSlot(ui::popupDepth());
  ui::DrawPanel(slot.x1, slot.y1, slot.x2, slot.y2);
  drawContents();
}

// Hidden, the popup's top line alone tells how to bring it back.
void StatisticsWindow::drawHiddenLine() {
  ui::MouseHide();
  drawHotLine(3, "Press H to unhide window", "      H                 ");
  if (type_ == StatisticsType::Collapse) {
    drawHotLine(13, "Press T to toggle points", "      T                 ");
  }
  ui::MouseShow();
}

void StatisticsWindow::toggleHidden() {
  // Either way the pixels under the window come back first: they carry
  // neither the window nor the hidden line.
  ui::RestorePopupUnder();
  hidden_ = !hidden_;
  if (hidden_) {
    drawHiddenLine();
  } else {
    drawWindow();
  }
}

// The view changed under the window: the window taken away, the view
// changed and shown again, the pixels under the window saved anew and the
// window put back as it stood.
template <typename Change>
void StatisticsWindow::changeView(Change change) {
  ui::RestorePopupUnder();
  change();
  // Must stand between the view change and the drawing of the window: saved earlier, the pixels
  // would bring back the old view at the next hide; saved later, they would contain the window
  // itself.
  ui::ResavePopupUnder();
  if (hidden_) {
    // The hidden line is placed from the popup's corner, so the popup's viewport is set again
    // after the view has been drawn.
    gfx::setViewport(kStatisticsLeft, kStatisticsTop, kStatisticsRight, bottom_, true);
    drawHiddenLine();
  } else {
    drawWindow();
  }
}

struct ClickArea {
  int x1, y1, x2, y2;
  uint8_t key;
};
// Screen coordinates, while the texts count from the popup's top at 31: the answers at y 103 stand
// at 134, within 133 to 143. No and Redo share x 249 to 251, where No wins by coming first.
constexpr std::array<ClickArea, 5> kShownAreas{{
    {101, 133, 176, 143, 'Y'},
    {176, 133, 251, 143, 'N'},
    {249, 133, 326, 143, 'R'},
    {101, 153, 326, 163, 'H'},
    {101, 163, 326, 173, 'T'},
}};
// The areas while the window is hidden: the H line, drawn at y 3, stands at 31 + 3 = 34, and the T
// line, drawn at y 13, at 44.
constexpr std::array<ClickArea, 2> kHiddenAreas{{
    {101, 31, 326, 44, 'H'},
    {101, 44, 326, 54, 'T'},
}};
constexpr int kShownClickTop = 133, kShownClickBottom = 169;

uint8_t StatisticsWindow::readKey() {
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
    return key.code;
  }
  const int extra = type_ == StatisticsType::Collapse ? kCollapseExtra : 0;
  const bool inside = ui::releaseX() >= kStatisticsLeft && ui::releaseX() <= kStatisticsRight &&
                      ui::releaseY() >= kShownClickTop &&
                      ui::releaseY() <= kShownClickBottom + extra;
  if (hidden_) {
    for (const ClickArea& a : kHiddenAreas) {
      if (ui::ClickIn(a.x1, a.y1, a.x2, a.y2, a.key)) return key.code;
    }
  } else if (inside) {
    for (const ClickArea& a : kShownAreas) {
      if (ui::ClickIn(a.x1, a.y1, a.x2, a.y2, a.key)) return key.code;
    }
  }
  ui::releaseX() = -1;
  ui::releaseY() = -1;
  // Esc is no answer in this window: run() meets it with a beep, so a release beside the areas
  // neither accepts nor discards the pass.
  key.code = ui::KEY_ESC;
  return key.code;
}

StatisticsAnswer StatisticsWindow::run() {
  ui::OpenPopup(kStatisticsLeft, kStatisticsTop, kStatisticsRight, bottom_);
  drawContents();
  // For as long as this object lives, a redraw of the view shows the drawing with the pass's
  // result over it, so zooming and panning let the user judge the result before answering.
  const view::ScopedViewRedraw redisplay(redisplayConversion);
  StatisticsAnswer answer = StatisticsAnswer::No;
  bool answered = false;
  while (!answered) {
    const uint8_t code = readKey();
    // Copied along with the code, so that the tests below and the pan work with the key as it was
    // read.
    const uint8_t scan = ui::currentKey().scan;
    view::ViewState& v = view::viewState();
    if (code == 'Y' || code == 'N' || code == 'R') {
      answer = code == 'Y' ? StatisticsAnswer::Yes
                           : (code == 'N' ? StatisticsAnswer::No : StatisticsAnswer::Redo);
      answered = true;
    } else if (code == 'H') {
      toggleHidden();
    } else if (code == 'T') {
      const int shown = gfx::paletteEntry(kCollapseEntry);
      // Changing the palette entry shows or hides the pixels drawn in it without drawing anything
      // again. After a deleting collapse the entry starts at 0, so the first T brings the contours
      // up in 61; after a collapse to points the first T hides the marks.
      gfx::setPalette(kCollapseEntry, shown == 0 ? kCollapseColour : 0);
    } else if (code == 'Z') {
      if (v.zoomDepth >= view::MaxZoomDepth) {
        ui::RefusalBeep();
      } else {
        changeView(view::Zoom);
      }
    } else if (code == ui::KEY_EXTENDED && scan == 44 && v.zoomDepth != 0) {
      changeView(view::Unzoom);
    } else if (code == ui::KEY_GREY) {
      const ui::KeyRecord key{code, scan};
      changeView([key] { view::Pan(key); });
    } else if (code != ui::KEY_HANDLED) {
      ui::RefusalBeep();
    }
  }
  ui::ClosePopup();
  // Brings the entry back to its standard colour however often T was pressed.
  gfx::setPalette(kCollapseEntry, kCollapseColour);
  ui::currentKey().code = answer == StatisticsAnswer::Yes  ? 'Y'
                          : answer == StatisticsAnswer::No ? 'N'
                                                           : 'R';
  return answer;
}

// --- The redisplay ---

// How a file's moves are drawn: always (the drawing being converted shows
// every record), or only while move lines are on.
enum class Moves : uint8_t { Always, WhenMoveLinesOn };

// The colours of a file's lines, moves and arcs, and how its moves show.
struct RecordColours {
  int line;
  int move;
  int arc;
  Moves moves;
};

// A move to `to`, drawn as a dashed line in the move colour when the file's
// moves show.
void drawMoveTo(const view::ScreenPoint& to, const RecordColours& colours) {
  if (colours.moves == Moves::Always || settings::working().showMoveLines) {
    gfx::setColour(colours.move);
    gfx::setLineStyle(gfx::LineStyle::User, view::MoveLinePattern, 1);
    gfx::lineTo(to.x, to.y);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
  } else {
    // A hidden move must still carry the graphics position along, or the next line would start
    // from the wrong point.
    gfx::moveTo(to.x, to.y);
  }
}

// Every record of `stream` drawn from its first: lines, moves and arcs in
// their colours; with `markStarts`, the start of each record marked.
// `lastAtOrigin`: the drawing's last record ends at the origin.
void drawRecords(drawing::DrawingStream& stream, const RecordColours& colours, bool markStarts,
                 bool lastAtOrigin) {
  const int32_t last = drawing::header().recordCount;
  drawing::Point previous{0.0f, 0.0f};
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  gfx::moveTo(origin.x, origin.y);
  // The index is the number of the record about to be read and goes up just for points and arcs.
  // In a drawing of 3 records the third is read at index 3, which equals `last`, and so is the one
  // drawn to the origin.
  drawing::recordIndex() = 1;
  while (true) {
    stream.readRecord();
    if (stream.status() != drawing::StreamStatus::Ok) break;
    const uint8_t tag = drawing::currentTag();
    if (tag == drawing::PointTag) {
      // A copy, so that setting its end to the origin leaves the shared current record as it was
      // read.
      drawing::PointRecord p = drawing::currentPoint();
      if (lastAtOrigin && drawing::recordIndex() == last) p.x = p.y = 0.0f;
      // A point record holds just its end, so its start is where the record before it ended; an
      // arc brings its own start.
      if (markStarts) view::markJaggie(previous.x, previous.y);
      const view::ScreenPoint to = view::toScreen(p.x, p.y);
      if (p.pen == drawing::MovePen) {
        drawMoveTo(to, colours);
      } else {
        gfx::setColour(colours.line);
        gfx::lineTo(to.x, to.y);
      }
      previous = {p.x, p.y};
    } else if (tag == drawing::ArcTag) {
      const drawing::ArcRecord& arc = drawing::currentArc();
      if (markStarts) view::markJaggie(arc.start.x, arc.start.y);
      gfx::setColour(colours.arc);
      view::plotArc(arc);
      previous = arc.end;
    } else {
      continue;  // a byte that is neither tag is passed over
    }
    ++drawing::recordIndex();
  }
}

void drawFile(const std::string& fileName, const RecordColours& colours, bool markStarts,
              bool lastAtOrigin) {
  // A stream of its own, so the pass's input and output streams keep their places. If the file
  // cannot be opened, nothing of it is drawn and the redisplay goes on.
  drawing::DrawingStream stream;
  const uint32_t bytes = drawing::redrawBufferBytes(memory::maxAvail());
  if (stream.open(fileName, drawing::DrawingStream::Mode::Read, bytes) !=
      drawing::StreamStatus::Ok) {
    return;
  }
  stream.seek(drawing::RecordsStart);
  drawRecords(stream, colours, markStarts, lastAtOrigin);
  stream.close();
}

}  // namespace

bool editConversionSettings(SettingsMode mode) {
  // In defaults mode this is false whatever the drawing holds, so all five values can be edited
  // there.
  const bool arcsInDrawing = mode == SettingsMode::Conversion && drawing::header().hasArcs != 0;
  SettingsDialog dialog(mode, arcsInDrawing);
  return dialog.run();
}

StatisticsAnswer showConversionStatistics(StatisticsType type, float toleranceUsed) {
  StatisticsWindow window(type, toleranceUsed);
  return window.run();
}

void redisplayConversion() {
  drawing::DrawingHeader& header = drawing::header();
  // A full copy of the shared header. It is put back between the two files and again at the end,
  // and the visible window, record index and progress tick are put back as well, so a zoom under
  // the statistics leaves the pass's state as it was.
  const drawing::DrawingHeader savedHeader = header;
  view::ViewState& v = view::viewState();
  const view::VisibleWindow savedWindow = v.visibleWindow;
  const int32_t savedIndex = drawing::recordIndex();
  const uint16_t savedTick = drawing::progressTick();

  ui::MouseHide();
  view::fitView();
  view::cacheRedrawFactors();
  ui::ClearScreen(ui::ClearDrawingArea);
  // The drawing is read with the scale and offset the pass read it with,
  // which the working header no longer holds.
  const drawing::DrawingStream& input = editInput();
  header.scaleX = input.scaleX();
  header.scaleY = input.scaleY();
  header.offsetX = input.offsetX();
  header.offsetY = input.offsetY();
  const bool markStarts = conversionSettings().showEndpoints != 0;
  // Drawn first, so that the result drawn afterwards covers it wherever the two agree; what stays
  // gray or yellow was changed by the pass or is a move not shown.
  drawFile(app::drawingFilePath(), {gfx::LIGHTGRAY, gfx::YELLOW, gfx::LIGHTGRAY, Moves::Always},
           false, true);
  // The working file is in the scale of the working header, so that must be back before the file
  // is drawn. The pass must also have finished its output by now, as endPass does in the clean-up
  // passes, for the file to be complete.
  header = savedHeader;
  drawFile(app::workingFilePath(app::EditFileName),
           {gfx::MAGENTA, gfx::MAGENTA, gfx::BLUE, Moves::WhenMoveLinesOn}, markStarts, false);
  ui::ShowEntityCount(editOutput().pointsWritten() + editOutput().arcsWritten());

  header = savedHeader;
  v.visibleWindow = savedWindow;
  drawing::recordIndex() = savedIndex;
  drawing::progressTick() = savedTick;
  ui::MouseShow();
}

ConversionAnswer answerPassStatistics(StatisticsType type, float toleranceUsed, ArcsConverted arcs,
                                      float arcTolerance) {
  // Checked before the window opens: a pass stopped by the user has a working file that ends
  // early, so there is nothing to accept. The abandoning redraws the drawing here, and the caller
  // need not.
  if (editInput().status() == drawing::StreamStatus::Aborted) {
    abandonEditPass(AfterAbandon::Redraw);
    return ConversionAnswer::Aborted;
  }
  switch (showConversionStatistics(type, toleranceUsed)) {
    case StatisticsAnswer::Yes:
      acceptEditPass(arcs, arcTolerance);
      return ConversionAnswer::Yes;
    case StatisticsAnswer::No:
      // Keep leaves the screen alone; drawing it again is up to the caller, as endPass does for
      // No.
      abandonEditPass(AfterAbandon::Keep);
      return ConversionAnswer::No;
    case StatisticsAnswer::Redo:
      break;
  }
  // Redo throws the result away as No does, so the next run starts from the unchanged drawing; the
  // different answer tells the caller to run the pass again.
  abandonEditPass(AfterAbandon::Keep);
  return ConversionAnswer::Redo;
}

}  // namespace edit
