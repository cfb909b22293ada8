// Scale, Force and the moves: the prompt, the new scale or offset, and the
// header change finished (or the group operation run).
#include "transform/header_transforms.h"

#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "edit/selection_split.h"
#include "platform/graphics.h"
#include "transform/copy_original.h"
#include "transform/value_prompt.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/redraw.h"

namespace transform {
namespace {

struct State {
  std::string lastScaleText;
  std::string lastForceText;
};
State state;

// The prompts and their popups (screen pixels).
constexpr std::string_view kScalePrompt = "% to scale X and Y axis (X,Y):";
constexpr PromptBox kScaleBox{125, 65, 495, 99};
constexpr std::string_view kForcePrompt = "Size to force X and Y axis to (X,Y):";
constexpr PromptBox kForceBox{125, 75, 495, 109};
constexpr std::string_view kAbsolutePrompt = "Enter absolute coordinates (X,Y) :";
constexpr PromptBox kAbsoluteBox{124, 128, 499, 160};
constexpr std::string_view kRelativePrompt = "Enter relative coordinates (X,Y) :";
constexpr PromptBox kRelativeBox{124, 138, 499, 170};
constexpr std::string_view kPressEnter = "Press ENTER to accept";
constexpr int kPressEnterX = 3;
constexpr int kPressEnterY = 18;

// The refusal of a scale that would distort arcs.
constexpr PromptBox kArcsBox{171, 121, 541, 144};
constexpr std::string_view kArcsLine1 = "You can't scale arcs out of proportion.";
constexpr std::string_view kArcsLine2 = "Use the (value,*) format.";
constexpr int kArcsLine1Y = 3;
constexpr int kArcsLine2Y = 13;

constexpr float kPercent = 100.0f;

void openPrompt(const PromptBox& box) {
  ui::OpenPopup(box.x1, box.y1, box.x2, box.y2);
}

// The two lines in their popup until a key or a click, which is used up.
void showArcsRefusal() {
  ui::OpenPopup(kArcsBox.x1, kArcsBox.y1, kArcsBox.x2, kArcsBox.y2);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  const int width = kArcsBox.x2 - kArcsBox.x1;
  ui::CenterText(width, kArcsLine1Y, kArcsLine1);
  ui::CenterText(width, kArcsLine2Y, kArcsLine2);
  ui::MouseShow();
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) {
    ui::ReadCommandKey();
  } else {
    ui::releaseX() = -1;
    ui::releaseY() = -1;
  }
  ui::ClosePopup();
  ui::currentKey().code = ui::KEY_NONE;
}

// Whether the values keep a drawing's arcs round.
using KeepsArcs = bool (*)(const ValuePair& values, const drawing::DrawingHeader& header);

bool scaleKeepsArcs(const ValuePair& v, const drawing::DrawingHeader& /*header*/) {
  return v.x == v.y || v.proportional;
}

bool forceKeepsArcs(const ValuePair& v, const drawing::DrawingHeader& header) {
  const drawing::ExtentsBox& box = header.drawnBox;
  return v.y / (box.maxY - box.minY) == v.x / (box.maxX - box.minX) || v.proportional;
}

// The prompt in its popup until the values are usable: a drawing with arcs
// takes only values that keep the proportions, and the prompt is asked
// again after the refusal. Answers false on Esc, the popup closed.
bool readScaleValues(std::string_view prompt, const PromptBox& box, std::string& text,
                     KeepsArcs keepsArcs, ValuePair& values) {
  openPrompt(box);
  while (true) {
    if (!readValuePair(prompt, box, text, values)) {
      ui::ClosePopup();
      return false;
    }
    const drawing::DrawingHeader& header = drawing::header();
    if (header.hasArcs == 0 || keepsArcs(values, header)) return true;
    showArcsRefusal();
  }
}

// The drawing's new header as it stands in memory written out and shown;
// Undo takes back to `before`.
void finishHeaderChange(const drawing::DrawingHeader& before, app::UndoState undo) {
  app::savedHeader() = before;
  app::undoState() = undo;
  drawing::rebuildFullBox(drawing::header());
  app::WriteHeader();
  app::drawingExported() = false;
}

// The scales of Scale or Force applied to the whole drawing: the lower left
// corner of the drawn box keeps its place (when the scale was 1 before).
void finishScaling(const drawing::DrawingHeader& before, float scaleX, float scaleY) {
  ui::CloseAllPopups();
  drawing::DrawingHeader& header = drawing::header();
  const drawing::ExtentsBox& box = header.drawnBox;
  header.offsetX = box.minX - box.minX * scaleX + header.offsetX;
  header.offsetY = box.minY - box.minY * scaleY + header.offsetY;
  header.scaleX = scaleX;
  header.scaleY = scaleY;
  finishHeaderChange(before, app::UndoState::HeaderScaled);
  view::Redraw();
}

// A group operation's end: the drawing changed only when it went through.
Outcome afterGroup(bool changed) {
  if (changed) app::drawingExported() = false;
  return Outcome::Done;
}

// The moves' header changes; an empty entry leaves its axis's offset.
void moveHeader(Move move, const ValuePair& v) {
  drawing::DrawingHeader& h = drawing::header();
  const drawing::ExtentsBox& box = h.drawnBox;
  switch (move) {
    case Move::ToOrigin:
      h.offsetX = -box.minX * h.scaleX;
      h.offsetY = -box.minY * h.scaleY;
      break;
    case Move::CentreOnOrigin:
      h.offsetX = -((box.maxX + box.minX) / 2.0f * h.scaleX);
      h.offsetY = -((box.maxY + box.minY) / 2.0f * h.scaleY);
      break;
    case Move::Absolute:
      if (v.x > TypedValueAbove) h.offsetX = v.x - box.minX * h.scaleX;
      if (v.y > TypedValueAbove) h.offsetY = v.y - box.minY * h.scaleY;
      break;
    case Move::Relative:
      if (v.x > TypedValueAbove) h.offsetX += v.x;
      if (v.y > TypedValueAbove) h.offsetY += v.y;
      break;
  }
}

bool moveGroup(Move move, const edit::SelectionRegion& group, const ValuePair& v, bool leave) {
  switch (move) {
    case Move::ToOrigin:
      return edit::moveSelectionToOrigin(group, leave);
    case Move::CentreOnOrigin:
      return edit::centreSelectionOnOrigin(group, leave);
    case Move::Absolute:
      return edit::moveSelectionTo(group, v.x, v.y, leave);
    case Move::Relative:
      return edit::moveSelectionBy(group, v.x, v.y, leave);
  }
  return false;
}

// The prompt of Absolute and Relative move. Answers false on Esc, the
// popup closed.
bool readMoveValues(Move move, ValuePair& values) {
  const bool absolute = move == Move::Absolute;
  const PromptBox& box = absolute ? kAbsoluteBox : kRelativeBox;
  openPrompt(box);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kPressEnterX, kPressEnterY, kPressEnter);
  ui::MouseShow();
  std::string text;
  if (!readValuePair(absolute ? kAbsolutePrompt : kRelativePrompt, box, text, values)) {
    ui::ClosePopup();
    return false;
  }
  return true;
}

}  // namespace

