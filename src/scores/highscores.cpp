#include "scores/highscores.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unicode/utf16.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "text/unicode.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::literals;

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

// The game writes a few hundred bytes at most, and never more than this (see
// HIGHSCORE_NAME_MAX_CODE_POINTS); a file far larger is none of its tables, and is not worth
// reading or rendering names from.
constexpr std::size_t LARGEST_TABLE_FILE = std::size_t{64} * 1024;

// The longest entry written: every code point of the name as a surrogate pair of escapes, and
// the largest score.
constexpr std::size_t LONGEST_ENTRY =
    R"({"name": "", "score": 9223372036854775807})"sv.size() + 12 * HIGHSCORE_NAME_MAX_CODE_POINTS;
static_assert(HIGHSCORE_PLACES * (LONGEST_ENTRY + 2) <= LARGEST_TABLE_FILE,
              "a full table of the longest names must still be read back");

HighScoreCache::Identity identity_of(const struct stat& info) {
  constexpr std::int64_t NS = 1'000'000'000;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * NS + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * NS + info.st_ctim.tv_nsec};
}

// Missing, unreadable and not-a-regular-file all give no bytes: to the game they are the same
// thing, a table it cannot use. The identity is that of the regular file the bytes came from or
// that was turned away, so that a cache knows when to look again.
struct FileRead {
  std::optional<std::string> bytes;
  std::optional<HighScoreCache::Identity> identity;
};

FileRead read_table_file(const fs::path& path) {
  FileRead read;
  struct stat info {};
  // O_NONBLOCK so that a FIFO of that name cannot hang the game before it is turned away.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      read.identity = identity_of(info);
    }
    return read;
  }
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return read;
  read.identity = identity_of(info);
  if (static_cast<std::uint64_t>(info.st_size) > LARGEST_TABLE_FILE) return read;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
      if (bytes.size() > LARGEST_TABLE_FILE) return read;  // grew while being read
    } else if (count == 0) {
      read.bytes = std::move(bytes);
      return read;
    } else if (errno != EINTR) {
      return read;
    }
  }
}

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
         std::count_if(number.begin(), number.end(), is_digit) <= 19;
}

// The parser turns away the whole file for one number past a double's range (1e400), while a
// number that is no score costs only its entry (12.5). So every number that cannot be a score
// becomes null before parsing, which costs its entry the same way, wherever it stands. Only
// well-formed numbers are replaced, so no damaged file turns into a table here.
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

std::vector<HighScoreEntry> parse_table(std::string_view text) {
  // Bad bytes are checked here rather than left to the JSON parser, so that no library version
  // can let them into a name. A text that cannot be decoded is no table; an escaped lone
  // surrogate is the same fault spelled in ASCII, and the parser turns that file away too.
  if (!is_valid_utf8(text)) return {};
  // NUL is no JSON white space, but the parser takes it for the end of the input: a table
  // followed by crash damage would pass.
  if (text.find('\0') != std::string_view::npos) return {};
  // The parser would quietly skip a byte order mark too.
  if (text.starts_with("\xEF\xBB\xBF")) return {};
  const json value =
      json::parse(numbers_past_a_score_as_null(text), nullptr, /*allow_exceptions=*/false);
  if (!value.is_array()) return {};
  std::vector<HighScoreEntry> table;
  for (const json& element : value) {
    if (auto entry = entry_from(element)) table.push_back(std::move(*entry));
  }
  return table;
}

void append_utf16_escape(std::string& out, unsigned unit) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(unit >> shift) & 0xfu];
}

// Every character outside ASCII is escaped, and so is every control character that JSON
// escapes, so the file is one line of ASCII whatever the name holds. Bad UTF-8 is written as
// U+FFFD. No code point takes more than 12 bytes.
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

// The first HIGHSCORE_NAME_MAX_CODE_POINTS code points: a longer name would be dropped as
// malformed when the table is read back.
std::string cut_name(std::string name) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < HIGHSCORE_NAME_MAX_CODE_POINTS && end < name.size(); ++n) {
    next_code_point(name, end);
  }
  name.resize(end);
  return name;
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

// Games sharing a folder take turns at entering a result: each one reads, adds, writes and
// renames while holding this lock, so none renames its table over a result it has not read.
// The lock is on the folder, which the rename does not replace. A holder that never lets go
// (a stopped process) is waited for a while, then the result is written without the lock: that
// risks what taking turns prevents, where giving up would lose the result for certain.
class FolderLock {
 public:
  // How long a held lock is waited for before the result is written without it.
  static constexpr auto GIVE_UP_AFTER = std::chrono::seconds(10);

