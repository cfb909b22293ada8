// The NCI parameter form: a popup of rows, one per parameter or table, each
// opened by its hot letter or a click on its band. Single numbers are edited
// in place, the tables in the list forms; everything works on a copy of the
// block that only Enter hands back.
#include "settings/nci_parameters.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/popup.h"
#include "ui/value_forms.h"

namespace settings {
namespace {

// The popup in the post configuration position; the settings position adds
// its offset to every coordinate.
constexpr int kLeft = 206, kTop = 128, kRight = 541, kBottom = 301;
// Releases within this rectangle are tested against the rows' bands, any
// other release closes the form like Esc.
constexpr int kRowsBottom = 298;
constexpr int kWidth = kRight - kLeft;

// Inside the popup: the row texts and the values after them.
constexpr int kTextX = 3;
constexpr int kValueX = 230;
constexpr std::array<int, 2> kSeparatorYs{93, 153};
constexpr int kPressLineY = 163;
constexpr std::string_view kPressLine = "Press       to accept";
constexpr std::string_view kEnterWord = "      ENTER          ";

// The number fields, in screen columns from the popup's left.
constexpr int kFieldLeft = 436 - kLeft;
constexpr int kWholeFieldRight = 481 - kLeft;
constexpr int kRealFieldRight = 508 - kLeft;
constexpr std::string_view kWholeChars = "0123456789+";
constexpr std::string_view kPositiveRealChars = "0123456789.+";
constexpr std::string_view kSignedRealChars = "0123456789.+-";

// The coolant's pressed mark, around its value.
constexpr int kMarkLeft = 435 - kLeft, kMarkTop = 180 - kTop;
constexpr int kMarkRight = 459 - kLeft, kMarkBottom = 188 - kTop;

// A row of the form: its text, hot letter and key, and the screen band
// (from the popup's top) that a release picks it in. The tables' rows are
// pressed over the rows below their text while their list is open.
struct Row {
  std::string_view text;
  int y;
  int hot;
  uint8_t key;
  int bandTop, bandBottom;
};
constexpr Row kProgramRow{"Program number            :", 3, 1, 'P', 0, 10};
constexpr Row kSequenceRow{"Starting sequence number  :", 13, 1, 'S', 10, 20};
constexpr Row kIncrementRow{"sEquence number increment :", 23, 2, 'E', 20, 30};
constexpr Row kSpindleRow{"spiNdle speed             :", 33, 4, 'N', 30, 40};
constexpr Row kMoverateRow{"Moverate                  :", 43, 1, 'M', 40, 50};
constexpr Row kCoolantRow{"Coolant                   :", 53, 1, 'C', 50, 60};
constexpr Row kToolRow{"Tool diameter             :", 63, 1, 'T', 60, 70};
constexpr Row kPlungeRow{"pLunge rate               :", 73, 2, 'L', 70, 80};
constexpr Row kRapidRow{"rApid Depth               :", 83, 2, 'A', 80, 90};
constexpr Row kDepthRow{"Depth of cut", 103, 1, 'D', 100, 110};
constexpr Row kFeedrateRow{"Feedrate", 113, 1, 'F', 110, 120};
constexpr Row kHomeRow{"Home position", 123, 1, 'H', 120, 130};
constexpr Row kRealsRow{"miscellaneous Reals", 133, 15, 'R', 130, 140};
// This band is narrower than the others: it starts 3 pixels lower.
constexpr Row kIntegersRow{"miscellaneous Integers", 143, 15, 'I', 143, 150};
constexpr Row kEnterRow{"", kPressLineY, 0, ui::KEY_ENTER, 160, 170};
constexpr std::array<const Row*, 15> kRows{
    &kProgramRow,  &kSequenceRow, &kIncrementRow, &kSpindleRow,  &kMoverateRow,
    &kCoolantRow,  &kToolRow,     &kPlungeRow,    &kRapidRow,    &kDepthRow,
    &kFeedrateRow, &kHomeRow,     &kRealsRow,     &kIntegersRow, &kEnterRow};

// The list forms open this far below the top of their row's band.
constexpr int kListBelowBand = 13;

std::string coolantText(uint8_t coolantOff) {
  return coolantOff == 1 ? "OFF" : "ON";
}

class NciForm {
 public:
  NciForm(NciParameters& work, int position)
      : work_(work), dx_(position == 1 ? 45 : 0), dy_(position == 1 ? 40 : 0) {}

