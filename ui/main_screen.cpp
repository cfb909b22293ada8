// The main screen's frame, menu bar, side-panel values and status corner.
#include "ui/main_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/number_text.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/projection.h"

namespace ui {
namespace {

// The status corner, measured from the right edge of the screen (maxX): the
// texts start 149 pixels in; the counter's digits and the progress bar share
// the box (maxX - 45, 2)-(maxX - 3, 10).
constexpr int kCornerTextFromRight = 149;
constexpr int kCounterY = 3;
constexpr int kFileNameY = 11;
constexpr int kBarFromRight = 45;
constexpr int kBarEndFromRight = 3;
constexpr int kBarTop = 2;
constexpr int kBarBottom = 10;
constexpr int kBarLengthPx = 40;
// The counter's first digit, twelve 8-pixel characters into its text.
constexpr int kFirstDigitFromText = 12 * 8;
// The first update of a pass (done below 1000) clears the box first; later
// ones only lengthen the bar.
constexpr int32_t kProgressClearBelow = 1000;

// The menu line and its hot letters, all at (4, 7). The hot-letter lines
// hold blanks where a letter is not available, so drawing one in yellow
// over the white line lights only the letters it holds.
constexpr int kMenuX = 4;
constexpr int kMenuY = 7;
constexpr std::string_view kProductName = "Cutweaver";
constexpr std::string_view kMenuLine =
    "Cutweaver File  Transform  Modify  Undo  Screen  Default  Other";
constexpr std::string_view kAllHotLetters =
    "Cutweaver F     T          M       U     S       D        O";
constexpr std::string_view kHotLettersNothingToUndo =
    "Cutweaver F     T          M             S       D        O";
constexpr std::string_view kHotLettersNoDrawing =
    "Cutweaver F                                      D        O";
// In the view mode only Screen, Default and Other are available.
constexpr std::string_view kHotLettersViewMode =
    "Cutweaver                                S       D        O";

// A text of the frame at its place.
struct Label {
  int x;
  int y;
  std::string_view text;
};

// The side panel's fixed headings, in white.
constexpr std::array<Label, 6> kHeadings{{
    {13, 23, "Contour"},
    {16, 33, "depths"},
    {4, 137, "feedrates"},
    {4, 242, "tool dia."},
    {11, 275, "toggles"},
    {4, 286, " oundries"},
}};

// The toggle rows of the side panel, pressed while their display is on.
struct Row {
  int x1, y1, x2, y2;
};
constexpr Row kBoundariesRow{3, 284, 76, 294};
constexpr Row kMoveLineRow{3, 295, 76, 304};
constexpr Row kAxisRow{3, 305, 76, 314};
constexpr Row kEndpointsRow{3, 315, 76, 324};

// The labels of the last three toggle rows, in white.
constexpr std::array<Label, 3> kToggleLabels{{
    {5, 296, "moVe line"},
    {5, 306, " xis"},
    {5, 316, "Endpoints"},
}};
// The side panel's hot letters: the four toggles and the Contour table. The
// "B" stands one pixel right of its " oundries".
constexpr std::array<Label, 5> kSidePanelHotLetters{{
    {5, 286, "B"},
    {5, 296, "  V"},
    {5, 306, "A"},
    {5, 316, "E"},
    {13, 23, "C"},
}};

// The "info" heading and its line, on screens taller than this.
constexpr int kInfoHeadingAboveLines = 370;
constexpr int kSidePanelWidth = 81;

// The side-panel values: depth rows from y 43 and feedrate rows from y 147,
// 10 pixels a colour, with the number at x 3, the swatch at x 12..17 and
// the value field from x 18 to 76.
constexpr int kDepthTop = 43;
constexpr int kFeedrateTop = 147;
constexpr int kRowHeight = 10;
constexpr int kNumberX = 3;
constexpr int kSwatchLeft = 12;
constexpr int kSwatchRight = 17;
constexpr int kSwatchHeight = 5;
constexpr int kValueLeft = 18;
constexpr int kValueRight = 76;
constexpr int kValueX = 28;
constexpr int kNegativeValueX = 22;
// A value text longer than this loses its 8th character.
constexpr std::size_t kValueWidth = 7;
constexpr std::string_view kMoveText = " Move";
constexpr int kToolDiameterLeft = 4;
constexpr int kToolDiameterTop = 252;
constexpr int kToolDiameterRight = 77;
constexpr int kToolDiameterBottom = 260;
constexpr int kToolDiameterX = 28;
constexpr int kSidePanelViewportRight = 78;

// The colour each pen's swatch is drawn in.
constexpr std::array<int, drawing::ColourCount> kSwatchColour{
    gfx::YELLOW,  gfx::CYAN,  gfx::GREEN,     gfx::LIGHTBLUE, gfx::RED,
    gfx::MAGENTA, gfx::BROWN, gfx::LIGHTGRAY, gfx::LIGHTRED};

struct State {
  int backgroundColor = gfx::BLACK;
  std::string displayName;
};
State state;

// Puts back the viewport the caller had when it goes out of scope.
class KeepViewport {
 public:
  KeepViewport() : viewport_(gfx::viewSettings()) {}
  ~KeepViewport() {
    gfx::setViewport(viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2, viewport_.clip);
  }
  KeepViewport(const KeepViewport&) = delete;
  KeepViewport& operator=(const KeepViewport&) = delete;

