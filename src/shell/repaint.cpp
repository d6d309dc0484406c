#include "shell/repaint.hpp"

#include <numeric>
#include <optional>

namespace {

// How many pixels a join of two boxes may add to the two.
constexpr long JOIN_SLACK = long{32} * 32;
// Past this many parts they are painted as the one rectangle round them all.
constexpr std::size_t MOST_PARTS = 24;

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect round_both(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  SDL_UnionRect(&a, &b, &both);
  return both;
}

// The one rectangle round them all; `boxes` is not empty.
SDL_Rect round_all(const std::vector<SDL_Rect>& boxes) {
  return std::accumulate(boxes.begin() + 1, boxes.end(), boxes.front(), round_both);
}

}  // namespace

std::vector<SDL_Rect> join_boxes(const std::vector<SDL_Rect>& boxes, int width, int height) {
  const SDL_Rect bounds{0, 0, width, height};
  std::vector<SDL_Rect> parts;
  // A shaking maze moves every shape: its boxes are not worth joining one by one.
  if (boxes.size() > 4 * MOST_PARTS) {
    SDL_Rect all = round_all(boxes);
    if (SDL_IntersectRect(&all, &bounds, &all) == SDL_TRUE) parts.push_back(all);
    return parts;
  }
  for (const SDL_Rect& box : boxes) {
    SDL_Rect part;
    if (SDL_IntersectRect(&box, &bounds, &part) == SDL_FALSE) continue;
    // A grown part may now be worth joining to one it was not before.
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = parts.begin(); it != parts.end(); ++it) {
        const SDL_Rect both = round_both(*it, part);
        if (area(both) <= area(*it) + area(part) + JOIN_SLACK) {
          part = both;
          parts.erase(it);
          joined = true;
          break;
        }
      }
    }
    parts.push_back(part);
  }
  if (parts.size() > MOST_PARTS) {
    parts = {round_all(parts)};
  }
  return parts;
}

const std::vector<SDL_Rect>& Repainter::repaint(const Game& game, SDL_Surface* screen, Fonts& fonts,
                                                const Outside& outside, bool whole) {
  const int width = screen->w;
  const int height = screen->h;
  const std::vector<HighScoreEntry> table = table_shown(game, outside);
  if (!sketch_surface_ || sketch_surface_->w != width || sketch_surface_->h != height) {
    sketch_surface_ = make_sketch_surface(width, height, next_);
  }
  next_.clear();
  if (sketch_surface_) paint(game, sketch_surface_.get(), fonts, table);

  // A new surface holds nothing of the last picture.
  const bool same_surface = screen == screen_ && width == width_ && height == height_;
  std::optional<std::vector<SDL_Rect>> parts;
  if (!whole && same_surface && sketch_surface_) {
    parts = join_boxes(changed_boxes(shown_, next_), width, height);
  }
  const long covered =
      parts ? std::accumulate(parts->begin(), parts->end(), 0L,
                              [](long sum, const SDL_Rect& part) { return sum + area(part); })
            : 0;

  changed_.clear();
  // A frame that changes most of the window is cheaper painted in one pass.
  if (!parts || 2 * covered > static_cast<long>(width) * height) {
    SDL_SetClipRect(screen, nullptr);
    paint(game, screen, fonts, table);
    changed_.push_back({0, 0, width, height});
  } else {
    for (const SDL_Rect& part : *parts) {
      SDL_SetClipRect(screen, &part);
      paint(game, screen, fonts, table);
    }
    SDL_SetClipRect(screen, nullptr);
    changed_ = std::move(*parts);
  }
  shown_.swap(next_);
  screen_ = screen;
  width_ = width;
  height_ = height;
  return changed_;
}
