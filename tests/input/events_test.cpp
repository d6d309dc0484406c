#include "input/events.hpp"

#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cstring>

#include "sdl_events.hpp"

namespace {

SDL_Event with_alt(SDL_Event e) {
  e.key.keysym.mod = KMOD_LALT;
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

SDL_Event pad_button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event pad_axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

SDL_Event pad_removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// One batch on its own, as the first frame after start-up sees it.
std::vector<Event> translate(const std::vector<SDL_Event>& raw) {
  StickLeanings sticks;
  return translate_events(raw, sticks);
}

}  // namespace

TEST(TranslateEvents, PairsEachPressWithItsTextAndDropsRepeats) {
  const std::vector<Event> events = translate({
      key_down(SDLK_a),
      text_input("a"),        // a letter and its text
      key_up(SDLK_a),         // releases are ignored
      key_down(SDLK_RETURN),  // types nothing
      key_down(SDLK_b),
      text_input("b"),
      key_down(SDLK_b, KMOD_NONE, true),
      text_input("b"),       // auto-repeat: dropped with its text
      text_input("\u00eb"),  // composed: text with no key-down
      key_down(SDLK_LSHIFT),
      key_up(SDLK_LSHIFT),
      of_type(SDL_MOUSEMOTION),
      // The keypad's Enter and digits are the main keyboard's, with whatever text they typed
      // (none with Num Lock off).
      key_down(SDLK_KP_ENTER),
      key_down(SDLK_KP_1),
      text_input("1"),
      key_down(SDLK_KP_2),
      text_input("2"),
      key_down(SDLK_KP_0),
      text_input("0"),
      key_down(SDLK_KP_9),
      key_down(SDLK_KP_5, KMOD_NONE, true),
      text_input("5"),
      // What toggles full screen is the shell's: no rule sees it, Enter with Alt held (either
      // Enter) included; Alt alone and a letter with Alt are keys as ever.
      key_down(SDLK_F11),
      with_alt(key_down(SDLK_RETURN)),
      with_alt(key_down(SDLK_KP_ENTER)),
      with_alt(key_down(SDLK_F11)),
      key_down(SDLK_LALT),
      with_alt(key_down(SDLK_x)),
  });
  const std::pair<SDL_Keycode, std::string> expected[] = {
      {SDLK_a, "a"},     {SDLK_RETURN, ""}, {SDLK_b, "b"},   {SDLK_UNKNOWN, "\u00eb"},
      {SDLK_LSHIFT, ""}, {SDLK_RETURN, ""}, {SDLK_1, "1"},   {SDLK_2, "2"},
      {SDLK_0, "0"},     {SDLK_9, ""},      {SDLK_LALT, ""}, {SDLK_x, ""}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, Event::Kind::KEY);
    EXPECT_EQ(events[i].key.key, expected[i].first) << i;
    EXPECT_EQ(events[i].key.text, expected[i].second) << i;
  }
}