 private:
  gfx::ViewportSettings viewport_;
};

void setWholeScreen() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

// Draws with the whole screen as viewport, and puts back the viewport, the
// current position and the colour the caller had.
class WholeScreen {
 public:
  WholeScreen()
      : viewport_(gfx::viewSettings()), x_(gfx::getX()), y_(gfx::getY()), colour_(gfx::colour()) {
    setWholeScreen();
  }
  ~WholeScreen() {
    gfx::setViewport(viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2, viewport_.clip);
    gfx::moveTo(x_, y_);
    gfx::setColour(colour_);
  }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  gfx::ViewportSettings viewport_;
  int x_;
  int y_;
  int colour_;
};

void setDrawingArea() {
  gfx::setViewport(DrawingAreaLeft, DrawingAreaTop, gfx::maxX(), gfx::maxY(), true);
}

void drawText(int colour, const Label& label) {
  gfx::setColour(colour);
  gfx::outTextXY(label.x, label.y, label.text);
}

void showRow(const Row& row, bool pressed) {
  if (pressed) {
    PressButton(row.x1, row.y1, row.x2, row.y2);
  } else {
    ReleaseButton(row.x1, row.y1, row.x2, row.y2);
  }
}

void pressRowWhenOn(const Row& row, bool on) {
  if (on) PressButton(row.x1, row.y1, row.x2, row.y2);
}

void drawMenuText(int colour, std::string_view text) {
  gfx::setColour(colour);
  gfx::outTextXY(kMenuX, kMenuY, text);
}

void drawLines(int colour, std::initializer_list<std::array<int, 4>> lines) {
  gfx::setColour(colour);
  for (const auto& l : lines) gfx::line(l[0], l[1], l[2], l[3]);
}

// The raised edges of the menu bar and the side panel.
void drawBevels(int maxX, int maxY) {
  drawLines(gfx::LIGHTGRAY, {{80, 20, maxX - 1, 20},
                             {79, 19, maxX - 2, 19},
                             {0, 18, maxX - 3, 18},
                             {78, maxY - 3, 78, 0},
                             {79, maxY - 2, 79, 20},
                             {80, maxY - 1, 80, 21},
                             {0, maxY, 79, maxY},
                             {0, maxY - 1, 78, maxY - 1},
                             {0, maxY - 2, 77, maxY - 2},
                             {maxX, 0, maxX, 19},
                             {maxX - 1, 0, maxX - 1, 18},
                             {maxX - 2, 0, maxX - 2, 17}});
  drawLines(gfx::WHITE,
            {{0, 0, maxX, 0}, {0, 1, maxX - 1, 1}, {0, 0, 0, maxY}, {1, 0, 1, maxY - 1}});
  drawLines(gfx::DARKGRAY,
            {{0, maxY, 2, maxY - 2}, {maxX, 0, maxX - 2, 2}, {78, 18, 81, 21}, {0, 0, 2, 2}});
}

// The toggle rows as they stand, their labels and the side panel's hot
// letters.
void drawToggleRows() {
  const settings::WorkingSettings& working = settings::working();
  pressRowWhenOn(kBoundariesRow, boundariesMode() != BoundariesOff);
  drawText(gfx::WHITE, kToggleLabels[0]);
  pressRowWhenOn(kMoveLineRow, working.showMoveLines);
  drawText(gfx::WHITE, kToggleLabels[1]);
  pressRowWhenOn(kAxisRow, working.showAxis);
  drawText(gfx::WHITE, kToggleLabels[2]);
  pressRowWhenOn(kEndpointsRow, working.showEndpoints);
  for (const Label& letter : kSidePanelHotLetters) drawText(gfx::YELLOW, letter);
}

// "   file:" and the name right-aligned in ten characters after it.
void drawFileName(int maxX) {
  const int x = maxX - kCornerTextFromRight;
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(x, kFileNameY, "   file:");
  std::string name = state.displayName;
  if (name.size() < 10) name.insert(0, 10 - name.size(), ' ');
  gfx::setColour(gfx::LIGHTCYAN);
  gfx::outTextXY(x, kFileNameY, std::string(8, ' ') + name);
}

void clearCounterBox() {
  const int maxX = gfx::maxX();
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(maxX - kBarFromRight, kBarTop, maxX - kBarEndFromRight, kBarBottom);
}

// The count right-aligned in six characters; longer counts take more.
std::string sixDigits(int32_t count) {
  char text[16];
  std::snprintf(text, sizeof text, "%6d", static_cast<int>(count));
  return text;
}

// A value text of the side panel fits its field: one longer than seven
// characters loses its 8th.
std::string fitValue(std::string text) {
  if (text.size() > kValueWidth) text.erase(kValueWidth, 1);
  return text;
}

void drawNumberAndSwatch(int colour, int y) {
  if (colour != 0) {
    gfx::setColour(gfx::WHITE);
    gfx::outTextXY(kNumberX, y, std::string(1, static_cast<char>('0' + colour)));
  }
  gfx::setFillStyle(gfx::FillStyle::Solid, kSwatchColour[static_cast<std::size_t>(colour)]);
  gfx::bar(kSwatchLeft, y, kSwatchRight, y + kSwatchHeight);
}

void drawValue(int colour, int x, int y, const std::string& text) {
  gfx::setColour(colour == drawing::MovePen ? gfx::WHITE : gfx::YELLOW);
  gfx::outTextXY(x, y, text);
}

void drawColourValues(int colour) {
  const settings::NciParameters& nci = drawing::header().nciBlock;
  const auto index = static_cast<std::size_t>(colour);
  const int depthY = kDepthTop + kRowHeight * colour;
  const int feedrateY = kFeedrateTop + kRowHeight * colour;
  gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
  gfx::bar(kValueLeft, depthY, kValueRight, depthY + kRowHeight);
  gfx::bar(kValueLeft, feedrateY, kValueRight, feedrateY + kRowHeight);

  drawNumberAndSwatch(colour, depthY);
  const std::string depth = colour == drawing::MovePen
                                ? std::string(kMoveText)
                                : fitValue(formatReal(nci.colourDepth[index]));
  drawValue(colour, depth.starts_with('-') ? kNegativeValueX : kValueX, depthY, depth);

  drawNumberAndSwatch(colour, feedrateY);
  const std::string feedrate = colour == drawing::MovePen
                                   ? std::string(kMoveText)
                                   : fitValue(formatReal(nci.colourFeedrate[index], 6, 2));
  drawValue(colour, kValueX, feedrateY, feedrate);
}

}  // namespace

// --- The frame ---

void ClearScreen(int mode) {
  MouseHide();
  state.backgroundColor = gfx::BLACK;
  if (mode == ClearDrawingArea || mode == ClearAndDrawFrame) {
    setDrawingArea();
    gfx::setBkColour(state.backgroundColor);
    gfx::clearViewport();
  }
  if (mode == DrawFrame || mode == ClearAndDrawFrame) {
    DrawMainScreen();
    gfx::setColour(gfx::YELLOW);
    DrawSidePanelValues();
  }
  setDrawingArea();
  state.backgroundColor = gfx::DARKGRAY;
  gfx::moveTo(0, gfx::maxY() - DrawingAreaTop);
  MouseShow();
}

void DrawMainScreen() {
  MouseHide();
  {
    const KeepViewport keep;
    setWholeScreen();
    const int maxX = gfx::maxX();
    const int maxY = gfx::maxY();
    gfx::setWriteMode(gfx::WriteMode::Copy);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0, 1);
    gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
    gfx::bar(0, 0, 80, maxY);
    gfx::bar(81, 0, maxX, 20);
    drawBevels(maxX, maxY);
    // Above the toggles, and left of the status corner.
    drawLines(gfx::LIGHTGRAY, {{2, 272, 78, 272}, {maxX - 128, 2, maxX - 128, 18}});
    for (const Label& heading : kHeadings) drawText(gfx::WHITE, heading);
    if (maxY > kInfoHeadingAboveLines) {
      gfx::setColour(gfx::WHITE);
      CenterText(kSidePanelWidth, maxY - 29, "info");
      drawLines(gfx::LIGHTGRAY, {{3, maxY - 31, 77, maxY - 31}});
    }
    drawToggleRows();
    drawMenuText(gfx::WHITE, kMenuLine);
    drawFileName(maxX);
    drawMenuText(gfx::YELLOW, kAllHotLetters);
    drawMenuText(gfx::CYAN, kProductName);
    drawLines(gfx::LIGHTGRAY, {{2, 326, 80, 326}});
    ShowEntityCount(0);
  }
  MouseShow();
}

