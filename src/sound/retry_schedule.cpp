// When the keeper tries to open a missing output again: the same on every platform, with or
// without a thread of its own.

#include <algorithm>

#include "sound/keeper.hpp"

void RetrySchedule::failed(ms now) {
  tried_ = true;
  last_try_ = now;
  if (ever_lost_ && now - lost_at_ < steady_) {
    next_try_ = now + retry_;
    return;
  }
  next_try_ = now + wait_;
  wait_ = std::min(2 * wait_, most_);
}

void RetrySchedule::lost(ms now) {
  ever_lost_ = true;
  lost_at_ = now;
  wait_ = retry_;
  tried_ = true;
  next_try_ = now;
}

void RetrySchedule::tone_asked(ms now) {
  if (!had_output_ || !tried_) return;
  next_try_ = std::min(next_try_, std::max(now, last_try_ + retry_));
}
