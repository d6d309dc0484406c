// The desktop build's picture of a screen, painted offscreen through the same frame code and the
// same fonts as its window, for the page's test to compare the page's canvas with:
//   desktop_frame OUT.ppm            the menu
//   desktop_frame OUT.ppm NAME       the name entry after NAME is typed, one character a press
// Written as a binary PPM (RGB), at the window's starting size. The menu lists an empty table,
// as a first start's does.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/draw.hpp"
#include "draw/surface.hpp"
#include "game/game.hpp"
#include "shell/fonts.hpp"
#include "shell/frame.hpp"
#include "sound/sound.hpp"

namespace {

// Text arriving without a key code of its own, as an input method or a layout of another script
// gives it: the page's typed characters reach the game the same way.
std::vector<Event> typed(const std::string& name) {
  std::vector<Event> out;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t next = at + 1;
    while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xc0) == 0x80) ++next;
    out.push_back({Event::Kind::KEY, 0, 0, {SDLK_UNKNOWN, name.substr(at, next - at)}});
    at = next;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: desktop_frame OUT.ppm [NAME]\n");
    return 2;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "desktop_frame: %s\n", TTF_GetError());
    return 1;
  }
  std::string error;
  Fonts fonts = load_fonts(error);
  if (!fonts.loaded()) {
    std::fprintf(stderr, "desktop_frame: %s\n", error.c_str());
    return 1;
  }
  std::string scratch =
      (std::filesystem::temp_directory_path() / "gluttle-desktop-frame-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) {
    std::perror("desktop_frame: mkdtemp");
    return 1;
  }
  const Sound silent = make_sound(false);
  const Outside outside{silent, scratch};
  std::int64_t now = 100;
  Game game = make_game(1, now);
  update(game, now += 16, {}, outside);
  if (argc == 3) {
    update(game, now += 16, {{Event::Kind::KEY, 0, 0, {SDLK_RETURN, ""}}}, outside);
    for (const Event& e : typed(argv[2])) update(game, now += 16, {e}, outside);
  }
  // The window's surface under X11 has this format.
  Surface screen(SDL_CreateRGBSurfaceWithFormat(0, START_WIDTH, START_HEIGHT, 32,
                                                SDL_PIXELFORMAT_RGB888));
  Picture picture;
  Canvas canvas(picture, screen->w, screen->h);
  draw(game, canvas, fonts, table_shown(game, outside));
  execute(picture, screen.get(), fonts);
  std::filesystem::remove_all(scratch);

  std::ofstream out(argv[1], std::ios::binary);
  out << "P6\n" << screen->w << ' ' << screen->h << "\n255\n";
  for (int y = 0; y < screen->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(screen->pixels) + std::ptrdiff_t{y} * screen->pitch);
    for (int x = 0; x < screen->w; ++x) {
      const char rgb[] = {static_cast<char>(row[x] >> 16), static_cast<char>(row[x] >> 8),
                          static_cast<char>(row[x])};
      out.write(rgb, sizeof rgb);
    }
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "desktop_frame: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
