// The game's lines on stderr, read back through a file in memory (memfd_create).

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "report/report.hpp"

namespace {

// stderr as a file the test reads whenever it likes.
class StderrInFile {
 public:
  StderrInFile() : file_(::memfd_create("test-stderr", MFD_CLOEXEC)), saved_(::dup(STDERR_FILENO)) {
    ::dup2(file_, STDERR_FILENO);
  }
  ~StderrInFile() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(file_);
  }
  StderrInFile(const StderrInFile&) = delete;
  StderrInFile& operator=(const StderrInFile&) = delete;
  std::string text() const {
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::pread(file_, buffer, sizeof buffer, static_cast<off_t>(out.size()))) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int file_;
  int saved_;
};

// While an output opens, the sound libraries' complaints are dropped, and a line of the game's own
// that another thread writes meanwhile reaches stderr at once, whole: the process may end before
// the output is open (the display lost while a hung server holds the attempt).
TEST(Report, TheGamesLinesPassWhileTheLibrariesAreHeldBack) {
  const StderrInFile err;
  std::string seen_meanwhile;
  const bool opened = quietly([&] {
    std::fputs("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n", stderr);
    std::thread([] {
      report("could not store the high score in %s", "/t/highscores.json");
    }).join();
    seen_meanwhile = err.text();
    std::fputs("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
    return false;
  });
  std::fputs("after\n", stderr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(seen_meanwhile, "gluttle: could not store the high score in /t/highscores.json\n");
  EXPECT_EQ(err.text(), "gluttle: could not store the high score in /t/highscores.json\nafter\n");
}

// A line longer than the game ever writes is cut, and still ends its line.
TEST(Report, ALongLineIsCutAndEnded) {
  const StderrInFile err;
  report("%s", std::string(5000, 'x').c_str());
  report("next");
  const std::string text = err.text();
  const std::size_t end = text.find('\n');
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(text.starts_with("gluttle: xxx"));
  EXPECT_LT(end, 5000u);
  EXPECT_EQ(text.substr(end + 1), "gluttle: next\n");
}

}  // namespace
