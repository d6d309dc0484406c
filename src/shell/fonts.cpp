#include "shell/fonts.hpp"

#include <fontconfig/fontconfig.h>

namespace {

constexpr const char* FAMILY = "Courier";

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

}  // namespace

FontHandle open_bold_font(const std::string& family, int size, std::string& error) {
  if (FcInit() == FcFalse) {
    error = "fontconfig could not be initialised";
    return nullptr;
  }
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    error = "no font file found for \"" + family + "\" bold (install fonts-urw-base35)";
    return nullptr;
  }
  int index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);

  const std::string path(reinterpret_cast<const char*>(file));
  FontHandle opened(TTF_OpenFontIndex(path.c_str(), size, index));
  if (!opened) {
    error = "cannot open font file " + path + ": " + TTF_GetError();
    return nullptr;
  }
  if (weight < FC_WEIGHT_BOLD) TTF_SetFontStyle(opened.get(), TTF_STYLE_BOLD);
  return opened;
}

Fonts load_fonts(std::string& error) {
  FontHandle font = open_bold_font(FAMILY, FONT_SIZE, error);
  if (!font) return {};
  FontHandle title_font = open_bold_font(FAMILY, TITLE_FONT_SIZE, error);
  if (!title_font) return {};
  return Fonts(std::move(font), std::move(title_font));
}
