// The Default settings menu and the about box. The menu's items edit the
// settings record in place; only "Save changes as defaults" writes it to
// CWV.CFG. The toggles change the record alone: the display goes on with
// the working toggles, which the main screen switches.
#include "settings/default_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "edit/cleanup_menu.h"
#include "edit/conversion_dialogs.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/speaker.h"
#include "settings/config.h"
#include "settings/nci_parameters.h"
#include "settings/paths.h"
#include "settings/save_defaults.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "ui/value_forms.h"

namespace settings {
namespace {

// The menu's popup. Its bottom and the rows a click is taken in follow the
// last item of the table.
constexpr int kMenuLeft = 251;
constexpr int kMenuTop = 45;
constexpr int kMenuRight = 497;
constexpr int kItemX = 3;
constexpr int kValueX = 173;
constexpr int kTitleY = 3;
constexpr std::string_view kTitle = "      Default settings";
// Clicks on an item are taken from x 253 to 495.
constexpr int kClickLeft = 253;
constexpr int kClickRight = 495;
// An item's click rows start 2 pixels above its text, in screen pixels.
constexpr int kItemTopFromText = kMenuTop - 2;
constexpr int kItemHeight = 10;
constexpr int kPopupBelowLastItem = 12;

// What an item shows after its text.
enum class Shows : uint8_t { Nothing, Toggle, Number, ProgramName, PostName, Reader };

struct Item {
  std::string_view text;
  int hot;  // the hot letter's place in the text, from 1
  int y;    // the text's y in the popup
  uint8_t key;
  Shows shows = Shows::Nothing;
  bool separatorAfter = false;  // a separator 10 pixels below the text
  int pressRight = kClickRight;
  uint8_t SettingsRecord::*flag = nullptr;
  bytes::Text<255> SettingsRecord::*name = nullptr;

