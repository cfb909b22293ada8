// The popup stack with its saved pixels, the raised panel, buttons, texts,
// and the about box's bouncing title.
#include "ui/popup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"

namespace ui {
namespace {

// Saving is refused unless the largest free block exceeds an image by this
// much, so that a save never exhausts the heap.
constexpr int kMemoryMargin = 32;
constexpr std::string_view kMemoryLowMessage = "Memory low . . . Pixels under window not saved";

constexpr std::string_view kProductName = "Cutweaver";
// Where the about box writes the product name, and the block the name
// covers (nine letters of eight pixels, less the last blank column, and a
// row under the glyphs).
constexpr int kTitleX = 93;
constexpr int kTitleY = 13;
constexpr int kTitleBlockWidth = 73;
constexpr int kTitleBlockHeight = 9;
constexpr int kTitleFrameMs = 20;
constexpr int kTitleStartWaits = 2500;

// A popup beyond the sixth level has no slot: its panel is drawn without
// saving anything, and only what closing it needs is kept.
struct OverflowPopup {
  gfx::ViewportSettings savedViewport;
  int skipped = 0;
};

struct State {
  std::array<PopupSlot, kPopupSlots + 1> slots{};  // slot 0 is never used
  int popupDepth = 0;
  int popupSkipped = 0;
  std::vector<OverflowPopup> overflow;
  // The title animation's random numbers.
  uint32_t randomSeed = 0;
};
State state;

bool inSlots(int level) {
  return level >= 1 && level <= kPopupSlots;
}

void setViewport(const gfx::ViewportSettings& v) {
  gfx::setViewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

void wholeScreen() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

int middleRow(const PopupSlot& slot) {
  return (slot.y1 + slot.y2) / 2;
}

// The image sizes of the slot's rectangle, split in two halves when one
// image cannot hold it.
void measure(PopupSlot& slot) {
  slot.size = gfx::imageSize(slot.x1, slot.y1, slot.x2, slot.y2);
  slot.split = slot.size == 0;
  slot.lowerSize = 0;
  if (slot.split) {
    const int m = middleRow(slot);
    slot.size = gfx::imageSize(slot.x1, slot.y1, slot.x2, m);
    slot.lowerSize = gfx::imageSize(slot.x1, m, slot.x2, slot.y2);
  }
}

// Takes `bytes` from the free memory when the margin stays free beside it.
bool claimWithMargin(unsigned bytes) {
  const int32_t wanted = static_cast<int32_t>(bytes);
  return memory::maxAvail() > wanted + kMemoryMargin && memory::claim(wanted);
}

void copyScreenInto(const PopupSlot& slot, gfx::Image& upper, gfx::Image* lower) {
  if (!slot.split) {
    gfx::getImage(slot.x1, slot.y1, slot.x2, slot.y2, upper);
    return;
  }
  const int m = middleRow(slot);
  gfx::getImage(slot.x1, slot.y1, slot.x2, m, upper);
  if (lower != nullptr) gfx::getImage(slot.x1, m, slot.x2, slot.y2, *lower);
}

// Saves the pixels under the slot's rectangle (the viewport is the whole
// screen). Both halves of a split rectangle are saved, or neither.
bool saveUnder(PopupSlot& slot) {
  if (!claimWithMargin(slot.size)) return false;
  slot.claimedBytes = static_cast<int>(slot.size);
  if (slot.split) {
    if (!claimWithMargin(slot.lowerSize)) {
      memory::release(slot.claimedBytes);
      slot.claimedBytes = 0;
      return false;
    }
    slot.claimedBytes += static_cast<int>(slot.lowerSize);
    slot.lower.emplace();
  }
  slot.upper.emplace();
  copyScreenInto(slot, *slot.upper, slot.lower ? &*slot.lower : nullptr);
  return true;
}

void putBack(const PopupSlot& slot) {
  if (slot.upper) gfx::putImage(slot.x1, slot.y1, *slot.upper, gfx::PutOp::Copy);
  if (slot.lower) gfx::putImage(slot.x1, middleRow(slot), *slot.lower, gfx::PutOp::Copy);
}

void showMemoryLow() {
  gfx::setViewport(81, 21, gfx::maxX(), gfx::maxY(), true);
  gfx::setColour(gfx::RED);
  gfx::outTextXY(8, 8, kMemoryLowMessage);
}

// The viewport that was current when the popup of `level` was opened; the
// whole screen below the first level.
void restoreViewportOf(int level) {
  if (inSlots(level)) {
    setViewport(state.slots[static_cast<size_t>(level)].savedViewport);
  } else {
    wholeScreen();
  }
}

// --- The title animation ---

// A linear congruential generator, reseeded from the time of day.
void reseedFromClock() {
  const timer::TimeOfDay t = timer::timeOfDay();
  state.randomSeed = static_cast<uint32_t>(t.hours) << 24 | static_cast<uint32_t>(t.minutes) << 16 |
                     static_cast<uint32_t>(t.seconds) << 8 | static_cast<uint32_t>(t.hundredths);
}

int randomBelow(int range) {
  state.randomSeed = state.randomSeed * 134775813u + 1u;
  return static_cast<int>(
      (static_cast<uint64_t>(state.randomSeed) * static_cast<uint64_t>(range)) >> 32);
}

// Down from 100 Hz to nothing and up again to 25 Hz; tones below the
// generator's lowest frequency change nothing, so the last audible one
// holds through the rise.
void soundSweep() {
  for (int hz = 100; hz >= 0; --hz) {
    speaker::sound(hz);
    timer::delayMs(1);
  }
  for (int hz = 0; hz <= 25; ++hz) {
    speaker::sound(hz);
    timer::delayMs(2);
  }
  speaker::noSound();
}

// Dark grey and black would hide the name: colours 7 and 15 skip the next.
uint8_t nextTitleColour(uint8_t colour) {
  const int low = colour & 15;
  return static_cast<uint8_t>(colour + (low == 7 || low == 15 ? 2 : 1));
}

// One frame: the name over the block at (x, y), shown for a moment, and the
// block put back.
void showTitleAt(int x, int y, gfx::Image& block) {
  gfx::getImage(x, y, x + kTitleBlockWidth - 1, y + kTitleBlockHeight - 1, block);
  gfx::outTextXY(x, y, kProductName);
  timer::delayMs(kTitleFrameMs);
}

struct Axis {
  int position = 0;
  int direction = 1;
  int step = 1;
  int low = 2;
  int high = 0;
};

// Moves along one axis; at a wall the direction turns, the colour changes,
// and now and then the step changes with a sound.
void moveAlong(Axis& axis, uint8_t& colour, int speedRange) {
  axis.position += axis.direction * axis.step;
  if (axis.position > axis.high) {
    axis.position = axis.high;
  } else if (axis.position < axis.low) {
    axis.position = axis.low;
  } else {
    return;
  }
  axis.direction = -axis.direction;
  colour = nextTitleColour(colour);
  gfx::setColour(colour);
  if (randomBelow(10) < 2) {
    axis.step = 3 + randomBelow(speedRange);
    soundSweep();
  }
}

void animate(int x1, int y1, int x2, int y2) {
  const int width = x2 - x1;
  const int height = y2 - y1;
  gfx::setViewport(x1, y1, x2, y2, true);
  gfx::setColour(gfx::DARKGRAY);
  gfx::outTextXY(kTitleX, kTitleY, kProductName);
  uint8_t colour = gfx::WHITE;
  gfx::setColour(colour);
  gfx::Image block;
  int y = kTitleY;
  for (int dropY = kTitleY; dropY <= height - 8; ++dropY) {
    showTitleAt(kTitleX, dropY, block);
    gfx::putImage(kTitleX, dropY, block, gfx::PutOp::Copy);
    y = dropY;
  }
  Axis across{kTitleX, 1, 1, 2, width - 74};
  Axis down{y, 1, 1, 2, height - 10};
  const int speedRange = x1 == 0 ? 10 : 3;
  while (!KeyWaiting() && !MouseReleased(releaseX(), releaseY())) {
    showTitleAt(across.position, down.position, block);
    reseedFromClock();
    gfx::putImage(across.position, down.position, block, gfx::PutOp::Copy);
    moveAlong(across, colour, speedRange);
    moveAlong(down, colour, speedRange);
  }
}

}  // namespace

void OpenPopup(int x1, int y1, int x2, int y2) {
  MouseHide();
  --x1;
  --y1;
  ++x2;
  ++y2;
  int depth = state.popupDepth + 1;
  int skipped = 0;
  while (inSlots(depth) && state.slots[static_cast<size_t>(depth)].upper) {
    ++depth;
    ++skipped;
  }
  state.popupDepth = depth;
  state.popupSkipped = skipped;
  if (y2 > gfx::maxY()) {
    y1 -= y2 - gfx::maxY();
    y2 = gfx::maxY();
  }
  const gfx::ViewportSettings current = gfx::viewSettings();
  wholeScreen();
  if (inSlots(depth)) {
    PopupSlot& slot = state.slots[static_cast<size_t>(depth)];
    slot = PopupSlot{};
    slot.x1 = x1;
    slot.y1 = y1;
    slot.x2 = x2;
    slot.y2 = y2;
    slot.savedViewport = current;
    slot.skipped = skipped;
    measure(slot);
    if (!saveUnder(slot)) showMemoryLow();
  } else {
    state.overflow.push_back({current, skipped});
  }
  DrawPanel(x1, y1, x2, y2);
  MouseShow();
}

void ClosePopup() {
  if (state.popupDepth == 0) return;
  MouseHide();
  int lowerBy = 1;
  if (inSlots(state.popupDepth)) {
    PopupSlot& slot = state.slots[static_cast<size_t>(state.popupDepth)];
    wholeScreen();
    putBack(slot);
    memory::release(slot.claimedBytes);
    slot.claimedBytes = 0;
    slot.upper.reset();
    slot.lower.reset();
    setViewport(slot.savedViewport);
    lowerBy += slot.skipped;
  } else if (!state.overflow.empty()) {
    setViewport(state.overflow.back().savedViewport);
    lowerBy += state.overflow.back().skipped;
    state.overflow.pop_back();
  }
  state.popupDepth = state.popupDepth > lowerBy ? state.popupDepth - lowerBy : 0;
  state.popupSkipped = 0;
  MouseShow();
}

void CloseAllPopups() {
  while (state.popupDepth != 0) ClosePopup();
}

void DrawPanel(int x1, int y1, int x2, int y2) {
  MouseHide();
  const int w = x2 - x1;
  const int h = y2 - y1;
  gfx::setViewport(x1, y1, x2, y2, true);
  setBackgroundColor(gfx::DARKGRAY);
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(0, 0, w, h);
  gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
  gfx::setColour(gfx::WHITE);
  gfx::line(0, 0, w, 0);
  gfx::line(1, 1, w - 1, 1);
  gfx::line(0, 0, 0, h);
  gfx::line(1, 1, 1, h - 1);
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::line(w, 0, w, h);
  gfx::line(w - 1, 1, w - 1, h - 1);
  gfx::line(0, h, w, h);
  gfx::line(1, h - 1, w - 1, h - 1);
  gfx::line(0, 0, 2, 2);
  gfx::line(w, 0, w - 2, 2);
  gfx::line(0, h, 2, h - 2);
  gfx::setColour(gfx::DARKGRAY);
  gfx::line(w, h, w - 2, h - 2);
  gfx::putPixel(w - 2, h - 2, gfx::LIGHTGRAY);
  gfx::setColour(gfx::WHITE);
  gfx::setViewport(x1 + 1, y1 + 1, x2 - 1, y2 - 1, true);
  MouseShow();
}

void RestorePopupUnder() {
  if (!inSlots(state.popupDepth)) return;
  const PopupSlot& slot = state.slots[static_cast<size_t>(state.popupDepth)];
  if (!slot.upper) return;
  MouseHide();
  wholeScreen();
  putBack(slot);
  gfx::setViewport(slot.x1 + 1, slot.y1 + 1, slot.x2 - 1, slot.y2 - 1, true);
  MouseShow();
}

void ResavePopupUnder() {
  if (!inSlots(state.popupDepth)) return;
  PopupSlot& slot = state.slots[static_cast<size_t>(state.popupDepth)];
  MouseHide();
  wholeScreen();
  measure(slot);
  if (slot.upper) copyScreenInto(slot, *slot.upper, slot.lower ? &*slot.lower : nullptr);
  MouseShow();
}

void DetachPopup() {
  // A popup beyond the sixth level has no slot to leave behind.
  if (!inSlots(state.popupDepth)) return;
  --state.popupDepth;
  restoreViewportOf(state.popupDepth);
}

void ReattachPopup() {
  if (state.popupDepth >= kPopupSlots) return;
  ++state.popupDepth;
  restoreViewportOf(state.popupDepth);
}

void DrawButton(int x, int y, std::string_view text, int hot) {
  MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(x, y, text);
  gfx::setColour(gfx::YELLOW);
  if (hot >= 1 && static_cast<size_t>(hot) <= text.size()) {
    gfx::outTextXY(x + (hot - 1) * 8, y, text.substr(static_cast<size_t>(hot - 1), 1));
  }
  MouseShow();
}

void PressButton(int x1, int y1, int x2, int y2) {
  MouseHide();
  const gfx::ViewportSettings previous = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), false);
  gfx::setColour(gfx::BLACK);
  gfx::line(x1, y1, x2, y1);
  gfx::line(x1, y1, x1, y2);
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::line(x1 + 1, y2, x2, y2);
  gfx::line(x2, y2, x2, y1);
  setViewport(previous);
  MouseShow();
}