  void open() { ui::OpenPopup(kLeft + dx_, kTop + dy_, kRight + dx_, kBottom + dy_); }
  void draw();
  void readCommand();
  // Runs the command in the current key; answers false for Enter and Esc.
  bool runCommand();

 private:
  int screenX(int x) const { return kLeft + dx_ + x; }
  int screenY(int y) const { return kTop + dy_ + y; }

  void drawValues(int colour);
  void showCoolantMark();
  void toggleCoolant();
  void editWhole(const Row& row, int16_t& value);
  void editReal(const Row& row, std::string_view allowed, float& value);
  // Greys the form, presses the row of a table while `edit` runs its list
  // form at the row's list position, and draws the form again.
  template <typename Edit>
  void editTable(const Row& row, Edit edit);

  NciParameters& work_;
  int dx_;
  int dy_;
};

void NciForm::drawValues(int colour) {
  gfx::setColour(colour);
  const auto show = [](const Row& row, const std::string& text) {
    gfx::outTextXY(kValueX, row.y, text);
  };
  show(kProgramRow, ui::formatWhole(work_.programNumber));
  show(kSequenceRow, ui::formatWhole(work_.startSequence));
  show(kIncrementRow, ui::formatWhole(work_.sequenceIncrement));
  show(kSpindleRow, ui::formatWhole(work_.spindleSpeed));
  show(kMoverateRow, ui::formatReal(work_.moverate));
  show(kCoolantRow, coolantText(work_.coolantOff));
  show(kToolRow, ui::formatReal(work_.toolDiameter));
  show(kPlungeRow, ui::formatReal(work_.plungeRate));
  show(kRapidRow, ui::formatReal(work_.rapidDepth));
}

void NciForm::showCoolantMark() {
  const int x1 = screenX(kMarkLeft), y1 = screenY(kMarkTop);
  const int x2 = screenX(kMarkRight), y2 = screenY(kMarkBottom);
  if (work_.coolantOff == 1) {
    ui::ReleaseButton(x1, y1, x2, y2);
  } else {
    ui::PressButton(x1, y1, x2, y2);
  }
}

void NciForm::draw() {
  gfx::setColour(gfx::WHITE);
  ui::MouseHide();
  for (const Row* row : kRows) {
    if (!row->text.empty()) ui::DrawButton(kTextX, row->y, row->text, row->hot);
  }
  for (const int y : kSeparatorYs) ui::DrawSeparator(y);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kWidth, kPressLineY, kPressLine);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWidth, kPressLineY, kEnterWord);
  drawValues(gfx::YELLOW);
  // Only ON has a mark; a fresh panel has none to take away.
  if (work_.coolantOff != 1) showCoolantMark();
  ui::MouseShow();
}

void NciForm::readCommand() {
  ui::KeyRecord& key = ui::currentKey();
  if (ui::ReadKeyOrRelease()) return;
  if (!ui::ClickIn(screenX(0), screenY(0), screenX(kWidth), screenY(kRowsBottom - kTop),
                   ui::KEY_NONE)) {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
    key = {ui::KEY_ESC, 0};
    return;
  }
  for (const Row* row : kRows) {
    if (ui::ClickIn(screenX(0), screenY(row->bandTop), screenX(kWidth), screenY(row->bandBottom),
                    row->key)) {
      return;
    }
  }
  // Inside the form but between the bands: the code stays KEY_NONE.
}

void NciForm::toggleCoolant() {
  ui::MouseHide();
  gfx::setColour(gfx::DARKGRAY);
  gfx::outTextXY(kValueX, kCoolantRow.y, coolantText(work_.coolantOff));
  work_.coolantOff = work_.coolantOff == 1 ? 0 : 1;
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(kValueX, kCoolantRow.y, coolantText(work_.coolantOff));
  showCoolantMark();
  ui::MouseShow();
}

