#include "sound/keeper.hpp"

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_thread.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

AudioKeeper::AudioKeeper(Open open, Close close, std::chrono::milliseconds retry, Start start)
    : open_device_(std::move(open)),
      close_device_(std::move(close)),
      start_(std::move(start)),
      retry_(retry) {
  // Room for every tone a frame may ask for, so that asking never allocates.
  waiting_.reserve(4 * TONE_COUNT);
  starting_.reserve(4 * TONE_COUNT);
  thread_ = std::thread([this] { run(); });
  // Named, so that a profile or /proc tells it from the game's other threads.
  pthread_setname_np(thread_.native_handle(), "gluttle-audio");
}

AudioKeeper::~AudioKeeper() {
  {
    const std::lock_guard lock(wait_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (open_) shut();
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
  if (!sound_enabled || !open_) return;
  {
    const std::lock_guard lock(tones_);
    if (shutting_ || waiting_.size() == waiting_.capacity()) return;
    waiting_.push_back(tone);
  }
  asked_.notify_one();
}

bool AudioKeeper::may_rest_on(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "pipewire") != 0;
}

void AudioKeeper::begin_buffer(void* keeper, Uint8* /*stream*/, int /*length*/) {
  auto& k = *static_cast<AudioKeeper*>(keeper);
  {
    std::unique_lock lock(k.tones_);
    // Called with the mixer held, so nothing else mixes meanwhile; Mix_Playing takes the same
    // (recursive) lock on this thread.
    if (k.may_wait_) {
      k.asked_.wait(lock,
                    [&] { return k.shutting_ || !k.waiting_.empty() || Mix_Playing(-1) > 0; });
    }
    k.starting_.swap(k.waiting_);
  }
  // Started before the channels are mixed, so the tones sound in this buffer.
  for (const Tone tone : k.starting_) k.start_(k.sound_, tone);
  k.starting_.clear();
}

bool AudioKeeper::attempt() {
  if (!open_device_()) return false;
  // The chunks play the samples where they lie, at the format every opening asks for.
  if (!sound_.AUDIO_ENABLED) sound_ = make_sound(true);
  {
    const std::lock_guard lock(tones_);
    shutting_ = false;
    waiting_.clear();
  }
  may_wait_ = may_rest_on(SDL_GetCurrentAudioDriver());
  Mix_HookMusic(&AudioKeeper::begin_buffer, this);
  open_ = true;
  return true;
}

void AudioKeeper::shut() {
  open_ = false;
  {
    const std::lock_guard lock(tones_);
    shutting_ = true;
    waiting_.clear();
  }
  asked_.notify_all();
  // Takes the mixer, so the mixing thread is out of the hook; then no buffer calls it again.
  Mix_HookMusic(nullptr, nullptr);
  close_device_();
}

void AudioKeeper::run() {
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds wait_next = retry_;
  Clock::time_point next_try = Clock::now();
  std::unique_lock lock(wait_);
  while (!stopping_) {
    if (lost_) {
      lock.unlock();
      shut();
      lock.lock();
      lost_ = false;
      wait_next = retry_;
      next_try = Clock::now() + wait_next;
    }
    if (!open_ && Clock::now() >= next_try) {
      lock.unlock();
      const bool opened = attempt();
      lock.lock();
      if (!opened) {
        next_try = Clock::now() + wait_next;
        wait_next = next_wait(wait_next, retry_);
      }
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
