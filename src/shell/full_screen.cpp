#include "shell/full_screen.hpp"

#include <algorithm>

#include "draw/magnify.hpp"
#include "draw/palette.hpp"
#include "game/game.hpp"

int full_screen_scale(int width, int height) {
  return std::max(1, std::min(width / START_WIDTH, height / START_HEIGHT));
}

bool SdlWindowMode::full() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindowMode::toggle() {
  // A window manager that refuses leaves the window as it was; nothing else to do then.
  static_cast<void>(SDL_SetWindowFullscreen(window_, full() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP));
}

SDL_Surface* MagnifyingScreen::surface() {
  whole_ = window_.surface();
  scale_ = 1;
  if (whole_ == nullptr) return nullptr;
  scale_ = scale_for(whole_->w, whole_->h);
  if (scale_ == 1) return whole_;
  const int width = whole_->w / scale_;
  const int height = whole_->h / scale_;
  if (!picture_ || picture_->w != width || picture_->h != height ||
      picture_->format->format != whole_->format->format) {
    picture_.reset();
    picture_ = Surface(SDL_CreateRGBSurfaceWithFormat(
        0, width, height, whole_->format->BitsPerPixel, whole_->format->format));
  }
  // Without memory for the picture, nothing is painted, as for a window of no area.
  return picture_.get();
}

bool MagnifyingScreen::present(const std::vector<SDL_Rect>& parts) {
  if (scale_ == 1) return window_.present(parts);
  shown_.clear();
  for (const SDL_Rect& part : parts) {
    const SDL_Rect changed = magnify(picture_.get(), whole_, part, scale_, BLACK);
    if (changed.w > 0 && changed.h > 0) shown_.push_back(changed);
  }
  return window_.present(shown_);
}

SDL_Point MagnifyingScreen::picture_size(SDL_Point window) const {
  const int scale = scale_for(window.x, window.y);
  return {window.x / scale, window.y / scale};
}
