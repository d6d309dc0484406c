#include <gtest/gtest.h>

#include <set>

#include "encounters/blindness.hpp"
#include "encounters/reward_choice.hpp"
#include "encounters/word_puzzle.hpp"
#include "rules/keys.hpp"
#include "support.hpp"

namespace {

// A game in play whose next Left takes `item` from (8, 16), one cell left of the start.
Game before_item(TileCode item, std::int64_t now = 1000) {
  Game game = test_game();
  start_game(game, now);
  game.last_respawn_time = now;
  game.MAP[16][8] = item;
  return game;
}

// A puzzle open on "lock" since `now`.
Game puzzle_on_lock(std::int64_t now = 1000) {
  Game game = test_game();
  start_game(game, now);
  game.current_time = now;
  start_word_puzzle(game);
  game.current_word_data = WORD_BANK[0];
  return game;
}

}  // namespace

// Every word of the bank is solved as the player types it, and only by all of it: the word
// without its last letter does not solve it, and the whole word fills the guess, so a letter more
// is refused. Every clue fits the window at its start size.
TEST(WordPuzzle, EveryWordIsSolvedByItsFourLettersAndEveryClueFitsTheWindow) {
  Fonts& fonts = test_fonts();
  for (const WordPair& pair : WORD_BANK) {
    Game game = puzzle_on_lock();
    game.current_word_data = pair;
    const std::string word(pair.word);
    std::vector<Event> keys;
    for (char letter : word) keys.push_back(typed(letter));
    const Event last = keys.back();
    keys.back() = key_event(SDLK_RETURN);
    step(game, 1100, keys);
    EXPECT_EQ(game.game_state, GameState::WORD_PUZZLE) << word << ": solved before its end";
    const int score = game.score;
    step(game, 1116, {last, typed('q'), key_event(SDLK_RETURN)});
    EXPECT_EQ(game.game_state, GameState::PLAYING) << word << ": not solved as typed";
    EXPECT_EQ(game.score, score + 150) << word;
    EXPECT_LE(text_width(fonts, fonts.font(), "Clue: " + std::string(pair.clue)), game.WIDTH)
        << pair.clue;
  }
}

TEST(WordPuzzle, APuzzleItemOpensAPuzzleOnAnyWordOfTheBank) {
  std::set<std::string_view> drawn;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    Game game = make_game(seed, 0);
    start_game(game, 1000);
    game.MAP[16][8] = TILE_PUZZLE;
    game.user_guess = "old";
    game.gluttle.next_dir = UP;  // kept through the puzzle
    step(game, 1016, {key_event(SDLK_LEFT)});
    ASSERT_EQ(game.game_state, GameState::WORD_PUZZLE);
    ASSERT_TRUE(game.current_word_data.has_value());
    drawn.insert(game.current_word_data->word);
    EXPECT_EQ(game.user_guess, "");
    EXPECT_EQ(game.puzzle_start_time, 1016);
    EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::PUZZLE});
  }
  EXPECT_EQ(drawn.size(), 20u);
}

