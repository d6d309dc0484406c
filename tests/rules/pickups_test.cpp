#include "rules/pickups.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "support.hpp"

namespace {

// A game in its first frame of play, the avatar on its start cell (9, 16).
Game playing(std::int64_t now = 1000) {
  Game game = test_game();
  start_game(game, now);
  return game;
}

int count_of(const Grid& grid, TileCode code) {
  int n = 0;
  for (const auto& row : grid)
    for (TileCode t : row) n += t == code;
  return n;
}

}  // namespace

// Moving left or up changes the avatar's cell with the first step; right or down only on
// arrival, 14 frames later.
TEST(Pickup, DotIsTakenWhenTheAvatarsTopLeftCornerEntersItsCell) {
  struct Case {
    SDL_Keycode key;
    GridCell dot;
    int frame;  // the frame of the move in which the dot goes
  };
  const Case cases[] = {{SDLK_LEFT, {8, 16}, 1}, {SDLK_RIGHT, {10, 16}, 14}};
  for (const Case& c : cases) {
    Game game = playing();
    for (int frame = 1; frame <= 14; ++frame) {
      step(game, game.current_time + 16,
           frame == 1 ? std::vector{key_event(c.key)} : std::vector<Event>{});
      const bool taken = frame >= c.frame;
      ASSERT_EQ(game.MAP[c.dot.row][c.dot.column], taken ? TILE_EMPTY : TILE_DOT)
          << "frame " << frame;
      ASSERT_EQ(game.score, taken ? 10 : 0) << "frame " << frame;
      const bool tone_now = frame == c.frame;
      ASSERT_EQ(game.outcome.tones_asked, tone_now ? std::vector{Tone::DOT} : std::vector<Tone>{})
          << "frame " << frame;
    }
  }
}

// An item is emptied and handed over to its encounter; it scores nothing itself.
TEST(Pickup, AnItemIsEmptiedAndHandedOverToItsEncounter) {
  struct Case {
    TileCode item;
    GameState state;
    Tone tone;
  };
  const Case cases[] = {{TILE_PUZZLE, GameState::WORD_PUZZLE, Tone::PUZZLE},
                        {TILE_REWARD, GameState::REWARD_CHOICE, Tone::REWARD},
                        {TILE_POISON, GameState::PLAYING, Tone::POISON}};
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    const auto item = static_cast<TileCode>(code);
    EXPECT_EQ(std::ranges::count(cases, item, &Case::item), is_item(item) ? 1 : 0)
        << "a case for each item, and only for items: " << code;
  }
  for (const auto& c : cases) {
    Game game = playing();
    game.MAP[16][8] = c.item;
    step(game, game.current_time + 16, {key_event(SDLK_LEFT)});
    EXPECT_EQ(game.MAP[16][8], TILE_EMPTY);
    EXPECT_EQ(game.outcome.item_taken, c.item);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.outcome.tones_asked, std::vector{c.tone});
    EXPECT_EQ(game.game_state, c.state);
    EXPECT_EQ(game.poison_active, c.item == TILE_POISON);
    step(game, game.current_time + 16, {});
    EXPECT_EQ(game.outcome.item_taken, TILE_EMPTY) << "the hand-over lasts one frame";
  }
}

// Each dot, wherever it lies, scores its points once and empties its cell; the frame after the
// last one is taken, the game is won.
TEST(Pickup, EveryDotScoresOnceAndTheLastWins) {
  Game game = playing();
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (game.MAP[row][column] != TILE_DOT) continue;
      ASSERT_EQ(game.game_state, GameState::PLAYING) << "won with a dot left at " << column;
      const int before = game.score;
      game.gluttle = Gluttle(column * TILE_SIZE, row * TILE_SIZE);
      take_pickup(game);
      EXPECT_EQ(game.score, before + DOT_POINTS) << column << ", " << row;
      EXPECT_EQ(game.MAP[row][column], TILE_EMPTY);
      take_pickup(game);
      EXPECT_EQ(game.score, before + DOT_POINTS) << "taken twice at " << column << ", " << row;
      if (count_of(game.MAP, TILE_DOT) > 0) {
        step(game, game.current_time + 16, {});
        ASSERT_EQ(game.game_state, GameState::PLAYING);
        game.ghosts = make_ghosts();  // no chaser reaches the avatar meanwhile
      }
    }
  }
  step(game, game.current_time + 16, {});
  EXPECT_EQ(game.game_state, GameState::VICTORY);
}