  constexpr int top() const { return kItemTopFromText + y; }
  constexpr int bottom() const { return top() + kItemHeight; }
};

// The program fields press only the rectangle left of the program name.
constexpr int kProgramPressRight = 415;

constexpr std::array<Item, 15> kItems{{
    {"Move lines          :", 1, 13, 'M', Shows::Toggle, false, kClickRight,
     &SettingsRecord::showMoveLines},
    {"aXis                :", 2, 23, 'X', Shows::Toggle, false, kClickRight,
     &SettingsRecord::showAxis},
    {"enDpoints           :", 3, 33, 'D', Shows::Toggle, false, kClickRight,
     &SettingsRecord::showEndpoints},
    {"Initial screen size :", 1, 43, 'I', Shows::Number, true},
    {"Editor executable   :", 1, 63, 'E', Shows::ProgramName, false, kProgramPressRight, nullptr,
     &SettingsRecord::editorExecutable},
    {"pOst executable     :", 2, 73, 'O', Shows::ProgramName, false, kProgramPressRight, nullptr,
     &SettingsRecord::postExecutable},
    {"Post                :", 1, 83, 'P', Shows::PostName, true, kClickRight, nullptr,
     &SettingsRecord::postName},
    {"File paths", 1, 103, 'F'},
    {"NCI parameters", 1, 113, 'N'},
    {"aRc", 2, 123, 'R'},
    {"Collapse contours", 1, 133, 'C'},
    {"cLose contours", 2, 143, 'L', Shows::Nothing, true},
    {"Save changes as defaults", 1, 163, 'S', Shows::Nothing, true},
    {"About . . .", 1, 183, 'A'},
    {"Hpgl reader         :", 1, 193, 'H', Shows::Reader},
}};

constexpr int kMenuBottom = kItems.back().y + kMenuTop + kPopupBelowLastItem;
// A release below the last item's rows but inside the popup counts as
// outside it.
constexpr int kClickBottom = kItems.back().top() + kItemHeight;

// The initial screen size is edited over its value.
constexpr int kNumberLeft = 424;
constexpr int kNumberRight = 495;
// The bar a program or post name is drawn on, popup-relative.
constexpr int kNameClearLeft = 171;
constexpr int kNameClearRight = 243;
constexpr int kNameX = 5;
constexpr std::string_view kNameIndent = "                     ";  // 21 blanks
// The mark around a toggle's value, from its text's x and y.
constexpr int kMarkLeft = 423;
constexpr int kMarkRight = 447;

// The program fields: a one-line popup over the item.
constexpr int kProgramPopupLeft = 250;
constexpr int kProgramPopupRight = 498;
// The popup opens just below the item's text; the field is 3 pixels down in it.
constexpr int kProgramPopupBelowText = 9;
constexpr int kProgramPopupHeight = 12;
constexpr int kProgramFieldInPopup = 3;
constexpr int kProgramFieldLeft = 254;
constexpr int kProgramFieldRight = 495;

const Item& item(uint8_t key) {
  for (const Item& i : kItems) {
    if (i.key == key) return i;
  }
  return kItems.back();
}

std::string_view onOff(uint8_t flag) {
  return isOn(flag) ? "ON " : "OFF";
}

std::string_view readerName(HpglReader reader) {
  return reader == HpglReader::Extended ? "Extended" : "Classic";
}

// The part of a program or file name after its last backslash, without its
// extension.
std::string shortForm(const std::string& name) {
  const std::size_t slash = name.find_last_of('\\');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  return base;
}

void showName(const Item& i, int colour) {
  ui::MouseHide();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kNameClearLeft, i.y, kNameClearRight, i.y + 8);
  gfx::setColour(colour);
  gfx::outTextXY(kNameX, i.y, std::string(kNameIndent) + shortForm((record().*i.name).str()));
  ui::MouseShow();
}

// The toggle's mark: pressed around ON, released around OFF.
void markToggle(const Item& i) {
  const int top = kMenuTop + i.y - 1;
  if (isOn(record().*i.flag)) {
    ui::PressButton(kMarkLeft, top, kMarkRight, top + 8);
  } else {
    ui::ReleaseButton(kMarkLeft, top, kMarkRight, top + 8);
  }
}

// The value after an item's text, in `colour`.
void showValue(const Item& i, int colour) {
  const SettingsRecord& r = record();
  gfx::setColour(colour);
  switch (i.shows) {
    case Shows::Toggle:
      gfx::outTextXY(kValueX, i.y, onOff(r.*i.flag));
      break;
    case Shows::Number:
      gfx::outTextXY(kValueX, i.y, ui::formatReal(r.initialScreenSize));
      break;
    case Shows::ProgramName:
    case Shows::PostName:
      if (!(r.*i.name).str().empty()) showName(i, colour);
      break;
    case Shows::Reader:
      gfx::outTextXY(kValueX, i.y, readerName(hpglReaderOf(r)));
      break;
    case Shows::Nothing:
      break;
  }
}

void drawMenu() {
  ui::MouseHide();
  for (const Item& i : kItems) {
    ui::DrawButton(kItemX, i.y, i.text, i.hot);
    if (i.separatorAfter) ui::DrawSeparator(i.y + kItemHeight);
  }
  gfx::setColour(gfx::YELLOW);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::outTextXY(kItemX, kTitleY, kTitle);
  for (const Item& i : kItems) showValue(i, gfx::YELLOW);
  for (const Item& i : kItems) {
    if (i.shows == Shows::Toggle) markToggle(i);
  }
  ui::MouseShow();
}

// Every item and value in light grey, the chosen item drawn again as a
// button, so that only it looks active.
void showChosen(const Item& chosen) {
  ui::MouseHide();
  for (const Item& i : kItems) {
    gfx::setColour(gfx::LIGHTGRAY);
    gfx::outTextXY(kItemX, i.y, i.text);
    showValue(i, gfx::LIGHTGRAY);
  }
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
}

// The chosen item shown, its rectangle pressed while `command` runs and
// released afterwards.
template <typename Command>
void runPressed(const Item& chosen, Command command) {
  showChosen(chosen);
  ui::PressButton(kClickLeft, chosen.top(), chosen.pressRight, chosen.bottom());
  command();
  ui::ReleaseButton(kClickLeft, chosen.top(), chosen.pressRight, chosen.bottom());
}

// The flag's text erased in the panel colour, the flag flipped, the new
// text drawn in yellow and the mark set to match.
void toggleInPlace(const Item& i) {
  uint8_t& flag = record().*i.flag;
  ui::MouseHide();
  gfx::setColour(gfx::DARKGRAY);
  gfx::outTextXY(kValueX, i.y, onOff(flag));
  toggleFlag(flag);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kValueX, i.y, onOff(flag));
  markToggle(i);
  ui::MouseShow();
}

