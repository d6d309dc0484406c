#include "input/events.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SDL_Event key_down(SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event key_up(SDL_Keycode key) {
  SDL_Event e = key_down(key);
  e.type = SDL_KEYUP;
  return e;
}

SDL_Event text_input(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

SDL_Event window_event(Uint8 kind, int w, int h) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

SDL_Event audio_removed(Uint32 which, bool capture) {
  SDL_Event e{};
  e.type = SDL_AUDIODEVICEREMOVED;
  e.adevice.which = which;
  e.adevice.iscapture = capture ? 1 : 0;
  return e;
}

SDL_Event of_type(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace

TEST(TranslateEvents, PairsEachPressWithItsTextAndDropsRepeats) {
  const std::vector<Event> events = translate_events({
      key_down(SDLK_a),
      text_input("a"),        // a letter and its text
      key_up(SDLK_a),         // releases are ignored
      key_down(SDLK_RETURN),  // types nothing
      key_down(SDLK_b),
      text_input("b"),
      key_down(SDLK_b, true),
      text_input("b"),       // auto-repeat: dropped with its text
      text_input("\u00eb"),  // composed: text with no key-down
      key_down(SDLK_LSHIFT),
      key_up(SDLK_LSHIFT),
      of_type(SDL_MOUSEMOTION),
  });
  ASSERT_EQ(events.size(), 5u);
  const std::pair<SDL_Keycode, std::string> expected[] = {
      {SDLK_a, "a"}, {SDLK_RETURN, ""}, {SDLK_b, "b"}, {SDLK_UNKNOWN, "\u00eb"}, {SDLK_LSHIFT, ""}};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, Event::Kind::KEY);
    EXPECT_EQ(events[i].key.key, expected[i].first) << i;
    EXPECT_EQ(events[i].key.text, expected[i].second) << i;
  }
}

TEST(TranslateEvents, TextPairsOnlyWithTheKeyDownRightBeforeIt) {
  const std::vector<Event> events = translate_events({
      key_down(SDLK_BACKSPACE), key_up(SDLK_BACKSPACE), text_input("\u00eb"),  // composed after
      key_down(SDLK_c, true), text_input("c"), text_input("d"),  // only the repeat's own text goes
  });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key.key, SDLK_BACKSPACE);
  EXPECT_EQ(events[0].key.text, "");
  EXPECT_EQ(events[1].key.key, SDLK_UNKNOWN);
  EXPECT_EQ(events[1].key.text, "\u00eb");
  EXPECT_EQ(events[2].key.key, SDLK_UNKNOWN);
  EXPECT_EQ(events[2].key.text, "d");
}

// SDL hands a long input-method commit over in pieces of at most 31 bytes, each cut at a code
// point; the game sees the commit whole. Short texts in a row stay separate presses.
TEST(TranslateEvents, JoinsTextThatSdlCutIntoPieces) {
  const std::string eleven_han =
      "\u540d\u540d\u540d\u540d\u540d\u540d\u540d\u540d\u540d\u540d\u540d";  // 33 bytes
  const std::vector<Event> events = translate_events({
      text_input(eleven_han.substr(0, 30).c_str()),
      text_input(eleven_han.substr(30).c_str()),
      text_input("\u00eb"),
      text_input("\u00eb"),
      // A piece that may have been cut, then a key of its own: the key's text is not the rest.
      text_input(eleven_han.substr(0, 30).c_str()),
      key_down(SDLK_b),
      text_input("b"),
  });
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].key.text, eleven_han);
  EXPECT_EQ(events[1].key.text, "\u00eb");
  EXPECT_EQ(events[2].key.text, "\u00eb");
  EXPECT_EQ(events[3].key.key, SDLK_UNKNOWN);
  EXPECT_EQ(events[3].key.text, eleven_han.substr(0, 30));
  EXPECT_EQ(events[4].key.key, SDLK_b);
  EXPECT_EQ(events[4].key.text, "b");
}

TEST(TranslateEvents, CloseAndResizeKeepTheirPlaceInTheOrder) {
  const std::vector<Event> events = translate_events({
      window_event(SDL_WINDOWEVENT_RESIZED, 800, 600),  // reported again as SIZE_CHANGED
      window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
      window_event(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0),
      key_down(SDLK_RETURN),
      of_type(SDL_QUIT),
      key_down(SDLK_x),
      text_input("x"),
  });
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Event::Kind::RESIZE);
  EXPECT_EQ(events[0].width, 800);
  EXPECT_EQ(events[0].height, 600);
  EXPECT_EQ(events[1].kind, Event::Kind::KEY);
  EXPECT_EQ(events[2].kind, Event::Kind::CLOSE);
  EXPECT_EQ(events[3].key.text, "x");
}

// Only an opened output device going away is the game's loss: SDL names a device that was not
// open with 0, and the game opens no capture device. An added device changes nothing.
TEST(TranslateEvents, TheOpenedOutputGoingAwayIsALossOfSound) {
  struct Case {
    const char* what;
    SDL_Event raw;
    bool lost;
  };
  const Case cases[] = {
      {"the opened output", audio_removed(2, false), true},
      {"an output that was not open", audio_removed(0, false), false},
      {"a capture device", audio_removed(2, true), false},
      {"an output added", of_type(SDL_AUDIODEVICEADDED), false},
  };
  for (const Case& c : cases) {
    std::vector<Event::Kind> kinds;
    for (const Event& e : translate_events({key_down(SDLK_a), c.raw})) kinds.push_back(e.kind);
    const std::vector<Event::Kind> key_only = {Event::Kind::KEY};
    const std::vector<Event::Kind> key_then_loss = {Event::Kind::KEY, Event::Kind::AUDIO_LOST};
    EXPECT_EQ(kinds, c.lost ? key_then_loss : key_only) << c.what;
  }
}
