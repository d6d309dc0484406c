# Points of the icon on its 64-unit square and what must be there there (R,G,B,A), as the game
# draws it: the floor's margin clear, the floor, the avatar, the chaser and its eye, a dot.
ICON_PROBES=(
  "5 5 0"
  "8 32 10,10,15,255"
  "56 56 10,10,15,255"
  "22 44 255,223,0,255"
  "44 12 255,0,0,255"
  "33 32 255,0,0,255"
  "38 16 255,255,255,255"
  "52 44 255,255,255,255"
)

# probe_icon PNG SIZE: checks every probe in a picture of that size. A clear point needs only
# alpha 0; an anti-aliased renderer may leave a clear pixel's colour anything.
probe_icon() {
  local x y want got
  convert "$1" -depth 8 "rgba:$E2E_TMP/pixels"
  for probe in "${ICON_PROBES[@]}"; do
    read -r x y want <<<"$probe"
    got=$(od -An -tu1 -N4 -j $((((y * $2 / 64) * $2 + x * $2 / 64) * 4)) "$E2E_TMP/pixels" |
      awk '{ print $1 "," $2 "," $3 "," $4 }')
    if [ "$want" = 0 ]; then
      [ "${got##*,}" = 0 ] || fail "$1: ($x, $y) of 64 is $got, expected clear"
    else
      [ "$got" = "$want" ] || fail "$1: ($x, $y) of 64 is $got, expected $want"
    fi
  done
}
