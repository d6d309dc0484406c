// The keeper in a browser tab. SDL mixes on the page's only thread, inside the browser's audio
// callback, so nothing here may wait: there is no thread of the keeper's and no hook in the
// mixer. The frame opens the output when a tone is asked for and the schedule says it is time,
// and starts each tone itself. The browser holds the output silent until the player's first
// key press, then lets it sound (emscripten's autoResumeAudioContext).

#include <SDL2/SDL_mixer.h>
#include <emscripten.h>

#include "report/report.hpp"
#include "sound/keeper.hpp"
#include "sound/sound.hpp"

namespace {

// SDL's output takes the rate of the page's audio context, which it makes at the browser's
// default (44.1 kHz in headless Chromium here) unless one is there: it then resamples the tones
// itself, on the page's only thread, and the browser asks for buffers twice as often. A context
// made at the tones' own rate leaves the resampling to the browser's audio thread. A browser that
// cannot make one at that rate gets SDL's own.
// clang-format off
EM_JS(void, make_output_context, (int rate), {
  if (!Module["SDL2"]) Module["SDL2"] = {};
  var SDL2 = Module["SDL2"];
  if (SDL2.audioContext || !window.AudioContext) return;
  try {
    SDL2.audioContext = new AudioContext({sampleRate : rate});
  } catch (e) {
    return;
  }
  autoResumeAudioContext(SDL2.audioContext);
});
// clang-format on

}  // namespace

AudioKeeper::AudioKeeper(Open open, Close close, KeeperTimes times, Start start)
    : open_device_(std::move(open)),
      close_device_(std::move(close)),
      start_(std::move(start)),
      times_(times),
      schedule_(times.retry, times.steady, times.most) {}

AudioKeeper::~AudioKeeper() { let_go(std::chrono::milliseconds::max()); }

bool AudioKeeper::let_go(std::chrono::milliseconds /*bound*/) {
  if (open_) shut();
  return true;
}

bool AudioKeeper::tell_lost() {
  if (!open_) return false;
  report("%s", OUTPUT_LOST);
  return true;
}

void AudioKeeper::lost() {
  if (!tell_lost()) return;
  shut();
  schedule_.lost(std::chrono::milliseconds(now_ms()));
}

void AudioKeeper::play(bool sound_enabled, Tone tone) {
  if (!sound_enabled) return;
  if (!open_) {
    const std::chrono::milliseconds now(now_ms());
    schedule_.tone_asked(now);
    if (!schedule_.due(now)) return;
    if (!attempt()) {
      schedule_.failed(std::chrono::milliseconds(now_ms()));
      return;
    }
    schedule_.opened();
  }
  start_(sound_, tone);
}

// The browser's output never waits for a server: nothing rests, and a loss is what SDL says.
bool AudioKeeper::may_rest_on(const char* /*driver*/) { return false; }
bool AudioKeeper::reports_losses(const char* /*driver*/) { return true; }

bool AudioKeeper::attempt() {
  make_output_context(SAMPLE_RATE);
  if (!open_device_()) return false;
  // The chunks play the samples where they lie, at the format every opening asks for.
  if (!sound_.AUDIO_ENABLED) sound_ = make_sound(true);
  open_ = true;
  return true;
}

void AudioKeeper::shut() {
  open_ = false;
  close_device_();
}
