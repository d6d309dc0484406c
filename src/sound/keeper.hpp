#pragma once

// The game's audio output, kept open for the whole run. A sound server may go away and come
// back (restarted, or killed and started again), or not be there yet when the game starts; the
// game then plays on, silent, and opens the output again as soon as it can.

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/sound.hpp"
#include "sound/tone.hpp"

// When the keeper tries to open the output, on times handed in (milliseconds of a steady clock),
// so that a test can replay hours of failures at once.
//
// Soon after a loss the server is most likely on its way back (a restart takes a moment), so the
// output is tried at once and then every `retry` for a minute. Past that, and from the start of a
// game that found no output, each failure waits twice as long as the one before, up to
// RETRY_MOST: a machine with no output at all pays for an attempt (ALSA looking for cards, a few
// milliseconds of CPU) only twice a minute. A tone asked for while an output the game had is
// missing starts an attempt at once, if none was made in the last `retry`: a player who is back
// at play is heard again within that.
class RetrySchedule {
 public:
  using ms = std::chrono::milliseconds;
  static constexpr ms RETRY{2000};
  static constexpr ms RETRY_MOST{30000};
  static constexpr ms STEADY_AFTER_LOSS{60000};

  explicit RetrySchedule(ms retry = RETRY, ms steady = STEADY_AFTER_LOSS, ms most = RETRY_MOST)
      : retry_(retry), steady_(steady), most_(std::max(retry, most)), wait_(retry) {}

  void failed(ms now);
  void opened() { had_output_ = true; }
  void lost(ms now);
  void tone_asked(ms now);

  // The first attempt is due at once.
  bool due(ms now) const { return !tried_ || now >= next_try_; }
  ms next_try() const { return next_try_; }

 private:
  ms retry_;
  ms steady_;
  ms most_;
  ms wait_;  // after the next failure that is not soon after a loss
  ms next_try_{0};
  ms last_try_{0};
  ms lost_at_{0};
  bool tried_ = false;
  bool ever_lost_ = false;
  bool had_output_ = false;
};

// How long the keeper lets things be before it looks again.
struct KeeperTimes {
  std::chrono::milliseconds retry = RetrySchedule::RETRY;
  // The longest the mixing thread rests at a time while no tone sounds. SDL's drivers notice a
  // server that went away only when they hand it a buffer, so the thread hands it one this often:
  // a server that restarts while nothing sounds is seen gone within this, and then tried at once
  // and every `retry`, so it is heard again within about 2 s of being back, as after any loss. A
  // tone asked for wakes the thread at once, so in play a loss is seen at the next tone. Each
  // buffer handed over wakes SDL's thread and the server: on a still screen with a sound server,
  // half a second cost the game about three times the CPU of two seconds (bench/README.md).
  std::chrono::milliseconds rest{2000};
  // No buffer for this long means the output is gone, on a driver that does not report its
  // losses: SDL's pipewire driver says nothing when the server goes (its buffers simply stop).
  // A thread resting in the keeper's hook is known to be alive: its rest counts as a buffer at
  // the rest's end.
  std::chrono::milliseconds stall{1000};
  // The schedule's steady minute after a loss and its longest wait (RetrySchedule).
  std::chrono::milliseconds steady = RetrySchedule::STEADY_AFTER_LOSS;
  std::chrono::milliseconds most = RetrySchedule::RETRY_MOST;
};

// Opening a PulseAudio stream takes some 30 ms and closing a lost one some 60 ms, more than a
// frame has, and a failed attempt costs tens of milliseconds too: both happen on a thread of the
// keeper's own, and a frame never waits for it: a tone asked for while the output is closed, or
// opening, is not heard, as when every mixing channel is busy.
//
// While no tone sounds, SDL's mixing thread is kept waiting instead of mixing silence and handing
// it to the sound server forty times a second, which cost the game as much CPU as its frames. A
// tone asked for wakes it, and the tone is mixed into the very next buffer, as it would be were
// the thread running: the tone starts within a buffer of the frame that asked for it either way.
class AudioKeeper {
 public:
  using Open = std::function<bool()>;  // opens the mixer's device; false when there is none
  using Close = std::function<void()>;
  // Starts a tone on the mixer; called on SDL's mixing thread as it begins a buffer.
  using Start = std::function<void(const Sound&, Tone)>;