Scales scalesForScale(const drawing::DrawingHeader& header, const ValuePair& v) {
  const float sx0 = header.scaleX;
  const float sy0 = header.scaleY;
  Scales scales{sx0, sy0};
  if (v.x > 0.0f) {
    scales.x = v.x / kPercent * sx0;
    if (v.proportional) scales.y = sy0 * v.x / kPercent;
  }
  if (v.y > 0.0f) {
    scales.y = v.y / kPercent * sy0;
    if (v.proportional) scales.x = sx0 * v.y / kPercent;
  }
  return scales;
}

Scales scalesForForce(const drawing::DrawingHeader& header, const ValuePair& v) {
  const float sx0 = header.scaleX;
  const float sy0 = header.scaleY;
  const float width = header.drawnBox.maxX - header.drawnBox.minX;
  const float height = header.drawnBox.maxY - header.drawnBox.minY;
  Scales scales{sx0, sy0};
  // An axis the drawing has no extent along cannot be forced to a size.
  if (v.x > 0.0f && width > 0.0f) {
    scales.x = v.x / width;
    if (v.proportional) scales.y = sy0 * scales.x / sx0;
  }
  if (v.y > 0.0f && height > 0.0f) {
    scales.y = v.y / height;
    if (v.proportional) scales.x = sx0 * scales.y / sy0;
  }
  return scales;
}

Outcome Scale(const edit::SelectionRegion* group) {
  app::ReadHeader();
  const drawing::DrawingHeader before = drawing::header();
  ValuePair v;
  if (!readScaleValues(kScalePrompt, kScaleBox, state.lastScaleText, scaleKeepsArcs, v)) {
    return Outcome::Cancelled;
  }
  const Scales scales = scalesForScale(before, v);
  if (group != nullptr) {
    ui::ClosePopup();
    return afterGroup(
        edit::scaleSelection(*group, scales.x / before.scaleX, scales.y / before.scaleY));
  }
  finishScaling(before, scales.x, scales.y);
  return Outcome::Done;
}

Outcome Force(const edit::SelectionRegion* group) {
  app::ReadHeader();
  const drawing::DrawingHeader before = drawing::header();
  ValuePair v;
  if (!readScaleValues(kForcePrompt, kForceBox, state.lastForceText, forceKeepsArcs, v)) {
    return Outcome::Cancelled;
  }
  if (group != nullptr) {
    ui::ClosePopup();
    return afterGroup(edit::forceSelectionSize(*group, v.x, v.y, v.proportional));
  }
  const Scales scales = scalesForForce(before, v);
  finishScaling(before, scales.x, scales.y);
  return Outcome::Done;
}

Outcome MoveDrawing(Move move, const edit::SelectionRegion* group, LeaveOriginal leave) {
  app::ReadHeader();
  const drawing::DrawingHeader before = drawing::header();
  ValuePair v;
  const bool prompted = move == Move::Absolute || move == Move::Relative;
  if (prompted && !readMoveValues(move, v)) return Outcome::Cancelled;
  if (group != nullptr) {
    if (prompted) ui::ClosePopup();
    return afterGroup(moveGroup(move, *group, v, leave == LeaveOriginal::Yes));
  }
  ui::CloseAllPopups();
  moveHeader(move, v);
  if (leave == LeaveOriginal::Yes) {
    switch (CopyWithOriginal()) {
      case CopyResult::Copied:
        app::savedHeader() = before;
        app::drawingExported() = false;
        return Outcome::Done;
      case CopyResult::Stopped:
        // The drawing stayed as it was; the screen shows it again.
        drawing::header() = before;
        view::Redraw();
        return Outcome::Done;
      case CopyResult::NoRoom:
        break;  // moved without the copy
    }
  }
  finishHeaderChange(before, app::UndoState::HeaderMoved);
  view::Redraw();
  return Outcome::Done;
}

std::string& lastScaleText() {
  return state.lastScaleText;
}

std::string& lastForceText() {
  return state.lastForceText;
}

void initHeaderTransforms() {
  state = State{};
}

}  // namespace transform
