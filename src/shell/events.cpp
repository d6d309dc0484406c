#include "shell/events.hpp"

std::vector<Event> translate_events(const std::vector<SDL_Event>& raw) {
  std::vector<Event> events;
  // Set right after a key-down, so the text input that follows it belongs to that press.
  enum class Pending { NONE, PRESS, REPEAT } pending = Pending::NONE;

  for (const SDL_Event& e : raw) {
    const Pending previous = pending;
    pending = Pending::NONE;
    switch (e.type) {
      case SDL_QUIT: events.push_back({Event::Kind::CLOSE, 0, 0, {}}); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          events.push_back({Event::Kind::RESIZE, e.window.data1, e.window.data2, {}});
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat != 0) {
          pending = Pending::REPEAT;
        } else {
          events.push_back({Event::Kind::KEY, 0, 0, {e.key.keysym.sym, ""}});
          pending = Pending::PRESS;
        }
        break;
      case SDL_TEXTINPUT:
        if (previous == Pending::PRESS) {
          events.back().key.text = e.text.text;
        } else if (previous == Pending::NONE) {
          events.push_back({Event::Kind::KEY, 0, 0, {SDLK_UNKNOWN, e.text.text}});
        }
        break;
      default:
        // Releases, mouse and focus events do not break the pairing of a press with its text.
        pending = previous;
        break;
    }
  }
  return events;
}
