// Get info, reached from the File menu and, for each file chosen, from the
// file selector.
#include "files/file_info.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace files {
namespace {

// --- The menu of the three kinds ---

constexpr int kMenuLeft = 121;
constexpr int kMenuTop = 146;
constexpr int kMenuRight = 217;
constexpr int kMenuBottom = 178;
// Clicks count up to x 193; further right, or outside, is Esc.
constexpr int kClickRight = 193;
constexpr int kItemX = 3;

struct Kind {
  const char* text;
  int hot;  // the hot letter's place in the text, from 1
  int y;    // the text's y in the popup
  int top;  // the mouse rectangle's rows (screen pixels)
  int bottom;
  uint8_t key;
  SelectorKind kind;
};
constexpr std::array<Kind, 3> kKinds{{
    {"CWV", 3, 3, 149, 159, 'V', SelectorKind::InfoDrawing},
    {"NCI", 3, 13, 159, 169, 'I', SelectorKind::InfoNci},
    {"NC", 1, 23, 169, 179, 'N', SelectorKind::InfoNc},
}};

void drawKinds() {
  for (const Kind& k : kKinds) ui::DrawButton(kItemX, k.y, k.text, k.hot);
}

// A key, or a release turned into a kind's key; a release outside the
// column of the kinds is Esc.
void readKind() {
  if (ui::ReadKeyOrRelease()) return;
  if (!ui::ClickIn(kMenuLeft, kMenuTop, kClickRight, kMenuBottom, ui::KEY_NONE)) {
    ui::ClickIn(0, 0, gfx::maxX(), gfx::maxY(), ui::KEY_ESC);
    return;
  }
  for (const Kind& k : kKinds) {
    if (ui::ClickIn(kMenuLeft, k.top, kClickRight, k.bottom, k.key)) return;
  }
  // Above the first kind: nothing.
  ui::ClickIn(kMenuLeft, kMenuTop, kClickRight, kMenuBottom, ui::KEY_NONE);
  ui::DiscardReleases();
}

// Every kind in light grey and the chosen one as a button, then the
// selector for it.
void showKind(const Kind& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Kind& k : kKinds) gfx::outTextXY(kItemX, k.y, k.text);
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
  SelectFile(chosen.kind);
}

// --- The information window ---

constexpr int kInfoLeft = 441;
constexpr int kInfoTop = 76;
constexpr int kInfoRight = 601;
constexpr int kInfoBottom = 148;
// A value stands over its label, after this many blanks.
constexpr std::string_view kValueIndent = "       ";

// What the window shows of a file.
struct FileFacts {
  bool opened = false;
  int64_t size = 0;
  uint16_t date = 0;  // DOS packed
  uint16_t time = 0;
  std::optional<drawing::DrawingHeader> header;
};

FileFacts factsOf(const std::string& fullName, bool drawing) {
  FileFacts facts;
  int handle = -1;
  if (dos::open(fullName, dos::Access::Read, handle) != dos::kOk) return facts;
  facts.opened = true;
  dos::fileSize(handle, facts.size);
  dos::getFileTime(handle, facts.date, facts.time);
  if (drawing) {
    std::array<uint8_t, drawing::DrawingHeader::kSize> bytes{};
    uint32_t got = 0;
    if (dos::read(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), got) == dos::kOk &&
        got == bytes.size()) {
      facts.header = drawing::decodeHeader(bytes);
    }
  }
  dos::close(handle);
  return facts;
}

std::string nameOf(const std::string& fullName) {
  const std::size_t backslash = fullName.rfind('\\');
  return backslash == std::string::npos ? fullName : fullName.substr(backslash + 1);
}

// The file's date as month/day/year, without leading zeros.
std::string dateText(uint16_t date) {
  const int day = date & 0x1F;
  const int month = (date >> 5) & 0x0F;
  const int year = 1980 + (date >> 9);
  return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

// The file's time on the 12-hour clock, without the seconds.
std::string timeText(uint16_t time) {
  const int hour = time >> 11;
  const int minutes = (time >> 5) & 0x3F;
  const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
  std::string text = std::to_string(clockHour) + ":";
  if (minutes < 10) text += '0';
  text += std::to_string(minutes);
  return text + (hour >= 12 ? " pm" : " am");
}

}  // namespace

void ShowFileInfoMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  const ui::KeyRecord& key = ui::currentKey();
  while (true) {
    drawKinds();
    readKind();
    if (key.code == ui::KEY_ESC) break;
    if (key.code == ui::KEY_ENTER || key.code == ui::KEY_NONE) continue;
    bool known = false;
    for (const Kind& k : kKinds) {
      if (k.key != key.code) continue;
      known = true;
      showKind(k);
    }
    if (!known) ui::RefusalBeep();
  }
  ui::ClosePopup();
}

void ShowFileInfo(const std::string& fullName, SelectorKind kind) {
  const bool drawingFile = kind == SelectorKind::InfoDrawing;
  const FileFacts facts = factsOf(fullName, drawingFile);
  const drawing::DrawingHeader* header = facts.header ? &*facts.header : nullptr;
  ui::OpenPopup(kInfoLeft, kInfoTop, kInfoRight, kInfoBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(3, 3, "Name : ");
  gfx::outTextXY(3, 13, "Size : ");
  gfx::outTextXY(3, 23, "Date : ");
  gfx::outTextXY(3, 33, "Time : ");
  if (drawingFile) {
    gfx::outTextXY(3, 43, "Lines: ");
    gfx::outTextXY(3, 63, "Total: ");
    if (header != nullptr && header->hasArcs != 0) gfx::outTextXY(3, 53, "Arcs : ");
  }
  gfx::setColour(gfx::YELLOW);
  const auto value = [](int y, const std::string& text) {
    gfx::outTextXY(3, y, std::string(kValueIndent) + text);
  };
  value(3, nameOf(fullName));
  if (facts.opened) {
    value(13, std::to_string(facts.size));
    value(23, dateText(facts.date));
    value(33, timeText(facts.time));
  }
  if (header != nullptr) {
    if (header->hasArcs != 0) {
      value(43, std::to_string(header->pointCount));
      value(53, std::to_string(header->arcCount));
      value(63, std::to_string(int64_t{header->pointCount} + header->arcCount));
    } else {
      value(43, std::to_string(header->recordCount));
      value(63, std::to_string(header->recordCount));
    }
  }
  ui::MouseShow();
  // The key read, or the release left for the selector to take as its next
  // pick.
  ui::ReadKeyOrRelease();
  ui::ClosePopup();
}

}  // namespace files
