// The PC speaker of the window backend: a square wave played by an SDL
// audio callback. The device opens on the first tone; without one the
// speaker stays silent, and what the sound libraries say about the missing
// device does not reach the terminal.
//
//  [X] tones of any frequency, silence at 0 Hz
//  [X] the console bell, played alongside the program
//  [ ] the speaker's own click when it is switched on or off
#pragma once

#include <atomic>

#include <SDL.h>

namespace sdl {

class Speaker {
 public:
  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker() { close(); }

  void tone(int hz);
  // A short beep of 800 Hz; returns at once.
  void bell();
  // Closes the device (before SDL itself is shut down).
  void close();

 private:
  enum class DeviceState { NotOpened, Open, Failed };

  bool ensureOpen();
  static void SDLCALL fill(void* userdata, Uint8* stream, int length);
  void fillSamples(int16_t* samples, int count);

  DeviceState deviceState = DeviceState::NotOpened;
  SDL_AudioDeviceID device = 0;
  int sampleRate = 0;
  // Shared with the audio thread.
  std::atomic<int> toneHz{0};
  std::atomic<int> bellSamplesLeft{0};
  // The audio thread's own: where in the wave's period it is, 0 to 1.
  double phase = 0;
};

}  // namespace sdl
