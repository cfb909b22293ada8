// The window backend: SDL's event queue, clock, window and audio behind the
// platform's backend interface.
//
//  [X] the framebuffer in a resizable window, repainted at most 60 times a
//      second and only when it or the pointer changed
//  [X] keyboard and mouse events, looked at every few milliseconds at most
//  [X] a monotonic clock, sleeps that keep the window alive, the time of day
//  [X] the PC speaker and the bell
//  [X] moving the host pointer when the mouse driver moves its own
//  [X] closing the window ends the program
//  [ ] the window while a child program runs (it waits, unpainted)
#define SDL_MAIN_HANDLED
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include <SDL.h>

#include "platform/input.h"
#include "platform/mouse.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_screen.h"

namespace sdl {
namespace {

// The program polls the keyboard for every record it draws; SDL's queue is
// looked at only this often.
constexpr uint64_t kPumpIntervalMs = 3;
// Reading the clock costs about as much as drawing a record, so a poll
// looks at it only every so many calls; polls come microseconds apart in a
// long pass, and waits and sleeps look at the clock every time.
constexpr uint32_t kPollsPerClockLook = 8;
// About 60 pictures a second at most while the program waits or sleeps,
// and 30 while it works and only polls (a redraw of a large drawing), so
// that painting takes little of its time.
constexpr uint64_t kPresentIntervalMs = 16;
constexpr uint64_t kBusyPresentIntervalMs = 33;
constexpr int kWaitMs = 10;
constexpr uint64_t kSleepSliceMicros = 10'000;

// Marks the backend busy while it handles events and paints: the mouse
// driver's position service looks for events itself, and must not start
// another round inside this one.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag(flag) { flag = true; }
  ~BusyScope() { flag = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag;
};

class WindowBackend final : public platform::Backend {
 public:
  WindowBackend() = default;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  ~WindowBackend() override { shutdown(); }

  bool open(int scale, std::string& error);

  void graphicsChanged() override { screen.graphicsChanged(); }
  void pollEvents() override;
  void waitForInput() override;
  uint64_t nowMicros() override;
  void sleepMicros(uint64_t micros) override;
  uint64_t microsSinceMidnight() override;
  void tone(int hz) override { speaker.tone(hz); }
  void bell() override { speaker.bell(); }
  void warpPointer(int x, int y) override;
  bool runProgram(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                  int& exitCode) override;
  void programExit(int) override {}
  void leaveGraphics() override;
  void returnToGraphics() override;

 private:
  void pumpAll();
  void handle(const SDL_Event& event);
  void hostPointerAt(int windowX, int windowY);
  // Paints when the picture is out of date and the last paint is at least
  // `intervalMs` ago.
  void refresh(uint64_t intervalMs);
  [[noreturn]] void quitNow();
  void shutdown();

  bool sdlStarted = false;
  bool busy = false;
  uint64_t lastPumpMs = 0;
  uint32_t pollsSinceClockLook = 0;
  uint64_t lastPresentMs = 0;
  uint64_t counterStart = 0;
  uint64_t counterFrequency = 1;
  // The last pointer position handed to the mouse driver.
  bool haveHostPointer = false;
  int hostPointerX = 0;
  int hostPointerY = 0;
  Screen screen;
  KeyTranslator keyTranslator;
  Speaker speaker;
};

bool WindowBackend::open(int scale, std::string& error) {
  // Big square pixels, not blurred ones; and the desktop may still blank
  // its screen while the program waits.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A window among others on the desktop, not a full-screen game.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("Cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  sdlStarted = true;
  // Without a display SDL falls back on a driver that draws nowhere; a
  // window nobody sees would wait for keys nobody can press.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr &&
                         (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (invisible && (asked == nullptr || *asked == 0)) {
    error = "Cannot open a window: no display found (DISPLAY or WAYLAND_DISPLAY is not set)";
    shutdown();
    return false;
  }
  if (!screen.open(scale, error)) {
    shutdown();
    return false;
  }
  SDL_StartTextInput();
  counterStart = SDL_GetPerformanceCounter();
  counterFrequency = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
  lastPumpMs = SDL_GetTicks64();
  return true;
}

void WindowBackend::pollEvents() {
  if (busy) return;
  if (++pollsSinceClockLook < kPollsPerClockLook) return;
  pollsSinceClockLook = 0;
  if (SDL_GetTicks64() - lastPumpMs < kPumpIntervalMs) return;
  BusyScope scope(busy);
  pumpAll();
  refresh(kBusyPresentIntervalMs);
}

void WindowBackend::waitForInput() {
  if (busy) return;
  BusyScope scope(busy);
  refresh(kPresentIntervalMs);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, kWaitMs) != 0) handle(event);
  pumpAll();
  refresh(kPresentIntervalMs);
}

uint64_t WindowBackend::nowMicros() {
  const uint64_t ticks = SDL_GetPerformanceCounter() - counterStart;
  return ticks / counterFrequency * 1'000'000 +
         ticks % counterFrequency * 1'000'000 / counterFrequency;
}

void WindowBackend::sleepMicros(uint64_t micros) {
  const uint64_t end = nowMicros() + micros;
  for (;;) {
    // Long delays (the tool animation, the beeps) keep the window painted
    // and its events taken.
    if (!busy) {
      BusyScope scope(busy);
      if (SDL_GetTicks64() - lastPumpMs >= kPumpIntervalMs) pumpAll();
      refresh(kPresentIntervalMs);
    }
    const uint64_t now = nowMicros();
    if (now >= end) return;
    const uint64_t slice = std::min(end - now, kSleepSliceMicros);
    SDL_Delay(static_cast<Uint32>((slice + 999) / 1000));
  }
}

uint64_t WindowBackend::microsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t wholeSeconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&wholeSeconds, &local);
  const auto fraction = duration_cast<microseconds>(now.time_since_epoch()) % seconds(1);
  const uint64_t secondOfDay = static_cast<uint64_t>(local.tm_hour) * 3600 +
                               static_cast<uint64_t>(local.tm_min) * 60 +
                               static_cast<uint64_t>(std::min(local.tm_sec, 59));
  return secondOfDay * 1'000'000 + static_cast<uint64_t>(fraction.count());
}

