// The projected-view tests' session: the program started headless with a
// small drawing loaded on drive T:, two of its colours at their depths, and
// what the drawing file and its header were before anything ran.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "drawing/format.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "view/projection.h"

namespace viewtest {

using drawing::StoredRecord;

inline StoredRecord point(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}

// A rectangle x 2..6, y 1..3 in colour 1 and a cut in colour 2 across it.
inline const std::vector<StoredRecord> kDrawing = {
    point(2, 1, 0), point(2, 1, 1), point(6, 1, 1), point(6, 3, 1), point(2, 3, 1),
    point(2, 1, 1), point(3, 2, 0), point(3, 2, 2), point(5, 2, 2), point(0, 0, 0),
};

class ProjectedViewTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // The drawing loaded and shown, colour 1 at depth `depth1` and colour 2
  // at `depth2` (the other colours at 0), with `script` to come.
  void start(const std::string& script, float depth1 = 0.5f, float depth2 = 2.0f) {
    ASSERT_TRUE(testsupport::startProgramSession(script));
    drawing::DrawingHeader header = testsupport::plainHeader();
    header.nciBlock.colourDepth.fill(0.0f);
    header.nciBlock.colourDepth[1] = depth1;
    header.nciBlock.colourDepth[2] = depth2;
    ASSERT_TRUE(testsupport::showDrawing(folder_.path(), header, kDrawing));
    app::drawingLoaded() = true;
    flatFile_ = folder_.read("DRAW.CWV");
    flatHeader_ = drawing::header();
  }

  // Runs `command` until the script is used up inside it.
  template <class Command>
  static void runUntilScriptEnds(Command command) {
    EXPECT_THROW(command(), testsupport::ScriptUsedUp);
  }

  // The projected extents the view mode must find for the flat drawing:
  // the drawn box's corners at the shallowest and deepest colour, as the
  // plotting projects them (z = -depth), and the origin.
  drawing::ExtentsBox extentsInView() const {
    const drawing::ExtentsBox& b = flatHeader_.drawnBox;
    drawing::ExtentsBox box = drawing::emptyBox(1e23f);
    for (const float x : {b.minX, b.maxX}) {
      for (const float y : {b.minY, b.maxY}) {
        for (const float z : {0.0f, -2.0f}) {
          const drawing::Point p = view::projectPoint(x, y, z);
          drawing::widenBox(box, p.x, p.y);
        }
      }
    }
    drawing::widenBox(box, 0, 0);
    return box;
  }

  std::vector<uint8_t> drawingFile() const { return folder_.read("DRAW.CWV"); }
  drawing::DrawingHeader storedHeader() const { return *drawing::decodeHeader(drawingFile()); }

  testsupport::ScratchFolder folder_;
  std::vector<uint8_t> flatFile_;
  drawing::DrawingHeader flatHeader_;
};

}  // namespace viewtest
