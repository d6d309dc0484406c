#include "sound/sound.hpp"

#include <SDL2/SDL.h>

#include <cmath>
#include <numbers>

#include "report/report.hpp"

namespace {

// Buffer of 512 samples: about 23 ms, short enough for a 60 ms tone to sound with its event.
constexpr int AUDIO_BUFFER = 512;

struct ToneSpec {
  double frequency;
  int duration_ms;
  double volume;
};

// In Tone order.
constexpr auto TONE_SPECS = std::to_array<ToneSpec>({
    {440, 60, 0.2},   // a dot is eaten
    {880, 150, 0.3},  // a puzzle item is taken
    {650, 200, 0.3},  // a reward item is taken
    {150, 300, 0.4},  // a poison item is taken
    {110, 400, 0.4},  // a chaser touches the avatar
});
static_assert(TONE_SPECS.size() == TONE_COUNT, "one spec for every tone");

}  // namespace

std::vector<std::int16_t> generate_tone(double frequency, int duration_ms, double volume) {
  const double duration = duration_ms / 1000.0;
  const auto count = static_cast<std::size_t>(SAMPLE_RATE * duration);
  std::vector<std::int16_t> samples(count);
  if (count == 0) return samples;
  const double step = duration / static_cast<double>(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double phase = 2.0 * std::numbers::pi * frequency * (static_cast<double>(k) * step);
    const double sine = std::sin(phase);
    const double wave = sine > 0 ? 1.0 : (sine < 0 ? -1.0 : 0.0);
    samples[k] = static_cast<std::int16_t>(wave * volume * 32767.0);
  }
  return samples;
}

bool init_audio() {
  return quietly([] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No changes allowed: SDL converts to whatever the device wants behind the scenes, so the
    // tones, made once for this format, stay right.
    if (Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_S16SYS, 1, AUDIO_BUFFER, nullptr, 0) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  });
}

void close_audio() {
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Sound make_sound(bool audio_enabled) {
  Sound sound;
  sound.AUDIO_ENABLED = audio_enabled;
  if (!audio_enabled) return sound;
  for (std::size_t i = 0; i < TONE_COUNT; ++i) {
    const ToneSpec& spec = TONE_SPECS[i];
    auto tone = std::make_unique<ToneChunk>();
    tone->samples = generate_tone(spec.frequency, spec.duration_ms, spec.volume);
    tone->chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone->samples.data()),
                                        static_cast<Uint32>(tone->samples.size() * 2)));
    // A tone the mixer cannot take stays absent, and playing it does nothing.
    if (tone->chunk) sound.tones[i] = std::move(tone);
  }
  return sound;
}

void play_sound(const Sound& sound, bool sound_enabled, Tone tone) {
  if (!sound.AUDIO_ENABLED || !sound_enabled) return;
  const std::unique_ptr<ToneChunk>& t = sound.tones[static_cast<std::size_t>(tone)];
  if (!t) return;
  // With every channel busy the tone is simply not heard.
  Mix_PlayChannel(-1, t->chunk.get(), 0);
}

void start_tone(const Sound& sound, Tone tone) { play_sound(sound, true, tone); }
