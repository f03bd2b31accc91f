#!/bin/sh
# A source or an include that cannot be read: strace makes every read of the
# named file fail with EIO. The file fails with "Error Reading [NAME]" and the
# system's reason, and leaves the outputs of an earlier run as they were.
#
#   tests/files/read_error.sh SONABRIX
#
# Skipped (77) when strace is missing or may not trace, unless
# SONABRIX_REQUIRE_STRACE is set.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export LC_ALL=C
skip() {
  if [ -n "${SONABRIX_REQUIRE_STRACE:-}" ]; then echo "$1"; exit 1; fi
  echo "$1: skipped"; exit 77
}
command -v strace >/dev/null 2>&1 || skip "strace is not installed"
strace -qq -o /dev/null true 2>/dev/null || skip "strace may not trace here"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf '.TRACK 0 t\n.CHANNEL 1 a\n c4\n.INCLUDE "inst.mml"\n d4\n' > song.mml
printf ' e4\n' > inst.mml
failed=0
for unreadable in song.mml inst.mml; do
  printf '; the page of an earlier run\n' > song.asm
  printf '/* the set-up file of an earlier run */\n' > sngInit.c
  out=$(strace -f -qq -o /dev/null -e trace=read -e inject=read:error=EIO -P "$unreadable" \
        "$bin" -s song.mml 2>/dev/null)
  status=$?
  want="Error Reading [$unreadable]
Note: Input/output error
Error Processing file song.mml"
  problem=""
  [ "$out" = "$want" ] || problem="printed [$out]"
  [ "$status" -eq 1 ] || problem="$problem; exit status $status"
  [ "$(cat song.asm)" = "; the page of an earlier run" ] || problem="$problem; song.asm changed"
  [ "$(cat sngInit.c)" = "/* the set-up file of an earlier run */" ] || problem="$problem; sngInit.c changed"
  [ "$(ls | tr '\n' ' ')" = "inst.mml sngInit.c song.asm song.mml " ] || problem="$problem; files: $(ls)"
  if [ -n "$problem" ]; then
    echo "reads of $unreadable fail: $problem"
    failed=1
  fi
done
# Without the fault the same song compiles.
"$bin" -s song.mml >/dev/null || { echo "the song does not compile without the fault"; failed=1; }
exit $failed
