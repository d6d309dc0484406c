#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "support.hpp"

// A launch opens on the menu, in a window of the start size that shows the whole maze, centred,
// and the item placement counts from the start-up time.
TEST(Frame, LaunchOpensOnTheMenuWithTheWholeMazeCentred) {
  const Game game = make_game(7, 250);
  EXPECT_EQ(game.game_state, GameState::MENU);
  EXPECT_EQ(game.last_respawn_time, 250);
  EXPECT_EQ(game.OFFSET_X, offset_x_for_width(game.WIDTH));
  EXPECT_GE(game.OFFSET_X, 0);
  EXPECT_LE(game.OFFSET_X + GRID_COLUMNS * TILE_SIZE, game.WIDTH);
  EXPECT_LE(std::abs(2 * game.OFFSET_X + GRID_COLUMNS * TILE_SIZE - game.WIDTH), 1) << "centred";
  EXPECT_LE(OFFSET_Y + GRID_ROWS * TILE_SIZE, game.HEIGHT);
}

TEST(Frame, LaunchShowsTheMenuWithTheStartUpSceneStandingStill) {
  Game game = make_game(7, 250);
  const Game launch = game;
  run_frames(game, 60);
  EXPECT_EQ(game.game_state, GameState::MENU);
  EXPECT_EQ(game.current_time, 60 * 16);
  EXPECT_EQ(game.gluttle.x, launch.gluttle.x);
  EXPECT_EQ(game.gluttle.y, launch.gluttle.y);
  for (int i = 0; i < GHOST_COUNT; ++i) {
    EXPECT_EQ(game.ghosts[i].x, launch.ghosts[i].x) << game.ghosts[i].ghost_type;
    EXPECT_EQ(game.ghosts[i].y, launch.ghosts[i].y) << game.ghosts[i].ghost_type;
  }
}

TEST(Frame, AStateChangeAppliesToTheNextPressOfTheSameFrame) {
  Game game = test_game();
  step(game, 100, {key_event(SDLK_RETURN), typed('q')});
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);
  EXPECT_EQ(game.player_name, "q");
}

TEST(Frame, EnterWithANameStartsPlayInTheSameFrame) {
  Game game = test_game();
  step(game, 100, {key_event(SDLK_RETURN)});
  step(game, 116, {key_event(SDLK_RETURN)});  // empty name: nothing happens
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);

  step(game, 132, {typed('z'), key_event(SDLK_RETURN)});
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  EXPECT_EQ(game.current_time, 132);
  // The chasers have taken their first step; the avatar waits to be steered.
  EXPECT_EQ(game.ghosts[0].y, 9 * TILE_SIZE - 1);
  EXPECT_EQ(game.ghosts[1].x, 8 * TILE_SIZE + 1);
  EXPECT_EQ(game.gluttle.x, 252);
  EXPECT_EQ(game.gluttle.dir, STAND);

  step(game, 148, {key_event(SDLK_LEFT)});
  EXPECT_EQ(game.gluttle.x, 250);
  // On along row 16: the poison item of (3, 16) blinds, the puzzle item of (2, 16) stops play.
  run_frames(game, 200);
  EXPECT_EQ(game.gluttle.x, 3 * TILE_SIZE - 2) << "its top-left corner just inside (2, 16)";
  EXPECT_EQ(game.game_state, GameState::WORD_PUZZLE);
  EXPECT_TRUE(game.poison_active);
}

TEST(Frame, OfSeveralSteeringKeysInOneFrameTheLastWins) {
  Game game = test_game();
  start_game(game);
  step(game, 2000, {key_event(SDLK_RIGHT), key_event(SDLK_w), key_event(SDLK_LEFT)});
  EXPECT_EQ(game.gluttle.next_dir, LEFT);
  EXPECT_EQ(game.gluttle.x, 250);
  step(game, 2016, {key_event(SDLK_LEFT), key_event(SDLK_d)});
  EXPECT_EQ(game.gluttle.next_dir, RIGHT);
}

TEST(Frame, ResetGameStartsAFreshGameAndLeavesTheRestAlone) {
  Game game = test_game();
  game.game_state = GameState::NAME_INPUT;
  game.player_name = "Zo\u00eb";
  game.score = 990;
  game.lives = 0;
  game.poison_active = true;
  game.poison_expire_time = 9000;
  game.MAP[1][2] = TILE_EMPTY;
  game.MAP[8][0] = TILE_PUZZLE;
  game.gluttle = Gluttle(224, 392);
  game.gluttle.next_dir = UP;
  game.ghosts[2].reset_to_corner();
  game.shake_timer = 12;
  game.last_respawn_time = 777;
  game.screen_shake_enabled = false;
  game.sound_enabled = false;
  game.user_guess = "WO";
  game.puzzle_start_time = 5;
  game.reward_start_time = 6;

  step(game, 8000, {key_event(SDLK_RETURN)});

  const Game launch = test_game();
  EXPECT_EQ(game.game_state, GameState::PLAYING);
  EXPECT_EQ(game.score, launch.score);
  EXPECT_EQ(game.lives, launch.lives);
  EXPECT_FALSE(game.poison_active);
  EXPECT_EQ(game.poison_expire_time, 0);
  EXPECT_EQ(game.MAP, MAP_TEMPLATE);
  EXPECT_EQ(game.gluttle.x, 252);
  EXPECT_EQ(game.gluttle.y, 448);
  EXPECT_EQ(game.gluttle.next_dir, STAND);
  EXPECT_EQ(game.ghosts[2].x, 10 * TILE_SIZE - 1) << "back in the pen, one step taken";
  EXPECT_EQ(game.ghosts[2].y, 10 * TILE_SIZE);

  EXPECT_EQ(game.player_name, "Zo\u00eb");
  EXPECT_EQ(game.shake_timer, 12);
  EXPECT_EQ(game.last_respawn_time, 777);
  EXPECT_FALSE(game.screen_shake_enabled);
  EXPECT_FALSE(game.sound_enabled);
  EXPECT_EQ(game.user_guess, "WO");
  EXPECT_EQ(game.puzzle_start_time, 5);
  EXPECT_EQ(game.reward_start_time, 6);
}

