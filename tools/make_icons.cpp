// Writes the game's icon for installation: make_icons DIR SIZE... gives DIR/gluttle.svg and
// DIR/gluttle-SIZE.png for each size. Runs at build time, so the installed files are always the
// picture the window shows.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/icon.hpp"

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

// An 8-bit RGBA PNG of the surface (ARGB8888, as make_icon gives it); empty on failure.
std::vector<std::uint8_t> encode_png(const SDL_Surface* s) {
  std::vector<std::uint8_t> raw;  // each row: filter byte 0, then R, G, B, A per pixel
  raw.reserve(static_cast<std::size_t>(s->h) * (1 + 4 * s->w));
  for (int y = 0; y < s->h; ++y) {
    raw.push_back(0);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      raw.insert(raw.end(), {r, g, b, a});
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(s->w));
  put_u32(header, static_cast<std::uint32_t>(s->h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return png;
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons DIR SIZE...\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string svg = icon_svg();
  if (!write_file(dir + "/gluttle.svg", svg.data(), svg.size())) return 1;
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const Surface icon = make_icon(size);
    const std::vector<std::uint8_t> png =
        icon ? encode_png(icon.get()) : std::vector<std::uint8_t>{};
    if (png.empty()) {
      std::fprintf(stderr, "make_icons: cannot make the %d-pixel icon\n", size);
      return 1;
    }
    if (!write_file(dir + "/gluttle-" + argv[i] + ".png", png.data(), png.size())) return 1;
  }
  return 0;
}
