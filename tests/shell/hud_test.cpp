#include "shell/hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "draw/draw.hpp"
#include "support.hpp"
#include "text/bidi.hpp"
#include "text/unicode.hpp"

namespace {

// The HUD band of a frame against the two texts written alone where they belong.
void expect_hud(const Game& game, const std::string& left_text, const std::string& lives_text,
                int left_x, int lives_x) {
  Fonts& fonts = test_fonts();
  Surface frame = make_surface(game.WIDTH, game.HEIGHT);
  paint_frame(game, frame.get());
  Surface expected = make_surface(game.WIDTH, game.HEIGHT);
  fill_rect(expected.get(), 0, 0, game.WIDTH, game.HEIGHT, BLACK);
  write_on(expected.get(), fonts, fonts.font(), left_text, WHITE, left_x, 15);
  write_on(expected.get(), fonts, fonts.font(), lives_text, YELLOW, lives_x, 15);
  const int band = OFFSET_Y - 4;  // above the maze, however it shakes
  int text_pixels = 0;
  for (int y = 0; y < band; ++y) {
    for (int x = 0; x < game.WIDTH; ++x) {
      const Color want = pixel_at(expected.get(), x, y);
      ASSERT_EQ(pixel_at(frame.get(), x, y), want) << left_text << " at " << x << ", " << y;
      text_pixels += !(want == BLACK);
    }
  }
  EXPECT_GT(text_pixels, 200) << "both texts drawn";
}

}  // namespace

TEST(Hud, NameScoreAndLivesAtTheirPlaces) {
  Game game = test_game();
  game.game_state = GameState::GAMEOVER;  // the end screen leaves the HUD in full view
  game.player_name = "zo\u00eb";
  game.score = 120;
  expect_hud(game, "PLAYER: ZO\u00cb | SCORE: 120", "LIVES: 3", 34, 466);

  game.player_name = "Stra\u00dfe";  // one letter becomes two
  game.lives = 12;
  step(game, 100, {resize_event(800, 720)});
  expect_hud(game, "PLAYER: STRASSE | SCORE: 120", "LIVES: 12", 134, 566);

  game.player_name.clear();
  game.score = 0;
  game.shake_x = 4;
  game.shake_y = -4;
  expect_hud(game, "PLAYER:  | SCORE: 0", "LIVES: 12", 134, 566);
}

// A name that upper-cases past the room before the lives (each "ﬃ" becomes three letters; "ǰ"
// becomes J and a combining caron) is cut with an ellipsis after its last whole character that
// leaves the gap, never between a letter and its mark, and the score always shows; a name that
// fits is never cut. Each score leaves another room, so the cut falls at many places.
TEST(Hud, ANameTooLongIsCutWithAnEllipsisAtACharacter) {
  Fonts& fonts = test_fonts();
  struct Case {
    std::string name;
    bool cut;
  };
  const Case cases[] = {
      {"\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03", true},
      {"\ufb03\ufb03\u01f0\ufb03\ufb03\u01f0\ufb03\ufb03\u01f0\u01f0", true},
      {"\u05e9\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03\ufb03", true},
      {"WWWWWWWWWW", false},
      {"Stra\u00dfe", false},
  };
  for (const Case& c : cases) {
    int cut = 0;
    for (const int width : {600, 800, 540}) {
      for (long long score = 1; score <= 1'000'000'000'000LL; score *= 10) {
        SCOPED_TRACE(c.name + " at " + std::to_string(width) + " with " + std::to_string(score));
        Game game = test_game();
        step(game, 100, {resize_event(width, 720)});
        game.player_name = c.name;
        game.score = static_cast<int>(std::min(score, 2'000'000'000LL));
        Picture picture;
        Canvas canvas(picture, width, 720);
        draw_hud(game, canvas, fonts);
        ASSERT_EQ(picture.shapes.size(), 2U);
        const auto& player = std::get<TextShape>(picture.shapes[0].what);
        const int lives_x = width - game.OFFSET_X - HUD_LIVES_LEFT_OF_EDGE;
        const std::string after = " | SCORE: " + std::to_string(game.score);
        ASSERT_TRUE(player.text.ends_with(after)) << player.text;
        const std::string upper = to_upper(c.name);
        const std::string prefix = "PLAYER: " + std::string(FIRST_STRONG_ISOLATE);
        ASSERT_TRUE(player.text.starts_with(prefix));
        std::string shown =
            player.text.substr(prefix.size(), player.text.size() - prefix.size() - after.size() -
                                                  POP_DIRECTIONAL_ISOLATE.size());
        const std::string full_line = "PLAYER: " + isolated(upper) + after;
        if (fonts.width(fonts.font(), full_line) + HUD_GAP <= lives_x - game.OFFSET_X) {
          EXPECT_EQ(shown, upper);
          continue;
        }
        EXPECT_TRUE(c.cut);
        ++cut;
        EXPECT_LE(player.rect.x + player.rect.w + HUD_GAP, lives_x);
        ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
        shown.resize(shown.size() - std::string("\u2026").size());
        ASSERT_TRUE(upper.starts_with(shown));
        // Never cut before a mark; and one character more would not have fitted.
        const std::string rest = upper.substr(shown.size());
        ASSERT_FALSE(rest.empty());
        std::size_t at = 0;
        const char32_t next = next_code_point(rest, at);
        EXPECT_FALSE(is_mark(next)) << "cut before a mark";
        while (at < rest.size()) {
          std::size_t peek = at;
          if (!is_mark(next_code_point(rest, peek))) break;
          at = peek;
        }
        const std::string longer =
            "PLAYER: " + isolated(shown + rest.substr(0, at) + "\u2026") + after;
        EXPECT_GT(fonts.width(fonts.font(), longer) + HUD_GAP, lives_x - game.OFFSET_X)
            << "cut more than needed";
      }
    }
    EXPECT_EQ(cut > 0, c.cut) << c.name;
  }
}
