#pragma once

#include <string>

#include "draw/text.hpp"

// Finds the system's bold face of the family through fontconfig and opens it at the size, making
// the face bold by rendering when the match has no bold face of its own. TTF_Init must have run.
// On failure returns null and says what is missing in `error`.
FontHandle open_bold_font(const std::string& family, int size, std::string& error);

// Both game fonts; on failure `error` names what is missing and the result is not loaded().
Fonts load_fonts(std::string& error);
