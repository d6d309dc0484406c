#include "scores/table_format.hpp"

#include <unicode/utf16.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "text/unicode.hpp"

namespace {

using nlohmann::json;
using namespace std::literals;

// The pieces format_highscores writes around the entries and around each name and score.
constexpr std::string_view LIST_OPEN = "[";
constexpr std::string_view LIST_SEPARATOR = ", ";
constexpr std::string_view LIST_CLOSE = "]";
constexpr std::string_view BEFORE_NAME = R"({"name": )";
constexpr std::string_view BEFORE_SCORE = R"(, "score": )";
constexpr std::string_view AFTER_SCORE = "}";
static_assert(LIST_OPEN.size() + (HIGHSCORE_PLACES - 1) * LIST_SEPARATOR.size() +
                      LIST_CLOSE.size() +
                      HIGHSCORE_PLACES *
                          (BEFORE_NAME.size() + "\"\""sv.size() + BEFORE_SCORE.size() +
                           AFTER_SCORE.size() +
                           ESCAPED_CODE_POINT_MAX_BYTES * HIGHSCORE_NAME_MAX_CODE_POINTS +
                           SCORE_MAX_DIGITS) ==
                  HIGHSCORE_TABLE_MAX_BYTES,
              "HIGHSCORE_TABLE_MAX_BYTES counts what the writer writes");

// "\u" and four hexadecimal digits: one UTF-16 code unit.
constexpr std::string_view UTF16_ESCAPE_START = "\\u";
constexpr int HEX_DIGITS_PER_UNIT = 4;
static_assert(2 * (UTF16_ESCAPE_START.size() + HEX_DIGITS_PER_UNIT) == ESCAPED_CODE_POINT_MAX_BYTES,
              "the longest code point written is a surrogate pair of escapes");

// A text starting with these bytes begins with a byte order mark.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// RFC 8259's number, the whole token.
bool is_json_number(std::string_view token) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t first = i;
    while (i < token.size() && is_digit(token[i])) ++i;
    return i - first;
  };
  if (i < token.size() && token[i] == '-') ++i;
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else if (digits() == 0) {
    return false;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == token.size();
}

// No score has a fraction, an exponent or more digits than INT64_MAX.
bool may_be_score(std::string_view number) {
  return number.find_first_of(".eE") == std::string_view::npos &&
         static_cast<std::size_t>(std::count_if(number.begin(), number.end(), is_digit)) <=
             SCORE_MAX_DIGITS;
}

// The parser turns away the whole text for one number past a double's range (1e400), while a
// number that is no score costs only its entry (12.5). So every number that cannot be a score
// becomes null before parsing, which costs its entry the same way, wherever it stands. Only
// well-formed numbers are replaced, so no damaged text turns into a table here.
std::string numbers_past_a_score_as_null(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (in_string) {
      const std::size_t length = (c == '\\' && i + 1 < text.size()) ? 2 : 1;
      if (c == '"') in_string = false;
      out.append(text.substr(i, length));
      i += length;
    } else if (c == '-' || is_digit(c)) {
      std::size_t end = i;
      while (end < text.size() &&
             (is_digit(text[end]) ||
              std::string_view("+-.eE").find(text[end]) != std::string_view::npos)) {
        ++end;
      }
      const std::string_view token = text.substr(i, end - i);
      out.append(is_json_number(token) && !may_be_score(token) ? "null"sv : token);
      i = end;
    } else {
      in_string = c == '"';
      out += c;
      ++i;
    }
  }
  return out;
}

