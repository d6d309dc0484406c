#include "rules/keys.hpp"

#include <gtest/gtest.h>

#include "support.hpp"
#include "text/unicode.hpp"

namespace {

Game in_state(GameState state) {
  Game game = test_game();
  game.game_state = state;
  return game;
}

}  // namespace

TEST(NameEntry, TakesLettersDigitsAndTheirMarksOfAnyScriptAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string before;
    KeyPress press;
    std::string after;
  };
  const Case cases[] = {
      {"lower-case letter", "", {SDLK_a, "a"}, "a"},
      {"case is kept", "Ab", {SDLK_c, "C"}, "AbC"},
      {"digit", "x", {SDLK_7, "7"}, "x7"},
      {"accented letter from a compose key", "", {SDLK_UNKNOWN, "\u00eb"}, "\u00eb"},
      {"sharp s", "", {SDLK_UNKNOWN, "\u00df"}, "\u00df"},
      {"Cyrillic", "", {SDLK_UNKNOWN, "\u0416"}, "\u0416"},
      {"Han", "", {SDLK_UNKNOWN, "\u540d"}, "\u540d"},
      {"Arabic-Indic digit", "", {SDLK_UNKNOWN, "\u0663"}, "\u0663"},
      {"vulgar fraction is a number", "", {SDLK_UNKNOWN, "\u00bd"}, "\u00bd"},
      {"letter beyond the BMP", "", {SDLK_UNKNOWN, "\U00010400"}, "\U00010400"},
      {"space", "a", {SDLK_SPACE, " "}, "a"},
      {"punctuation", "a", {SDLK_PERIOD, "."}, "a"},
      {"symbol", "a", {SDLK_UNKNOWN, "\u20ac"}, "a"},
      {"emoji", "a", {SDLK_UNKNOWN, "\U0001F600"}, "a"},
      {"a combining mark on the letter before it", "e", {SDLK_UNKNOWN, "\u0301"}, "e\u0301"},
      {"a lone combining mark, with nothing to sit on", "", {SDLK_UNKNOWN, "\u0301"}, ""},
      {"a commit that opens with a mark on an empty name", "", {SDLK_UNKNOWN, "\u0947\u0924"}, ""},
      {"a mark on a digit", "7", {SDLK_UNKNOWN, "\u20e3"}, "7\u20e3"},
      // Typed key by key: na, ma, sa, virama, ta, vowel sign e; ra, vowel sign aa, ma.
      {"Devanagari virama",
       "\u0928\u092e\u0938",
       {SDLK_UNKNOWN, "\u094d"},
       "\u0928\u092e\u0938\u094d"},
      {"Devanagari vowel sign",
       "\u0928\u092e\u0938\u094d\u0924",
       {SDLK_UNKNOWN, "\u0947"},
       "\u0928\u092e\u0938\u094d\u0924\u0947"},
      {"Devanagari spacing vowel sign (Mc)", "\u0930", {SDLK_UNKNOWN, "\u093e"}, "\u0930\u093e"},
      {"Devanagari nukta", "\u0915", {SDLK_UNKNOWN, "\u093c"}, "\u0915\u093c"},
      // so, wo, mai han-akat, so, do, sara ii.
      {"Thai vowel above", "\u0e2a\u0e27", {SDLK_UNKNOWN, "\u0e31"}, "\u0e2a\u0e27\u0e31"},
      {"Thai vowel at the end",
       "\u0e2a\u0e27\u0e31\u0e2a\u0e14",
       {SDLK_UNKNOWN, "\u0e35"},
       "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35"},
      // Shin with its shin dot and qamats in one commit, then holam on vav.
      {"Hebrew points arriving with their letter",
       "",
       {SDLK_UNKNOWN, "\u05e9\u05c1\u05b8"},
       "\u05e9\u05c1\u05b8"},
      {"a Hebrew point on the letter already typed",
       "\u05e9\u05c1\u05b8\u05dc\u05d5",
       {SDLK_UNKNOWN, "\u05b9"},
       "\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9"},
      {"an enclosing mark (Me)", "a", {SDLK_UNKNOWN, "\u20dd"}, "a\u20dd"},
      {"a mark with punctuation", "a", {SDLK_UNKNOWN, "\u0301."}, "a"},
      {"a mark after punctuation in one commit", "a", {SDLK_UNKNOWN, ".\u0301"}, "a"},
      {"a mark as the tenth code point", "abcdefghi", {SDLK_UNKNOWN, "\u0301"}, "abcdefghi\u0301"},
      {"a mark as the eleventh code point", "abcdefghij", {SDLK_UNKNOWN, "\u0301"}, "abcdefghij"},
      {"control character", "a", {SDLK_UNKNOWN, "\t"}, "a"},
      {"key that types nothing", "a", {SDLK_LSHIFT, ""}, "a"},
      {"escape", "a", {SDLK_ESCAPE, ""}, "a"},
      {"invalid UTF-8", "a", {SDLK_UNKNOWN, "\xff"}, "a"},
      {"mixed letters and punctuation", "a", {SDLK_UNKNOWN, "b!"}, "a"},
      {"tenth character", "abcdefghi", {SDLK_j, "j"}, "abcdefghij"},
      {"eleventh character", "abcdefghij", {SDLK_k, "k"}, "abcdefghij"},
      {"ten code points in more bytes",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       {SDLK_UNKNOWN, "\u00e9"},
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
      {"a two-letter commit that would make eleven",
       "abcdefghi",
       {SDLK_UNKNOWN, "xy"},
       "abcdefghi"},
      {"a two-letter commit that fits", "abc", {SDLK_UNKNOWN, "xy"}, "abcxy"},
      {"backspace", "abc", {SDLK_BACKSPACE, ""}, "ab"},
      {"backspace removes a whole code point", "a\u540d", {SDLK_BACKSPACE, ""}, "a"},
      {"backspace removes a four-byte code point", "a\U00010400", {SDLK_BACKSPACE, ""}, "a"},
      {"backspace on an empty name", "", {SDLK_BACKSPACE, ""}, ""},
      {"backspace removes the last mark, not its letter",
       "\u0924\u0947",
       {SDLK_BACKSPACE, ""},
       "\u0924"},
  };
  for (const Case& c : cases) {
    Game game = in_state(GameState::NAME_INPUT);
    game.player_name = c.before;
    handle_name_key(game, c.press);
    EXPECT_EQ(game.player_name, c.after) << c.name;
    EXPECT_EQ(game.game_state, GameState::NAME_INPUT) << c.name;
  }
}

