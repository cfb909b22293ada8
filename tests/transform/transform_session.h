// A test session for the Transform menu: the editing session with the menu
// run from a script, and the drawing file read back as records in drawing
// units.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "support/headless_session.h"
#include "transform/transform_menu.h"

namespace transformtest {

using edittest::Bytes;

// One contour of colour 1 whose drawn box runs from (3, -2) to (8, 2): 5
// wide, 4 high; then the last move.
inline const std::string kShifted = edittest::kPlainHeader +
                                    "recordCount: 5\n"
                                    "pointCount: 5\n"
                                    "records:\n"
                                    "P 3 -2 0\n"
                                    "P 3 -2 1\n"
                                    "P 8 -2 1\n"
                                    "P 8 2 1\n"
                                    "P 0 0 0\n";

// The same records stored at half size under a header that scales x by 2
// and moves the drawing by (1, 0.5).
inline const std::string kShiftedScaled =
    "offsetX: 1\n"
    "offsetY: 0.5\n"
    "scaleX: 2\n"
    "recordCount: 5\n"
    "pointCount: 5\n"
    "records:\n"
    "P 1.5 -2 0\n"
    "P 1.5 -2 1\n"
    "P 4 -2 1\n"
    "P 4 2 1\n"
    "P 0 0 0\n";

// A contour with a half circle from (0, 0) to (4, 0) about (2, 0).
inline const std::string kWithArc = edittest::kPlainHeader +
                                    "hasArcs: 1\n"
                                    "arcCount: 1\n"
                                    "pointCount: 3\n"
                                    "recordCount: 4\n"
                                    "records:\n"
                                    "P 0 0 0\n"
                                    "P 0 0 1\n"
                                    "A 1 0 0 4 0 2 0 1\n"
                                    "P 0 0 0\n";

class TransformSession : public edittest::EditSession {
 protected:
  // The menu with `script`, to its end.
  static void runMenu(const std::string& script) {
    input(script);
    transform::TransformMenu();
  }
  // The menu until it waits for input the script does not have.
  static void runUntilScriptEnds(const std::string& script) {
    input(script);
    EXPECT_THROW(transform::TransformMenu(), testsupport::ScriptUsedUp);
  }

  // The drawing's records as the file stores them.
  std::vector<drawing::StoredRecord> storedRecords() const {
    const Bytes bytes = drawingBytes();
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  }
  Bytes recordBytesOnDisk() const {
    const Bytes bytes = drawingBytes();
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(drawing::DrawingHeader::kSize),
                 bytes.end());
  }
  // The records in drawing units, as every reader sees them.
  std::vector<drawing::StoredRecord> drawnRecords() const {
    const drawing::CoordinateMapping mapping = drawing::mappingOf(headerOnDisk());
    std::vector<drawing::StoredRecord> records = storedRecords();
    for (drawing::StoredRecord& r : records) {
      r.point = drawing::toDrawingUnits(mapping, r.point);
      r.arc = drawing::toDrawingUnits(mapping, r.arc);
    }
    return records;
  }
};

// Whether two lists of records agree within `tolerance` in every coordinate
// and exactly in everything else.
inline ::testing::AssertionResult sameRecords(const std::vector<drawing::StoredRecord>& a,
                                              const std::vector<drawing::StoredRecord>& b,
                                              float tolerance = 1e-5f) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
  }
  const auto near = [tolerance](float x, float y) { return std::fabs(x - y) <= tolerance; };
  const auto nearPoint = [&](drawing::Point p, drawing::Point q) {
    return near(p.x, q.x) && near(p.y, q.y);
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const drawing::StoredRecord& r = a[i];
    const drawing::StoredRecord& s = b[i];
    bool same = r.tag == s.tag;
    if (same && r.tag == drawing::PointTag) {
      same =
          r.point.pen == s.point.pen && nearPoint({r.point.x, r.point.y}, {s.point.x, s.point.y});
    } else if (same) {
      same = r.arc.pen == s.arc.pen && r.arc.counterClockwise == s.arc.counterClockwise &&
             nearPoint(r.arc.start, s.arc.start) && nearPoint(r.arc.end, s.arc.end) &&
             nearPoint(r.arc.centre, s.arc.centre);
    }
    if (!same) {
      return ::testing::AssertionFailure() << "record " << i + 1 << ": " << drawing::recordText(r)
                                           << " against " << drawing::recordText(s);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace transformtest
