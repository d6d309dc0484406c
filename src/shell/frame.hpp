#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "draw/picture.hpp"
#include "draw/text.hpp"
#include "game/game.hpp"
#include "input/events.hpp"
#include "scores/table_store.hpp"
#include "sound/sound.hpp"

class AudioKeeper;
class TableWriter;

// What a frame reaches beyond the game itself.
struct Outside {
  const Sound& sound;
  std::filesystem::path score_dir;  // where highscores.json lives
  // Enters results off the frame's thread, in score_dir; without one the frame enters them.
  TableWriter* table_writer = nullptr;
  // Keeps the game's output open, opening it again when it went away; without one the frame
  // plays `sound` as it is.
  AudioKeeper* audio_keeper = nullptr;
  // The table as the menu last read it. Drawing refreshes it, which changes nothing the game
  // decides, hence mutable.
  mutable HighScoreCache menu_scores{};
};

// Everything a frame decides, given the frame's clock reading and the events queued since the
// previous frame, then what it asks of the outside: the tones to play, a result to enter in the
// table. Returns false when the window was closed: the caller ends the process at once and the
// rest of the frame is not run.
bool update(Game& game, std::int64_t now, const std::vector<Event>& events, const Outside& outside);

// The earliest clock reading at which a frame could decide or show anything other than the frame
// just run at game.current_time did, with no event in between: the next frame's (any later
// reading) while something moves or counts frames (play, a shake, the first frame of a state,
// which `before`, the state the frame began in, tells); otherwise the next whole second of a
// countdown on screen, a time-out or the blindness's end; NEVER_CHANGES when only an event can.
// The loop runs no frame before it unless an event comes.
std::int64_t next_change(const Game& game, GameState before);

// The table the menu lists in this frame: read from the file in the menu (again whenever the
// file has changed, so a change shows in the next frame), none elsewhere. Valid until the next
// call: the menu's cache keeps it, not a copy made every frame.
const std::vector<HighScoreEntry>& table_shown(const Game& game, const Outside& outside);

// Records the whole frame onto the canvas, the menu listing `table`; never changes the game.
void draw(const Game& game, Canvas& canvas, Fonts& fonts, const std::vector<HighScoreEntry>& table);
