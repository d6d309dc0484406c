// The whole game from any bytes: frames with any key codes and any typed text, valid UTF-8 or
// not, window sizes from nothing to 5000 by 5000, clock steps from 0 to minutes and window
// closes, run through update and the repaint as the game's loop runs them, from start-up through
// whole games, with the play checks after every frame.
//
// The bytes: a seed (4) and a start-up time in ms (2), then operations, one byte each (taken
// modulo their count) followed by their own bytes; reading past the end gives zeros.
//   0 key press from a list of keys that mean something somewhere, with the text it types
//   1 letter key, typed in lower or upper case
//   2 any key code (4) typing any text (length, then bytes; SDL cuts it to 31)
//   3 text alone, as compose keys and input methods send it (length, then bytes)
//   4 auto-repeat of a key from the list
//   5 an event the game ignores
//   6 resize to any size up to 2000 by 2000 (2 + 2)
//   7 resize to 0, 1 or 5000 on each side
//   8 window close; the next launch starts afresh
//   9 end of frame after a clock step: 0 to 127 ms, 1 to 112 s, or 1 to 16 minutes
//  10 4 to 1024 frames of 16 or 17 ms with no input
//  11 8 to 1024 frames of the soak's random player, its dice seeded from the input (4 + 1)
// Every frame is checked. Frames made one at a time are all painted; the long stretches of 10
// and 11 paint those with events or a change of state and every eighth of the rest.

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "random_player.hpp"
#include "scores/table_store.hpp"
#include "sound/sound.hpp"

namespace {

// Long enough for several whole games, short enough to keep each input quick.
constexpr long MAX_FRAMES = 20000;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(u16() | std::uint32_t{u16()} << 16); }
  std::string_view text(std::size_t length) {
    const std::size_t n = std::min(length, size_ - std::min(at_, size_));
    const std::string_view piece(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return piece;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Key {
  SDL_Keycode key;
  std::string_view text;
};

constexpr Key KEYS[] = {
    {SDLK_RETURN, ""},   {SDLK_BACKSPACE, ""}, {SDLK_LEFT, ""},     {SDLK_RIGHT, ""},
    {SDLK_UP, ""},       {SDLK_DOWN, ""},      {SDLK_a, "a"},       {SDLK_d, "d"},
    {SDLK_w, "w"},       {SDLK_s, "s"},        {SDLK_r, "r"},       {SDLK_m, "m"},
    {SDLK_1, "1"},       {SDLK_2, "2"},        {SDLK_KP_1, "1"},    {SDLK_KP_2, "2"},
    {SDLK_KP_ENTER, ""}, {SDLK_ESCAPE, ""},    {SDLK_SPACE, " "},   {SDLK_LSHIFT, ""},
    {SDLK_UNKNOWN, "ë"}, {SDLK_UNKNOWN, "ß"},  {SDLK_UNKNOWN, "٣"}, {SDLK_UNKNOWN, "İ"},
};
constexpr int KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

constexpr int EXTREMES[] = {0, 1, 5000};

std::int64_t clock_step(std::uint8_t code) {
  if (code < 128) return code;
  if (code < 240) return (code - 127) * std::int64_t{1000};
  return (code - 239) * std::int64_t{60000};
}

// A frame at 60 frames per second lasts 16 or 17 ms.
std::int64_t frame_time(long frame) { return frame % 3 == 0 ? 16 : 17; }

const Outside& fuzz_outside() {
  static const Sound silent = make_sound(false);
  static const ScratchFolder folder;
  static const Outside outside{silent, folder.path};
  return outside;
}

void fail(const OffscreenGame& run, const std::string& fault) {
  std::fprintf(stderr, "gluttle: frame %ld (launch %d, clock %lld ms): %s\n", run.frames(),
               run.launches(), static_cast<long long>(run.now()), fault.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  open_fonts();  // fontconfig's caches, which live as long as the process
  fuzz_outside();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Outside& outside = fuzz_outside();
  // Every input starts from the same empty table.
  std::error_code ignored;
  std::filesystem::remove(outside.score_dir / SCORE_FILE, ignored);

  Bytes in(data, size);
  const std::uint32_t seed = in.u32();
  // Opened for each input, as the game opens them for each run: the texts they keep rendered
  // go with them, so the leak check sees only what the input itself left behind.
  Fonts fonts = open_fonts();
  OffscreenGame run(outside, fonts, seed, in.u16());
  RawEvents raw;
  auto frame = [&](std::int64_t step,
                   OffscreenGame::Paint paint = OffscreenGame::Paint::EVERY_FRAME) {
    const std::string fault = run.frame(step, raw, paint);
    if (!fault.empty()) fail(run, fault);
  };

  while (!in.empty() && run.frames() < MAX_FRAMES) {
    switch (in.u8() % 12) {
      case 0: {
        const Key& k = KEYS[in.u8() % KEY_COUNT];
        raw.press(k.key, k.text);
        break;
      }
      case 1: {
        const std::uint8_t b = in.u8();
        const char letter = static_cast<char>((b & 0x80 ? 'A' : 'a') + (b & 0x7f) % 26);
        raw.press(SDLK_a + (b & 0x7f) % 26, std::string_view(&letter, 1));
        break;
      }
      case 2: {
        const auto key = static_cast<SDL_Keycode>(in.u32());
        raw.press(key, in.text(in.u8() % 32));
        break;
      }
      case 3: raw.text(in.text(1 + in.u8() % 31)); break;
      case 4: {
        const Key& k = KEYS[in.u8() % KEY_COUNT];
        raw.key_down(k.key, true);
        if (!k.text.empty()) raw.text(k.text);
        break;
      }
      case 5: {
        SDL_Event e{};
        switch (in.u8() % 3) {
          case 0:
            e.type = SDL_KEYUP;
            e.key.keysym.sym = SDLK_RETURN;
            break;
          case 1:
            // Comes with every resize, but the size-changed event is the one that counts.
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_RESIZED;
            e.window.data1 = e.window.data2 = 1;
            break;
          default: e.type = SDL_MOUSEMOTION; break;
        }
        raw.queue.push_back(e);
        break;
      }
      case 6: {
        const int width = in.u16() % 2001;
        raw.resize(width, in.u16() % 2001);
        break;
      }
      case 7: {
        const std::uint8_t b = in.u8();
        raw.resize(EXTREMES[b % 3], EXTREMES[b / 3 % 3]);
        break;
      }
      case 8: raw.close(); break;
      case 9: frame(clock_step(in.u8())); break;
      case 10: {
        const int count = 4 * (1 + in.u8());
        for (int i = 0; i < count && run.frames() < MAX_FRAMES; ++i) {
          frame(frame_time(run.frames()), OffscreenGame::Paint::SAMPLED);
        }
        break;
      }
      case 11: {
        Dice dice(in.u32());
        Player player(dice);
        const long count = std::min<long>(8 * (1 + in.u8() / 2), MAX_FRAMES - run.frames());
        const std::string fault =
            play_randomly(run, player, raw, count, OffscreenGame::Paint::SAMPLED,
                          [](const Game& /*before*/, int /*launches*/) {});
        if (!fault.empty()) fail(run, fault);
        break;
      }
    }
  }
  if (!raw.queue.empty()) frame(16);
  return 0;
}
