// A test session for the editing commands: the program started headless in
// a scratch folder that is drive T: (the drawing T:\DRAW.CWV and the
// working files live there), drawings made from their text form and loaded
// as the File menu would, and the drawing file read back as text.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/startup.h"
#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edittest {

using testsupport::pixel;

using Bytes = std::vector<uint8_t>;

// The header lines every fixture starts from: no pending scale or offset.
inline const std::string kPlainHeader =
    "offsetX: 0\n"
    "offsetY: 0\n";

// A drawing's text of one contour of `points` cuts in colour 1 along a
// zig-zag, then the last move: a pass over it long enough to be stopped.
inline std::string longContour(int points) {
  std::string text = kPlainHeader + "drawnBox: 0 0 " + std::to_string(points) +
                     " 10\nrecordCount: " + std::to_string(points + 3) +
                     "\ncolourUsed: 1 1 0 0 0 0 0 0 0\nrecords:\nP 0 0 0\nP 0 0 1\n";
  for (int i = 1; i <= points; ++i) {
    text += "P " + std::to_string(i) + (i % 2 == 0 ? " 0" : " 10") + " 1\n";
  }
  return text + "P 0 0 0\n";
}

class EditSession : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }

  // The program up to its main loop, with the drawing made from `text` (a
  // drawing's text form) loaded and drawn.
  void startWith(const std::string& text) {
    ASSERT_TRUE(testsupport::startHeadless());
    ASSERT_EQ(dos::changeDirectory(dos::dosPathOf(folder.path())), dos::kOk);
    app::initModules();
    ASSERT_TRUE(app::StartUp());
    ASSERT_TRUE(dos::mapDrive('T', folder.path()));
    settings::working().tempPath = "T:\\";
    writeDrawing(text);
    app::drawingName() = "T:\\DRAW";
    app::drawingLoaded() = true;
    ASSERT_EQ(app::ReadHeader(), dos::kOk);
    ui::CloseAllPopups();
    ui::ClearScreen(ui::ClearAndDrawFrame);
    view::Redraw();
  }
  // The input that follows, built once the drawing is on the screen.
  static void input(const std::string& script) { ASSERT_TRUE(testsupport::queue(script)); }

  void writeDrawing(const std::string& text) const {
    std::istringstream in(text);
    std::ofstream out(drawingPath(), std::ios::binary | std::ios::trunc);
    const drawing::TextConversion made = drawing::textToDrawing(in, out);
    ASSERT_TRUE(made.ok()) << made.error;
  }

  std::string drawingPath() const { return folder.file("DRAW.CWV"); }
  std::string hostFile(const std::string& name) const { return folder.file(name); }

  static Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Bytes drawingBytes() const { return fileBytes(drawingPath()); }
  bool exists(const std::string& name) const { return std::ifstream(folder.file(name)).good(); }

  // The text form of the drawing file, and its records' lines alone.
  std::string drawingText() const {
    std::ifstream in(drawingPath(), std::ios::binary);
    std::ostringstream out;
    const drawing::TextConversion dumped = drawing::drawingToText(in, out);
    EXPECT_TRUE(dumped.ok()) << dumped.error;
    return out.str();
  }
  std::string recordLines() const {
    const std::string text = drawingText();
    const std::string marker = "records:\n";
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
  }
  drawing::DrawingHeader headerOnDisk() const {
    const Bytes bytes = drawingBytes();
    const std::optional<drawing::DrawingHeader> header = drawing::decodeHeader(bytes);
    EXPECT_TRUE(header.has_value());
    return header.value_or(drawing::DrawingHeader{});
  }

  // Where the drawing point (x, y) lies on the screen in the view as drawn.
  static view::ScreenPoint onScreen(double x, double y) {
    const view::ScreenPoint p = view::toScreen(x, y);
    return {p.x + view::AreaLeft, p.y + view::AreaTop};
  }
  static int drawnAt(double x, double y) {
    const view::ScreenPoint p = onScreen(x, y);
    return pixel(p.x, p.y);
  }

  // The script of a window dragged over the drawing from (x1, y1) to
  // (x2, y2), drawing units.
  static std::string dragWindow(double x1, double y1, double x2, double y2) {
    const view::ScreenPoint a = onScreen(x1, y1);
    const view::ScreenPoint b = onScreen(x2, y2);
    std::ostringstream script;
    script << "move " << a.x << ' ' << a.y << "\npress\nmove " << b.x << ' ' << b.y
           << "\nrelease\n";
    return script.str();
  }
  // A click on the "All" label of the pick, and on colour i's swatch.
  static std::string clickAll() { return "click 90 49\n"; }
  static std::string clickSwatch(int colour) {
    return "click 89 " + std::to_string(10 * colour + 47) + "\n";
  }

  testsupport::ScratchFolder folder;
};

}  // namespace edittest
