#pragma once

// The game's audio output, kept open for the whole run. A sound server may go away and come
// back (PulseAudio restarted), or not be there yet when the game starts; the game then plays on,
// silent, and opens the output again as soon as it can.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "sound/sound.hpp"
#include "sound/tone.hpp"

// Opening a PulseAudio stream takes some 30 ms and closing a lost one some 60 ms, more than a
// frame has, and a failed attempt costs tens of milliseconds too: both happen on a thread of the
// keeper's own. A frame never waits for it: a tone asked for while the thread holds the device
// is not heard, as when every mixing channel is busy.
class AudioKeeper {
 public:
  using Open = std::function<bool()>;  // opens the mixer's device; false when there is none
  using Close = std::function<void()>;

  // How long after a failed attempt, or after the output went away, the next one is made.
  static constexpr std::chrono::milliseconds RETRY{2000};

  // Makes the first attempt before returning, so that the first frame finds the tones ready
  // when there is an output.
  explicit AudioKeeper(Open open = init_audio, Close close = close_audio,
                       std::chrono::milliseconds retry = RETRY);
  ~AudioKeeper();
  AudioKeeper(const AudioKeeper&) = delete;
  AudioKeeper& operator=(const AudioKeeper&) = delete;

  // The output went away (SDL's removal event for the opened output device): one line on
  // stderr, then the thread closes what is left of it and tries again every `retry`.
  void lost();

  // Starts the tone when the output is open, the player has sound on and the thread does not
  // hold the device; returns at once.
  void play(bool sound_enabled, Tone tone);

  bool is_open() const { return open_; }

 private:
  void run();

  Open open_device_;
  Close close_device_;
  std::chrono::milliseconds retry_;

  std::mutex device_;  // held by the thread while it opens or closes, and by play
  Sound sound_;        // the tones, made at the first open; they outlive a reopen unchanged
  std::atomic<bool> open_{false};

  std::mutex wait_;
  std::condition_variable wake_;
  bool lost_ = false;  // under wait_
  bool stopping_ = false;
  std::thread thread_;
};
