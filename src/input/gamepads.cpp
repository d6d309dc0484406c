#include "input/gamepads.hpp"

#include <algorithm>

namespace {

SDL_JoystickID id_of(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

Gamepads::~Gamepads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
}

void Gamepads::follow(const std::vector<SDL_Event>& raw) {
  for (const SDL_Event& e : raw) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
      // SDL counts each open of a controller and this closes each one once, so a controller
      // announced again while open is not opened again.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      const bool open = std::any_of(open_.begin(), open_.end(),
                                    [id](SDL_GameController* pad) { return id_of(pad) == id; });
      if (id < 0 || open) continue;
      // A controller that cannot be opened is left out; the keyboard still plays.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) open_.push_back(pad);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
      const auto gone = std::find_if(open_.begin(), open_.end(), [&e](SDL_GameController* pad) {
        return id_of(pad) == e.cdevice.which;
      });
      if (gone == open_.end()) continue;
      SDL_GameControllerClose(*gone);
      open_.erase(gone);
    }
  }
}
