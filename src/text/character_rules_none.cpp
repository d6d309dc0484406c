// The page's: its ICU is built without the data file that holds the rules, so asking would
// always fail; not asking keeps ICU's break iterators, with the locale and resource code they
// bring, out of the page's download.

#include "text/character_rules.hpp"

bool character_ends_by_rules(std::string_view, std::vector<std::size_t>&) { return false; }
