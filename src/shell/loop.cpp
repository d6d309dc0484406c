#include "shell/loop.hpp"

#include <cstdio>

#include "draw/draw.hpp"
#include "input/events.hpp"
#include "report/report.hpp"

SDL_Surface* WindowScreen::surface() {
  // The old surface is invalid after a resize; SDL hands out the current one here.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface != nullptr) return surface;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // A window of no area has no surface, and nothing to show. One with an area and no surface is
  // a window nobody sees, worth a line; a later resize may bring a surface, so frames go on.
  if (!told_no_surface_ && width > 0 && height > 0) {
    const char* why = SDL_GetError();
    report("the %s video driver gives the window no surface: %s", SDL_GetCurrentVideoDriver(),
           *why != '\0' ? why : "SDL gives no reason");
    told_no_surface_ = true;
  }
  return nullptr;
}

bool WindowScreen::present(const std::vector<SDL_Rect>& parts) {
  return SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) == 0;
}

bool Loop::frame(std::int64_t now, const std::vector<SDL_Event>& raw) {
  // Any window event may mean that the window lost its picture (an exposure). A size change
  // means more: SDL frees the window's surface and makes a new one, which may come back at the
  // same address and size after a resize and back, so only a surface painted whole is trusted.
  // The game is told the size of the picture it paints, which in full screen is not the
  // window's; a copy of the events is made only for a frame that has a size change.
  const std::vector<SDL_Event>* events = &raw;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const SDL_Event& e = raw[i];
    if (toggles_full_screen(e)) screen_.toggle_full_screen();
    if (e.type != SDL_WINDOWEVENT) continue;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        e.window.event == SDL_WINDOWEVENT_RESIZED) {
      kept_ = Kept::NOTHING;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (events == &raw) events = &(sized_ = raw);
        const SDL_Point size = screen_.picture_size({e.window.data1, e.window.data2});
        sized_[i].window.data1 = size.x;
        sized_[i].window.data2 = size.y;
      }
    } else if (kept_ == Kept::PICTURE) {
      kept_ = Kept::SURFACE;
    }
  }
  shown_ = &NONE;
  began_in_ = game_.game_state;
  pads_.follow(raw);
  if (!update(game_, now, translate_events(*events, sticks_), outside_)) return false;

  SDL_Surface* surface = screen_.surface();
  if (surface == nullptr) {
    kept_ = Kept::NOTHING;
    return true;
  }
  Canvas canvas(next_, surface->w, surface->h);
  draw(game_, canvas, fonts_, table_shown(game_, outside_));
  const std::vector<SDL_Rect>& parts = repainter_.repaint(next_, surface, fonts_, kept_);
  // A window that did not take the parts is painted and shown whole next time.
  kept_ = parts.empty() || screen_.present(parts) ? Kept::PICTURE : Kept::NOTHING;
  shown_ = &parts;
  return true;
}

std::vector<SDL_Event> poll_events() {
  std::vector<SDL_Event> raw;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) raw.push_back(e);
  return raw;
}

void run_frames(Loop& loop, Clock& clock, EventWait& events,
                const std::function<void(const Loop&)>& after_frame) {
  FramePacer pacer(clock);
  while (loop.frame(clock.milliseconds(), poll_events())) {
    if (after_frame) after_frame(loop);
    const std::int64_t change = loop.next_change();
    pacer.wait(change == NEVER_CHANGES ? NEVER_NS : change * 1'000'000, events);
  }
}
