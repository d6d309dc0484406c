#!/usr/bin/env bash
# A rule of scripts/lint passes on the game's own sources and catches a fault planted in a copy
# of them, naming it:
#   planted_test.sh raw      a fill, blit, lock, conversion or pixel access of each kind, a
#                            renderer or texture, SDL_ttf's rendering, and a call of the kit's
#                            own painting helpers, in a screen's drawing
#   planted_test.sh states   a comparison with one game state, either way round
#   planted_test.sh layers   the maze including the frame above it, and a folder left out of the
#                            list of layers
set -euo pipefail
cd "$(dirname "$0")/../.."
rule=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0

bash scripts/lint "$rule" src >/dev/null ||
  { echo "FAIL: lint $rule fails on the game's own sources"; exit 1; }
passed=$((passed + 1))

# caught WHAT NEEDLE PLANT: PLANT changes a fresh copy in $scratch/src; the rule must fail on it
# and print NEEDLE.
caught() {
  rm -rf "$scratch/src"
  cp -r src "$scratch/src"
  eval "$3"
  if bash scripts/lint "$rule" "$scratch/src" >"$scratch/out" 2>&1; then
    echo "FAIL: lint $rule passed $1"
    exit 1
  fi
  grep -q "$2" "$scratch/out" || { echo "FAIL: lint $rule did not name $1: $(cat "$scratch/out")"; exit 1; }
  passed=$((passed + 1))
}

case "$rule" in
  raw)
    # One row per way round the kit: a line planted at the end of a screen's drawing.
    while IFS='|' read -r needle line; do
      caught "$needle in a screen" "$scratch/src/shell/screens.cpp:.*$needle" \
        "echo '$line' >>\"\$scratch/src/shell/screens.cpp\""
    done <<'ROWS'
SDL_FillRect|void stray(SDL_Surface* s) { SDL_FillRect(s, nullptr, 0); }
SDL_FillRects|void stray(SDL_Surface* s, const SDL_Rect* r) { SDL_FillRects(s, r, 1, 0); }
SDL_BlitSurface|void stray(SDL_Surface* a, SDL_Surface* b) { SDL_BlitSurface(a, nullptr, b, nullptr); }
SDL_BlitScaled|void stray(SDL_Surface* a, SDL_Surface* b) { SDL_BlitScaled(a, nullptr, b, nullptr); }
SDL_UpperBlitScaled|void stray(SDL_Surface* a, SDL_Surface* b) { SDL_UpperBlitScaled(a, nullptr, b, nullptr); }
SDL_LowerBlit|void stray(SDL_Surface* a, SDL_Surface* b, SDL_Rect* r) { SDL_LowerBlit(a, r, b, r); }
SDL_LowerBlitScaled|void stray(SDL_Surface* a, SDL_Surface* b, SDL_Rect* r) { SDL_LowerBlitScaled(a, r, b, r); }
SDL_SoftStretch|void stray(SDL_Surface* a, SDL_Surface* b) { SDL_SoftStretch(a, nullptr, b, nullptr); }
SDL_LockSurface|void stray(SDL_Surface* s) { SDL_LockSurface(s); }
SDL_ConvertPixels|void stray(void* p) { SDL_ConvertPixels(1, 1, 0, p, 4, 0, p, 4); }
SDL_ConvertSurface|SDL_Surface* stray(SDL_Surface* s) { return SDL_ConvertSurfaceFormat(s, 0, 0); }
SDL_CreateRGBSurfaceWithFormatFrom|SDL_Surface* stray(void* p) { return SDL_CreateRGBSurfaceWithFormatFrom(p, 1, 1, 32, 4, 0); }
SDL_SetClipRect|void stray(SDL_Surface* s) { SDL_SetClipRect(s, nullptr); }
->pixels|void stray(SDL_Surface* s) { static_cast<Uint32*>(s->pixels)[0] = 0; }
fill_surface|void stray(SDL_Surface* s) { fill_surface(s, 0); }
copy_part|void stray(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& r) { copy_part(a, b, r); }
paint_text|void stray(Fonts& f, SDL_Surface* s, const Shape& t) { f.paint_text(s, t); }
fill_pixels|void stray(SDL_Surface* s, const SDL_Rect& r) { fill_pixels(s, r, 0); }
SDL_CreateSoftwareRenderer|SDL_Renderer* stray(SDL_Surface* s) { return SDL_CreateSoftwareRenderer(s); }
SDL_RenderFillRect|void stray(SDL_Renderer* r, const SDL_Rect* box) { SDL_RenderFillRect(r, box); }
SDL_CreateRenderer|SDL_Renderer* stray(SDL_Window* w) { return SDL_CreateRenderer(w, -1, 0); }
SDL_UpdateTexture|void stray(SDL_Texture* t, const void* p) { SDL_UpdateTexture(t, nullptr, p, 4); }
TTF_RenderUTF8_Blended|SDL_Surface* stray(TTF_Font* f) { return TTF_RenderUTF8_Blended(f, "a", {}); }
ROWS
    ;;
  states)
    caught "a state compared in the frame" "src/shell/frame.cpp:.*== GameState::PLAYING" \
      'echo "bool stray(const Game& g) { return g.game_state == GameState::PLAYING; }" >>"$scratch/src/shell/frame.cpp"'
    caught "a state compared the other way round" "src/rules/play.cpp:.*GameState::MENU !=" \
      'echo "bool stray(const Game& g) { return GameState::MENU != g.game_state; }" >>"$scratch/src/rules/play.cpp"'
    ;;
  layers)
    caught "the maze including the frame" "maze/ includes shell/" \
      'sed -i "1i #include \"shell/frame.hpp\"" "$scratch/src/maze/grid.cpp"'
    caught "a folder outside the list" "extra/ has no place" \
      'mkdir "$scratch/src/extra" && echo "#include \"game/game.hpp\"" >"$scratch/src/extra/extra.hpp"'
    ;;
  *) echo "usage: planted_test.sh raw | states | layers" >&2; exit 2 ;;
esac
echo "lint $rule: $passed passed, 0 failed"
