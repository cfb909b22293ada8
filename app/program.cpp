// The main program block. Until the program frame is in place this is a
// small key tester over the platform layer: it opens graphics as the
// command line asks, shows every key and click it receives, and ends on X.
#include "app/program.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace app {
namespace {

// "GOSVGA n" as the first two arguments asks for the 256-colour driver in
// mode n (0 when n is missing or not a number).
void chooseDriver() {
  std::string first = dos::paramStr(1);
  for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (first != "GOSVGA") return;
  const std::string second = dos::paramStr(2);
  int mode = 0;
  if (!second.empty() && second.find_first_not_of("0123456789") == std::string::npos &&
      second.size() < 6) {
    mode = std::stoi(second);
  }
  gfx::installSvgaDriver(mode);
}

void drawFrame() {
  using namespace gfx;
  setViewport(0, 0, maxX(), maxY(), true);
  setFillStyle(FillStyle::Solid, DARKGRAY);
  bar(0, 0, maxX(), 20);
  bar(0, 21, 80, maxY());
  setColour(WHITE);
  line(0, 20, maxX(), 20);
  line(80, 21, 80, maxY());
  setColour(CYAN);
  outTextXY(4, 6, "Cutweaver");
  setColour(YELLOW);
  outTextXY(100, 40, "Key tester: every key and click is shown. X ends.");
}

void show(int row, const std::string& text) {
  using namespace gfx;
  setFillStyle(FillStyle::Solid, BLACK);
  bar(100, 60 + row * 12, maxX(), 68 + row * 12);
  setColour(WHITE);
  outTextXY(100, 60 + row * 12, text);
}

}  // namespace

int run() {
  chooseDriver();
  gfx::initGraph();
  if (!gfx::graphicsOpen()) {
    std::fprintf(stderr, "cutweaver: graphics could not be opened\n");
    return 1;
  }
  drawFrame();
  if (mousedrv::reset() != 0) {
    mousedrv::setPosition(0, 0);
    mousedrv::show();
  }
  char text[80];
  for (;;) {
    while (!keyboard::keyWaiting()) {
      const mousedrv::Count c = mousedrv::releaseInfo(mousedrv::Left);
      if (c.count > 0) {
        std::snprintf(text, sizeof text, "click at %d, %d", c.x, c.y);
        show(1, text);
      }
      input::waitForInput();
    }
    const keyboard::BiosKey key = keyboard::readKey();
    std::snprintf(text, sizeof text, "key code %3d scan %3d", key.code, key.scan);
    show(0, text);
    if (key.code == 'x' || key.code == 'X') break;
  }
  gfx::closeGraph();
  return 0;
}

}  // namespace app
