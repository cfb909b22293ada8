// The mouse driver's services (interrupt 33h), in screen pixels.
#pragma once

#include <cstdint>

namespace mousedrv {

enum Button : int { Left = 0, Right = 1, Middle = 2 };

// Service 0: resets the driver and answers whether a mouse is installed
// (0xFFFF) or not (0). The pointer is hidden (hide level -1), centred, and
// the limits become the whole screen.
int reset();
// Services 1 and 2: the driver's own hide level; the pointer shows at 0.
void show();
void hide();
bool pointerVisible();

struct Status {
  int x = 0;
  int y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
Status position();  // service 3

struct Count {
  int count = 0;  // presses or releases since the last look
  int x = 0;      // where the last one happened
  int y = 0;
  int buttons = 0;  // the buttons down now
};
Count pressInfo(int button);    // service 5
Count releaseInfo(int button);  // service 6

void setPosition(int x, int y);                // service 4
void setHorizontalLimits(int minX, int maxX);  // service 7
void setVerticalLimits(int minY, int maxY);    // service 8
// Service 0Bh: motion in mickeys since the last look (8 mickeys for 8
// pixels across, 16 for 8 pixels down, the driver's default).
void motion(int& dx, int& dy);

// Fed by the input dispatch.
void hostMoved(int x, int y);
void hostButton(int button, bool pressed);
void setPresent(bool present);
bool present();

void init();

}  // namespace mousedrv