  explicit FolderLock(const fs::path& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_.get() < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + GIVE_UP_AFTER;
    for (;;) {
      if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      // Anything but a busy lock (a file system without locks) means going on without it.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Closing the folder lets go of the lock.

  bool held() const { return held_; }
  int folder() const { return fd_.get(); }

 private:
  FileDescriptor fd_;
  bool held_ = false;
};

// A fresh file next to the table, named as mkstemp would but always with a digit (see
// is_temporary_name), and made with 0666 so that the umask (or the folder's default ACL) gives
// it the permissions of any new file there.
int create_temporary(const std::string& target, std::string& temporary) {
  static constexpr std::string_view DIGITS = "0123456789";
  static constexpr std::string_view LETTERS_AND_DIGITS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + '.';
    for (int k = 0; k < 5; ++k) {
      temporary += LETTERS_AND_DIGITS[random() % LETTERS_AND_DIGITS.size()];
    }
    temporary += DIGITS[random() % DIGITS.size()];
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// "highscores.json." and six letters or digits, at least one a digit: a temporary file of a
// writer. Without a digit the six letters may be a word someone chose for a copy of the
// table ("highscores.json.backup"), which is not the game's to remove.
bool is_temporary_name(std::string_view name) {
  const std::string_view table = SCORE_FILE;
  if (name.size() != table.size() + 7 || !name.starts_with(table) || name[table.size()] != '.') {
    return false;
  }
  const std::string_view suffix = name.substr(table.size() + 1);
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) {
                       return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                     }) &&
         std::any_of(suffix.begin(), suffix.end(), is_digit);
}

// Under the lock no other game is writing, so a temporary file found then was left by a writer
// that died between creating and renaming it. Best effort: what stays is removed next time.
void remove_stale_temporaries(int folder) {
  const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return;
  }
  while (const dirent* item = ::readdir(listing)) {
    if (!is_temporary_name(item->d_name)) continue;
    struct stat info {};
    if (::fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      ::unlinkat(folder, item->d_name, 0);
    }
  }
  ::closedir(listing);
}

// Readers see the old table or the new one, never half a file: the bytes go to a temporary
// file next to the table, which is renamed over it once it is safely on disk; the new name
// becomes durable once the folder reaches the disk too (a failure there is not worth reporting:
// the table is in place either way). The old file's permissions carry over. Returns the errno
// of the step that failed, 0 on success.
int replace_file(const fs::path& dir, int folder, const std::string& bytes) {
  const std::string target = (dir / SCORE_FILE).string();
  struct stat old {};
  const bool had_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temporary;
  const int fd = create_temporary(target, temporary);
  if (fd < 0) return errno;
  // Only the permissions a new file got instead, so unchecked.
  if (had_file) ::fchmod(fd, old.st_mode & 0777);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  if (folder >= 0) ::fsync(folder);
  return 0;
}

// Names the folder in full, since the game is given its working folder as "." and a player must
// be able to tell which table it was. Also called after an exception, so it allocates nothing:
// that could throw again.
void report_not_stored(const fs::path& dir, const char* reason) {
  std::array<char, PATH_MAX> full{};
  const char* folder = ::realpath(dir.empty() ? "." : dir.c_str(), full.data()) != nullptr
                           ? full.data()
                           : dir.c_str();
  std::fprintf(stderr, "gluttle: could not store the high score in %s%s%s: %s\n", folder,
               *folder == '\0' || std::strcmp(folder, "/") == 0 ? "" : "/", SCORE_FILE, reason);
}

}  // namespace

std::vector<HighScoreEntry> load_highscores(const fs::path& dir) {
  try {
    const FileRead read = read_table_file(dir / SCORE_FILE);
    if (!read.bytes) return {};
    return parse_table(*read.bytes);
  } catch (const std::exception&) {
    return {};
  }
}

bool save_highscore(const fs::path& dir, std::string_view name, std::int64_t score) {
  try {
    const FolderLock lock(dir);
    std::vector<HighScoreEntry> table = load_highscores(dir);
    table.push_back({cut_name(to_upper(name)), std::max<std::int64_t>(score, 0)});
    // Stable, so among equal scores the one written earlier keeps the higher place.
    std::stable_sort(
        table.begin(), table.end(),
        [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    if (table.size() > HIGHSCORE_PLACES) table.resize(HIGHSCORE_PLACES);
    const int error = replace_file(dir, lock.folder(), format_highscores(table));
    if (error == 0) {
      if (lock.held()) remove_stale_temporaries(lock.folder());
      return true;
    }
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

const std::vector<HighScoreEntry>& HighScoreCache::table(const fs::path& dir) {
  try {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const fs::path path = dir / SCORE_FILE;
    struct stat info {};
    std::optional<Identity> current;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) current = identity_of(info);
    if (trusted_ && dir == dir_ && current == identity_) return table_;

    ++reads_;
    FileRead read = read_table_file(path);
    table_ = read.bytes ? parse_table(*read.bytes) : std::vector<HighScoreEntry>{};
    dir_ = dir;
    identity_ = read.identity;
    trusted_ = !identity_ || std::chrono::nanoseconds(identity_->changed_ns) < now - settle_;
  } catch (const std::exception&) {
    table_.clear();
    trusted_ = false;
  }
  return table_;
}
