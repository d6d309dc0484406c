#pragma once

#include <cstddef>

// The five sound effects, by what they mark. Rules ask for them by name; only the sound
// subsystem knows what they sound like.
enum class Tone { DOT, PUZZLE, REWARD, POISON, HURT };
constexpr std::size_t TONE_COUNT = static_cast<std::size_t>(Tone::HURT) + 1;