TEST(WordPuzzle, KeysEditTheGuessInLowerCase) {
  const struct {
    const char* what;
    std::string before;
    KeyPress press;
    std::string after;
  } cases[] = {
      {"a capital is typed in lower case", "lo", {SDLK_c, "C"}, "loc"},
      {"W types a letter, not a turn", "", {SDLK_w, "w"}, "w"},
      {"a letter of another script", "", {SDLK_UNKNOWN, "\u0416"}, "\u0436"},
      {"a fifth letter", "lock", {SDLK_s, "s"}, "lock"},
      {"a digit", "lo", {SDLK_7, "7"}, "lo"},
      {"space", "lo", {SDLK_SPACE, " "}, "lo"},
      {"an arrow types nothing", "lo", {SDLK_LEFT, ""}, "lo"},
      {"keypad Enter is no Return", "lo", {SDLK_KP_ENTER, ""}, "lo"},
      {"backspace", "loc", {SDLK_BACKSPACE, ""}, "lo"},
      {"backspace takes a whole code point", "l\u0436", {SDLK_BACKSPACE, ""}, "l"},
      {"backspace on nothing", "", {SDLK_BACKSPACE, ""}, ""},
      // Lower-cased, this capital is two code points: too many for the fourth place.
      {"a press that would pass four", "loc", {SDLK_UNKNOWN, "\u0130"}, "loc"},
      {"the same press with room for it", "lo", {SDLK_UNKNOWN, "\u0130"}, "loi\u0307"},
  };
  for (const auto& c : cases) {
    Game game = puzzle_on_lock();
    game.user_guess = c.before;
    handle_key(game, c.press);
    EXPECT_EQ(game.user_guess, c.after) << c.what;
    EXPECT_EQ(game.game_state, GameState::WORD_PUZZLE) << c.what;
    EXPECT_EQ(game.gluttle.next_dir, STAND) << c.what;
  }
}

TEST(WordPuzzle, OnlyTheRightWordScoresAndResumesPlay) {
  Game game = puzzle_on_lock();
  step(game, 1100,
       {key_event(SDLK_RETURN), typed('l'), typed('o'), typed('c'), key_event(SDLK_RETURN)});
  EXPECT_EQ(game.game_state, GameState::WORD_PUZZLE) << "too short, and no word yet";
  EXPECT_EQ(game.score, 0);
  step(game, 1116,
       {typed('k'), key_event(SDLK_BACKSPACE), key_event(SDLK_UNKNOWN, "K"), key_event(SDLK_RETURN),
        key_event(SDLK_LEFT)});
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  // Play resumes in the same frame, steered by the press after the answer: the avatar steps
  // left and takes the dot of (8, 16) on top of the puzzle's 150.
  EXPECT_EQ(game.score, 160);
  EXPECT_EQ(game.gluttle.x, 250);
}

TEST(WordPuzzle, ActorsStandStillAndPlayResumesWithTheSameDirections) {
  Game game = before_item(TILE_PUZZLE);
  game.gluttle.next_dir = UP;
  step(game, 1016, {key_event(SDLK_LEFT)});
  ASSERT_EQ(game.game_state, GameState::WORD_PUZZLE);
  const Gluttle avatar = game.gluttle;
  const auto ghosts = game.ghosts;
  for (int i = 1; i <= 100; ++i) step(game, 1016 + 16 * i, {key_event(SDLK_DOWN)});
  EXPECT_EQ(game.gluttle.x, avatar.x);
  EXPECT_EQ(game.gluttle.dir, LEFT);
  EXPECT_EQ(game.gluttle.next_dir, LEFT);
  for (int i = 0; i < GHOST_COUNT; ++i) EXPECT_EQ(game.ghosts[i].x, ghosts[i].x);
  step(game, 70000, {});
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  step(game, 70016, {});
  EXPECT_EQ(game.gluttle.x, avatar.x - 2) << "on to the left";
}

// A long puzzle holds up the respawn, but the first frame back in play places an item.
TEST(WordPuzzle, TheFirstFrameBackInPlayPlacesOneItem) {
  Game game = before_item(TILE_PUZZLE);
  step(game, 1016, {key_event(SDLK_LEFT)});
  const std::int64_t before = game.last_respawn_time;
  step(game, 62000, {});
  EXPECT_EQ(game.last_respawn_time, before);
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  step(game, 62016, {});
  EXPECT_EQ(game.last_respawn_time, 62016);
}