std::optional<HighScoreEntry> entry_from(const json& element) {
  if (!element.is_object()) return std::nullopt;
  const auto name = element.find("name");
  const auto score = element.find("score");
  if (name == element.end() || score == element.end() || !name->is_string()) return std::nullopt;
  // A name no game would write, long enough to make the next table outgrow the reader.
  const int length = code_point_count(name->get_ref<const std::string&>());
  if (length < 0 || static_cast<std::size_t>(length) > HIGHSCORE_NAME_MAX_CODE_POINTS) {
    return std::nullopt;
  }
  // Only integer-typed numbers are scores: the parser makes 12.0 and 1e3 floats, and those
  // are dropped with 12.5. A non-negative integer arrives as unsigned; only "-0" comes signed.
  std::int64_t value = 0;
  if (score->is_number_unsigned()) {
    const auto unsigned_value = score->get<std::uint64_t>();
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    value = static_cast<std::int64_t>(unsigned_value);
  } else if (score->is_number_integer()) {
    value = score->get<std::int64_t>();
    if (value < 0) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return HighScoreEntry{name->get<std::string>(), value};
}

void append_utf16_escape(std::string& out, unsigned unit) {
  static constexpr std::string_view DIGITS = "0123456789abcdef";
  out += UTF16_ESCAPE_START;
  for (int digit = HEX_DIGITS_PER_UNIT - 1; digit >= 0; --digit) {
    out += DIGITS[(unit >> (4 * digit)) & 0xfu];
  }
}

// Every character outside ASCII is escaped, and so is every control character that JSON
// escapes, so the text is one line of ASCII whatever the name holds. Bad UTF-8 is written as
// U+FFFD. No code point takes more than ESCAPED_CODE_POINT_MAX_BYTES.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = next_code_point(text, i);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 0x20 && c <= 0x7f) {
          out += static_cast<char>(c);
        } else if (c <= 0xffff) {
          append_utf16_escape(out, static_cast<unsigned>(c));
        } else {
          append_utf16_escape(out, U16_LEAD(c));
          append_utf16_escape(out, U16_TRAIL(c));
        }
    }
  }
  out += '"';
}

}  // namespace

std::optional<std::vector<HighScoreEntry>> read_highscores(std::string_view text) {
  // Bad bytes are checked here rather than left to the JSON parser, so that no library version
  // can let them into a name. A text that cannot be decoded is no table; an escaped lone
  // surrogate is the same fault spelled in ASCII, and the parser turns that text away too.
  if (!is_valid_utf8(text)) return std::nullopt;
  // NUL is no JSON white space, but the parser takes it for the end of the input: a table
  // followed by crash damage would pass.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // The parser would quietly skip a byte order mark too.
  if (text.starts_with(BYTE_ORDER_MARK)) return std::nullopt;
  const json value =
      json::parse(numbers_past_a_score_as_null(text), nullptr, /*allow_exceptions=*/false);
  if (!value.is_array()) return std::nullopt;
  std::vector<HighScoreEntry> table;
  for (const json& element : value) {
    if (auto entry = entry_from(element)) table.push_back(std::move(*entry));
  }
  return table;
}

std::vector<HighScoreEntry> parse_highscores(std::string_view text) {
  return read_highscores(text).value_or(std::vector<HighScoreEntry>{});
}

std::string format_highscores(const std::vector<HighScoreEntry>& table) {
  std::string out(LIST_OPEN);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) out += LIST_SEPARATOR;
    out += BEFORE_NAME;
    append_json_string(out, table[i].name);
    out += BEFORE_SCORE;
    out += std::to_string(table[i].score);
    out += AFTER_SCORE;
  }
  out += LIST_CLOSE;
  return out;
}

std::vector<HighScoreEntry> enter_highscore(std::vector<HighScoreEntry> table,
                                            std::string_view name, std::int64_t score) {
  // Cut, since a longer name would be dropped as malformed when the table is read back.
  table.push_back(
      {first_code_points(to_upper(name), static_cast<int>(HIGHSCORE_NAME_MAX_CODE_POINTS)),
       std::max<std::int64_t>(score, 0)});
  std::stable_sort(
      table.begin(), table.end(),
      [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
  if (table.size() > HIGHSCORE_PLACES) table.resize(HIGHSCORE_PLACES);
  return table;
}
