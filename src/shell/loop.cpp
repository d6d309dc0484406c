#include "shell/loop.hpp"

#include <algorithm>
#include <cstdio>

#include "draw/draw.hpp"
#include "input/events.hpp"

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
    std::fprintf(stderr, "gluttle: the %s video driver gives the window no surface: %s\n",
                 SDL_GetCurrentVideoDriver(), *why != '\0' ? why : "SDL gives no reason");
    told_no_surface_ = true;
  }
  return nullptr;
}

bool WindowScreen::present(const std::vector<SDL_Rect>& parts) {
  return SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) == 0;
}

SDL_Surface* OffscreenScreen::surface() {
  const int width = game_.WIDTH;
  const int height = game_.HEIGHT;
  if (withheld_ || width <= 0 || height <= 0) return nullptr;
  if (!surface_ || surface_->w != width || surface_->h != height) {
    // Never two of the largest at once.
    surface_.reset();
    shown_.reset();
    surface_ = make_surface(width, height);
    shown_ = make_surface(width, height);
    if (!surface_ || !shown_) {
      surface_.reset();
      shown_.reset();
      return nullptr;
    }
    fill_surface(surface_.get(), leftover_);
    fill_surface(shown_.get(), leftover_);
  }
  return surface_.get();
}

bool OffscreenScreen::present(const std::vector<SDL_Rect>& parts) {
  for (const SDL_Rect& part : parts) copy_part(surface_.get(), shown_.get(), part);
  return true;
}

bool Loop::frame(std::int64_t now, const std::vector<SDL_Event>& raw) {
  // Any window event may mean that the window lost its picture (an exposure) or got a new
  // surface (a resize). They are rare, so any will do.
  const bool window_event = std::any_of(
      raw.begin(), raw.end(), [](const SDL_Event& e) { return e.type == SDL_WINDOWEVENT; });
  if (window_event && kept_ == Kept::PICTURE) kept_ = Kept::SURFACE;
  shown_ = &NONE;
  if (!update(game_, now, translate_events(raw), outside_)) return false;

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

void run_frames(Loop& loop, Clock& clock, const std::function<void(const Loop&)>& after_frame) {
  FramePacer pacer(clock);
  while (loop.frame(clock.milliseconds(), poll_events())) {
    if (after_frame) after_frame(loop);
    pacer.wait();
  }
}