// The import's reader switched between Classic and Extended in the record,
// its name redrawn in place as the toggles are.
void toggleReader() {
  const Item& i = item('H');
  SettingsRecord& r = record();
  const HpglReader reader = hpglReaderOf(r);
  ui::MouseHide();
  gfx::setColour(gfx::DARKGRAY);
  gfx::outTextXY(kValueX, i.y, readerName(reader));
  setHpglReader(r, reader == HpglReader::Extended ? HpglReader::Classic : HpglReader::Extended);
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kValueX, i.y, readerName(hpglReaderOf(r)));
  ui::MouseShow();
}

void editScreenSize() {
  const Item& i = item('I');
  ui::EditNumberAt(ui::SettingNumberChars.characters, record().initialScreenSize, kNumberLeft,
                   kMenuTop + i.y, kNumberRight);
  working().initialScreenSize = record().initialScreenSize;
}

// A program's name, edited in a popup over its item until it names a file
// that exists; Esc keeps the previous name.
void editProgramName(const Item& i) {
  const int top = kMenuTop + i.y + kProgramPopupBelowText;
  ui::OpenPopup(kProgramPopupLeft, top, kProgramPopupRight, top + kProgramPopupHeight);
  const std::string previous = (record().*i.name).str();
  std::string name = previous;
  ui::LineField field;
  field.x1 = kProgramFieldLeft;
  field.y1 = top + kProgramFieldInPopup;
  field.x2 = kProgramFieldRight;
  field.accept = ui::FileNameChars;
  const ui::KeyRecord& key = ui::currentKey();
  while (true) {
    ui::EditLine(name, field);
    // Esc after a name that was refused goes back to the name before.
    if (key.code == ui::KEY_ESC) name = previous;
    if (key.code == ui::KEY_ESC || dos::fileExists(name)) break;
    speaker::bell();
  }
  ui::ClosePopup();
  (record().*i.name).assign(name);
}

void choosePostFile() {
  files::SelectFile(files::SelectorKind::PostFile);
  if (ui::currentKey().code != ui::KEY_ESC) record().postName.assign(files::selectedName());
  showName(item('P'), gfx::YELLOW);
}

