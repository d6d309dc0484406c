#include "draw/repaint.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <variant>

#include "draw/draw.hpp"

namespace {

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

std::vector<SDL_Rect> changed_boxes(const Picture& before, const Picture& after) {
  const std::vector<Shape>& a = before.shapes;
  const std::vector<Shape>& b = after.shapes;
  std::vector<SDL_Rect> boxes;
  const auto changed = [&](const Shape& s) {
    if (!s.box.empty()) boxes.push_back(s.box.rect());
  };
  // The lists are walked side by side, pairing equal shapes: a frame is drawn mostly as the
  // last one was, so a shape not paired at once is usually one that went or came, and the walk
  // takes up again a few shapes on. Pairs are only ever made forward in both lists, so the
  // shapes both frames share stay in the same order. The walk costs at most LOOK_AHEAD
  // comparisons each way per shape, and it goes on however much changed: a shaking maze moves
  // every shape of the maze, and the darkness over it, unchanged and left unpaired, would have
  // a window of any size painted whole.
  constexpr std::size_t LOOK_AHEAD = 16;
  std::size_t i = 0;
  std::size_t j = 0;
  bool paired = false;  // the shapes just before i and j were paired with each other
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) {
      ++i;
      ++j;
      paired = true;
      continue;
    }
    // Only the clear disc moved under the same layer: the layer changes only where one disc
    // clears and the other does not, two thin crescents for a step, not both discs' squares.
    const auto* disc_before = std::get_if<ClearDiscShape>(&a[i].what);
    const auto* disc_after = std::get_if<ClearDiscShape>(&b[j].what);
    if (paired && disc_before != nullptr && disc_after != nullptr) {
      disc_change(*disc_before, *disc_after, boxes);
      ++i;
      ++j;
      paired = false;
      continue;
    }
    paired = false;
    std::size_t gone = 0;  // shapes of the last frame not in this one, before the next pair
    std::size_t come = 0;  // shapes of this frame not in the last one
    for (std::size_t d = 1; d <= LOOK_AHEAD; ++d) {
      if (i + d < a.size() && a[i + d] == b[j]) {
        gone = d;
        break;
      }
      if (j + d < b.size() && a[i] == b[j + d]) {
        come = d;
        break;
      }
    }
    if (gone == 0 && come == 0) gone = come = 1;  // one shape changed into another
    for (; gone > 0; --gone) changed(a[i++]);
    for (; come > 0; --come) changed(b[j++]);
  }
  for (; i < a.size(); ++i) changed(a[i]);
  for (; j < b.size(); ++j) changed(b[j]);
  return boxes;
}

std::vector<SDL_Rect> join_boxes(const std::vector<SDL_Rect>& boxes, int width, int height) {
  const SDL_Rect bounds{0, 0, width, height};
  std::vector<SDL_Rect> parts;
  if (boxes.empty()) return parts;
  if (boxes.size() > MOST_BOXES) {
    SDL_Rect all = round_all(boxes);
    if (SDL_IntersectRect(&all, &bounds, &all) == SDL_TRUE) parts.push_back(all);
    return parts;
  }
  // Each part with at most the pixels its boxes cover: a part may grow by joins, but never to
  // more than JOIN_SLACK pixels beyond its boxes, however many it takes in (the thin bands round
  // a moving disc would otherwise join up into the square round the disc). Boxes may overlap:
  // the two parts' boxes lie inside their rectangles, so they share at most the rectangles'
  // overlap, and what the joined boxes cover is never counted above what they cover.
  struct Part {
    SDL_Rect rect;
    long inside;
  };
  std::vector<Part> joined_parts;
  for (const SDL_Rect& box : boxes) {
    Part part{};
    if (SDL_IntersectRect(&box, &bounds, &part.rect) == SDL_FALSE) continue;
    part.inside = area(part.rect);
    // A grown part may now be worth joining to one it was not before.
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = joined_parts.begin(); it != joined_parts.end(); ++it) {
        const SDL_Rect both = round_both(it->rect, part.rect);
        SDL_Rect shared;
        const long overlap =
            SDL_IntersectRect(&it->rect, &part.rect, &shared) == SDL_TRUE ? area(shared) : 0;
        const long inside = std::max({it->inside, part.inside, it->inside + part.inside - overlap});
        if (area(both) <= inside + JOIN_SLACK) {
          part = {both, inside};
          joined_parts.erase(it);
          joined = true;
          break;
        }
      }
    }
    joined_parts.push_back(part);
  }
  std::transform(joined_parts.begin(), joined_parts.end(), std::back_inserter(parts),
                 [](const Part& part) { return part.rect; });
  if (parts.size() > MOST_PARTS) parts = {round_all(parts)};
  return parts;
}

const std::vector<SDL_Rect>& Repainter::repaint(Picture& next, SDL_Surface* surface, Fonts& fonts,
                                                Kept kept) {
  const int width = surface->w;
  const int height = surface->h;
  const SDL_Rect everything{0, 0, width, height};
  // A surface other than the last one, or of another size, holds nothing of the last picture.
  if (surface != surface_ || shown_.width != width || shown_.height != height) {
    kept = Kept::NOTHING;
  }
  parts_.clear();
  std::vector<SDL_Rect> parts;
  long covered = 0;
  if (kept != Kept::NOTHING) {
    parts = join_boxes(changed_boxes(shown_, next), width, height);
    covered = std::accumulate(parts.begin(), parts.end(), 0L,
                              [](long sum, const SDL_Rect& part) { return sum + area(part); });
  }
  // A frame that changes most of the window is cheaper painted in one pass.
  if (kept == Kept::NOTHING || 2 * covered > static_cast<long>(width) * height) {
    execute(next, surface, fonts);
    parts_.push_back(everything);
  } else {
    for (const SDL_Rect& part : parts) execute(next, surface, fonts, &part);
    if (kept == Kept::SURFACE) {
      parts_.push_back(everything);
    } else {
      parts_ = std::move(parts);
    }
  }
  std::swap(shown_, next);
  surface_ = surface;
  return parts_;
}