// A touch in the frame an item is taken still costs a life; the last one ends the game there.
TEST(Encounters, ATouchInThePickupFrameCounts) {
  for (TileCode item : {TILE_PUZZLE, TILE_REWARD}) {
    for (int lives : {1, 3}) {
      Game game = before_item(item);
      game.lives = lives;
      game.ghosts[0].x = 250;
      game.ghosts[0].y = 448;
      step(game, 1016, {key_event(SDLK_LEFT)});
      EXPECT_EQ(game.lives, lives - 1);
      EXPECT_EQ(game.game_state, lives == 1            ? GameState::GAMEOVER
                                 : item == TILE_PUZZLE ? GameState::WORD_PUZZLE
                                                       : GameState::REWARD_CHOICE);
      EXPECT_EQ(game.outcome.result_to_enter, lives == 1);
    }
  }
}

TEST(Countdowns, ShowWholeSecondsLeftAtTheirBoundaries) {
  const struct {
    std::int64_t elapsed;
    const char* puzzle;
    const char* reward;
  } cases[] = {{0, "Time Left: 60s", "Choose in 5s"},    {999, "Time Left: 60s", "Choose in 5s"},
               {1000, "Time Left: 59s", "Choose in 4s"}, {4999, "Time Left: 56s", "Choose in 1s"},
               {5000, "Time Left: 55s", "Choose in 0s"}, {59999, "Time Left: 1s", "Choose in 0s"},
               {60000, "Time Left: 0s", "Choose in 0s"}};
  for (const auto& c : cases) {
    Game game = test_game();
    game.puzzle_start_time = 1000;
    game.reward_start_time = 1000;
    game.current_time = 1000 + c.elapsed;
    EXPECT_EQ(puzzle_countdown(game), c.puzzle) << c.elapsed;
    EXPECT_EQ(reward_countdown(game), c.reward) << c.elapsed;
  }
  const std::pair<std::int64_t, const char*> blind[] = {{10000, "AMBUSH BLINDNESS! 10s"},
                                                        {9999, "AMBUSH BLINDNESS! 9s"},
                                                        {1, "AMBUSH BLINDNESS! 0s"},
                                                        {0, "AMBUSH BLINDNESS! 0s"},
                                                        {-16, "AMBUSH BLINDNESS! 0s"}};
  for (auto [left, text] : blind) {
    Game game = test_game();
    game.current_time = 50000;
    game.poison_expire_time = 50000 + left;
    EXPECT_EQ(blindness_countdown(game), text) << left;
  }
}

TEST(WordPuzzle, BoxTextIsThirteenCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Word: _ _ _"},       {"l", "Word: l_ _ _"},
      {"lo", "Word: lo_ _ _"},   {"loc", "Word: loc_ _ "},
      {"lock", "Word: lock_ _"}, {"\u0436\u0436\u0436\u0436", "Word: \u0436\u0436\u0436\u0436_ _"}};
  for (auto [guess, box] : cases) EXPECT_EQ(puzzle_box_text(guess), box) << guess;
}

TEST(RewardChoice, OneOrTwoGrantsOnceAndOtherKeysDoNothing) {
  const struct {
    std::vector<Event> keys;
    int points;
    int lives;  // gained
    GameState state;
  } cases[] = {
      {{key_event(SDLK_1, "1")}, 300, 0, GameState::PLAYING},
      {{key_event(SDLK_2, "2")}, 0, 1, GameState::PLAYING},
      {{key_event(SDLK_1, "1"), key_event(SDLK_2, "2")}, 300, 0, GameState::PLAYING},
      {{key_event(SDLK_2, "2"), key_event(SDLK_1, "1")}, 0, 1, GameState::PLAYING},
      {{key_event(SDLK_KP_1, "1"), key_event(SDLK_KP_2, "2"), key_event(SDLK_LEFT),
        key_event(SDLK_a, "a"), key_event(SDLK_RETURN)},
       0,
       0,
       GameState::REWARD_CHOICE},
  };
  for (const auto& c : cases) {
    Game game = before_item(TILE_REWARD);
    step(game, 1016, {key_event(SDLK_LEFT)});
    ASSERT_EQ(game.game_state, GameState::REWARD_CHOICE);
    EXPECT_EQ(game.reward_start_time, 1016);
    EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::REWARD});
    game.gluttle.next_dir = STAND;
    const int score = game.score;
    const int lives = game.lives;
    step(game, 1032, c.keys);
    EXPECT_EQ(game.score, score + c.points);
    EXPECT_EQ(game.lives, lives + c.lives);
    EXPECT_EQ(game.game_state, c.state);
    EXPECT_EQ(game.gluttle.next_dir, STAND) << "no key of the choice steers";
  }
}

