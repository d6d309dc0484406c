#pragma once

// The game's audio output, kept open for the whole run. A sound server may go away and come
// back (PulseAudio restarted), or not be there yet when the game starts; the game then plays on,
// silent, and opens the output again as soon as it can.

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/sound.hpp"
#include "sound/tone.hpp"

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

  // How long after the output went away the first attempt to open it again is made; each attempt
  // that fails waits twice as long before the next one, up to RETRY_MOST. A server that comes
  // back is found within about as long as it was away, and a machine with no output at all pays
  // for an attempt (ALSA looking for cards, a few milliseconds of CPU) only twice a minute.
  static constexpr std::chrono::milliseconds RETRY{2000};
  static constexpr std::chrono::milliseconds RETRY_MOST{30000};

  // The wait before the attempt after one that failed `waited` after the one before it.
  static std::chrono::milliseconds next_wait(std::chrono::milliseconds waited,
                                             std::chrono::milliseconds retry) {
    return std::min(2 * waited, std::max(retry, RETRY_MOST));
  }

  // The first attempt is made on the keeper's thread at once, so the window does not wait for
  // it; the first frames ask for no tone.
  explicit AudioKeeper(Open open = init_audio, Close close = close_audio,
                       std::chrono::milliseconds retry = RETRY, Start start = start_tone);
  ~AudioKeeper();
  AudioKeeper(const AudioKeeper&) = delete;
  AudioKeeper& operator=(const AudioKeeper&) = delete;

  // The output went away (SDL's removal event for the opened output device): one line on
  // stderr, then the thread closes what is left of it and tries again.
  void lost();

  // Hands the tone to the mixer when the output is open and the player has sound on; returns at
  // once.
  void play(bool sound_enabled, Tone tone);

  bool is_open() const { return open_; }

  // Whether the mixing thread of an output opened on this SDL audio driver may be kept waiting:
  // PipeWire's driver mixes on PipeWire's own real-time thread, which must never wait; every other
  // driver mixes on a thread SDL made for this output alone.
  static bool may_rest_on(const char* driver);

 private:
  void run();
  bool attempt();
  void shut();
  // SDL_mixer's music hook, which it calls first thing in every buffer it mixes.
  static void begin_buffer(void* keeper, Uint8* stream, int length);

  Open open_device_;
  Close close_device_;
  Start start_;
  std::chrono::milliseconds retry_;

  Sound sound_;  // the tones, made at the first open; they outlive a reopen unchanged
  std::atomic<bool> open_{false};

  // Between the frames and the mixing thread.
  std::mutex tones_;
  std::condition_variable asked_;
  std::vector<Tone> waiting_;   // under tones_: asked for, not yet started
  std::vector<Tone> starting_;  // the mixing thread's own
  bool shutting_ = true;        // under tones_: the mixing thread must not wait
  bool may_wait_ = false;       // whether the mixing thread is SDL's own, which may wait

  std::mutex wait_;
  std::condition_variable wake_;
  bool lost_ = false;  // under wait_
  bool stopping_ = false;
  std::thread thread_;
};
