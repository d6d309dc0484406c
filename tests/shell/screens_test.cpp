/*
 * Draws the game in each state that writes text on the window and compares the result with a
 * picture put together separately. For the menu that picture starts from plain black; for name
 * entry, the end screens, the puzzle and the reward choice it starts from the scene drawn in
 * PLAYING, dimmed where the screen dims it. The same game object gives both pictures, so the scene
 * has to be drawn before the state is switched. The blindness test compares only the positions of
 * the text's own pixels.
 */
#include "shell/screens.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "draw/draw.hpp"
#include "support.hpp"

namespace {

// One expected line of text. It has no left edge because texts_over works that out from the
// measured width; `top` is in window pixels.
struct Text {
  TTF_Font* face;
  std::string text;
  Color color;
  int top;
};

// The texts alone, each centred on the window by its measured width, over `background`.
Surface texts_over(const Surface& background, const std::vector<Text>& texts) {
  Fonts& fonts = test_fonts();
  Surface s(SDL_ConvertSurface(background.get(), background->format, 0));  // an exact copy
  for (const Text& t : texts) {
    // Both halves are cut to whole pixels separately: a text 101 wide on a 600 wide window starts
    // at 300 - 50 = 250, where (600 - 101) / 2 would give 249.
    const int left = background->w / 2 - text_width(fonts, t.face, t.text) / 2;
    write_on(s.get(), fonts, t.face, t.text, t.color, left, t.top);
  }
  return s;
}

// Counts the differences, so a wrong picture gives one failure with its extent instead of one per
// pixel. The loops run over the size of `got`, so `want` must be at least as large.
void expect_same(const Surface& got, const Surface& want) {
  int differing = 0;
  for (int y = 0; y < got->h; ++y)
    for (int x = 0; x < got->w; ++x)
      differing += !(pixel_at(got.get(), x, y) == pixel_at(want.get(), x, y));
  EXPECT_EQ(differing, 0);
}

}  // namespace

// The menu hides the whole scene and lists the table from the file, read as the frame is drawn.
TEST(Screens, MenuTextsAndTheTableAtTheirPlaces) {
  const ScratchDir dir;
  const Outside outside{test_outside().sound, dir.path};
  std::ofstream(dir.path / "highscores.json")
      << R"([{"name": "ACE", "score": 1230}, {"name": "ZO\u00cb", "score": 560}])";
  Game game = test_game();
  // With sound off and shake on, the two settings lines differ, so a mix-up between them would
  // show.
  game.sound_enabled = false;
  Fonts& fonts = test_fonts();
  Surface black = make_surface(600, 720);
  fill_rect(black.get(), 0, 0, 600, 720, BLACK);
  const Surface want = texts_over(black, {
                                             {fonts.title_font(), "GLUTTLE: VEXILUNE", YELLOW, 240},
                                             {fonts.font(), "Press [ENTER] to Start", GREEN, 300},
                                             {fonts.font(), "Screen Shake [S]: ON", CYAN, 350},
                                             {fonts.font(), "Sound Effects [M]: OFF", CYAN, 385},
                                             {fonts.font(), "--- HIGH SCORES ---", WHITE, 435},
                                             {fonts.font(), "1. ACE - 1230", WHITE, 465},
                                             {fonts.font(), "2. ZO\u00cb - 560", WHITE, 490},
                                         });
  expect_same(frame_of(game, outside), want);
}

TEST(Screens, NameEntryDimsTheSceneAndShowsTheNameAsTyped) {
  Game game = test_game();
  game.game_state = GameState::PLAYING;
  game.player_name = "zo\u00eb";
  const Surface scene = frame_of(game, test_outside());
  game.game_state = GameState::NAME_INPUT;
  const Surface got = frame_of(game, test_outside());
  // The layer keeps 15/255 of every colour: the wall's blue, (30, 144, 255), becomes (1, 8, 14).
  EXPECT_EQ(pixel_at(got.get(), 34, 50), (Color{1, 8, 14}));
  EXPECT_EQ(pixel_at(got.get(), 300, 512), (Color{14, 13, 0}));
  EXPECT_EQ(pixel_at(got.get(), 2, 2), (Color{0, 0, 0}));

  // The expected picture is dimmed by blend_layer too, so the fixed colours above are what pins
  // the strength of the layer independently.
  Surface dimmed(SDL_ConvertSurface(scene.get(), scene->format, 0));
  blend_layer(dimmed.get(), {0, 0, 0}, 240);
  Fonts& fonts = test_fonts();
  expect_same(got, texts_over(dimmed, {{fonts.title_font(), "ENTER PLAYER NAME", YELLOW, 300},
                                       {fonts.font(), "Name: zo\u00eb_", WHITE, 350},
                                       {fonts.font(), "Press [ENTER] to Begin", GREEN, 390}}));
}