// An encounter stays open to the end of its time limit and closes with nothing in the first
// frame past it; an answer given in that frame still counts, since keys come before the time-out.
TEST(Encounters, TimeRunsOutPastTheLimitButAnAnswerInThatFrameCounts) {
  const struct {
    TileCode item;
    std::int64_t limit_ms;
    std::vector<Event> answer;  // after the puzzle's word has been typed
    int points;
    int lives;
  } cases[] = {
      {TILE_PUZZLE, 60000, {key_event(SDLK_RETURN)}, 150, 0},
      {TILE_REWARD, 5000, {key_event(SDLK_1, "1")}, 300, 0},
      {TILE_REWARD, 5000, {key_event(SDLK_2, "2")}, 0, 1},
  };
  for (const auto& c : cases) {
    const GameState open =
        c.item == TILE_PUZZLE ? GameState::WORD_PUZZLE : GameState::REWARD_CHOICE;
    for (const bool answered : {false, true}) {
      Game game = before_item(c.item);
      step(game, 1016, {key_event(SDLK_LEFT)});
      ASSERT_EQ(game.game_state, open);
      if (game.current_word_data) game.user_guess = std::string(game.current_word_data->word);
      const int score = game.score;
      const int lives = game.lives;
      step(game, 1016 + c.limit_ms, {});
      EXPECT_EQ(game.game_state, open) << c.limit_ms << " ms: still open";
      step(game, 1016 + c.limit_ms + 1, answered ? c.answer : std::vector<Event>{});
      EXPECT_EQ(game.game_state, GameState::PLAYING) << c.limit_ms << " ms and 1";
      EXPECT_EQ(game.score, score + (answered ? c.points : 0)) << c.limit_ms << ", " << answered;
      EXPECT_EQ(game.lives, lives + (answered ? c.lives : 0)) << c.limit_ms << ", " << answered;
    }
  }
}

TEST(Blindness, LastsTenSecondsMoreForEachPoisonItem) {
  const struct {
    bool active;
    std::int64_t expire;
    std::int64_t expire_after;
  } cases[] = {
      {false, 0, 30000}, {true, 24000, 34000}, {false, 19000, 30000}, {true, 20000, 30000}};
  for (const auto& c : cases) {
    Game game = test_game();
    game.current_time = 20000;
    game.poison_active = c.active;
    game.poison_expire_time = c.expire;
    game.shake_timer = 28;
    start_blindness(game);
    EXPECT_TRUE(game.poison_active);
    EXPECT_EQ(game.poison_expire_time, c.expire_after) << c.expire;
    EXPECT_EQ(game.shake_timer, 25);
    EXPECT_EQ(game.outcome.tones_asked, std::vector{Tone::POISON});
  }
}

TEST(Blindness, EndsInTheFirstFramePastItsEndInAnyState) {
  for (GameState state :
       {GameState::PLAYING, GameState::WORD_PUZZLE, GameState::GAMEOVER, GameState::MENU}) {
    Game game = test_game();
    game.game_state = state;
    game.poison_active = true;
    game.poison_expire_time = 30000;
    step(game, 30000, {});
    EXPECT_TRUE(game.poison_active);
    step(game, 30001, {});
    EXPECT_FALSE(game.poison_active);
    EXPECT_EQ(game.poison_expire_time, 30000);
  }
}
