// The PC speaker through SDL audio: the program sets a frequency, the audio
// thread turns it into a square wave.
#include "platform/sdl/sdl_audio.h"

#include <cstdint>

namespace sdl {
namespace {

constexpr int kWantedRate = 44100;
constexpr int kBufferSamples = 512;  // about 12 ms at 44.1 kHz
// Loud enough to hear, quiet enough not to startle: an eighth of full scale.
constexpr int16_t kAmplitude = 4000;
constexpr int kBellHz = 800;
constexpr int kBellMs = 100;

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