// The end screens write over the scene, which stays in full view; the texts follow a resize.
TEST(Screens, EndScreensOverTheSceneAtAnySize) {
  for (auto [state, heading, color] :
       {std::tuple{GameState::GAMEOVER, "GAME OVER", RED},
        std::tuple{GameState::VICTORY, "MAZE CLEARED - YOU WIN!", GREEN}}) {
    // The odd size shows the halves being cut: 801 by 501 has its middle at (400, 250), so the
    // heading is at 230 and the prompt at 270.
    for (auto [w, h] : {std::pair{600, 720}, {801, 501}}) {
      Game game = test_game();
      game.game_state = GameState::PLAYING;
      step(game, 0, {resize_event(w, h)});
      const Surface scene = frame_of(game, test_outside());
      game.game_state = state;
      Fonts& fonts = test_fonts();
      expect_same(frame_of(game, test_outside()),
                  texts_over(scene, {{fonts.title_font(), heading, color, h / 2 - 20},
                                     {fonts.font(), "PRESS 'R' FOR MENU", WHITE, h / 2 + 20}}));
    }
  }
}

// The puzzle and the reward choice dim the scene and centre their texts on the window.
TEST(Screens, PuzzleAndRewardTextsAtTheirPlaces) {
  Fonts& fonts = test_fonts();
  Game game = test_game();
  game.game_state = GameState::PLAYING;
  step(game, 0, {resize_event(640, 501)});
  game.current_time = 31000;
  const Surface scene = frame_of(game, test_outside());
  Surface dimmed(SDL_ConvertSurface(scene.get(), scene->format, 0));
  blend_layer(dimmed.get(), {0, 0, 0}, 220);

  game.game_state = GameState::WORD_PUZZLE;
  game.current_word_data = WordPair{"moon", "object glowing in the night sky"};
  game.user_guess = "mo";
  // At 31000 the puzzle has run for 30000 ms, and 30s must be left.
  game.puzzle_start_time = 1000;
  expect_same(
      frame_of(game, test_outside()),
      texts_over(dimmed, {{fonts.title_font(), "CRYPTIC WORD PUZZLE", GREEN, 250 - 60},
                          {fonts.font(), "Clue: object glowing in the night sky", WHITE, 250 - 20},
                          {fonts.title_font(), "Word: mo_ _ _", YELLOW, 250 + 20},
                          {fonts.font(), "Time Left: 30s", RED, 250 + 60}}));

  game.game_state = GameState::REWARD_CHOICE;
  // 1500 ms have gone by, so the 4s expected below also fixes how a part of a second is rounded.
  // The dimmed scene is reused, as both screens darken it equally.
  game.reward_start_time = 29500;
  expect_same(frame_of(game, test_outside()),
              texts_over(dimmed, {{fonts.title_font(), "CHOOSE REWARD!", PURPLE, 250 - 60},
                                  {fonts.font(), "[1] +300 Bonus Score", WHITE, 250 - 10},
                                  {fonts.font(), "[2] +1 Extra Life", WHITE, 250 + 20},
                                  {fonts.font(), "Choose in 4s", RED, 250 + 60}}));
}

// The blindness text is written where it belongs, whatever the shake does to the scene below.
TEST(Screens, BlindnessTextStaysStillInAShake) {
  Fonts& fonts = test_fonts();
  // Only exact PURPLE counts, which leaves out pixels mixed with the scene behind the text, since
  // those may change as the scene shakes.
  const auto purple_pixels = [](const Surface& s) {
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < s->w; ++x)
        if (pixel_at(s.get(), x, y) == PURPLE) at.emplace_back(x, y);
    return at;
  };
  Game game = test_game();
  game.game_state = GameState::PLAYING;
  game.poison_active = true;
  game.current_time = 5000;
  // 7500 ms remain, written as 7s: the half second is dropped.
  game.poison_expire_time = 12500;
  const auto still = purple_pixels(frame_of(game, test_outside()));
  game.shake_x = -4;
  game.shake_y = 3;
  EXPECT_EQ(purple_pixels(frame_of(game, test_outside())), still);

  Surface alone = make_surface(600, 720);
  fill_rect(alone.get(), 0, 0, 600, 720, BLACK);
  const std::string text = "AMBUSH BLINDNESS! 7s";
  write_on(alone.get(), fonts, fonts.font(), text, PURPLE,
           300 - text_width(fonts, fonts.font(), text) / 2, 45);
  EXPECT_EQ(purple_pixels(alone), still);
  // Guards against an empty match: without any purple pixels the comparisons above would hold too.
  EXPECT_GT(still.size(), 30u);
}
