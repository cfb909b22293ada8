// The Clean-up menu with its four contour passes, and the two settings
// dialogs that come before closing open contours and collapsing small
// contours: their values, fields, the auto/manual warning and what Enter
// and Esc leave behind in each mode.
#include "edit/cleanup_menu.h"

#include <array>
#include <string_view>

#include "edit/arc_conversion.h"
#include "edit/contour_cleanup.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "ui/value_forms.h"

namespace edit {
namespace {

struct State {
  CleanupSettings settings;
};
State state;

// --- The menu ---

// The menu's popup, and the part of it that releases are taken in: a
// release anywhere else is Esc (screen pixels).
constexpr int kMenuLeft = 215, kMenuTop = 73, kMenuRight = 405, kMenuBottom = 126;
constexpr int kClickRight = 373, kClickBottom = 126;
constexpr int kItemX = 3;
constexpr int kMenuSeparatorY = 23;
// The pressed outline of a chosen item (screen pixels).
constexpr int kPressLeft = 217, kPressRight = 370;

struct MenuItem {
  std::string_view text;
  int hot;
  int y;    // the text's y in the popup
  int top;  // the screen rows a release picks the item in
  int bottom;
  uint8_t key;
};
constexpr MenuItem kCloseOpenItem{"cLose open contours", 2, 3, 73, 83, 'L'};
constexpr MenuItem kCloseBetweenItem{"close Between contours", 7, 13, 83, 93, 'B'};
constexpr MenuItem kCollapseItem{"Collapse small contours", 1, 33, 103, 113, 'C'};
constexpr MenuItem kMoveLinesItem{"clean Move lines", 7, 43, 113, 123, 'M'};
constexpr std::array<const MenuItem*, 4> kMenuItems{&kCloseOpenItem, &kCloseBetweenItem,
                                                    &kCollapseItem, &kMoveLinesItem};

void drawMenuItems() {
  for (const MenuItem* item : kMenuItems) {
    ui::DrawButton(kItemX, item->y, item->text, item->hot);
  }
}

// A release on an item gives its key; one inside the menu beside the items
// (on the separator, below the last item) is passed over, and one outside
// it is Esc.
bool clickOnMenu() {
  for (const MenuItem* item : kMenuItems) {
    if (ui::ClickIn(kMenuLeft, item->top, kClickRight, item->bottom, item->key)) return true;
  }
  if (ui::ClickIn(kMenuLeft, kMenuTop, kClickRight, kClickBottom, ui::KEY_NONE)) {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
    return true;
  }
  return false;
}

void pressBar(const MenuItem& item) {
  ui::PressButton(kPressLeft, item.top + 1, kPressRight, item.top + 11);
}

// Every item greyed, the chosen one written again as a button and pressed.
void showChosen(const MenuItem& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const MenuItem* item : kMenuItems) gfx::outTextXY(kItemX, item->y, item->text);
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
  pressBar(chosen);
}

// The menu as it first was, after a dialog left with Esc.
void showMenuAgain(const MenuItem& chosen) {
  ui::ReleaseButton(kPressLeft, chosen.top + 1, kPressRight, chosen.top + 11);
  drawMenuItems();
}

// The popups from `depth` up closed (the passes close them all themselves),
// and the menu's answer left for the Modify menu.
void closeMenu(int depth, uint8_t code) {
  while (ui::popupDepth() >= depth && ui::popupDepth() > 0) ui::ClosePopup();
  ui::currentKey().code = code;
}

// --- The settings dialogs ---

// Where a dialog's popup stands.
struct DialogPlace {
  int left, top, right, bottom;
};

// The layout both dialogs share: two setting lines, a separator and the
// "Press ENTER" line, and the popup rows a release picks them in (a release
// on the separator, or outside the popup, is Esc).
constexpr int kFirstLineY = 3, kSecondLineY = 13;
constexpr int kDialogSeparatorY = 23;
constexpr int kEnterLineY = 33;
constexpr int kEnterWidth = 246;
constexpr int kFirstRowBottom = 10, kSecondRowBottom = 20, kEnterRowTop = 30;
constexpr std::string_view kNumberCharacters = "0123456789.+";

void drawEnterLine() {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kEnterWidth, kEnterLineY, "Press       to accept");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kEnterWidth, kEnterLineY, "      ENTER          ");
  ui::MouseShow();
}