void ReleaseButton(int x1, int y1, int x2, int y2) {
  MouseHide();
  const gfx::ViewportSettings previous = gfx::viewSettings();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), false);
  gfx::setColour(gfx::DARKGRAY);
  gfx::rectangle(x1, y1, x2, y2);
  setViewport(previous);
  MouseShow();
}

void DrawSeparator(int y) {
  MouseHide();
  const int previous = gfx::colour();
  gfx::setColour(gfx::LIGHTGRAY);
  gfx::line(1, y + 4, gfx::maxX(), y + 4);
  gfx::setColour(previous);
  MouseShow();
}

void CenterText(int width, int y, std::string_view text) {
  MouseHide();
  // The halving truncates towards zero, also for texts wider than `width`.
  gfx::outTextXY((width - 8 * static_cast<int>(text.size())) / 2, y, text);
  MouseShow();
}

void AnimateTitle(int x1, int y1, int x2, int y2) {
  MouseHide();
  const bool editing = editActive();
  if (editing) stopBlink();
  const gfx::ViewportSettings previous = gfx::viewSettings();
  for (int i = 0; i < kTitleStartWaits && !KeyWaiting(); ++i) timer::delayMs(1);
  if (!KeyWaiting()) animate(x1, y1, x2, y2);
  if (KeyWaiting()) ReadCommandKey();
  setViewport(previous);
  if (editing) startBlink();
  MouseShow();
}

