#include "draw/sketch.hpp"

#include <algorithm>
#include <functional>
#include <utility>

bool Shape::same_as(const Shape& o) const {
  return kind == o.kind && alpha == o.alpha && color == o.color && x == o.x && y == o.y &&
         w == o.w && h == o.h && face == o.face && text == o.text;
}

Shape kit_shape(Shape::Kind kind, Color color, std::uint8_t alpha, SDL_Rect numbers, SDL_Rect box) {
  Shape shape;
  shape.kind = kind;
  shape.alpha = alpha;
  shape.color = color;
  shape.x = numbers.x;
  shape.y = numbers.y;
  shape.w = numbers.w;
  shape.h = numbers.h;
  shape.box = box;
  return shape;
}

void Sketch::note(const SDL_Surface* surface, Shape shape) {
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  const SDL_Rect wanted = shape.box;
  if (SDL_IntersectRect(&wanted, &whole, &shape.box) == SDL_FALSE) shape.box = {0, 0, 0, 0};
  shapes_.push_back(std::move(shape));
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

std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
  return (seed ^ value) * 0x100000001b3ULL + (seed >> 29);
}

std::uint64_t key_of(const Shape& s) {
  std::uint64_t k = static_cast<std::uint64_t>(s.kind) << 8 | s.alpha;
  k = mix(k, std::uint64_t{s.color.r} << 16 | std::uint64_t{s.color.g} << 8 | s.color.b);
  k = mix(k, static_cast<std::uint32_t>(s.x));
  k = mix(k, static_cast<std::uint32_t>(s.y));
  k = mix(k, static_cast<std::uint32_t>(s.w));
  k = mix(k, static_cast<std::uint32_t>(s.h));
  k = mix(k, reinterpret_cast<std::uintptr_t>(s.face));
  if (!s.text.empty()) k = mix(k, std::hash<std::string>{}(s.text));
  return k;
}

struct Keyed {
  std::uint64_t key;
  std::size_t index;
  bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : index < o.index; }
};

}  // namespace

std::optional<std::vector<SDL_Rect>> changed_boxes(const Sketch& before, const Sketch& after) {
  const std::vector<Shape>& a = before.shapes();
  const std::vector<Shape>& b = after.shapes();
  // Most of a frame is drawn as the last one was, in the same place in the list: the shapes
  // both lists begin and end with need no search.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head].same_as(b[head])) ++head;
  const std::size_t rest = std::min(a.size(), b.size()) - head;
  std::size_t tail = 0;
  while (tail < rest && a[a.size() - 1 - tail].same_as(b[b.size() - 1 - tail])) ++tail;

  // The rest is paired up by equal shapes, the k-th of a kind before with the k-th after.
  std::vector<Keyed> ka;
  std::vector<Keyed> kb;
  for (std::size_t i = head; i < a.size() - tail; ++i) ka.push_back({key_of(a[i]), i});
  for (std::size_t i = head; i < b.size() - tail; ++i) kb.push_back({key_of(b[i]), i});
  std::sort(ka.begin(), ka.end());
  std::sort(kb.begin(), kb.end());
  std::vector<bool> paired_a(a.size(), false);
  std::vector<bool> paired_b(b.size(), false);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < ka.size() && j < kb.size()) {
    if (ka[i].key < kb[j].key) {
      ++i;
    } else if (kb[j].key < ka[i].key) {
      ++j;
    } else {
      const std::uint64_t key = ka[i].key;
      std::size_t i_end = i;
      std::size_t j_end = j;
      while (i_end < ka.size() && ka[i_end].key == key) ++i_end;
      while (j_end < kb.size() && kb[j_end].key == key) ++j_end;
      for (std::size_t p = i; p < i_end; ++p) {
        for (std::size_t q = j; q < j_end; ++q) {
          const std::size_t ia = ka[p].index;
          const std::size_t ib = kb[q].index;
          if (!paired_b[ib] && a[ia].same_as(b[ib])) {
            paired_a[ia] = paired_b[ib] = true;
            pairs.push_back({ia, ib});
            break;
          }
        }
      }
      i = i_end;
      j = j_end;
    }
  }

  // Shared shapes in another order may cover a pixel in another order too.
  std::sort(pairs.begin(), pairs.end());
  for (std::size_t p = 1; p < pairs.size(); ++p) {
    if (pairs[p].second <= pairs[p - 1].second) return std::nullopt;
  }

  std::vector<SDL_Rect> boxes;
  const auto add = [&](const Shape& s) {
    if (s.box.w > 0 && s.box.h > 0) boxes.push_back(s.box);
  };
  for (std::size_t k = head; k < a.size() - tail; ++k) {
    if (!paired_a[k]) add(a[k]);
  }
  for (std::size_t k = head; k < b.size() - tail; ++k) {
    if (!paired_b[k]) add(b[k]);
  }
  return boxes;
}
