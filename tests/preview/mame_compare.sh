#!/usr/bin/env bash
# Checks our chip model against MAME: each song is rendered twice, by our
# preview (--wav) and by MAME playing our VGM export (--vgm), and the two are
# compared: the pitch of each note within 0.5%, note onsets within 10 ms,
# the level differences between notes and between channels within 1 dB,
# silence on a side panned off, and the loop's length. Absolute levels are
# not compared: our output leaves room for six channels, MAME's does not.
# Then the example song: its VGM plays in MAME without a complaint, as long
# as the preview, at the preview's level from one moment to the next.
# Usage: mame_compare.sh SONABRIX EXAMPLE.mml
# Exits 77 (skipped) when MAME, sox or aubio-tools is missing, unless
# SONABRIX_REQUIRE_MAME=1, which makes that a failure.
set -u
bin=$(realpath "$1")
example=$(realpath "$2")
. "$(dirname "$0")/audio.sh"

PATH=$PATH:/usr/games  # where Debian puts mame
need SONABRIX_REQUIRE_MAME "mame, sox and aubio-tools" mame sox aubiopitch aubioonset

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# MAME's VGM player wants ROMs of three other chips it emulates; files of
# zeros of the right sizes let it start. It keeps its settings under $HOME.
mkdir -p roms/vgmplay home xdg
head -c 144 /dev/zero >roms/vgmplay/ym2413_instruments.bin
head -c 8192 /dev/zero >roms/vgmplay/ym2608_adpcm_rom.bin
head -c 24576 /dev/zero >roms/vgmplay/dl-1425.bin

# render NAME SECONDS: MAME plays NAME.vgm into NAME-mame.wav, whole seconds long.
# Its complaints about the file (lines other than the ROMs' checksums) go to NAME-mame.out.
render() {
  HOME=$work/home XDG_RUNTIME_DIR=$work/xdg mame vgmplay -rompath "$work/roms" -quik "$1.vgm" \
    -wavwrite "$1-mame.wav" -seconds_to_run "$2" -video none -sound none -nothrottle \
    -skip_gameinfo -samplerate 44100 >"$1-mame.log" 2>&1
  local status=$?
  grep -v -e 'WRONG CHECKSUMS' -e 'EXPECTED: CRC' -e 'FOUND: CRC' -e 'might not run correctly' \
    -e '^ALSA lib' -e '^Average speed' "$1-mame.log" >"$1-mame.out"
  return $status
}

# song NAME SECONDS: compiles NAME.mml (from standard input) with --wav and
# --vgm, and renders the VGM in MAME for SECONDS.
song() {
  cat >"$1.mml"
  if ! "$bin" -s --wav --vgm "$1.mml" >"$1.out" || ! render "$1" "$2" || [ ! -s "$1-mame.wav" ]; then
    echo "FAIL - $1 did not render:"
    cat "$1.out" "$1-mame.log"
    failed=$((failed + 1))
  fi
}

# The onsets aubio hears between two times, as one line.
onsets() {
  aubioonset -i "$1" -O energy -t 0.5 | awk -v a="$2" -v b="$3" '$1 >= a && $1 < b { printf "%s%.4f", sep, $1; sep = " " }'
}
# apart A B: the largest distance between the onsets of two lists; 1 when
# their counts differ or they are empty.
apart() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    n = split(a, x, " "); m = split(b, y, " "); worst = n == m && n > 0 ? 0 : 1
    for (k = 1; k <= n && k <= m; k++) { d = x[k] - y[k]; if (d < 0) d = -d; if (d > worst) worst = d }
    print worst }'
}
# same_onsets TEXT NAME FROM TO: the same onsets in both renderings, within 10 ms.
same_onsets() {
  local ours theirs
  ours=$(onsets "$2.wav" "$3" "$4")
  theirs=$(onsets "$2-mame.wav" "$3" "$4")
  check "$1: onsets [$ours] [$theirs]" "$(apart "$ours" "$theirs")" "v <= 0.010"
}
# same_pitch TEXT NAME FROM TO: the median pitches agree within 0.5%.
same_pitch() {
  local ours theirs
  ours=$(pitch_in "$2.wav" "$3" "$4")
  theirs=$(pitch_in "$2-mame.wav" "$3" "$4")
  check "$1: pitch $ours Hz, MAME $theirs Hz" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print (b > 0 ? a / b : 0) }')" "v >= 0.995 && v <= 1.005"
}
# level FILE START DURATION [SOX-EFFECTS...]: the RMS level in dB of a part.
level() {
  local f=$1 start=$2 duration=$3
  shift 3
  rms "$f" trim "$start" "$duration" "$@"
}
# same_step TEXT NAME A-START B-START DURATION [SOX-EFFECTS...]: the level of
# part B less that of part A is the same in both renderings, within 1 dB.
same_step() {
  local text=$1 name=$2 a=$3 b=$4 d=$5
  shift 5
  local ours theirs
  ours=$(minus "$(level "$name.wav" "$b" "$d" "$@")" "$(level "$name.wav" "$a" "$d" "$@")")
  theirs=$(minus "$(level "$name-mame.wav" "$b" "$d" "$@")" "$(level "$name-mame.wav" "$a" "$d" "$@")")
  check "$text: $ours dB, MAME $theirs dB" "$(minus "$ours" "$theirs")" "v >= -1 && v <= 1"
}
# same_sides TEXT NAME START DURATION: the right side's level less the left's
# is the same in both renderings, within 1 dB.
same_sides() {
  local ours theirs
  ours=$(minus "$(level "$2.wav" "$3" "$4" remix 2)" "$(level "$2.wav" "$3" "$4" remix 1)")
  theirs=$(minus "$(level "$2-mame.wav" "$3" "$4" remix 2)" "$(level "$2-mame.wav" "$3" "$4" remix 1)")
  check "$1: $ours dB, MAME $theirs dB" "$(minus "$ours" "$theirs")" "v >= -1 && v <= 1"
}
# same_harmonic TEXT NAME START DURATION FUNDAMENTAL HARMONIC: the level in
# the band of the harmonic less that in the band of the fundamental (each
# LOW-HIGH in Hz) is the same in both renderings, within 1 dB.
same_harmonic() {
  local ours theirs
  ours=$(minus "$(level "$2.wav" "$3" "$4" sinc "$6")" "$(level "$2.wav" "$3" "$4" sinc "$5")")
  theirs=$(minus "$(level "$2-mame.wav" "$3" "$4" sinc "$6")" "$(level "$2-mame.wav" "$3" "$4" sinc "$5")")
  check "$1: $ours dB, MAME $theirs dB" "$(minus "$ours" "$theirs")" "v >= -1 && v <= 1"
}
# silent TEXT NAME START DURATION SIDE: that side is silent in both renderings.
silent() {
  check "$1: ours" "$(level "$2.wav" "$3" "$4" remix "$5")" "v < -100"
  check "$1: MAME" "$(level "$2-mame.wav" "$3" "$4" remix "$5")" "v < -100"
}
# A 32-bit header field of a VGM file.
field() { od -A n -t u4 -j "$(($2))" -N 4 "$1" | tr -d ' '; }

