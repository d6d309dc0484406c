#include <gtest/gtest.h>

#include <vector>

#include "encounters/blindness.hpp"
#include "support.hpp"

namespace {

// The start-up scene in play, blind for a while yet.
Game blind_scene() {
  Game game = test_game();
  game.game_state = GameState::PLAYING;
  game.poison_active = true;
  game.poison_expire_time = 10000;
  return game;
}

int count_of(const Surface& s, Color color, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < s->w; ++x) n += pixel_at(s.get(), x, y) == color;
  return n;
}

constexpr Color DARK_BACKGROUND{4, 4, 9};  // 245/255 of (5, 5, 10) over 10/255 of black
constexpr Color DARK_WALL{5, 9, 18};
constexpr Color DARK_DOT{13, 13, 18};

}  // namespace

TEST(BlindnessPicture, DarkAllOverButACircleRoundTheAvatar) {
  const Surface s = frame_of(blind_scene());
  EXPECT_EQ(pixel_at(s.get(), 0, 719), DARK_BACKGROUND);
  EXPECT_EQ(pixel_at(s.get(), 34, 60), DARK_WALL);
  EXPECT_EQ(pixel_at(s.get(), 300, 512), YELLOW) << "the avatar's centre";
  // The dot of (12, 16) is centred at (384, 512), 84 pixels right of the avatar's centre: the
  // circle's rim of 85 runs through it.
  EXPECT_EQ(pixel_at(s.get(), 385, 512), WHITE);
  EXPECT_EQ(pixel_at(s.get(), 386, 512), DARK_DOT);
  EXPECT_EQ(pixel_at(s.get(), 300, 512 - 85), pixel_at(frame_of(test_game()).get(), 0, 0))
      << "the top of the circle is clear floor";
  // The countdown and the HUD are written over the darkness, not under it.
  EXPECT_GT(count_of(s, PURPLE, 45, 70), 30);
  EXPECT_GT(count_of(s, WHITE, 15, 40), 30);
  EXPECT_GT(count_of(s, YELLOW, 15, 40), 30);
}

// A shake of (3, -2) moves the scene, and while blind the clear circle with it, but not the
// window's background.
TEST(Picture, ShakeMovesTheSceneAndTheClearCircleButNotTheBackground) {
  struct Probe {
    int x, y;
    Color color;
    const char* what;
  };
  struct Case {
    bool blind;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {false,
       {{37, 48, BLUE, "wall (0, 0)'s corner, moved"},
        {34, 50, BLACK, "where the corner was"},
        {303, 510, YELLOW, "the avatar, moved"}}},
      {true,
       {{303, 510, YELLOW, "the avatar, moved"},
        {388, 510, WHITE, "a dot at the circle's moved edge"},
        {389, 510, DARK_DOT, "a dot beyond it"},
        {303, 510 + 85, BLACK, "inside a wall cell of row 19"},
        {303, 510 + 86, DARK_BACKGROUND, "below the circle"}}},
  };
  for (const Case& c : cases) {
    Game game = blind_scene();
    game.poison_active = c.blind;
    game.shake_x = 3;
    game.shake_y = -2;
    const Surface s = frame_of(game);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(pixel_at(s.get(), p.x, p.y), p.color) << (c.blind ? "blind: " : "") << p.what;
    }
  }
}

TEST(BlindnessPicture, LayersFollowAResizedWindow) {
  Game game = blind_scene();
  step(game, 100, {resize_event(800, 600)});
  Surface s = frame_of(game);
  EXPECT_EQ(pixel_at(s.get(), 799, 599), DARK_BACKGROUND);
  EXPECT_EQ(pixel_at(s.get(), 400, 512), YELLOW);
  // The puzzle's layer over the darkness: 35/255 of it.
  game.game_state = GameState::WORD_PUZZLE;
  game.current_word_data = WordPair{"lock", "something you open with a key"};
  game.puzzle_start_time = 100;
  s = frame_of(game);
  EXPECT_EQ(pixel_at(s.get(), 799, 599), (Color{0, 0, 1}));
  EXPECT_GT(count_of(s, GREEN, 300 - 60, 300 - 30), 30) << "the heading centred on the new size";
  game.game_state = GameState::REWARD_CHOICE;
  s = frame_of(game);
  EXPECT_EQ(pixel_at(s.get(), 0, 0), (Color{0, 0, 1}));
  EXPECT_GT(count_of(s, PURPLE, 300 - 60, 300 - 30), 30);
}
