#include "sound/keeper.hpp"

#include <SDL2/SDL_thread.h>

#include <cstdio>

AudioKeeper::AudioKeeper(Open open, Close close, std::chrono::milliseconds retry)
    : open_device_(std::move(open)), close_device_(std::move(close)), retry_(retry) {
  if (open_device_()) {
    sound_ = make_sound(true);
    open_ = true;
  }
  thread_ = std::thread([this] { run(); });
}

AudioKeeper::~AudioKeeper() {
  {
    const std::lock_guard lock(wait_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (open_) close_device_();
}

void AudioKeeper::lost() {
  {
    const std::lock_guard lock(wait_);
    if (lost_ || !open_) return;
    lost_ = true;
  }
  std::fputs(
      "gluttle: the sound output went away; the game plays on silently and opens it again "
      "when it can\n",
      stderr);
  wake_.notify_one();
}

void AudioKeeper::play(bool sound_enabled, Tone tone) {
  const std::unique_lock device(device_, std::try_to_lock);
  if (!device.owns_lock() || !open_) return;
  play_sound(sound_, sound_enabled, tone);
}

void AudioKeeper::run() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point next_try = Clock::now() + retry_;
  std::unique_lock lock(wait_);
  while (!stopping_) {
    if (lost_) {
      lock.unlock();
      {
        const std::lock_guard device(device_);
        open_ = false;
        close_device_();
      }
      lock.lock();
      lost_ = false;
      next_try = Clock::now() + retry_;
    }
    if (!open_ && Clock::now() >= next_try) {
      lock.unlock();
      {
        const std::lock_guard device(device_);
        if (open_device_()) {
          // The chunks play the samples where they lie, at the format every opening asks for.
          if (!sound_.AUDIO_ENABLED) sound_ = make_sound(true);
          open_ = true;
        }
      }
      lock.lock();
      next_try = Clock::now() + retry_;
      continue;  // a loss may have come in meanwhile
    }
    if (open_) {
      wake_.wait(lock, [&] { return stopping_ || lost_; });
    } else {
      wake_.wait_until(lock, next_try, [&] { return stopping_ || lost_; });
    }
  }
  // SDL keeps its error messages per thread, and frees them by itself only for threads it made.
  SDL_TLSCleanup();
}