// An item is placed only on empty floor, and any empty cell may get one: the pockets no actor
// reaches and the avatar's own cell included.
TEST(Respawn, PlacesItemsOnEveryEmptyCellAndOnlyThere) {
  const std::vector<GridCell> empty = respawn_candidates(MAP_TEMPLATE);
  std::set<std::pair<int, int>> placed;
  Game game = playing();
  for (int trial = 0; trial < 3000; ++trial) {
    game.MAP = MAP_TEMPLATE;
    game.game_state = GameState::PLAYING;
    game.last_respawn_time = 0;
    game.current_time = RESPAWN_INTERVAL_MS + 1;
    respawn_item(game);
    int changed = 0;
    for (int r = 0; r < GRID_ROWS; ++r) {
      for (int c = 0; c < GRID_COLUMNS; ++c) {
        if (game.MAP[r][c] == MAP_TEMPLATE[r][c]) continue;
        ++changed;
        ASSERT_EQ(MAP_TEMPLATE[r][c], TILE_EMPTY) << "an item over something at " << c << ", " << r;
        ASSERT_TRUE(is_item(game.MAP[r][c]));
        placed.insert({c, r});
      }
    }
    ASSERT_EQ(changed, 1);
  }
  std::set<std::pair<int, int>> every_empty;
  for (int r = 0; r < GRID_ROWS; ++r)
    for (int c = 0; c < GRID_COLUMNS; ++c)
      if (MAP_TEMPLATE[r][c] == TILE_EMPTY) every_empty.insert({c, r});
  EXPECT_EQ(placed, every_empty);
  EXPECT_TRUE(placed.contains({9, 16})) << "the avatar's start cell";
  EXPECT_TRUE(placed.contains({0, 8})) << "a pocket";
  EXPECT_EQ(empty.size(), every_empty.size());
}

TEST(Respawn, RollBoundaries) {
  const std::pair<double, TileCode> cases[] = {{0.0, TILE_PUZZLE},  {0.8499, TILE_PUZZLE},
                                               {0.85, TILE_REWARD}, {0.9499, TILE_REWARD},
                                               {0.95, TILE_POISON}, {0.999999, TILE_POISON}};
  for (auto [roll, item] : cases) EXPECT_EQ(item_for_roll(roll), item) << roll;
  // Every item has a share of the rolls, in the order of the codes, and the shares fill [0, 1).
  double from = 0.0;
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    const auto item = static_cast<TileCode>(code);
    if (!is_item(item)) continue;
    EXPECT_GT(roll_below(item), from) << "no share for item " << code;
    EXPECT_EQ(item_for_roll(from), item) << code;
    from = roll_below(item);
  }
  EXPECT_EQ(from, 1.0);
}

// An item comes in the first PLAYING frame more than 5000 ms after the last one, and only then.
TEST(Respawn, PlacesOneItemOnlyAfterMoreThanFiveSeconds) {
  Game game = playing(1000);
  game.last_respawn_time = 1000;
  const auto items = [&] {
    return count_of(game.MAP, TILE_PUZZLE) + count_of(game.MAP, TILE_REWARD) +
           count_of(game.MAP, TILE_POISON) - 16;  // the template's own items
  };
  const int empty_before = count_of(game.MAP, TILE_EMPTY);
  step(game, 6000, {});
  EXPECT_EQ(items(), 0);
  EXPECT_EQ(game.last_respawn_time, 1000);
  step(game, 6001, {});
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(count_of(game.MAP, TILE_EMPTY), empty_before - 1) << "only on empty floor";
  EXPECT_EQ(game.last_respawn_time, 6001);
  step(game, 11001, {});
  EXPECT_EQ(items(), 1);
}

TEST(Respawn, TimeOutsidePlayCountsButPlacesAtMostOneItem) {
  Game game = playing(1000);
  game.last_respawn_time = 1000;
  game.game_state = GameState::GAMEOVER;
  step(game, 40000, {});
  EXPECT_EQ(game.last_respawn_time, 1000) << "nothing placed outside play";
  game.game_state = GameState::PLAYING;
  const int empty_before = count_of(game.MAP, TILE_EMPTY);
  step(game, 40016, {});
  step(game, 40032, {});
  EXPECT_EQ(count_of(game.MAP, TILE_EMPTY), empty_before - 1);
  EXPECT_EQ(game.last_respawn_time, 40016);
}

TEST(Respawn, WithNoEmptyCellTheClockStillRestarts) {
  Game game = playing(1000);
  replace_tiles(game.MAP, TILE_EMPTY, TILE_PUZZLE);
  game.current_time = 9000;
  respawn_item(game);
  EXPECT_EQ(game.last_respawn_time, 9000);
}

// The random cell can be the avatar's own: the item is taken before it is ever drawn.
TEST(Respawn, AnItemPlacedUnderTheAvatarIsTakenInTheSameFrame) {
  Game game = playing(10);
  replace_tiles(game.MAP, TILE_EMPTY, TILE_DOT);
  game.MAP[16][9] = TILE_EMPTY;  // the avatar's cell is the only candidate
  step(game, 5011, {});
  EXPECT_EQ(game.last_respawn_time, 5011);
  EXPECT_EQ(game.MAP[16][9], TILE_EMPTY);
  EXPECT_NE(game.outcome.item_taken, TILE_EMPTY);
}