TEST(TranslateEvents, TextPairsOnlyWithTheKeyDownRightBeforeIt) {
  const std::vector<Event> events = translate({
      key_down(SDLK_BACKSPACE), key_up(SDLK_BACKSPACE), text_input("\u00eb"),  // composed after
      key_down(SDLK_c, KMOD_NONE, true), text_input("c"), text_input("d"),  // only the repeat's own text goes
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
  const std::vector<Event> events = translate({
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
  const std::vector<Event> events = translate({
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
    for (const Event& e : translate({key_down(SDLK_a), c.raw})) kinds.push_back(e.kind);
    const std::vector<Event::Kind> key_only = {Event::Kind::KEY};
    const std::vector<Event::Kind> key_then_loss = {Event::Kind::KEY, Event::Kind::AUDIO_LOST};
    EXPECT_EQ(kinds, c.lost ? key_then_loss : key_only) << c.what;
  }
}

// A game controller presses the keys the rules know, and types nothing: the d-pad the arrows, A
// and Start Enter, B Backspace; its other buttons and its releases press nothing.
TEST(TranslateEvents, APadsButtonsPressTheKeysTheyStandFor) {
  struct Case {
    SDL_GameControllerButton button;
    SDL_Keycode key;  // SDLK_UNKNOWN: no press
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT},
      {SDL_CONTROLLER_BUTTON_A, SDLK_RETURN},
      {SDL_CONTROLLER_BUTTON_START, SDLK_RETURN},
      {SDL_CONTROLLER_BUTTON_B, SDLK_BACKSPACE},
      {SDL_CONTROLLER_BUTTON_X, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_Y, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_BACK, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_GUIDE, SDLK_UNKNOWN},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDLK_UNKNOWN},
  };
  for (const Case& c : cases) {
    const std::vector<Event> events =
        translate({pad_button(3, c.button), pad_button(3, c.button, false)});
    if (c.key == SDLK_UNKNOWN) {
      EXPECT_TRUE(events.empty()) << "button " << c.button;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << "button " << c.button;
    EXPECT_EQ(events[0].kind, Event::Kind::KEY);
    EXPECT_EQ(events[0].key.key, c.key) << "button " << c.button;
    EXPECT_EQ(events[0].key.text, "") << "button " << c.button;
  }
  // Text right after a pad's press is not that press's: the keyboard typed it.
  const std::vector<Event> events =
      translate({pad_button(3, SDL_CONTROLLER_BUTTON_A), text_input("q")});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key.text, "");
  EXPECT_EQ(events[1].key.key, SDLK_UNKNOWN);
  EXPECT_EQ(events[1].key.text, "q");
}

// The left stick presses an arrow once as it leans past STICK_PRESS, and that way again only
// after it came back inside STICK_RELEASE; each axis of each pad leans on its own, from frame to
// frame.
TEST(TranslateEvents, AStickPressesOnceAsItLeansPastItsDeadZone) {
  struct Case {
    const char* what;
    SDL_Event raw;
    SDL_Keycode key;  // SDLK_UNKNOWN: no press
  };
  const SDL_GameControllerAxis X = SDL_CONTROLLER_AXIS_LEFTX;
  const SDL_GameControllerAxis Y = SDL_CONTROLLER_AXIS_LEFTY;
  const Case cases[] = {
      {"inside the dead zone", pad_axis(0, X, 5000), SDLK_UNKNOWN},
      {"just short of pressing", pad_axis(0, X, STICK_PRESS - 1), SDLK_UNKNOWN},
      {"past it", pad_axis(0, X, STICK_PRESS), SDLK_RIGHT},
      {"further", pad_axis(0, X, 32767), SDLK_UNKNOWN},
      {"back between the two", pad_axis(0, X, 12000), SDLK_UNKNOWN},
      {"past again without coming back", pad_axis(0, X, 20000), SDLK_UNKNOWN},
      {"just short of the middle", pad_axis(0, X, STICK_RELEASE), SDLK_UNKNOWN},
      {"still not again", pad_axis(0, X, STICK_PRESS), SDLK_UNKNOWN},
      {"back inside", pad_axis(0, X, STICK_RELEASE - 1), SDLK_UNKNOWN},
      {"past once more", pad_axis(0, X, STICK_PRESS), SDLK_RIGHT},
      {"straight across", pad_axis(0, X, -32768), SDLK_LEFT},
      {"the same way", pad_axis(0, X, -STICK_PRESS), SDLK_UNKNOWN},
      {"up on the other axis", pad_axis(0, Y, -20000), SDLK_UP},
      {"down", pad_axis(0, Y, 20000), SDLK_DOWN},
      {"another pad's stick", pad_axis(1, X, 20000), SDLK_RIGHT},
      {"the right stick", pad_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 32767), SDLK_UNKNOWN},
      {"a trigger", pad_axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), SDLK_UNKNOWN},
      {"the first pad's stick still left", pad_axis(0, X, -32768), SDLK_UNKNOWN},
      {"the first pad removed", pad_removed(0), SDLK_UNKNOWN},
      {"a pad of that id leans anew", pad_axis(0, X, -32768), SDLK_LEFT},
  };
  StickLeanings sticks;
  for (const Case& c : cases) {
    const std::vector<Event> events = translate_events({c.raw}, sticks);
    if (c.key == SDLK_UNKNOWN) {
      EXPECT_TRUE(events.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].key.key, c.key) << c.what;
    EXPECT_EQ(events[0].key.text, "") << c.what;
  }
}