  // The first attempt is made on the keeper's thread at once, so the window does not wait for
  // it; the first frames ask for no tone.
  explicit AudioKeeper(Open open = init_audio, Close close = close_audio, KeeperTimes times = {},
                       Start start = start_tone);
  // Waits for the thread however long the output takes to close; let_go first where that matters.
  ~AudioKeeper();
  AudioKeeper(const AudioKeeper&) = delete;
  AudioKeeper& operator=(const AudioKeeper&) = delete;

  // Closes the output and ends the keeper's thread, waiting at most `bound`. False when the
  // thread is still held (a hung sound server keeps SDL's close waiting without end): it is left
  // behind, and SDL's audio must not be touched again, so the process should end without
  // SDL_Quit while this keeper still exists.
  bool let_go(std::chrono::milliseconds bound);

  // The output went away (SDL's removal event for the opened output device): one line on
  // stderr, then the thread closes what is left of it and tries again.
  void lost();

  // Hands the tone to the mixer when the output is open and the player has sound on; returns at
  // once.
  void play(bool sound_enabled, Tone tone);

  bool is_open() const { return open_; }

  // Whether the mixing thread of an output opened on this SDL audio driver may be kept waiting:
  // PipeWire's driver mixes on PipeWire's own real-time thread, which must never wait, and ALSA
  // wants its device fed: a rest runs it dry, and each write after one recovers from an underrun
  // (a line on stderr, and the start of the tone lost through its pulse plugin).
  static bool may_rest_on(const char* driver);

  // Whether SDL reports the loss of an output on this driver (a removal event): its pulseaudio and
  // alsa drivers do when a write fails. On the others the keeper watches for buffers that stop
  // coming. Not on these: a PulseAudio stream can go a second and more without asking for a
  // buffer after it opens, and a server that hangs (SIGSTOP) is not gone.
  static bool reports_losses(const char* driver);

 private:
  void run();
  bool attempt();
  void shut();
  bool tell_lost();  // under wait_
  static std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // The one line a lost output costs, on every platform.
  static constexpr const char* OUTPUT_LOST =
      "the sound output went away; the game plays on silently and opens it again when it can";
  // SDL_mixer's music hook, which it calls first thing in every buffer it mixes.
  static void begin_buffer(void* keeper, Uint8* stream, int length);

  Open open_device_;
  Close close_device_;
  Start start_;
  KeeperTimes times_;

  Sound sound_;  // the tones, made at the first open; they outlive a reopen unchanged
  std::atomic<bool> open_{false};
  std::atomic<std::int64_t> last_buffer_{0};  // ms of now_ms, when the mixing thread last ran

  // Between the frames and the mixing thread.
  std::mutex tones_;
  std::condition_variable asked_;
  std::vector<Tone> waiting_;   // under tones_: asked for, not yet started
  std::vector<Tone> starting_;  // the mixing thread's own
  bool shutting_ = true;        // under tones_: the mixing thread must not wait
  bool may_wait_ = false;       // whether the mixing thread is SDL's own, which may wait
  bool watch_buffers_ = false;  // the keeper thread's own: whether a stall counts as a loss

  std::mutex wait_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  RetrySchedule schedule_;          // the keeper thread's own
  bool lost_ = false;               // under wait_
  bool tone_while_closed_ = false;  // under wait_
  bool stopping_ = false;           // under wait_
  bool thread_done_ = false;        // under wait_
  std::thread thread_;
};
