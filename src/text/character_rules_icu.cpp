// ICU's break iterator, where ICU's build carries the rules in its data: the desktop's; the
// Windows program's ICU has only the stub data, and there it finds none.

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>

#include "text/character_rules.hpp"

bool character_ends_by_rules(std::string_view text, std::vector<std::size_t>& ends) {
  UErrorCode error = U_ZERO_ERROR;
  // Over UTF-8 the iterator's positions are byte offsets.
  UText* over = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &error);
  const std::unique_ptr<UText, UText* (*)(UText*)> closing(over, utext_close);
  const std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), error));
  if (U_FAILURE(error) != 0 || !characters) return false;
  characters->setText(over, error);
  for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; end = characters->next())
    ends.push_back(static_cast<std::size_t>(end));
  return true;
}