void showText(int x, int y, std::string_view text, int colour) {
  ui::MouseHide();
  gfx::setColour(colour);
  gfx::outTextXY(x, y, text);
  ui::MouseShow();
}

// A key, or a release turned into the key of the line it fell on.
void readDialogKey(const DialogPlace& place, uint8_t firstKey, uint8_t secondKey) {
  ui::KeyRecord& key = ui::currentKey();
  if (ui::ReadKeyOrRelease()) return;
  const int left = place.left, right = place.right, top = place.top;
  if (ui::ClickIn(left, top, right, top + kFirstRowBottom, firstKey) ||
      ui::ClickIn(left, top + kFirstRowBottom, right, top + kSecondRowBottom, secondKey) ||
      ui::ClickIn(left, top + kEnterRowTop, right, place.bottom, ui::KEY_ENTER)) {
    return;
  }
  ui::releaseX() = -1;
  ui::releaseY() = -1;
  key.code = ui::KEY_ESC;
}

// The popups a dialog opened, and whatever a pass left open above them,
// closed again.
void closeDownTo(int depth) {
  while (ui::popupDepth() > depth) ui::ClosePopup();
}

// How a round of a dialog ended.
enum class DialogEnd : uint8_t { Cancelled, Accepted };

// --- The auto/manual warning ---

constexpr int kWarningLeft = 211, kWarningTop = 141, kWarningRight = 489, kWarningBottom = 174;
constexpr int kWarningWidth = kWarningRight - kWarningLeft;
constexpr std::string_view kAnswerWords = "Yes   No ";
constexpr std::string_view kAnswerLetters = "Y     N  ";
// The answers' words on the screen, which a release picks them by.
constexpr int kAnswerY = 23;
constexpr int kAnswerX =
    kWarningLeft + (kWarningWidth - 8 * static_cast<int>(kAnswerWords.size())) / 2;
constexpr ui::ScreenRect kYesWord{kAnswerX, kWarningTop + kAnswerY, kAnswerX + 3 * 8 - 1,
                                  kWarningTop + kAnswerY + 7};
constexpr ui::ScreenRect kNoWord{kAnswerX + 6 * 8, kWarningTop + kAnswerY, kAnswerX + 8 * 8 - 1,
                                 kWarningTop + kAnswerY + 7};

// Asks whether an auto value that is not below the manual one is wanted:
// Y (or a release on "Yes") answers true, N (or one on "No") false; other
// keys and releases are passed over.
bool acceptTolerancesAnyway() {
  ui::OpenPopup(kWarningLeft, kWarningTop, kWarningRight, kWarningBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kWarningWidth, 3, "The auto value should be less than");
  ui::CenterText(kWarningWidth, 13, "the manual value.  Accept anyway?");
  ui::CenterText(kWarningWidth, kAnswerY, kAnswerWords);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWarningWidth, kAnswerY, kAnswerLetters);
  ui::MouseShow();
  ui::KeyRecord& key = ui::currentKey();
  do {
    if (!ui::ReadKeyOrRelease() &&
        !ui::ClickIn(kYesWord.x1, kYesWord.y1, kYesWord.x2, kYesWord.y2, 'Y') &&
        !ui::ClickIn(kNoWord.x1, kNoWord.y1, kNoWord.x2, kNoWord.y2, 'N')) {
      ui::releaseX() = -1;
      ui::releaseY() = -1;
    }
  } while (key.code != 'Y' && key.code != 'N');
  ui::ClosePopup();
  return key.code == 'Y';
}

// --- The close tolerances ---

constexpr DialogPlace kClosePassPlace{215, 86, 488, 126};
constexpr DialogPlace kCloseDefaultsPlace{251, 198, 524, 238};
constexpr int kCloseValueX = 203;
constexpr int kCloseFieldRight = 267;

struct ToleranceLine {
  std::string_view label;
  int y;
  uint8_t key;
};
constexpr ToleranceLine kAutoLine{"Auto close tolerance   : ", kFirstLineY, 'A'};
constexpr ToleranceLine kManualLine{"Manual close tolerance : ", kSecondLineY, 'M'};