# ---- Small songs ------------------------------------------------------------------

song one_note 2 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 r4 a2 r4
MML
same_pitch "one note" one_note 0.55 1.45
same_onsets "one note" one_note 0 2
same_sides "one note: right against left" one_note 0.6 0.8
check "one note: MAME is silent before it" "$(level one_note-mame.wav 0 0.45)" "v < -100"
check "one note: MAME is silent after it" "$(level one_note-mame.wav 1.55 0.4)" "v < -100"

song scale 4 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 c8 r8 d8 r8 e8 r8 f8 r8 g8 r8 a8 r8 b8 r8 > c8 r8
MML
for k in 0 1 2 3 4 5 6 7; do
  same_pitch "scale: note $((k + 1))" scale "$(awk -v k=$k 'BEGIN { print k / 2 + 0.03 }')" \
    "$(awk -v k=$k 'BEGIN { print k / 2 + 0.2 }')"
done
same_onsets "scale" scale 0 4

song pan 5 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 p15,0 a2 r4 p0,15 a2 r4 p15,8 a2 r4
MML
silent "panned left: the right is silent" pan 0.1 0.8 2
silent "panned right: the left is silent" pan 1.6 0.8 1
same_sides "panned 15,8: the right against the left" pan 3.1 0.8
same_step "panned right against panned left" pan 0.1 1.6 0.8 remix 1,2
same_onsets "pan" pan 0 4.5

# Notes of one channel at volumes 31, 25 and 19, then a second channel at 22
# and 28, then both at once.
song volumes 7 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 a4 r4 v25 a4 r4 v19 a4 r4 r1 v31 a4 r4
.CHANNEL 2 B
r1 r2 v22 o5 e4 r4 v28 c4 r4 e4 r4
MML
same_step "volume 25 against 31" volumes 0.05 1.05 0.4
same_step "volume 19 against 31" volumes 0.05 2.05 0.4
same_step "second channel at 22 against the first at 31" volumes 0.05 3.05 0.4
same_step "second channel at 28 against the first at 31" volumes 0.05 4.05 0.4
same_step "both channels against the first alone" volumes 0.05 5.05 0.4
same_pitch "second channel" volumes 3.05 3.45
same_onsets "volumes" volumes 0 7

song waves 3 <<'MML'
.WAVE 0 square
 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31
  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
.WAVE 1 saw
  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 @0 a2 r4 @1 a2 r4
MML
same_pitch "square" waves 0.1 0.9
same_pitch "saw after the waveform change" waves 1.6 2.4
same_step "saw against square" waves 0.1 1.6 0.8
# A square has no second harmonic and a third at -9.5 dB; a saw has a second at -6 dB.
same_harmonic "square: third harmonic against the fundamental" waves 0.1 0.8 380-500 1260-1380
same_harmonic "saw: second harmonic against the fundamental" waves 1.6 0.8 380-500 820-940
same_onsets "waves" waves 0 3

