// Saving the settings as defaults, and its confirmation popup.
#include "settings/save_defaults.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace settings {
namespace {

constexpr int kLeft = 251;
constexpr int kTop = 218;
constexpr int kRight = 497;
constexpr int kBottom = 250;
constexpr int kWidth = kRight - kLeft;

constexpr std::string_view kSaved = "The defaults have been saved";
constexpr std::string_view kPressEnter = "Press ENTER to continue";
// Drawn over kPressEnter in yellow, so that the word ENTER stands out.
constexpr std::string_view kEnterHighlight = "      ENTER            ";

// A failed write is not confirmed as a save: the popup says so and gives
// the DOS error number.
std::string notSavedText(int error) {
  return "Defaults NOT saved (error " + std::to_string(error) + ")";
}

// A key is read into the current key; a release is consumed.
void waitForKeyOrRelease() {
  if (!ui::ReadKeyOrRelease()) {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
}

}  // namespace

int SaveDefaults() {
  const int error = writeDefaults();
  ui::OpenPopup(kLeft, kTop, kRight, kBottom);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kWidth, 3, error == dos::kOk ? std::string(kSaved) : notSavedText(error));
  ui::DrawSeparator(13);
  ui::CenterText(kWidth, 23, kPressEnter);
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kWidth, 23, kEnterHighlight);
  waitForKeyOrRelease();
  ui::ClosePopup();
  return error;
}

}  // namespace settings