void NciForm::editWhole(const Row& row, int16_t& value) {
  ui::EditNumberAt(kWholeChars, value, screenX(kFieldLeft), screenY(row.y),
                   screenX(kWholeFieldRight));
}

void NciForm::editReal(const Row& row, std::string_view allowed, float& value) {
  ui::EditNumberAt(allowed, value, screenX(kFieldLeft), screenY(row.y), screenX(kRealFieldRight));
}

template <typename Edit>
void NciForm::editTable(const Row& row, Edit edit) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Row* each : kRows) gfx::outTextXY(kTextX, each->y, each->text);
  ui::CenterText(kWidth, kPressLineY, kPressLine);
  ui::CenterText(kWidth, kPressLineY, kEnterWord);
  drawValues(gfx::LIGHTGRAY);
  ui::DrawButton(kTextX, row.y, row.text, row.hot);
  // The pressed rectangle lies one pixel inside the band's sides.
  const int x1 = screenX(1), x2 = screenX(kWidth - 1);
  const int y1 = screenY(row.y - 3), y2 = screenY(row.y + 7);
  ui::PressButton(x1, y1, x2, y2);
  ui::MouseShow();
  edit(screenX(0), y1 + kListBelowBand);
  ui::ReleaseButton(x1, y1, x2, y2);
  draw();
}

bool NciForm::runCommand() {
  switch (ui::currentKey().code) {
    case ui::KEY_ENTER:
    case ui::KEY_ESC:
      return false;
    case 'P':
      editWhole(kProgramRow, work_.programNumber);
      break;
    case 'S':
      editWhole(kSequenceRow, work_.startSequence);
      break;
    case 'E':
      editWhole(kIncrementRow, work_.sequenceIncrement);
      break;
    case 'N':
      editWhole(kSpindleRow, work_.spindleSpeed);
      break;
    case 'M':
      editReal(kMoverateRow, kPositiveRealChars, work_.moverate);
      break;
    case 'T':
      editReal(kToolRow, kPositiveRealChars, work_.toolDiameter);
      break;
    case 'L':
      editReal(kPlungeRow, kSignedRealChars, work_.plungeRate);
      break;
    case 'A':
      editReal(kRapidRow, kSignedRealChars, work_.rapidDepth);
      break;
    case 'C':
      toggleCoolant();
      break;
    case 'D':
      editTable(kDepthRow, [this](int x, int y) {
        ui::EditValueList("Default Depths", 8, std::span<float>(work_.colourDepth), x, y);
        // A depth entered as 0 is kept apart from "no depth given".
        for (std::size_t colour = 1; colour <= 8; ++colour) {
          if (work_.colourDepth[colour] == 0.0f) work_.colourDepth[colour] = ZeroDepthMark;
        }
      });
      break;
    case 'F':
      editTable(kFeedrateRow, [this](int x, int y) {
        ui::EditValueList("Default Feedrate", 8, std::span<float>(work_.colourFeedrate), x, y);
      });
      break;
    case 'H':
      editTable(kHomeRow, [this](int x, int y) {
        ui::EditXYZ("Home position", work_.homePosition[0], work_.homePosition[1],
                    work_.homePosition[2], x, y);
      });
      break;
    case 'R':
      editTable(kRealsRow, [this](int x, int y) {
        ui::EditValueList("Miscellaneous reals", 10, std::span<float>(work_.miscReals), x, y);
      });
      break;
    case 'I':
      editTable(kIntegersRow, [this](int x, int y) {
        ui::EditValueList("Miscellaneous integers", 10, std::span<int16_t>(work_.miscIntegers), x,
                          y);
      });
      break;
    case ui::KEY_EXTENDED:
      break;
    default:
      ui::RefusalBeep();
      break;
  }
  return true;
}

}  // namespace

void EditNciParameters(NciParameters& block, int position) {
  NciParameters work = block;
  NciForm form(work, position);
  form.open();
  form.draw();
  do {
    form.readCommand();
  } while (form.runCommand());
  if (ui::currentKey().code == ui::KEY_ENTER) block = work;
  ui::ClosePopup();
}

}  // namespace settings
