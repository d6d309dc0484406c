#include "sound/sound.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support.hpp"

TEST(GenerateTone, CountsAmplitudesAndTheZeroFirstSample) {
  struct Case {
    double frequency;
    int duration_ms;
    double volume;
    size_t count;
    int amplitude;
  };
  const Case cases[] = {
      {440, 60, 0.2, 1323, 6553},  {880, 150, 0.3, 3307, 9830},  // 3307.5 is cut
      {650, 200, 0.3, 4410, 9830}, {150, 300, 0.4, 6615, 13106}, {110, 400, 0.4, 8820, 13106},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> s = generate_tone(c.frequency, c.duration_ms, c.volume);
    ASSERT_EQ(s.size(), c.count) << c.frequency;
    EXPECT_EQ(s[0], 0) << c.frequency;
    EXPECT_EQ(s[1], c.amplitude) << "the wave starts upward";
    int flips = 0;
    for (size_t k = 1; k < s.size(); ++k) {
      ASSERT_TRUE(s[k] == c.amplitude || s[k] == -c.amplitude) << c.frequency << " at " << k;
      flips += s[k] != s[k - 1] && k > 1;
    }
    // A square wave at f flips sign twice a period: 2 f d times in all, give or take one.
    const double expected_flips = 2 * c.frequency * c.duration_ms / 1000.0;
    EXPECT_NEAR(flips, expected_flips, 1.0) << c.frequency;
  }
  EXPECT_EQ(generate_tone(440, 100).at(1), 9830) << "volume 0.3 when left out";
}

// The samples are spread over the duration, not laid 1/22050 s apart: the puzzle tone's 150 ms
// over 3307 samples puts sample 451 just past a flip that a 1/22050 s step reaches one later.
TEST(GenerateTone, StepIsTheDurationOverTheCount) {
  const std::vector<std::int16_t> s = generate_tone(880, 150, 0.3);
  EXPECT_EQ(s[12], 9830);
  EXPECT_EQ(s[13], -9830);
  EXPECT_EQ(s[450], -9830);
  EXPECT_EQ(s[451], 9830);
}

// SDL's dummy driver stands in for a sound card: the mixer opens and mixes, nothing is heard.
class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(init_audio()) << SDL_GetError();
  }
  void TearDown() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(SoundDevice, TonesOverlapAndTheSettingSilencesThemWithoutRemakingThem) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(format, AUDIO_S16SYS);
  EXPECT_EQ(channels, 1);

  const Sound sound = make_sound(true);
  for (const auto& tone : sound.tones) ASSERT_NE(tone, nullptr);
  const Mix_Chunk* dot = sound.tones[0]->chunk.get();
  EXPECT_EQ(dot->alen, 1323u * 2);
  EXPECT_EQ(reinterpret_cast<const std::int16_t*>(dot->abuf)[1], 6553);

  play_sound(sound, false, Tone::DOT);
  EXPECT_EQ(Mix_Playing(-1), 0) << "sound turned off in the menu";
  play_sound(sound, true, Tone::DOT);
  play_sound(sound, true, Tone::DOT);
  play_sound(sound, true, Tone::HURT);
  EXPECT_EQ(Mix_Playing(-1), 3) << "the same tone twice, and another, all at once";
  EXPECT_EQ(sound.tones[0]->chunk.get(), dot);
}

// A device that opened late, or a Sound made before it, must not be played through: the tones
// that would back the chunks were never made.
TEST_F(SoundDevice, ASoundMadeWithAudioOffPlaysNothingEvenWithAnOpenMixer) {
  const Sound off = make_sound(false);
  for (const auto& tone : off.tones) EXPECT_EQ(tone, nullptr);
  for (int t = 0; t < static_cast<int>(TONE_COUNT); ++t) play_sound(off, true, Tone(t));
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// What the rules ask for reaches the mixer through the frame, unless sound is off.
TEST_F(SoundDevice, TheFramePlaysTheTonesTheRulesAskedFor) {
  const Sound sound = make_sound(true);
  const Outside outside{sound, test_outside().score_dir};
  for (bool enabled : {false, true}) {
    Game game = test_game();
    game.sound_enabled = enabled;
    update(game, 10, {key_event(SDLK_RETURN), typed('a'), key_event(SDLK_RETURN)}, outside);
    update(game, 26, {key_event(SDLK_LEFT)}, outside);
    EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::DOT});
    EXPECT_EQ(Mix_Playing(-1), enabled ? 1 : 0);
    Mix_HaltChannel(-1);
  }
}
