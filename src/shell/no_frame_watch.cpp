#include "shell/frame_watch.hpp"

FrameWatch watch_frames(const Game&, const Clock&) { return {}; }