// A key, or a release turned into an item's key: outside the popup it
// counts as Esc, inside on no item it leaves KEY_NONE.
void readChoice() {
  if (ui::ReadKeyOrRelease()) return;
  if (!ui::ClickIn(kMenuLeft, kMenuTop, kMenuRight, kClickBottom, ui::KEY_NONE)) {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
    return;
  }
  const bool onItem = std::any_of(kItems.begin(), kItems.end(), [](const Item& i) {
    return ui::ClickIn(kClickLeft, i.top(), kClickRight, i.bottom(), i.key);
  });
  if (!onItem) {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
}

// What a key does. Answers whether the menu is drawn afresh afterwards.
enum class After : uint8_t { KeepWaiting, Redraw, Close };

After actOn(uint8_t code) {
  switch (code) {
    case ui::KEY_ENTER:
    case ui::KEY_ESC:
      return After::Close;
    case 'M':
    case 'X':
    case 'D':
      toggleInPlace(item(code));
      return After::KeepWaiting;
    case 'H':
      toggleReader();
      return After::KeepWaiting;
    case 'I':
      editScreenSize();
      return After::KeepWaiting;
    case 'E':
    case 'O': {
      const Item& chosen = item(code);
      runPressed(chosen, [&chosen] { editProgramName(chosen); });
      showName(chosen, gfx::YELLOW);
      return After::Redraw;
    }
    case 'P':
      runPressed(item('P'), choosePostFile);
      return After::Redraw;
    case 'F':
      runPressed(item('F'), EditPaths);
      return After::Redraw;
    case 'N':
      runPressed(item('N'), [] { EditNciParameters(record().nciDefaults, 1); });
      return After::Redraw;
    case 'R':
      runPressed(item('R'), [] { edit::editConversionSettings(edit::SettingsMode::Defaults); });
      return After::Redraw;
    case 'C':
      runPressed(item('C'), [] { edit::editCollapseSettings(edit::CleanupDialogMode::Defaults); });
      return After::Redraw;
    case 'L':
      runPressed(item('L'), [] { edit::editCloseTolerances(edit::CleanupDialogMode::Defaults); });
      return After::Redraw;
    case 'S':
      runPressed(item('S'), SaveDefaults);
      return After::Redraw;
    case 'A':
      showChosen(item('A'));
      ShowAbout();
      return After::Redraw;
    case ui::KEY_EXTENDED:
    case ui::KEY_HANDLED:  // an accelerator window was closed with the mouse
      return After::KeepWaiting;
    default:
      ui::RefusalBeep();
      return After::KeepWaiting;
  }
}

// --- The about box ---

constexpr int kAboutLeft = 244;
constexpr int kAboutTop = 178;
constexpr int kAboutRight = 502;
constexpr int kAboutBottom = 316;
constexpr int kAboutWidth = kAboutRight - kAboutLeft;
constexpr std::string_view kProductName = "Cutweaver";
constexpr int kProductNameY = 13;

struct AboutLine {
  int y;
  std::string_view text;
};
constexpr std::array<AboutLine, 5> kAboutLines{{
    {23, ConfigVersionText},
    {47, "Cutting paths for two and a"},
    {57, "half axes, from HPGL plot files"},
    {77, "Settings of 01/15/91 in CWV.CFG"},
    {123, "Press a key to continue"},
}};
constexpr int kAboutSeparatorY = 33;
constexpr int kAboutLowerSeparatorY = 109;

void drawAboutBox() {
  ui::MouseHide();
  gfx::setColour(gfx::CYAN);
  ui::CenterText(kAboutWidth, kProductNameY, kProductName);
  gfx::setColour(gfx::WHITE);
  for (const AboutLine& line : kAboutLines) ui::CenterText(kAboutWidth, line.y, line.text);
  ui::DrawSeparator(kAboutSeparatorY);
  ui::DrawSeparator(kAboutLowerSeparatorY);
  ui::MouseShow();
}

}  // namespace

void OpenDefaultSettings() {
  bool done = false;
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  while (!done) {
    drawMenu();
    After after = After::KeepWaiting;
    while (after == After::KeepWaiting) {
      gfx::setColour(gfx::WHITE);
      readChoice();
      after = actOn(ui::currentKey().code);
    }
    done = after == After::Close;
  }
  ui::ClosePopup();
}

void ShowAbout() {
  ui::OpenPopup(kAboutLeft, kAboutTop, kAboutRight, kAboutBottom);
  drawAboutBox();
  ui::AnimateTitle(kAboutLeft, kAboutTop, kAboutRight, kAboutBottom);
  ui::MouseHide();
  gfx::setColour(gfx::CYAN);
  ui::CenterText(kAboutWidth, kProductNameY, kProductName);
  ui::MouseShow();
  if (ui::KeyWaiting()) ui::ReadCommandKey();
  ui::ClosePopup();
}

}  // namespace settings
