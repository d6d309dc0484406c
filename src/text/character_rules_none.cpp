#include "text/character_rules.hpp"

// The page's ICU is built without its data file, where the rules are, so asking ICU would
// always fail; not asking keeps ICU's break iterators, with the locale and resource code they
// bring, out of the page's download.
bool character_ends_by_rules(std::string_view, std::vector<std::size_t>&) { return false; }