void WindowBackend::warpPointer(int x, int y) {
  // The host pointer is moved only while it is over the window; taking it
  // away from another program would be rude. The driver has its position
  // either way, and the motion SDL reports for the move reaches the driver
  // like any other.
  SDL_Window* window = screen.window();
  if (window == nullptr || SDL_GetMouseFocus() != window) return;
  int windowX = 0, windowY = 0;
  if (screen.toWindow(x, y, windowX, windowY)) SDL_WarpMouseInWindow(window, windowX, windowY);
}

bool WindowBackend::runProgram(const std::string& hostProgram,
                               const std::vector<std::string>& hostArgs, int& exitCode) {
  // The program closed graphics before: show that, then wait.
  if (!busy) {
    BusyScope scope(busy);
    refresh(0);
  }
  const bool ran = platform::spawnAndWait(hostProgram, hostArgs, exitCode);
  // Keys typed and buttons pressed into the window while the child ran
  // were meant for the child; the releases stay, they match nothing.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_KEYDOWN);
  SDL_FlushEvent(SDL_TEXTINPUT);
  SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
  screen.invalidate();
  return ran;
}

// The window hides while a child program has the terminal, so that the
// user sees the terminal it runs in; it comes back, raised, once the
// program has graphics open again, and shows the redrawn screen.
void WindowBackend::leaveGraphics() {
  if (SDL_Window* window = screen.window(); window != nullptr) SDL_HideWindow(window);
}

void WindowBackend::returnToGraphics() {
  SDL_Window* window = screen.window();
  if (window == nullptr) return;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  screen.invalidate();
  refresh(0);
}

void WindowBackend::pumpAll() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  keyTranslator.flush();
  lastPumpMs = SDL_GetTicks64();
}

void WindowBackend::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quitNow();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen.invalidate();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      keyTranslator.keyDown(event.key);
      break;
    case SDL_KEYUP:
      keyTranslator.keyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      keyTranslator.text(event.text);
      break;
    case SDL_MOUSEMOTION:
      hostPointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      hostPointerAt(event.button.x, event.button.y);
      const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) input::mouseButton(mousedrv::Left, pressed);
      if (event.button.button == SDL_BUTTON_RIGHT) input::mouseButton(mousedrv::Right, pressed);
      if (event.button.button == SDL_BUTTON_MIDDLE) input::mouseButton(mousedrv::Middle, pressed);
      break;
    }
    default:
      break;
  }
}

void WindowBackend::hostPointerAt(int windowX, int windowY) {
  int x = 0, y = 0;
  if (!screen.toFramebuffer(windowX, windowY, x, y)) return;
  if (haveHostPointer && x == hostPointerX && y == hostPointerY) return;
  haveHostPointer = true;
  hostPointerX = x;
  hostPointerY = y;
  input::mouseMoved(x, y);
}

void WindowBackend::refresh(uint64_t intervalMs) {
  const uint64_t now = SDL_GetTicks64();
  if (now - lastPresentMs < intervalMs) return;
  if (!screen.needsPresent()) return;
  screen.present();
  lastPresentMs = now;
}

void WindowBackend::quitNow() {
  // Closing the window ends the program at once, as switching the PC off
  // would: nothing is asked or saved, and the working files stay where
  // they are.
  shutdown();
  std::exit(0);
}

void WindowBackend::shutdown() {
  if (!sdlStarted) return;
  speaker.close();
  screen.close();
  SDL_Quit();
  sdlStarted = false;
}

}  // namespace

std::unique_ptr<platform::Backend> makeBackend(int scale, std::string& error) {
  auto backend = std::make_unique<WindowBackend>();
  if (!backend->open(scale, error)) return nullptr;
  return backend;
}

}  // namespace sdl