# Drums with dividers of their own: A4 and 11,186 Hz. MAME averages the chip
# over each sample it writes, which lowers a note of frequency f by
# sin(pi f / 44100) / (pi f / 44100), 0.94 dB at 11,186 Hz; ours stays flat.
song high 2 <<'MML'
.PERC 0 tones
C: T254
D: T10
.TRACK 0 T
.CHANNEL 6 A
t120 v31 @M2 c4 r4 d4 r4
MML
same_pitch "high note" high 1.05 1.45
ours=$(minus "$(level high.wav 1.05 0.4)" "$(level high.wav 0.05 0.4)")
theirs=$(minus "$(level high-mame.wav 1.05 0.4)" "$(level high-mame.wav 0.05 0.4)")
check "high note against A4: ours $ours dB" "$ours" "v >= -0.2 && v <= 0.2"
check "high note against A4: MAME $theirs dB, its averaging" \
  "$(awk -v d="$theirs" 'BEGIN { x = 3.14159265 * 11186 / 44100; print d - 20 * log(sin(x) / x) / log(10) }')" \
  "v >= -0.2 && v <= 0.2"

# A tone in channel 1, then noise in channel 5 at two rates.
song noise 3 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 a4 r4 r1
.CHANNEL 5 B
r2 @M1 v31 o4 a4 r4 o6 c4 r4
MML
same_step "low noise against the tone" noise 0.1 1.1 0.3
same_step "high noise against the tone" noise 0.1 2.1 0.3
for at in 1.1 2.1; do
  ours=$(crossings noise.wav "$at" 0.3)
  theirs=$(crossings noise-mame.wav "$at" 0.3)
  check "noise at $at s: $ours sign changes a second, MAME $theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print (b > 0 ? a / b : 0) }')" "v >= 0.97 && v <= 1.03"
done
same_onsets "noise" noise 0 3

# Channel 1 loops 2 s from 0.5 s, channel 2 2 s from 1 s: the song has played
# through once at 3 s, and its longest loop once more at 5 s, where the
# preview fades out and the VGM ends. MAME loops it on.
song loop 9 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 c8 r8
loop:
 e8 r8 g8 r8 r4 a8 r8 /loop/
.CHANNEL 2 B
v28 o3 c8 r8 r4
l2:
 c8 r8 r4 g8 r8 r4 /l2/
MML
check "loop: the VGM lasts 5 s" "$(field loop.vgm 0x18)" "v == 220500"
check "loop: its loop lasts 2 s" "$(field loop.vgm 0x20)" "v == 88200"
check "loop: the preview lasts 7 s" "$(soxi -s loop.wav)" "v == 308700"
# (aubio places an onset up to 2 ms early, so the windows start 50 ms early.)
same_onsets "loop: before the fade" loop 0 4.95
same_onsets "loop: in the fade" loop 4.95 6.2
mame_first=$(onsets loop-mame.wav 2.95 4.95)
for from in 5 7; do
  mame_again=$(onsets loop-mame.wav "$((from - 1)).95" "$((from + 1)).95" |
    awk -v back=$((from - 3)) '{ for (k = 1; k <= NF; k++) printf "%s%.4f", (k > 1 ? " " : ""), $k - back }')
  check "loop: MAME plays the loop again from $from s [$mame_first] [$mame_again]" \
    "$(apart "$mame_first" "$mame_again")" "v <= 0.010"
done
check "loop: MAME's loop a second time round as loud as the first (dB)" \
  "$(minus "$(level loop-mame.wav 7 2)" "$(level loop-mame.wav 3 2)")" "v >= -0.1 && v <= 0.1"

# ---- The example song ----------------------------------------------------------------

cp "$example" demo.mml
"$bin" -s --wav --vgm demo.mml >demo.out
frames=$(soxi -s demo.wav)
samples=$(field demo.vgm 0x18)
loop_samples=$(field demo.vgm 0x20)
check "example: the VGM loops" "$loop_samples" "v > 0"
check "example: the VGM lasts the preview less its fade of 2 s" "$(minus "$frames" "$samples")" "v == 88200"
seconds=$(awk -v s="$samples" 'BEGIN { printf "%d", s / 44100 }')
render demo "$seconds"
check "example: MAME plays it, exit status" "$?" "v == 0"
check "example: MAME has no complaint" "$(wc -l <demo-mame.out | tr -d ' ')" "v == 0"
cat demo-mame.out
# Every two seconds the level is the same within 1 dB, once the difference in
# scale (measured over the whole song) is taken off.
offset=$(minus "$(level demo.wav 0 "$seconds")" "$(level demo-mame.wav 0 "$seconds")")
worst=0
for ((at = 0; at + 2 <= seconds; at += 2)); do
  d=$(awk -v a="$(level demo.wav $at 2)" -v b="$(level demo-mame.wav $at 2)" -v o="$offset" \
    'BEGIN { d = a - b - o; print (d < 0 ? -d : d) }')
  worst=$(awk -v a="$worst" -v b="$d" 'BEGIN { print (a > b ? a : b) }')
done
check "example: level every 2 s against MAME's (worst dB)" "$worst" "v <= 1"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