void drawCloseDialog(const DialogPlace& place) {
  ui::OpenPopup(place.left, place.top, place.right, place.bottom);
  const CleanupSettings& s = state.settings;
  ui::DrawButton(kItemX, kAutoLine.y, kAutoLine.label, 1);
  ui::DrawButton(kItemX, kManualLine.y, kManualLine.label, 1);
  showText(kCloseValueX, kAutoLine.y, ui::formatReal(s.autoCloseTolerance), gfx::YELLOW);
  showText(kCloseValueX, kManualLine.y, ui::formatReal(s.manualCloseTolerance), gfx::YELLOW);
  ui::DrawSeparator(kDialogSeparatorY);
  drawEnterLine();
}

// One tolerance edited in its field, again as long as the auto value is not
// below the manual one and the warning is answered No.
void editTolerance(const DialogPlace& place, const ToleranceLine& line, float& value) {
  const CleanupSettings& s = state.settings;
  do {
    ui::EditNumberAt(kNumberCharacters, value, place.left + kCloseValueX, place.top + line.y,
                     place.left + kCloseFieldRight);
  } while (s.autoCloseTolerance >= s.manualCloseTolerance && !acceptTolerancesAnyway());
}

DialogEnd runCloseDialog(const DialogPlace& place) {
  CleanupSettings& s = state.settings;
  drawCloseDialog(place);
  while (true) {
    readDialogKey(place, kAutoLine.key, kManualLine.key);
    switch (ui::currentKey().code) {
      case 'A':
        editTolerance(place, kAutoLine, s.autoCloseTolerance);
        break;
      case 'M':
        editTolerance(place, kManualLine, s.manualCloseTolerance);
        break;
      case ui::KEY_ENTER:
        return DialogEnd::Accepted;
      case ui::KEY_ESC:
        return DialogEnd::Cancelled;
      case ui::KEY_HANDLED:
        break;
      default:
        ui::RefusalBeep();
        break;
    }
  }
}

// --- The collapse settings ---

constexpr DialogPlace kCollapsePassPlace{215, 116, 461, 159};
constexpr DialogPlace kCollapseDefaultsPlace{251, 188, 497, 231};
constexpr int kCollapseValueX = 171;
constexpr int kCollapseFieldRight = 235;
constexpr uint8_t kBoundingKey = 'B', kTypeKey = 'M';

std::string_view typeWord(uint8_t mode) {
  return mode == 0 ? "To point" : "Delete";
}

void drawCollapseDialog(const DialogPlace& place) {
  ui::OpenPopup(place.left, place.top, place.right, place.bottom);
  const CleanupSettings& s = state.settings;
  ui::DrawButton(kItemX, kFirstLineY, "Bounding tolerance : ", 1);
  ui::DrawButton(kItemX, kSecondLineY, "Modification type  : ", 1);
  showText(kCollapseValueX, kFirstLineY, ui::formatReal(s.boundingTolerance), gfx::YELLOW);
  showText(kCollapseValueX, kSecondLineY, typeWord(s.collapseMode), gfx::YELLOW);
  ui::DrawSeparator(kDialogSeparatorY);
  drawEnterLine();
}

// The old word written over in the panel's colour, the new one in yellow.
void switchType(uint8_t& mode) {
  showText(kCollapseValueX, kSecondLineY, typeWord(mode), gfx::DARKGRAY);
  mode = mode == 0 ? 1 : 0;
  showText(kCollapseValueX, kSecondLineY, typeWord(mode), gfx::YELLOW);
}

DialogEnd runCollapseDialog(const DialogPlace& place) {
  CleanupSettings& s = state.settings;
  drawCollapseDialog(place);
  while (true) {
    readDialogKey(place, kBoundingKey, kTypeKey);
    switch (ui::currentKey().code) {
      case kBoundingKey:
        ui::EditNumberAt(kNumberCharacters, s.boundingTolerance, place.left + kCollapseValueX,
                         place.top + kFirstLineY, place.left + kCollapseFieldRight);
        break;
      case kTypeKey:
        switchType(s.collapseMode);
        break;
      case ui::KEY_ENTER:
        return DialogEnd::Accepted;
      case ui::KEY_ESC:
        return DialogEnd::Cancelled;
      case ui::KEY_HANDLED:
        break;
      default:
        ui::RefusalBeep();
        break;
    }
  }
}

