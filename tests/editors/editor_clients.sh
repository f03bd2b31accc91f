#!/bin/sh
# Real editors against `sonabrix lsp`: Neovim's own client and Emacs with
# eglot, each set up by its file in editors/, open a song with two mistakes
# and check the diagnostics at their lines, a hover, a jump to a macro of an
# included file and the completion after @. nvim-play plays a song from
# Neovim through ALSA's file device into a FIFO read at a sound card's pace
# (tests/play/pacer.py), and checks the notes it lights.
#   editor_clients.sh SONABRIX SOURCE_DIR nvim|emacs|nvim-play
# Skips (77) when the editor is missing, unless SONABRIX_REQUIRE_EDITORS=1.
set -eu
binary=$1 source=$2 editor=$3
case $editor in
  nvim|nvim-play) need=nvim ;;
  emacs) need=emacs ;;
  *) echo "unknown editor $editor"; exit 2 ;;
esac
if ! command -v "$need" >/dev/null 2>&1; then
  echo "$need is not installed"
  [ "${SONABRIX_REQUIRE_EDITORS:-0}" = 1 ] && exit 1
  exit 77
fi
folder=$(mktemp -d)
pacer=
trap '[ -z "$pacer" ] || kill "$pacer" 2>/dev/null; rm -rf "$folder"' EXIT
export SONABRIX="$binary"
if [ "$editor" = nvim-play ]; then
  cat >"$folder/song.mml" <<'SONG'
.TRACK 0 Tune
.CHANNEL 0
riff=e f g
.CHANNEL 1 Lead
t120 o4 l4 c d (riff) a
.CHANNEL 2 Bass
o2 l1 c
SONG
  mkfifo "$folder/device.fifo"
  printf 'pcm.!default {\n type file\n slave.pcm { type null }\n file "%s"\n format "raw"\n}\n' \
    "$folder/device.fifo" >"$folder/asound.conf"
  export ALSA_CONFIG_PATH="$folder/asound.conf"
  # The sound card: it reads the FIFO from "ready" on, for each song played in turn.
  mkfifo "$folder/ready"
  python3 "$source/tests/play/pacer.py" --many "$folder/device.fifo" "$folder/device.raw" >"$folder/ready" &
  pacer=$!
  read -r _ <"$folder/ready"
  cd "$folder"
  timeout 120 nvim --headless --clean -u "$source/editors/nvim/sonabrix.lua" \
    -c "luafile $source/tests/editors/nvim_play_test.lua"
  exit
fi
cat >"$folder/parts.mml" <<'SONG'
.WAVE 0 square
 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31
.TRACK 9 Parts
.CHANNEL 0
riff=o5 c8 d8
SONG
cat >"$folder/song.mml" <<'SONG'
.INCLUDE "parts.mml"
.TRACK 0 Tune
.CHANNEL 1 Lead
(riff) v40 c4
@0 o9 c
SONG
cd "$folder"
case $editor in
  nvim)
    exec timeout 120 nvim --headless --clean -u "$source/editors/nvim/sonabrix.lua" \
      -c "luafile $source/tests/editors/nvim_test.lua" ;;
  emacs)
    exec timeout 120 emacs --batch -l "$source/editors/emacs/sonabrix.el" \
      -l "$source/tests/editors/eglot_test.el" ;;
esac
