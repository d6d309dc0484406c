#pragma once

// What sees each frame the game runs in its window. The game links a watch that sees nothing
// (shell/no_frame_watch.cpp); the frame-log build of the benchmark links its own in that one's
// place (bench/frame_log.cpp), so that no measuring code is part of the game.

#include <functional>

#include "game/game.hpp"
#include "shell/clock.hpp"
#include "shell/loop.hpp"

using FrameWatch = std::function<void(const Loop&)>;

// Called once, before the first frame; what it returns sees every frame that ran to its end,
// and is destroyed when the game ends.
FrameWatch watch_frames(const Game& game, const Clock& clock);
