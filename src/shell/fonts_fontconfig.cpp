#include <fontconfig/fontconfig.h>

#include "shell/fonts.hpp"

namespace {

constexpr const char* FAMILY = "Courier";

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetFree>;

struct CharSetFree {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetFree>;

// A request for the family in bold, before the system's configuration and defaults are added.
Pattern bold_pattern(const std::string& family) {
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
  return wanted;
}

void complete(FcPattern* wanted) {
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
}

bool is_bold(const FcPattern* font) {
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  return weight >= FC_WEIGHT_BOLD;
}

}  // namespace

FontHandle open_bold_font(const std::string& family, int size, std::string& error) {
  if (FcInit() == FcFalse) {
    error = "fontconfig could not be initialised";
    return nullptr;
  }
  Pattern wanted = bold_pattern(family);
  complete(wanted.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    error = "no font file found for \"" + family + "\" bold (install fonts-urw-base35)";
    return nullptr;
  }
  int index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

  const std::string path(reinterpret_cast<const char*>(file));
  FontHandle opened(TTF_OpenFontIndex(path.c_str(), size, index));
  if (!opened) {
    error = "cannot open font file " + path + ": " + TTF_GetError();
    return nullptr;
  }
  if (!is_bold(match.get())) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
  return opened;
}

std::optional<FaceFile> find_face_for(char32_t code_point) {
  if (FcInit() == FcFalse) return std::nullopt;
  Pattern wanted = bold_pattern(FAMILY);
  CharSet needed(FcCharSetCreate());
  FcCharSetAddChar(needed.get(), code_point);
  FcPatternAddCharSet(wanted.get(), FC_CHARSET, needed.get());
  complete(wanted.get());

  // Sorted with the character first, then closeness to the family and weight; untrimmed, so a
  // face passed over below does not hide one after it.
  FcResult result = FcResultNoMatch;
  const FontSet sorted(FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    const FcPattern* font = sorted->fonts[i];
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
        FcCharSetHasChar(has, code_point) == FcFalse)
      continue;
    // SDL_ttf sizes only scalable faces by points, and a colour face would ignore the text's
    // colour.
    FcBool scalable = FcTrue;
    FcBool colour = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    FcChar8* file = nullptr;
    if (scalable == FcFalse || colour == FcTrue ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
      continue;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FaceFile{reinterpret_cast<const char*>(file), index, !is_bold(font)};
  }
  return std::nullopt;
}

Fonts load_fonts(std::string& error) {
  FontHandle font = open_bold_font(FAMILY, FONT_SIZE, error);
  if (!font) return {};
  FontHandle title_font = open_bold_font(FAMILY, TITLE_FONT_SIZE, error);
  if (!title_font) return {};
  return Fonts(std::move(font), std::move(title_font), find_face_for);
}