void ShowFileMessage(std::string_view what, std::string_view name) {
  constexpr int kLeft = 89, kTop = 29, kTextX = 3, kTextY = 3, kLineHeight = 10, kCharWidth = 8;
  const int fit = (gfx::maxX() - 2 - kLeft - 2 * kTextX) / kCharWidth;
  const auto maxChars = static_cast<std::size_t>(std::max(1, fit));
  const std::string lines[] = {std::string(what.substr(0, maxChars)),
                               std::string(name.substr(0, maxChars)), "Press a key."};
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(longest) * kCharWidth + 2 * kTextX;
  const int height = static_cast<int>(std::size(lines)) * kLineHeight + 1;
  OpenPopup(kLeft, kTop, kLeft + width, kTop + height);
  MouseHide();
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    gfx::setColour(i == 1 ? gfx::YELLOW : gfx::WHITE);
    gfx::outTextXY(kTextX, kTextY + static_cast<int>(i) * kLineHeight, lines[i]);
  }
  MouseShow();
  WaitForKeyOrClick();
  if (KeyWaiting()) DiscardKey();
  currentKey().code = KEY_NONE;
  ClosePopup();
}

void ShowCentredMessage(std::string_view first, std::string_view second, std::string_view third) {
  constexpr int kLeft = 121, kTop = 51, kRight = 496, kBottom = 105, kWidth = kRight - kLeft;
  OpenPopup(kLeft, kTop, kRight, kBottom);
  MouseHide();
  gfx::setColour(gfx::WHITE);
  CenterText(kWidth, 3, first);
  CenterText(kWidth, 13, second);
  CenterText(kWidth, 23, third);
  DrawSeparator(33);
  CenterText(kWidth, 43, "Press a key or click to continue.");
  MouseShow();
  WaitForKeyOrClick();
  // Used up here, so that whoever called does not act on it.
  if (KeyWaiting()) {
    DiscardKey();
  } else {
    releaseX() = -1;
    releaseY() = -1;
  }
  currentKey().code = KEY_NONE;
  ClosePopup();
}

int popupDepth() {
  return state.popupDepth;
}
int popupSkipped() {
  return state.popupSkipped;
}

const PopupSlot& popupSlot(int level) {
  static const PopupSlot kNone{};
  return inSlots(level) ? state.slots[static_cast<size_t>(level)] : kNone;
}

void initPopups() {
  state = State{};
}

}  // namespace ui