void DrawMenuBar() {
  MouseHide();
  {
    const KeepViewport keep;
    setWholeScreen();
    const bool loaded = app::drawingLoaded();
    std::string_view hotLetters = kHotLettersNoDrawing;
    if (loaded) {
      hotLetters =
          app::undoState() == app::UndoState::Nothing ? kHotLettersNothingToUndo : kAllHotLetters;
    }
    if (view::viewMode()) hotLetters = kHotLettersViewMode;
    drawMenuText(gfx::WHITE, kAllHotLetters);
    if (!loaded) {
      for (const Label& letter : kSidePanelHotLetters) drawText(gfx::WHITE, letter);
      for (const Row& row : {kBoundariesRow, kMoveLineRow, kAxisRow, kEndpointsRow}) {
        showRow(row, false);
      }
    }
    drawMenuText(gfx::YELLOW, hotLetters);
    if (loaded) drawToggleRows();
    drawMenuText(gfx::CYAN, kProductName);
  }
  MouseShow();
}

void DrawSidePanelValues() {
  MouseHide();
  {
    const KeepViewport keep;
    gfx::setViewport(0, 0, kSidePanelViewportRight, gfx::maxY(), true);
    const drawing::DrawingHeader& header = drawing::header();
    bool cuttingColourUsed = false;
    for (int colour = 0; colour < drawing::ColourCount; ++colour) {
      if (!settings::isOn(header.colourUsed[static_cast<std::size_t>(colour)])) continue;
      drawColourValues(colour);
      if (colour != drawing::MovePen) cuttingColourUsed = true;
    }
    gfx::setFillStyle(gfx::FillStyle::Solid, gfx::DARKGRAY);
    gfx::bar(kToolDiameterLeft, kToolDiameterTop, kToolDiameterRight, kToolDiameterBottom);
    if (cuttingColourUsed) {
      gfx::setColour(gfx::YELLOW);
      gfx::outTextXY(kToolDiameterX, kToolDiameterTop,
                     formatReal(header.nciBlock.toolDiameter, 6, 4));
    }
  }
  MouseShow();
}

