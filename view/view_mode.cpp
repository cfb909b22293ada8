// The view mode, the projected extents, and the care that the drawing file
// never keeps them beyond the view mode.
#include "view/view_mode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/bytes.h"
#include "platform/graphics.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "ui/side_panel_entry.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/redraw.h"
#include "view/view_state.h"
#include "view/zoom.h"

namespace view {
namespace {

struct State {
  drawing::DrawingHeader flatHeader;
  // The drawing file's header holds the projected extents.
  bool stored = false;
};
State state;

// The empty box the projected extents start from.
constexpr drawing::ExtentsBox kEmptyProjected = drawing::emptyBox(1e23f);

// The title over the drawing area, its X in yellow.
constexpr std::string_view kTitle = "View mode -- \"X\" exits";
constexpr int kTitleHot = 15;
constexpr int kTitleX = 8, kTitleY = 8;  // in the drawing area

// The mark in the version text's tail: four bytes no text has, then the
// drawing's own drawn box, field by field. Only a version text that ends
// before the mark leaves room for it.
constexpr std::size_t kMarkAt = 44;
constexpr std::array<uint8_t, 4> kMark = {0xC7, 0x56, 0x4D, 0xB0};
constexpr std::size_t kBoxAt = kMarkAt + kMark.size();

using VersionBytes = decltype(drawing::DrawingHeader{}.versionText.stored);
static_assert(kBoxAt + drawing::ExtentsBox::kSize == std::tuple_size_v<VersionBytes>);

bool roomForMark(const drawing::DrawingHeader& header) {
  return header.versionText.storedLength() < kMarkAt;
}

void markHeader(drawing::DrawingHeader& header, const drawing::ExtentsBox& ownBox) {
  if (!roomForMark(header)) return;
  VersionBytes& bytes = header.versionText.stored;
  std::copy(kMark.begin(), kMark.end(), bytes.begin() + kMarkAt);
  bytes::Writer out(std::span<uint8_t>(bytes).subspan(kBoxAt));
  out.f32(ownBox.minX);
  out.f32(ownBox.minY);
  out.f32(ownBox.maxX);
  out.f32(ownBox.maxY);
}

void drawTitle() {
  ui::MouseHide();
  const gfx::ViewportSettings keep = gfx::viewSettings();
  setAreaViewport();
  ui::DrawButton(kTitleX, kTitleY, kTitle, kTitleHot);
  gfx::setViewport(keep.x1, keep.y1, keep.x2, keep.y2, keep.clip);
  ui::MouseShow();
}

void eraseTitle() {
  ui::MouseHide();
  const gfx::ViewportSettings keep = gfx::viewSettings();
  setAreaViewport();
  gfx::setColour(gfx::BLACK);
  gfx::outTextXY(kTitleX, kTitleY, kTitle);
  gfx::setViewport(keep.x1, keep.y1, keep.x2, keep.y2, keep.clip);
  ui::MouseShow();
}

// The flat header's boxes and version text in `header`.
void flatBoxesInto(drawing::DrawingHeader& header) {
  header.drawnBox = state.flatHeader.drawnBox;
  header.fullBox = state.flatHeader.fullBox;
  header.versionText = state.flatHeader.versionText;
}

// Zoomed windows of the projected picture mean nothing in the flat one.
void dropZoom() {
  ResetZoom();
  windowFromArea();
}

}  // namespace

drawing::ExtentsBox projectedExtents() {
  app::ReadHeader();
  const drawing::DrawingHeader& header = drawing::header();
  const auto& depths = header.nciBlock.colourDepth;
  const auto [shallowest, deepest] = std::minmax_element(depths.begin() + 1, depths.end());
  const drawing::ExtentsBox& drawn = header.drawnBox;
  drawing::ExtentsBox box = kEmptyProjected;
  for (const float x : {drawn.minX, drawn.maxX}) {
    for (const float y : {drawn.minY, drawn.maxY}) {
      // The plotting puts a colour of depth d at z = -d.
      for (const float depth : {*shallowest, *deepest}) {
        const drawing::Point p = projectPoint(x, y, -static_cast<double>(depth));
        drawing::widenBox(box, p.x, p.y);
      }
    }
  }
  drawing::widenBox(box, 0.0f, 0.0f);
  viewState().visibleWindow = {box.maxX, box.minY, box.minX, box.maxY};
  return box;
}

void enterProjectedView() {
  if (viewMode()) return;
  state.flatHeader = drawing::header();
  const drawing::ExtentsBox projected = projectedExtents();
  drawing::DrawingHeader& header = drawing::header();
  markHeader(header, header.drawnBox);
  header.drawnBox = projected;
  viewMode() = true;
  // Set before the write, so that even a write that ends the program
  // leaves the flat header to be put back.
  state.stored = true;
  app::WriteHeader();
  runViewMode();
}

void runViewMode() {
  viewMode() = true;
  ResizeRedraw();
  ui::DrawMenuBar();
  drawTitle();
  ui::KeyRecord& key = ui::currentKey();
  while (true) {
    ui::MouseSetLimits(0, 0, gfx::maxX(), gfx::maxY());
    key.code = ui::KEY_NONE;
    ui::WaitForKeyOrClick();
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
    } else if (!ui::ClickIn(TitleXLeft, TitleXTop, TitleXRight, TitleXBottom, 'X')) {
      ui::SidePanelClick();
    }
    if (key.code == 'X') break;
    app::DispatchViewKey();
    drawTitle();
  }
  eraseTitle();
  setViewAngles({});
  viewMode() = false;
  flatBoxesInto(drawing::header());
  app::WriteHeader();
  state.stored = false;
  dropZoom();
  Redraw();
  ui::DrawMenuBar();
}

const drawing::DrawingHeader& flatHeader() {
  return state.flatHeader;
}

void restoreStoredHeader() {
  if (!state.stored) return;
  state.stored = false;
  drawing::DrawingHeader& header = drawing::header();
  flatBoxesInto(header);
  app::TryWriteHeader();
}

void restoreStoredHeaderAtExit() {
  std::atexit([] { restoreStoredHeader(); });
}

bool holdsProjectedBox(const drawing::DrawingHeader& header) {
  if (!roomForMark(header)) return false;
  const VersionBytes& bytes = header.versionText.stored;
  return std::equal(kMark.begin(), kMark.end(), bytes.begin() + kMarkAt);
}

bool takeBackFlatBox(drawing::DrawingHeader& header) {
  if (viewMode() || !holdsProjectedBox(header)) return false;
  VersionBytes& bytes = header.versionText.stored;
  bytes::Reader in(std::span<const uint8_t>(bytes).subspan(kBoxAt));
  drawing::ExtentsBox& box = header.drawnBox;
  box.minX = in.f32();
  box.minY = in.f32();
  box.maxX = in.f32();
  box.maxY = in.f32();
  std::fill(bytes.begin() + kMarkAt, bytes.end(), uint8_t{0});
  return true;
}

void initViewMode() {
  state = State{};
}

}  // namespace view
