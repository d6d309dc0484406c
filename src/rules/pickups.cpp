#include "rules/pickups.hpp"

void take_pickup(Game& game) {
  const GridCell cell = game.gluttle.get_grid_pos();
  if (cell.column < 0 || cell.column >= GRID_COLUMNS || cell.row < 0 || cell.row >= GRID_ROWS) {
    return;
  }
  TileCode& tile = game.MAP[cell.row][cell.column];
  switch (tile) {
    case TILE_DOT:
      tile = TILE_EMPTY;
      game.score += DOT_POINTS;
      game.outcome.tones_asked.push_back(Tone::DOT);
      break;
    case TILE_PUZZLE:
    case TILE_REWARD:
    case TILE_POISON:
      game.outcome.item_taken = tile;
      tile = TILE_EMPTY;
      break;
    case TILE_EMPTY:
    case TILE_WALL: break;
  }
}

std::vector<GridCell> respawn_candidates(const Grid& grid) {
  std::vector<GridCell> cells;
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < GRID_COLUMNS; ++column) {
      if (grid[row][column] == TILE_EMPTY) cells.push_back({column, row});
    }
  }
  return cells;
}

TileCode item_for_roll(double roll) {
  for (int code = 0; code < TILE_CODE_COUNT; ++code) {
    const auto item = static_cast<TileCode>(code);
    if (is_item(item) && roll < roll_below(item)) return item;
  }
  return TILE_EMPTY;  // not a roll in [0, 1)
}

void respawn_item(Game& game) {
  if (state_kind(game.game_state) != StateKind::MAZE) return;
  if (game.current_time - game.last_respawn_time <= RESPAWN_INTERVAL_MS) return;
  // The clock restarts even when no cell is free, so a full maze does not retry every frame.
  game.last_respawn_time = game.current_time;
  const std::vector<GridCell> cells = respawn_candidates(game.MAP);
  if (cells.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, cells.size() - 1);
  const GridCell cell = cells[pick(game.random)];
  std::uniform_real_distribution<double> roll(0.0, 1.0);
  game.MAP[cell.row][cell.column] = item_for_roll(roll(game.random));
}