TEST(Frame, ResizeTakesEffectInTheSameFrameAndMovesNothing) {
  for (GameState state : {GameState::MENU, GameState::NAME_INPUT, GameState::GAMEOVER}) {
    Game game = test_game();
    game.game_state = state;
    step(game, 100, {resize_event(800, 500)});
    EXPECT_EQ(game.WIDTH, 800);
    EXPECT_EQ(game.HEIGHT, 500);
    EXPECT_EQ(game.OFFSET_X, 134);
    EXPECT_EQ(game.game_state, state);
    EXPECT_EQ(game.gluttle.x, 252);
  }
  Game game = test_game();
  step(game, 100, {resize_event(531, 100), resize_event(1, 1)});
  EXPECT_EQ(game.OFFSET_X, -266);
}

TEST(Frame, CloseStopsTheFrameAndIgnoresWhatFollows) {
  Game game = test_game();
  game.game_state = GameState::NAME_INPUT;
  game.player_name = "Ada";
  const bool running =
      step(game, 100, {typed('b'), {Event::Kind::CLOSE, 0, 0, {}}, key_event(SDLK_RETURN)});
  EXPECT_FALSE(running);
  EXPECT_EQ(game.player_name, "Adab");
  EXPECT_EQ(game.game_state, GameState::NAME_INPUT);
  EXPECT_TRUE(step(game, 116, {}));
}

// The maze is placed by the window width, but positions stay in maze pixels: a narrow window
// must not throw the avatar anywhere the bounds rule would not put it.
TEST(Frame, NarrowWindowLeavesTheAvatarWhereTheMazeStopsIt) {
  Game game = test_game();
  start_game(game);
  step(game, 2000, {resize_event(300, 720)});
  game.gluttle = Gluttle(15 * TILE_SIZE, 10 * TILE_SIZE);
  step(game, 2016, {key_event(SDLK_RIGHT)});
  run_frames(game, 100);
  EXPECT_EQ(game.gluttle.x, 18 * TILE_SIZE);
  EXPECT_EQ(game.gluttle.y, 10 * TILE_SIZE);
}

// A long game of random steering: whatever the keys, no actor enters a wall, leaves the grid or
// reaches the closed pockets, the avatar only ever stands on whole cells, and chasers never stop.
// The player has lives to spare, answers every puzzle and takes every reward at once, and starts
// again when the maze is cleared, so that nearly every frame is one of play.
TEST(Frame, RandomSteeringKeepsEveryActorOnOpenFloor) {
  Game game = test_game();
  start_game(game);
  std::mt19937 keys(99);
  const SDL_Keycode steering[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_a, SDLK_q};
  auto on_floor = [&](int x, int y) {
    // Every cell the box overlaps must be enterable.
    for (int px : {x, x + TILE_SIZE - 1}) {
      for (int py : {y, y + TILE_SIZE - 1}) {
        if (!is_enterable(game.MAP, cell_at_pixel(px, py))) return false;
      }
    }
    return true;
  };
  auto in_pocket = [](int x, int y) {
    const GridCell c = cell_at_pixel(x, y);
    return (c.row == 8 || c.row == 12) && (c.column <= 2 || c.column >= 16);
  };
  game.lives = 1'000'000;
  int frames_of_play = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    std::vector<Event> events;
    switch (game.game_state) {
      case GameState::WORD_PUZZLE:
        events.push_back(key_event(SDLK_UNKNOWN, std::string(game.current_word_data->word)));
        events.push_back(key_event(SDLK_RETURN));
        break;
      case GameState::REWARD_CHOICE: events.push_back(key_event(SDLK_1, "1")); break;
      case GameState::VICTORY:
        events = {key_event(SDLK_r), key_event(SDLK_RETURN), typed('a'), key_event(SDLK_RETURN)};
        break;
      default: break;
    }
    if (keys() % 20 == 0) events.push_back(key_event(steering[keys() % 6]));
    step(game, game.current_time + 16, events);
    frames_of_play += game.game_state == GameState::PLAYING;
    const Gluttle& g = game.gluttle;
    ASSERT_TRUE(on_floor(g.x, g.y)) << "avatar at " << g.x << ", " << g.y;
    ASSERT_FALSE(in_pocket(g.x, g.y));
    ASSERT_EQ(g.x % 2, 0);
    ASSERT_EQ(g.y % 2, 0);
    if (g.dir == STAND) {
      ASSERT_TRUE(g.x % TILE_SIZE == 0 && g.y % TILE_SIZE == 0);
    }
    for (const Ghost& ghost : game.ghosts) {
      ASSERT_TRUE(on_floor(ghost.x, ghost.y))
          << ghost.ghost_type << " at " << ghost.x << ", " << ghost.y << " frame " << frame;
      ASSERT_FALSE(in_pocket(ghost.x, ghost.y));
      ASSERT_NE(ghost.dir, STAND);
    }
  }
  EXPECT_GT(frames_of_play, 19000);
}
