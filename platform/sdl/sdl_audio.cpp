// The PC speaker through SDL audio: the program sets a frequency, the audio
// thread turns it into a square wave.
#include "platform/sdl/sdl_audio.h"

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace sdl {
namespace {

constexpr int kWantedRate = 44100;
constexpr int kBufferSamples = 512;  // about 12 ms at 44.1 kHz
// Loud enough to hear, quiet enough not to startle: an eighth of full scale.
constexpr int16_t kAmplitude = 4000;
constexpr int kBellHz = 800;
constexpr int kBellMs = 100;

// Sends the standard error to /dev/null while it lives. Opening the sound
// device tries one sound system after another, and their libraries (ALSA's
// above all) write a screenful of complaints to the terminal when there is
// no sound card; SDL's own log lines go there too. None of it helps the
// user: without a device the speaker is simply silent.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved < 0) return;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved = -1;
};

}  // namespace

void Speaker::tone(int hz) {
  toneHz.store(hz > 0 ? hz : 0);
  if (hz > 0) ensureOpen();
}

void Speaker::bell() {
  if (!ensureOpen()) return;
  bellSamplesLeft.store(sampleRate * kBellMs / 1000);
}

void Speaker::close() {
  if (deviceState == DeviceState::Open) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  deviceState = DeviceState::NotOpened;
  device = 0;
}

bool Speaker::ensureOpen() {
  if (deviceState != DeviceState::NotOpened) return deviceState == DeviceState::Open;
  deviceState = DeviceState::Failed;
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &Speaker::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sampleRate = obtained.freq > 0 ? obtained.freq : kWantedRate;
  deviceState = DeviceState::Open;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SDLCALL Speaker::fill(void* userdata, Uint8* stream, int length) {
  auto* speaker = static_cast<Speaker*>(userdata);
  speaker->fillSamples(reinterpret_cast<int16_t*>(stream),
                       length / static_cast<int>(sizeof(int16_t)));
}

void Speaker::fillSamples(int16_t* samples, int count) {
  int bellAtStart = bellSamplesLeft.load();
  int bellLeft = bellAtStart;
  const int hz = toneHz.load();
  for (int i = 0; i < count; ++i) {
    const int playing = bellLeft > 0 ? kBellHz : hz;
    if (bellLeft > 0) --bellLeft;
    if (playing <= 0) {
      samples[i] = 0;
      phase = 0;
      continue;
    }
    samples[i] = phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    phase += static_cast<double>(playing) / sampleRate;
    if (phase >= 1) phase -= static_cast<int>(phase);
  }
  // Counts the bell down, unless the program rang a new one meanwhile.
  if (bellAtStart > 0) bellSamplesLeft.compare_exchange_strong(bellAtStart, bellLeft);
}

}  // namespace sdl
