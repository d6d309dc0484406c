#include "sound/keeper.hpp"

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <cstring>

#include "report/report.hpp"
#include "thread/quit_signals.hpp"

AudioKeeper::AudioKeeper(Open open, Close close, KeeperTimes times, Start start)
    : open_device_(std::move(open)),
      close_device_(std::move(close)),
      start_(std::move(start)),
      times_(times),
      schedule_(times.retry, times.steady, times.most) {
  // Room for every tone a frame may ask for, so that asking never allocates.
  waiting_.reserve(4 * TONE_COUNT);
  starting_.reserve(4 * TONE_COUNT);
  thread_ = thread_without_quit_signals("gluttle-audio", [this] { run(); });
}

AudioKeeper::~AudioKeeper() {
  if (thread_.joinable()) let_go(std::chrono::milliseconds::max());
}

bool AudioKeeper::let_go(std::chrono::milliseconds bound) {
  std::unique_lock lock(wait_);
  if (!thread_.joinable()) return thread_done_;
  stopping_ = true;
  wake_.notify_one();
  const bool ended = bound == std::chrono::milliseconds::max()
                         ? (ended_.wait(lock, [&] { return thread_done_; }), true)
                         : ended_.wait_for(lock, bound, [&] { return thread_done_; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
  return ended;
}

bool AudioKeeper::tell_lost() {
  if (lost_ || !open_) return false;
  lost_ = true;
  report("%s", OUTPUT_LOST);
  return true;
}

void AudioKeeper::lost() {
  bool told = false;
  {
    const std::lock_guard lock(wait_);
    told = tell_lost();
  }
  if (told) wake_.notify_one();
}

void AudioKeeper::play(bool sound_enabled, Tone tone) {
  if (!sound_enabled) return;
  if (!open_) {
    {
      const std::lock_guard lock(wait_);
      if (tone_while_closed_) return;
      tone_while_closed_ = true;
    }
    wake_.notify_one();
    return;
  }
  {
    const std::lock_guard lock(tones_);
    if (shutting_ || waiting_.size() == waiting_.capacity()) return;
    waiting_.push_back(tone);
  }
  asked_.notify_one();
}

bool AudioKeeper::may_rest_on(const char* driver) {
  if (driver == nullptr) return true;
  return std::strcmp(driver, "pipewire") != 0 && std::strcmp(driver, "alsa") != 0;
}

bool AudioKeeper::reports_losses(const char* driver) {
  if (driver == nullptr) return false;
  return std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "alsa") == 0;
}

void AudioKeeper::begin_buffer(void* keeper, Uint8* /*stream*/, int /*length*/) {
  auto& k = *static_cast<AudioKeeper*>(keeper);
  k.last_buffer_ = now_ms();
  {
    std::unique_lock lock(k.tones_);
    // Called with the mixer held, so nothing else mixes meanwhile; Mix_Playing takes the same
    // (recursive) lock on this thread.
    if (k.may_wait_) {
      k.last_buffer_ = now_ms() + k.times_.rest.count();
      k.asked_.wait_for(lock, k.times_.rest,
                        [&] { return k.shutting_ || !k.waiting_.empty() || Mix_Playing(-1) > 0; });
      k.last_buffer_ = now_ms();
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
  watch_buffers_ = !reports_losses(SDL_GetCurrentAudioDriver());
  last_buffer_ = now_ms();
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
  using std::chrono::milliseconds;
  const auto at = [](milliseconds t) {
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(t));
  };
  std::unique_lock lock(wait_);
  while (!stopping_) {
    const milliseconds now(now_ms());
    if (lost_) {
      lock.unlock();
      shut();
      lock.lock();
      lost_ = false;
      tone_while_closed_ = false;
      schedule_.lost(milliseconds(now_ms()));
      continue;
    }
    if (!open_) {
      if (tone_while_closed_) {
        tone_while_closed_ = false;
        schedule_.tone_asked(now);
      }
      if (schedule_.due(now)) {
        lock.unlock();
        const bool opened = attempt();
        lock.lock();
        if (opened) {
          schedule_.opened();
        } else {
          schedule_.failed(milliseconds(now_ms()));
        }
        continue;  // a loss, a tone or the end may have come in meanwhile
      }
      wake_.wait_until(lock, at(schedule_.next_try()),
                       [&] { return stopping_ || lost_ || tone_while_closed_; });
      continue;
    }
    if (watch_buffers_ && now.count() - last_buffer_ > times_.stall.count()) {
      tell_lost();
      continue;
    }
    if (watch_buffers_) {
      wake_.wait_for(lock, times_.stall / 2, [&] { return stopping_ || lost_; });
    } else {
      wake_.wait(lock, [&] { return stopping_ || lost_; });
    }
  }
  lock.unlock();
  if (open_) shut();
  // SDL keeps its error messages per thread, and frees them by itself only for threads it made.
  SDL_TLSCleanup();
  lock.lock();
  thread_done_ = true;
  ended_.notify_all();
}
