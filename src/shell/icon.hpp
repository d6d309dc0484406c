#pragma once

// The game's picture for the desktop: the yellow avatar, a red chaser and two dots on the dark
// floor. One list of shapes makes the window's icon, the installed PNGs and the scalable SVG, so
// they cannot drift apart.

#include <string>

#include "draw/surface.hpp"

// The picture `size` pixels square, transparent outside the floor's rounded corners; null when
// SDL cannot make the surface.
Surface make_icon(int size);

// The same picture as an SVG document.
std::string icon_svg();
