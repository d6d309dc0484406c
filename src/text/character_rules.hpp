#pragma once

// ICU's rules for where a character ends, as a reader counts characters, where the platform's
// ICU has them: they live in ICU's data, which the page's build of ICU does not carry.

#include <cstddef>
#include <string_view>
#include <vector>

// Appends where each character of the non-empty text ends, in bytes, and returns true; returns
// false, appending nothing, when there are no rules to ask.
bool character_ends_by_rules(std::string_view text, std::vector<std::size_t>& ends);