// A name typed one code point a press, as a keyboard layout types it, is stored as written.
TEST(NameEntry, NamesTypedKeyByKeyKeepTheirMarks) {
  for (const std::string name :
       {"\u0928\u092e\u0938\u094d\u0924\u0947", "\u0930\u093e\u092e",
        "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", "\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd"}) {
    Game game = in_state(GameState::NAME_INPUT);
    each_code_point(name, [&](std::int32_t, std::string_view bytes) {
      handle_name_key(game, {SDLK_UNKNOWN, std::string(bytes)});
      return true;
    });
    EXPECT_EQ(game.player_name, name);
  }
}

TEST(NameEntry, AfterBackspaceAnotherCharacterIsTaken) {
  Game game = in_state(GameState::NAME_INPUT);
  game.player_name = "abcdefghij";
  handle_name_key(game, {SDLK_BACKSPACE, ""});
  handle_name_key(game, {SDLK_z, "z"});
  EXPECT_EQ(game.player_name, "abcdefghiz");
}

TEST(NameEntry, EnterStartsAGameOnlyWithAName) {
  Game game = in_state(GameState::NAME_INPUT);
  handle_name_key(game, {SDLK_RETURN, ""});
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);
  handle_name_key(game, {SDLK_KP_ENTER, ""});  // the keypad's Enter is not Enter
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);

  game.player_name = "Ada";
  handle_name_key(game, {SDLK_RETURN, ""});
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  EXPECT_EQ(game.player_name, "Ada");
}

TEST(MenuKeys, EnterOpensNameEntryAndSAndMFlipTheSettings) {
  Game game = in_state(GameState::MENU);
  for (SDL_Keycode ignored : {SDLK_ESCAPE, SDLK_r, SDLK_KP_ENTER, SDLK_LEFT, SDLK_UNKNOWN}) {
    handle_key(game, {ignored, ""});
  }
  EXPECT_EQ(game.game_state, GameState::MENU);
  EXPECT_TRUE(game.screen_shake_enabled);
  EXPECT_TRUE(game.sound_enabled);

  handle_key(game, {SDLK_s, "S"});  // Shift or Caps Lock do not matter: keys go by key code
  EXPECT_FALSE(game.screen_shake_enabled);
  handle_key(game, {SDLK_m, "m"});
  EXPECT_FALSE(game.sound_enabled);
  handle_key(game, {SDLK_s, "s"});
  handle_key(game, {SDLK_m, "m"});
  EXPECT_TRUE(game.screen_shake_enabled);
  EXPECT_TRUE(game.sound_enabled);

  handle_key(game, {SDLK_RETURN, ""});
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);
  EXPECT_EQ(game.player_name, "");
}

TEST(Keys, SettingsChangeOnlyInTheMenu) {
  for (GameState state :
       {GameState::NAME_INPUT, GameState::PLAYING, GameState::GAMEOVER, GameState::VICTORY}) {
    Game game = in_state(state);
    handle_key(game, {SDLK_s, "s"});
    handle_key(game, {SDLK_m, "m"});
    EXPECT_TRUE(game.screen_shake_enabled);
    EXPECT_TRUE(game.sound_enabled);
  }
  Game naming = in_state(GameState::NAME_INPUT);
  handle_key(naming, {SDLK_s, "s"});
  handle_key(naming, {SDLK_m, "m"});
  EXPECT_EQ(naming.player_name, "sm");

  Game playing = in_state(GameState::PLAYING);
  handle_key(playing, {SDLK_s, "s"});
  EXPECT_EQ(playing.gluttle.next_dir, DOWN);
}

TEST(EndKeys, RLeadsToTheMenuWithTheNameEmptiedAndTheResultKept) {
  for (GameState state : {GameState::GAMEOVER, GameState::VICTORY}) {
    Game game = in_state(state);
    game.player_name = "Ada";
    game.score = 420;
    game.lives = 0;
    for (SDL_Keycode ignored : {SDLK_RETURN, SDLK_ESCAPE, SDLK_LEFT, SDLK_q}) {
      handle_key(game, {ignored, ""});
    }
    EXPECT_EQ(game.game_state, state);
    EXPECT_EQ(game.gluttle.next_dir, STAND);

    handle_key(game, {SDLK_r, "R"});
    EXPECT_EQ(game.game_state, GameState::MENU);
    EXPECT_EQ(game.player_name, "");
    EXPECT_EQ(game.score, 420);
    EXPECT_EQ(game.lives, 0);
  }
}
