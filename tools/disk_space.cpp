// The disk-space window: the free bytes of the drawing directory's drive
// and of the temporary directory's drive, and the size of the drawing file,
// in a popup at the bottom right of the screen.
#include <cstdint>
#include <string>

#include "app/working_files.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "tools/accelerators.h"
#include "tools/tool_window.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace tools {
namespace {

// The popup, measured from the screen's largest coordinates.
constexpr int kLeftFromRight = 112;
constexpr int kTopFromBottom = 35;
constexpr int kRightFromRight = 2;
constexpr int kBottomFromBottom = 2;
constexpr int kTextX = 3;
constexpr int kFileY = 3;
constexpr int kDiskY = 13;
constexpr int kTempY = 23;

// The drive a directory is on is numbered by its first character, A being
// 1 (the code less 64); 0 is the current drive. A number that names no
// drive gives -1, as DOS answers for a drive it does not know.
int64_t freeBytesOf(const std::string& directory) {
  if (directory.empty()) return -1;
  const int number = static_cast<unsigned char>(directory.front()) - 64;
  if (number == 0) return dos::diskFree(0);
  if (number < 1 || number > 26) return -1;
  return dos::diskFree(static_cast<char>('A' + number - 1));
}

// The size of the file, when it opens.
bool sizeOf(const std::string& path, int64_t& size) {
  int handle = 0;
  if (dos::open(path, dos::Access::Read, handle) != dos::kOk) return false;
  const bool known = dos::fileSize(handle, size) == dos::kOk;
  dos::close(handle);
  return known;
}

}  // namespace

bool ShowDiskSpace() {
  const KeepDrawingState keep;
  ui::MouseHide();
  ui::OpenPopup(gfx::maxX() - kLeftFromRight, gfx::maxY() - kTopFromBottom,
                gfx::maxX() - kRightFromRight, gfx::maxY() - kBottomFromBottom);
  const settings::WorkingSettings& working = settings::working();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kTextX, kDiskY, "Disk:" + std::to_string(freeBytesOf(working.drawingPath)));
  int64_t size = 0;
  if (sizeOf(app::drawingFilePath(), size)) {
    gfx::outTextXY(kTextX, kFileY, "File:" + std::to_string(size));
  }
  gfx::outTextXY(kTextX, kTempY, "Temp:" + std::to_string(freeBytesOf(working.tempPath)));
  ui::MouseShow();
  WaitForKeyOrRelease();
  ui::ClosePopup();
  return true;
}

}  // namespace tools
