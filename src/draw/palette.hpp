#pragma once

#include <cstdint>

struct Color {
  std::uint8_t r, g, b;
  friend bool operator==(const Color&, const Color&) = default;
};

constexpr Color BLACK{10, 10, 15};
constexpr Color BLUE{30, 144, 255};
constexpr Color YELLOW{255, 223, 0};
constexpr Color WHITE{255, 255, 255};
constexpr Color RED{255, 0, 0};
constexpr Color PINK{255, 184, 255};
constexpr Color CYAN{0, 255, 255};
constexpr Color ORANGE{255, 184, 82};
constexpr Color GREEN{50, 255, 50};
constexpr Color PURPLE{180, 50, 255};
