#include "scores/highscores.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "input/text.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Missing, unreadable and not-a-regular-file all give nullopt: to the game they are the same
// thing, a table it cannot use.
// The game writes a few hundred bytes at most; a file far larger is none of its tables, and is
// not worth reading sixty times a second or rendering names from.
constexpr std::size_t LARGEST_TABLE_FILE = 64 * 1024;

std::optional<std::string> read_whole_file(const fs::path& path) {
  // O_NONBLOCK so that a FIFO of that name cannot hang the game before it is turned away.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::uint64_t>(info.st_size) > LARGEST_TABLE_FILE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
      if (bytes.size() > LARGEST_TABLE_FILE) return std::nullopt;  // grew while being read
    } else if (count == 0) {
      return bytes;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

// Checked here rather than left to the JSON parser, so that no library version can let bad
// bytes into a name. Offsets are size_t because a file may outgrow ICU's int32_t lengths.
bool is_valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::optional<HighScoreEntry> entry_from(const json& element) {
  if (!element.is_object()) return std::nullopt;
  const auto name = element.find("name");
  const auto score = element.find("score");
  if (name == element.end() || score == element.end() || !name->is_string()) return std::nullopt;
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
  static constexpr char DIGITS[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(unit >> shift) & 0xfu];
}

// Every character outside ASCII is escaped, and so is every control character that JSON
// escapes, so the file is one line of ASCII whatever the name holds. Bad UTF-8 is written as
// U+FFFD.
void append_json_string(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  std::size_t i = 0;
  out += '"';
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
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

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

// The new name only becomes durable once the directory reaches the disk. The table is in
// place either way, so a failure here is not worth reporting.
void sync_directory(const fs::path& dir) {
  const FileDescriptor fd(
      ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Readers see the old table or the new one, never half a file: the bytes go to a temporary
// file next to the table, which is renamed over it once it is safely on disk. Returns the errno
// of the step that failed, 0 on success.
int replace_file(const fs::path& dir, const std::string& bytes) {
  const std::string target = (dir / SCORE_FILE).string();
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp makes the file private; a score table is no secret. Only cosmetic, so unchecked.
  ::fchmod(fd, 0644);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  sync_directory(dir);
  return 0;
}

// Also called after an exception, so it builds no path: that could throw again.
void report_not_stored(const fs::path& dir, const char* reason) {
  std::fprintf(stderr, "gluttle: could not store the high score in %s%s%s: %s\n", dir.c_str(),
               dir.empty() ? "" : "/", SCORE_FILE, reason);
}

}  // namespace

std::vector<HighScoreEntry> load_highscores(const fs::path& dir) {
  try {
    const std::optional<std::string> text = read_whole_file(dir / SCORE_FILE);
    if (!text || !is_valid_utf8(*text)) return {};
    // Only JSON white space may surround the value; the parser would quietly skip a byte
    // order mark, so it is turned away here.
    if (text->starts_with("\xEF\xBB\xBF")) return {};
    const json value = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_array()) return {};
    std::vector<HighScoreEntry> table;
    for (const json& element : value) {
      if (auto entry = entry_from(element)) table.push_back(std::move(*entry));
    }
    return table;
  } catch (const std::exception&) {
    return {};
  }
}

bool save_highscore(const fs::path& dir, std::string_view name, std::int64_t score) {
  try {
    std::vector<HighScoreEntry> table = load_highscores(dir);
    table.push_back({to_upper(name), std::max<std::int64_t>(score, 0)});
    // Stable, so among equal scores the one written earlier keeps the higher place.
    std::stable_sort(
        table.begin(), table.end(),
        [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    if (table.size() > HIGHSCORE_PLACES) table.resize(HIGHSCORE_PLACES);
    const int error = replace_file(dir, format_highscores(table));
    if (error == 0) return true;
    report_not_stored(dir, std::strerror(error));
  } catch (const std::exception& e) {
    report_not_stored(dir, e.what());
  }
  return false;
}

std::string format_highscores(const std::vector<HighScoreEntry>& table) {
  std::string out = "[";
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) out += ", ";
    out += "{\"name\": ";
    append_json_string(out, table[i].name);
    out += ", \"score\": ";
    out += std::to_string(table[i].score);
    out += '}';
  }
  out += ']';
  return out;
}
