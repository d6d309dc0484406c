#pragma once

// The game's sound effects: five square-wave tones made once at start-up, played on request.

#include <SDL2/SDL_mixer.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/tone.hpp"

constexpr int SAMPLE_RATE = 22050;  // mono, signed 16-bit: the tones are made for exactly this

// The samples of a square wave: the sign of a sine at `frequency` Hz, `duration_ms` long, at
// `volume` of full scale. The count is cut, never rounded up (150 ms gives 3307), and the samples
// are spread evenly over the duration, the end excluded.
std::vector<std::int16_t> generate_tone(double frequency, int duration_ms, double volume = 0.3);

// Opens the audio output for the tones with the libraries' lines kept off stderr; false when there
// is none (the game is then silent). SDL's audio subsystem is started here when it is not yet
// running, and stopped again on a failure, so that the next attempt picks the driver anew (a sound
// server may have come up).
bool init_audio();

// Closes the output init_audio opened and stops SDL's audio subsystem.
void close_audio();

struct ChunkFree {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};

// A tone ready to play. The chunk plays the samples where they lie, so both live together.
struct ToneChunk {
  std::vector<std::int16_t> samples;
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
};

// The five tones, or none of them when audio is off.
struct Sound {
  bool AUDIO_ENABLED = false;
  std::array<std::unique_ptr<ToneChunk>, TONE_COUNT> tones;  // indexed by Tone; null = absent
};

// Makes the five tones for an opened output; with audio off they stay absent.
Sound make_sound(bool audio_enabled);

// Starts the tone on a free mixing channel and returns at once; tones overlap. Does nothing
// when audio is off, the player turned sound off, or the tone is absent.
void play_sound(const Sound& sound, bool sound_enabled, Tone tone);

// The same with sound on, as the audio keeper starts a tone the player asked for.
void start_tone(const Sound& sound, Tone tone);
