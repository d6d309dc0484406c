#include "text/bidi.hpp"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "text/unicode.hpp"

namespace {

constexpr UChar32 REPLACEMENT_CHARACTER = 0xFFFD;

struct BidiClose {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

struct CodePoint {
  std::size_t start;  // in bytes
  std::size_t length;
  UScriptCode script;
};

// Digits, spaces and punctuation are shared by every script, and combining marks inherit their
// base letter's: neither starts a run of its own among letters.
bool takes_neighbours_script(UScriptCode script) {
  return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

// Cuts the code points [first, last) of one direction where the script changes, in logical
// order.
std::vector<TextRun> by_script(const std::vector<CodePoint>& points, std::size_t first,
                               std::size_t last, bool right_to_left) {
  // Shared characters before the first letter take that letter's script.
  UScriptCode current = USCRIPT_COMMON;
  for (std::size_t i = first; i < last; ++i) {
    if (!takes_neighbours_script(points[i].script)) {
      current = points[i].script;
      break;
    }
  }
  std::vector<TextRun> cut;
  for (std::size_t i = first; i < last; ++i) {
    if (!takes_neighbours_script(points[i].script)) current = points[i].script;
    const char* script = uscript_getShortName(current);
    if (cut.empty() || cut.back().script != script) {
      cut.push_back({points[i].start, 0, right_to_left, script});
    }
    cut.back().length = points[i].start + points[i].length - cut.back().start;
  }
  return cut;
}

}  // namespace

std::vector<TextRun> visual_runs(std::string_view line) {
  std::vector<CodePoint> points;
  std::u16string units;
  std::vector<std::size_t> point_of_unit;
  std::size_t at = 0;
  each_code_point(line, [&](std::int32_t c, std::string_view bytes) {
    const UChar32 shown = c >= 0 ? c : REPLACEMENT_CHARACTER;
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(shown, &error);
    points.push_back({at, bytes.size(), U_SUCCESS(error) != 0 ? script : USCRIPT_UNKNOWN});
    at += bytes.size();
    const std::size_t n = U16_LENGTH(shown);
    if (n == 1) {
      units.push_back(static_cast<char16_t>(shown));
    } else {
      units.push_back(U16_LEAD(shown));
      units.push_back(U16_TRAIL(shown));
    }
    point_of_unit.insert(point_of_unit.end(), n, points.size() - 1);
    return true;
  });
  if (points.empty()) return {};

  // A line too long for ICU's counts, or one ICU fails on, is drawn as typed.
  const auto whole = [&] { return by_script(points, 0, points.size(), false); };
  if (units.size() > static_cast<std::size_t>(INT32_MAX)) return whole();
  const auto length = static_cast<int32_t>(units.size());
  UErrorCode error = U_ZERO_ERROR;
  const std::unique_ptr<UBiDi, BidiClose> bidi(ubidi_openSized(length, 0, &error));
  // Level 0: the line itself runs left to right, whatever the first letter of a name is.
  ubidi_setPara(bidi.get(), units.data(), length, 0, nullptr, &error);
  const int32_t count = ubidi_countRuns(bidi.get(), &error);
  if (U_FAILURE(error) != 0) return whole();

  std::vector<TextRun> runs;
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0;
    int32_t units_in_run = 0;
    const bool rtl = ubidi_getVisualRun(bidi.get(), i, &start, &units_in_run) == UBIDI_RTL;
    const std::size_t first = point_of_unit[static_cast<std::size_t>(start)];
    const std::size_t last = point_of_unit[static_cast<std::size_t>(start + units_in_run - 1)] + 1;
    std::vector<TextRun> cut = by_script(points, first, last, rtl);
    // The pieces of a right-to-left run stand on screen in the reverse of their logical order.
    if (rtl) std::reverse(cut.begin(), cut.end());
    runs.insert(runs.end(), cut.begin(), cut.end());
  }
  return runs;
}

std::string isolated(std::string_view name) {
  std::string out(FIRST_STRONG_ISOLATE);
  int open = 0;
  each_code_point(name, [&](std::int32_t c, std::string_view bytes) {
    if (c < 0) {
      out += "\uFFFD";
      return true;
    }
    switch (u_charDirection(c)) {
      case U_BLOCK_SEPARATOR:
      case U_SEGMENT_SEPARATOR: out += "\uFFFD"; return true;
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE: ++open; break;
      case U_POP_DIRECTIONAL_ISOLATE:
        if (open == 0) return true;
        --open;
        break;
      default: break;
    }
    out.append(bytes);
    return true;
  });
  for (; open > 0; --open) out += POP_DIRECTIONAL_ISOLATE;
  out += POP_DIRECTIONAL_ISOLATE;
  return out;
}
