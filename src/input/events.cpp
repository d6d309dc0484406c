#include "input/events.hpp"

#include <cstring>

namespace {

// SDL cuts long text (an input method's commit) into events of at most this many bytes, never
// inside a code point; a piece this close to the limit may have been cut, and the next piece
// then belongs to the same press.
constexpr size_t TEXT_PIECE_MAX = sizeof(SDL_TextInputEvent::text) - 1;
constexpr size_t LONGEST_CODE_POINT = 4;

bool may_continue(const std::string& text) {
  return text.size() + LONGEST_CODE_POINT > TEXT_PIECE_MAX;
}

}  // namespace

std::vector<Event> translate_events(const std::vector<SDL_Event>& raw) {
  std::vector<Event> events;
  // Where the next text input goes. Only the event right after a key-down (or right after a
  // piece of cut text) continues a press; any other event in between ends it.
  enum class TextGoesTo { NEW_PRESS, LAST_PRESS, NOWHERE };
  TextGoesTo next_text = TextGoesTo::NEW_PRESS;

  for (const SDL_Event& e : raw) {
    const TextGoesTo text_goes_to = next_text;
    next_text = TextGoesTo::NEW_PRESS;

    switch (e.type) {
      case SDL_QUIT: events.push_back({Event::Kind::CLOSE, 0, 0, {}}); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          events.push_back({Event::Kind::RESIZE, e.window.data1, e.window.data2, {}});
        }
        break;
      case SDL_AUDIODEVICEREMOVED:
        // A device that was not open comes with `which` 0; the game opens one output and no
        // capture device, so any other output removal is the game's.
        if (e.adevice.iscapture == 0 && e.adevice.which != 0) {
          events.push_back({Event::Kind::AUDIO_LOST, 0, 0, {}});
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat != 0) {
          next_text = TextGoesTo::NOWHERE;  // a held key types nothing more
        } else {
          events.push_back({Event::Kind::KEY, 0, 0, {e.key.keysym.sym, ""}});
          next_text = TextGoesTo::LAST_PRESS;
        }
        break;
      case SDL_TEXTINPUT: {
        const std::string piece(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        if (text_goes_to == TextGoesTo::LAST_PRESS) {
          events.back().key.text += piece;
        } else if (text_goes_to == TextGoesTo::NEW_PRESS) {
          events.push_back({Event::Kind::KEY, 0, 0, {SDLK_UNKNOWN, piece}});
        }
        if (may_continue(piece)) {
          next_text =
              text_goes_to == TextGoesTo::NOWHERE ? TextGoesTo::NOWHERE : TextGoesTo::LAST_PRESS;
        }
        break;
      }
      default: break;
    }
  }
  return events;
}
