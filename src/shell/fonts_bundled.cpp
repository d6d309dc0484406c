// The fonts in a browser tab: a page has no system fonts and no fontconfig, so it carries the
// faces that fontconfig finds for the game on Debian, at the paths the page's build puts them
// (cmake/web.cmake). The fallback order is the order fontconfig's sort gives those faces there
// for "Courier" bold: the game's face, then DejaVu Sans Mono Bold, then DejaVu Sans Bold.

#include <array>

#include "shell/fonts.hpp"

namespace {

constexpr const char* GAME_FACE = "/fonts/NimbusMonoPS-Bold.otf";
constexpr std::array<const char*, 3> FALLBACK_ORDER = {
    GAME_FACE,
    "/fonts/DejaVuSansMono-Bold.ttf",
    "/fonts/DejaVuSans-Bold.ttf",
};

}  // namespace

FontHandle open_bold_font(const std::string& /*family*/, int size, std::string& error) {
  FontHandle opened(TTF_OpenFont(GAME_FACE, size));
  if (!opened) error = std::string("cannot open font file ") + GAME_FACE + ": " + TTF_GetError();
  return opened;
}

std::optional<FaceFile> find_face_for(char32_t code_point) {
  for (const char* file : FALLBACK_ORDER) {
    // Opened at a small size only to ask for the glyph; the text opens the face it is given.
    const FontHandle face(TTF_OpenFont(file, 8));
    if (face && TTF_GlyphIsProvided32(face.get(), code_point) != 0) return FaceFile{file, 0, false};
  }
  return std::nullopt;
}

Fonts load_fonts(std::string& error) {
  FontHandle font = open_bold_font("", FONT_SIZE, error);
  if (!font) return {};
  FontHandle title_font = open_bold_font("", TITLE_FONT_SIZE, error);
  if (!title_font) return {};
  return Fonts(std::move(font), std::move(title_font), find_face_for);
}
