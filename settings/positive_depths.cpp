// The positive depths question.
#include "settings/positive_depths.h"

#include <string>

#include "drawing/format.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"

namespace settings {
namespace {

// Both questions open at this corner; a release within the answer area
// from it means yes.
constexpr int kLeft = 121;
constexpr int kTop = 51;
// The yes area is given as offsets from the corner, while the right and bottom values below are
// screen coordinates: it reaches to x 121 + 144 = 265 and y 51 + 59 = 110.
constexpr int kYesRight = 144;
constexpr int kYesBottom = 59;

constexpr int kOneRight = 384;
constexpr int kOneBottom = 96;
constexpr int kSeveralRight = 410;
constexpr int kSeveralBottom = 111;

// Both strings are nine characters long, so centring puts them at the same place and the yellow
// letters fill the gaps in the white words.
constexpr std::string_view kAnswerWords = " es     o";
constexpr std::string_view kAnswerLetters = "Y      N ";

void drawAnswerLine(int width, int y) {
  gfx::setColour(gfx::WHITE);
  ui::CenterText(width, y, kAnswerWords);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(width, y, kAnswerLetters);
}

// Leaves its popup open; AskPositiveDepths reads the answer and closes it.
void askOne(const std::string& colour) {
  const int width = kOneRight - kLeft;
  ui::OpenPopup(kLeft, kTop, kOneRight, kOneBottom);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(width, 3, "Number " + colour + " is positive.");
  ui::DrawSeparator(13);
  ui::CenterText(width, 23, "Should it be made negative?");
  drawAnswerLine(width, 33);
}

void askSeveral(const std::string& colours) {
  const int width = kSeveralRight - kLeft;
  ui::OpenPopup(kLeft, kTop, kSeveralRight, kSeveralBottom);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(width, 3, "The following numbers are positive.");
  ui::CenterText(width, 13, colours);
  ui::DrawSeparator(25);
  ui::CenterText(width, 37, "Should they be made negative?");
  drawAnswerLine(width, 49);
}

}  // namespace

// Entries 1 to 8 are tested and entry 0 is left alone; a depth of 0 does not count as positive.
// The mouse is hidden throughout, so each way out has to show it again.
void AskPositiveDepths(std::array<float, 9>& depths) {
  ui::MouseHide();
  std::string colours;
  int positives = 0;
  for (int colour = 1; colour <= 8; ++colour) {
    if (depths[static_cast<std::size_t>(colour)] > 0.0f) {
      if (positives > 0) colours += ", ";
      colours += std::to_string(colour);
      ++positives;
    }
  }
  if (positives == 0) {
    ui::MouseShow();
    return;
  }
  if (positives == 1) {
    askOne(colours);
  } else {
    askSeveral(colours);
  }

  ui::KeyRecord& key = ui::currentKey();
  // A key keeps its own code. A release becomes Y inside the yes area and KEY_NONE elsewhere,
  // which leaves the depths unchanged.
  if (!ui::ReadKeyOrRelease() &&
      !ui::ClickIn(kLeft, kTop, kLeft + kYesRight, kTop + kYesBottom, 'Y')) {
    key.code = ui::KEY_NONE;
  }
  ui::ClosePopup();

  if (key.code == 'Y') {
    for (int colour = 1; colour <= 8; ++colour) {
      float& depth = depths[static_cast<std::size_t>(colour)];
      // The test keeps negative depths from being flipped: 2.5, -1 and 0 become -2.5, -1 and 0.
      if (depth > 0.0f) depth = -depth;
    }
    ui::ClearScreen(ui::DrawFrame);
    // The frame comes with the counter at 0; it shows the drawing's count.
    ui::ShowEntityCount(drawing::header().recordCount);
  }
  ui::MouseShow();
}

}  // namespace settings
