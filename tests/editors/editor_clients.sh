#!/bin/sh
# Real editors against `sonabrix lsp`: Neovim's own client and Emacs with
# eglot, each set up by its file in editors/, open a song with two mistakes
# and check the diagnostics at their lines, a hover, a jump to a macro of an
# included file and the completion after @.
#   editor_clients.sh SONABRIX SOURCE_DIR nvim|emacs
# Skips (77) when the editor is missing, unless SONABRIX_REQUIRE_EDITORS=1.
set -eu
binary=$1 source=$2 editor=$3
case $editor in
  nvim) need=nvim ;;
  emacs) need=emacs ;;
  *) echo "unknown editor $editor"; exit 2 ;;
esac
if ! command -v "$need" >/dev/null 2>&1; then
  echo "$need is not installed"
  [ "${SONABRIX_REQUIRE_EDITORS:-0}" = 1 ] && exit 1
  exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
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
export SONABRIX="$binary"
cd "$folder"
case $editor in
  nvim)
    exec timeout 120 nvim --headless --clean -u "$source/editors/nvim/sonabrix.lua" \
      -c "luafile $source/tests/editors/nvim_test.lua" ;;
  emacs)
    exec timeout 120 emacs --batch -l "$source/editors/emacs/sonabrix.el" \
      -l "$source/tests/editors/eglot_test.el" ;;
esac
