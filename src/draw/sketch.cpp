#include "draw/sketch.hpp"

#include <algorithm>
#include <utility>

void Sketch::note(const SDL_Surface* surface, Kind kind, Color color, std::uint8_t alpha,
                  SDL_Rect numbers, SDL_Rect box, const void* face, std::string_view text) {
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  Shape& shape = shapes_.emplace_back();
  shape.kind = kind;
  shape.alpha = alpha;
  shape.color = color;
  shape.x = numbers.x;
  shape.y = numbers.y;
  shape.w = numbers.w;
  shape.h = numbers.h;
  shape.face = face;
  shape.text_start = static_cast<std::uint32_t>(texts_.size());
  shape.text_size = static_cast<std::uint32_t>(text.size());
  texts_ += text;
  if (SDL_IntersectRect(&box, &whole, &shape.box) == SDL_FALSE) shape.box = {0, 0, 0, 0};
}

void Sketch::note_group(const SDL_Surface* surface, SDL_Rect box, std::uint64_t key) {
  note(surface, Kind::GROUP, {}, 0, box, box);
  shapes_.back().key = key;
}

Surface make_sketch_surface(int width, int height, Sketch& sketch) {
  // No pixels at all: nothing may ever be written to this surface, and the kit writes nothing.
  Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(nullptr, width, height, 32, 4 * width,
                                                     SDL_PIXELFORMAT_ARGB8888));
  if (surface) surface->userdata = &sketch;
  return surface;
}

Sketch* sketch_of(const SDL_Surface* surface) {
  return surface->pixels == nullptr ? static_cast<Sketch*>(surface->userdata) : nullptr;
}

namespace {

// Two shapes are the same when they paint the same pixels the same way.
bool same(const Sketch& sa, const Shape& a, const Sketch& sb, const Shape& b) {
  return a.kind == b.kind && a.alpha == b.alpha && a.color == b.color && a.x == b.x && a.y == b.y &&
         a.w == b.w && a.h == b.h && a.face == b.face && a.key == b.key &&
         sa.text_of(a) == sb.text_of(b);
}

}  // namespace

std::vector<SDL_Rect> changed_boxes(const Sketch& before, const Sketch& after) {
  const std::vector<Shape>& a = before.shapes();
  const std::vector<Shape>& b = after.shapes();
  std::vector<SDL_Rect> boxes;
  const auto changed = [&](const Shape& s) {
    if (s.box.w > 0 && s.box.h > 0) boxes.push_back(s.box);
  };
  // The lists are walked side by side, pairing equal shapes: a frame is drawn mostly as the
  // last one was, so a shape not paired at once is usually one that went or came, and the walk
  // takes up again a few shapes on. Pairs are only ever made forward in both lists, so the
  // shapes both frames share stay in the same order.
  constexpr std::size_t LOOK_AHEAD = 16;
  // Past this many changes (a shaking maze moves every shape) the rest is not worth pairing.
  constexpr std::size_t MANY = 64;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size() && boxes.size() < MANY) {
    if (same(before, a[i], after, b[j])) {
      ++i;
      ++j;
      continue;
    }
    std::size_t gone = 0;  // shapes of the last frame not in this one, before the next pair
    std::size_t come = 0;  // shapes of this frame not in the last one
    for (std::size_t d = 1; d <= LOOK_AHEAD; ++d) {
      if (i + d < a.size() && same(before, a[i + d], after, b[j])) {
        gone = d;
        break;
      }
      if (j + d < b.size() && same(before, a[i], after, b[j + d])) {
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
