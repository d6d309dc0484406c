#pragma once

#include <optional>
#include <string>

#include "draw/text.hpp"

// Finds the system's bold face of the family through fontconfig and opens it at the size, making
// the face bold by rendering when the match has no bold face of its own. TTF_Init must have run.
// On failure returns null and says what is missing in `error`.
FontHandle open_bold_font(const std::string& family, int size, std::string& error);

// A face for a character the game's faces lack, through fontconfig: of the scalable, one-colour
// faces that have it, the one closest to "Courier" bold; none when no face has it.
std::optional<FaceFile> find_face_for(char32_t code_point);

// Both game fonts, drawing what they lack with the faces find_face_for gives; on failure `error`
// names what is missing and the result is not loaded().
Fonts load_fonts(std::string& error);