// --- Status corner ---

void ShowEntityCount(int32_t count) {
  if (!gfx::graphicsOpen()) return;
  MouseHide();
  {
    const WholeScreen screen;
    const int x = gfx::maxX() - kCornerTextFromRight;
    clearCounterBox();
    // The box starts at the second of the six digits; the first one's cell,
    // on the corner's black, is cleared too, or a count below 100000 after
    // a larger one would still show the larger one's first digit.
    gfx::setFillStyle(gfx::FillStyle::Solid, gfx::BLACK);
    gfx::bar(x + kFirstDigitFromText, kCounterY, gfx::maxX() - kBarFromRight - 1, kBarBottom);
    gfx::setColour(gfx::WHITE);
    gfx::outTextXY(x, kCounterY, "   entities:");
    gfx::setColour(gfx::LIGHTCYAN);
    gfx::outTextXY(x, kCounterY, std::string(12, ' ') + sixDigits(count));
  }
  MouseShow();
}

void ShowProgress(int32_t done) {
  // Passes also run without a screen (tools, tests); they show no progress.
  if (!gfx::graphicsOpen()) return;
  MouseHide();
  {
    const WholeScreen screen;
    int32_t total = drawing::header().recordCount;
    if (total == 0) {
      total = 1;
      done = 0;
    }
    if (done < kProgressClearBelow) clearCounterBox();
    // A count the bar cannot show (more done than the total, or a negative
    // total from a damaged header) is held inside its box.
    const long length = std::clamp(
        std::lround(static_cast<double>(done) / static_cast<double>(total) * kBarLengthPx), 0L,
        static_cast<long>(kBarLengthPx));
    if (length > 0) {
      const int left = gfx::maxX() - kBarFromRight;
      gfx::setFillStyle(gfx::FillStyle::Solid, gfx::LIGHTCYAN);
      gfx::bar(left, kBarTop, left + static_cast<int>(length), kBarBottom);
    }
  }
  MouseShow();
}

// --- Display state ---

int backgroundColor() {
  return state.backgroundColor;
}

void setBackgroundColor(int colour) {
  state.backgroundColor = colour;
}

std::string& displayName() {
  return state.displayName;
}

void initMainScreen() {
  state = State{};
}

}  // namespace ui
