// The part of the drawing an editing command works on: a window dragged in
// the drawing area, a polygon clicked vertex by vertex, one drawing colour,
// or the whole drawing. The user picks it with the mouse; the streaming
// editors then ask it, record by record, whether a line or an arc is inside.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "drawing/format.h"

namespace edit {

enum class SelectionKind : uint8_t { None = 0, Window = 1, Polygon = 2, Colour = 3, All = 4 };

// A drag no longer than this (pixels) on either axis is no window, and a
// polygon vertex placed this close to the first one closes the polygon.
inline constexpr int SnapRadius = 5;
// Clicked vertices after the first one before the polygon closes by itself.
inline constexpr int MaxPolygonClicks = 64;
// The first vertex, the clicked ones and the closing one.
inline constexpr int PolygonVertexSlots = MaxPolygonClicks + 2;
// The crossing test's ray runs this far to the right, in drawing units.
inline constexpr double RayLength = 100000.0;
// Arcs are tested at their end points and every this many degrees between.
inline constexpr double ArcSampleStep = 45.0;

// The prompt of a command that asks for a region, near the top left of the
// drawing area, in `colour`; drawn again in black, it is gone. Viewport
// and pointer are left as they were.
void drawRegionPrompt(std::string_view prompt, int colour);

// Whether v lies between a and b inclusive, whichever of them is larger.
bool between(double v, double a, double b);

struct RegionWindow {
  float xmin = 0.0f;
  float ymin = 0.0f;
  float xmax = 0.0f;
  float ymax = 0.0f;
  friend bool operator==(const RegionWindow&, const RegionWindow&) = default;
};

// A command keeps its region for the length of one command; the region's
// marks (colour swatches, the "All" label, the polygon outline) are removed
// from the screen when it is destroyed. Only one object owns the marks: a
// copy tests records like the region it was made from but leaves the marks
// alone, and a moved region hands them on.
class SelectionRegion {
 public:
  SelectionRegion() = default;
  SelectionRegion(const SelectionRegion& other);
  SelectionRegion(SelectionRegion&& other) noexcept;
  // Assigning would leave one of the two sets of marks without an owner.
  SelectionRegion& operator=(const SelectionRegion&) = delete;
  SelectionRegion& operator=(SelectionRegion&&) = delete;
  ~SelectionRegion();

  // Lets the user choose the region in the drawing area, the caller's
  // prompt already shown. ui::currentKey().code tells how it went: KEY_ESC
  // cancelled; 'Z' the view was zoomed or unzoomed (or another key was
  // pressed) and nothing chosen; anything else a region was chosen, whose
  // kind may still be None. Viewport, colour, write mode, the pointer's
  // limits and visibleWindow are as they were, except that a zoom or
  // unzoom done here keeps the window it showed.
  void pickRegion();

  // The point (x, y) in drawing units, drawn in `colour` (its low byte).
  bool containsPoint(double x, double y, int colour) const;
  // Both point records inside, each with its own colour.
  bool containsLine(const drawing::PointRecord& previous,
                    const drawing::PointRecord& current) const;
  // Both end points and every 45-degree sample along the arc inside, all
  // with the arc's colour.
  bool containsArc(const drawing::ArcRecord& arc) const;
  // Blacks out the swatches, the "All" label and the polygon outline.
  void eraseMarks() const;

  RegionWindow window;  // kind Window, drawing units
  // Kind Polygon: vertices 0..count, the last one closing the outline; in
  // area pixels while it is being drawn, drawing units once complete.
  std::array<drawing::Point, PolygonVertexSlots> vertices{};
  uint8_t colour = 0;  // kind Colour: 1..8
  uint8_t count = 0;   // kind Polygon: the closing vertex's index
  SelectionKind kind = SelectionKind::None;

 private:
  bool ownsMarks_ = true;  // the destructor erases the marks
};

}  // namespace edit
