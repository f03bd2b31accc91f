#!/bin/sh
# A full disk: on a tmpfs of 64 KiB that holds the outputs of an earlier run,
# a song whose page does not fit fails with "Error Writing Output [song.asm]"
# and leaves those outputs as they were, and no temporary file; a song that
# fits still compiles there afterwards.
#
#   tests/files/full_disk.sh SONABRIX
#
# Mounting needs root: skipped (77) otherwise, or where no tmpfs can be
# mounted in a private mount namespace.
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export LC_ALL=C
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
command -v unshare >/dev/null 2>&1 || { echo "no unshare: skipped"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{
  printf '.TRACK 0 big\n.CHANNEL 1 lead\n'
  i=0
  while [ $i -lt 1900 ]; do printf ' c4 d4\n'; i=$((i+1)); done
} > "$dir/big.mml"
printf '.TRACK 0 small\n.CHANNEL 1 lead\n c4\n' > "$dir/small.mml"

# The mount exists only inside the namespace, and goes with it.
unshare -m --propagation private sh -s "$bin" "$dir" <<'INNER'
bin=$1 dir=$2
mkdir "$dir/disk"
mount -t tmpfs -o size=64k tmpfs "$dir/disk" || { echo "cannot mount a tmpfs: skipped"; exit 77; }
cd "$dir/disk" || exit 1
cp ../big.mml ../small.mml .
printf '; the page of an earlier run\n' > big.asm
printf '/* the set-up file of an earlier run */\n' > sngInit.c
out=$("$bin" -s big.mml)
status=$?
failed=0
[ "$out" = "Error Writing Output [big.asm]
Note: No space left on device
Error Processing file big.mml" ] || { echo "printed [$out]"; failed=1; }
[ $status -eq 1 ] || { echo "exit status $status"; failed=1; }
[ "$(cat big.asm)" = "; the page of an earlier run" ] || { echo "big.asm changed"; failed=1; }
[ "$(cat sngInit.c)" = "/* the set-up file of an earlier run */" ] || { echo "sngInit.c changed"; failed=1; }
[ "$(ls | tr '\n' ' ')" = "big.asm big.mml small.mml sngInit.c " ] || { echo "files: $(ls)"; failed=1; }
"$bin" -s small.mml >/dev/null || { echo "a song that fits does not compile"; failed=1; }
grep -q '"small.asm"' sngInit.c || { echo "sngInit.c is not small.mml's"; failed=1; }
exit $failed
INNER
