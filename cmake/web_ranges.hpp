#pragma once

// The two range algorithms the game uses, for the libc++ of Debian's emscripten (LLVM 14), which
// does not have them yet. Forced into every file of the browser's build only (cmake/web.cmake),
// so the game's code reads the same on every platform; a newer libc++ brings its own.

#include <algorithm>
#include <iterator>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

template <class Range, class T>
auto find(Range&& range, const T& value) {
  return std::find(std::begin(range), std::end(range), value);
}

template <class Range, class Predicate>
bool any_of(Range&& range, Predicate predicate) {
  return std::any_of(std::begin(range), std::end(range), predicate);
}

}  // namespace std::ranges
#endif