// --- Running a dialog ---

// The dialog of `run` in `mode`: shown, and in pass mode shown again after
// each pass that ended with Redo. Enter in defaults mode copies the values
// with `store`; in pass mode it runs `pass`.
template <typename Run, typename Store, typename Pass>
bool runDialog(CleanupDialogMode mode, const DialogPlace& passPlace,
               const DialogPlace& defaultsPlace, Run run, Store store, Pass pass) {
  const DialogPlace& place = mode == CleanupDialogMode::Pass ? passPlace : defaultsPlace;
  bool passRan = false;
  while (true) {
    // A pass closes every popup, so after Redo the dialog stands alone.
    const int below = ui::popupDepth();
    if (run(place) == DialogEnd::Cancelled) {
      closeDownTo(below);
      return passRan;
    }
    if (mode == CleanupDialogMode::Defaults) {
      store();
      closeDownTo(below);
      return true;
    }
    const ConversionAnswer answer = pass();
    passRan = true;
    closeDownTo(below);
    if (answer != ConversionAnswer::Redo) return true;
  }
}

}  // namespace

CleanupSettings& cleanupSettings() {
  return state.settings;
}

void loadCleanupSettings() {
  const settings::SettingsRecord& record = settings::record();
  state.settings.autoCloseTolerance = record.autoCloseTolerance;
  state.settings.manualCloseTolerance = record.manualCloseTolerance;
  state.settings.boundingTolerance = record.boundingTolerance;
  state.settings.collapseMode = record.collapseMode;
}

bool editCloseTolerances(CleanupDialogMode mode) {
  CleanupSettings& s = state.settings;
  return runDialog(
      mode, kClosePassPlace, kCloseDefaultsPlace, runCloseDialog,
      [&] {
        settings::SettingsRecord& record = settings::record();
        record.autoCloseTolerance = s.autoCloseTolerance;
        record.manualCloseTolerance = s.manualCloseTolerance;
      },
      [&] { return closeOpenContours(s.autoCloseTolerance, s.manualCloseTolerance); });
}

bool editCollapseSettings(CleanupDialogMode mode) {
  CleanupSettings& s = state.settings;
  return runDialog(
      mode, kCollapsePassPlace, kCollapseDefaultsPlace, runCollapseDialog,
      [&] {
        settings::SettingsRecord& record = settings::record();
        record.boundingTolerance = s.boundingTolerance;
        record.collapseMode = s.collapseMode;
      },
      [&] {
        // The pass takes the undo copy itself, before its edit pass.
        ui::CloseAllPopups();
        return collapseSmallContours(s.boundingTolerance, s.collapseMode);
      });
}

void runCleanupMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  const int depth = ui::popupDepth();
  drawMenuItems();
  ui::DrawSeparator(kMenuSeparatorY);
  ui::KeyRecord& key = ui::currentKey();
  while (true) {
    ui::ReadMenuChoice(clickOnMenu);
    switch (key.code) {
      case 'L':
        showChosen(kCloseOpenItem);
        if (editCloseTolerances(CleanupDialogMode::Pass)) return closeMenu(depth, ui::KEY_ESC);
        showMenuAgain(kCloseOpenItem);
        break;
      case 'C':
        showChosen(kCollapseItem);
        if (editCollapseSettings(CleanupDialogMode::Pass)) return closeMenu(depth, ui::KEY_ESC);
        showMenuAgain(kCollapseItem);
        break;
      case 'B':
        showChosen(kCloseBetweenItem);
        closeBetweenContours();
        return closeMenu(depth, ui::KEY_ENTER);
      case 'M':
        cleanMoveLines();
        return closeMenu(depth, ui::KEY_ENTER);
      case ui::KEY_ESC:
      case ui::KEY_ENTER:
        return closeMenu(depth, key.code);
      default:
        break;
    }
  }
}

void initCleanupMenu() {
  state = State{};
}

}  // namespace edit
