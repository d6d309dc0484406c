#pragma once

// A puzzle item stops play for a clue: the player has a minute to type the four-letter word.

#include <array>
#include <cstdint>
#include <string>

#include "draw/text.hpp"
#include "game/game.hpp"

constexpr int PUZZLE_POINTS = 150;
constexpr std::int64_t PUZZLE_TIME_LIMIT_MS = 60000;
constexpr int GUESS_MAX_CODE_POINTS = 4;

constexpr std::array<WordPair, 20> WORD_BANK = {{
    {"lock", "something you open with a key"},
    {"time", "what flies and keeps moving forward"},
    {"fire", "hot element that gives light"},
    {"cold", "the opposite of hot weather"},
    {"moon", "object glowing in the night sky"},
    {"rain", "water falling from storm clouds"},
    {"door", "entryway into a room or house"},
    {"star", "twinkling point of light in space"},
    {"wind", "moving current of outside air"},
    {"gold", "precious yellow metal treasure"},
    {"tree", "tall plant with leaves and bark"},
    {"book", "pages bound together to read"},
    {"fish", "swims underwater with gills and fins"},
    {"bird", "winged creature that flies in the sky"},
    {"snow", "white frozen flakes falling in winter"},
    {"ship", "large vessel that floats on water"},
    {"lamp", "device that produces artificial light"},
    {"bell", "metal instrument that rings when struck"},
    {"leaf", "green part of a plant on a branch"},
    {"sand", "tiny grains found on beaches and deserts"},
}};

// Opens a puzzle on a word drawn at random from the bank, asking for its tone.
void start_word_puzzle(Game& game);

// Play resumes without points once the time limit has passed.
void update_word_puzzle(Game& game);

// The first reading at which the seconds shown or the time-out change.
std::int64_t word_puzzle_next_change(const Game& game);

// "Word: " and the guess, then the three-underscore prompt, cut to 13 characters.
std::string puzzle_box_text(const std::string& guess);

// "Time Left: " and the whole seconds left, never below 0.
std::string puzzle_countdown(const Game& game);

// The dimmed scene, the clue, the guess and the seconds left.
void draw_word_puzzle(const Game& game, Canvas& canvas, Fonts& fonts);
