#!/usr/bin/env bash
# Measures rendered previews with sox and aubio-tools: pitch and note lengths,
# octaves and transposition, panning, volume, waveform spectra, and the example
# song's level and determinism.
# Usage: measure.sh SONABRIX EXAMPLE.mml
# Exits 77 (skipped) when sox or aubiopitch is missing, unless
# SONABRIX_REQUIRE_AUDIO=1, which makes that a failure.
set -u
bin=$(realpath "$1")
example=$(realpath "$2")

missing=()
for tool in sox aubiopitch aubioquiet; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${SONABRIX_REQUIRE_AUDIO:-0}" = 1 ]; then
    echo "FAIL: missing ${missing[*]} (install sox and aubio-tools)"
    exit 1
  fi
  echo "SKIP: missing ${missing[*]} (install sox and aubio-tools to run these measurements)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0
failed=0

# check NAME VALUE AWK-CONDITION: the condition is evaluated with v = VALUE;
# a condition without a quoted text needs a number.
check() {
  local numeric=1
  case $3 in *'"'*) numeric=0 ;; esac
  if { [ $numeric = 0 ] || [[ $2 =~ ^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$ ]]; } &&
    awk -v v="$2" "BEGIN { exit !($3) }"; then
    echo "ok - $1 ($2)"
    passed=$((passed + 1))
  else
    echo "FAIL - $1 ($2; wanted $3)"
    failed=$((failed + 1))
  fi
}

# song NAME [OPTIONS...]: compiles NAME.mml (from standard input) with --wav.
song() {
  local name=$1
  shift
  cat >"$name.mml"
  if ! "$bin" -s "$@" --wav "$name.mml" >"$name.out" || [ ! -s "$name.wav" ]; then
    echo "FAIL - $name did not render:"
    cat "$name.out"
    failed=$((failed + 1))
  fi
}

# The median of the pitches aubio hears over the voiced frames.
pitch() {
  aubiopitch -i "$1" -p mcomb | awk '$2 > 0 { print $2 }' | sort -g |
    awk '{ p[NR] = $1 } END { print NR ? p[int((NR + 1) / 2)] : 0 }'
}
# RMS level in dB of a file or a part of it: rms FILE [SOX-EFFECTS...].
rms() {
  local f=$1
  shift
  sox "$f" -n "$@" stats 2>&1 | awk '/^RMS lev dB/ { print ($4 == "-inf" ? -200 : $4) }'
}
peak() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print ($4 == "-inf" ? -200 : $4) }'; }

# Octave 4's A is divider 254 on the chip: 440.397 Hz.
song a4 <<'MML'
.TRACK 0 T
.CHANNEL 1 A
t120 v31 o4 r4 a4 r4 a4 r4 a4 r4 a4 r4
MML
check "A4 pitch" "$(pitch a4.wav)" "v >= 439.4 && v <= 441.4"
# Quarter notes at T120 are 0.5 s; aubioquiet reports in 10 ms frames.
lengths=$(aubioquiet -i a4.wav -H 441 -s -50 |
  awk '/NOISY/ { on = $2 } /QUIET/ && on != "" { printf "%s%.3f", sep, $2 - on; sep = " "; on = "" }')
check "four A4 notes sound" "$(echo "$lengths" | wc -w)" "v == 4"
for len in $lengths; do check "A4 note length" "$len" "v >= 0.49 && v <= 0.51"; done
rests=$(aubioquiet -i a4.wav -H 441 -s -50 |
  awk '/QUIET/ { off = $2 } /NOISY/ && off != "" { printf "%s%.3f", sep, $2 - off; sep = " "; off = "" }')
for len in $rests; do check "rest length between notes" "$len" "v >= 0.49 && v <= 0.51"; done
check "first rest is silent" "$(rms a4.wav trim 0.05 0.4)" "v < -80"
check "second rest is silent" "$(rms a4.wav trim 1.05 0.4)" "v < -80"

printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 o4 c1\n' | song c4
printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 o5 c1\n' | song c5
printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 ^T12 o4 c1\n' | song c4up
c4=$(pitch c4.wav)
c5=$(pitch c5.wav)
check "C5 / C4 is an octave" "$(awk -v a="$c5" -v b="$c4" 'BEGIN { printf "%.5f", a / b }')" \
  "v >= 1.99 && v <= 2.01"
check "C4 transposed +12 is C5" "$(awk -v a="$(pitch c4up.wav)" -v b="$c5" 'BEGIN { printf "%.5f", a / b }')" \
  "v >= 0.999 && v <= 1.001"
check "C4 transposed +12 renders as C5, byte for byte" "$(cmp -s c4up.wav c5.wav && echo same || echo differ)" \
  'v == "same"'

printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 p15,0 o4 a1\n' | song left
printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 p0,15 o4 a1\n' | song right
check "panned left: left sounds" "$(rms left.wav remix 1)" "v > -30"
check "panned left: right is silent" "$(rms left.wav remix 2)" "v < -100"
check "panned right: right sounds" "$(rms right.wav remix 2)" "v > -30"
check "panned right: left is silent" "$(rms right.wav remix 1)" "v < -100"

printf '.TRACK 0 T\n.CHANNEL 1 A\nv31 o4 a1\n' | song v31
printf '.TRACK 0 T\n.CHANNEL 1 A\nv27 o4 a1\n' | song v27
check "volume 31 vs 27 in dB" \
  "$(awk -v a="$(rms v31.wav trim 0.1 1.8)" -v b="$(rms v27.wav trim 0.1 1.8)" 'BEGIN { print a - b }')" \
  "v >= 5.5 && v <= 6.5"

song square <<'MML'
.WAVE 0 square
 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31 31
  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0
.TRACK 0 T
.CHANNEL 1 A
@0 v31 o4 a1
MML
song sine <<'MML'
.WAVE 0 sine
 16 19 21 24 26 28 30 31 31 31 30 28 26 24 21 19
 16 12 10  7  5  3  1  0  0  0  1  3  5  7 10 12
.TRACK 0 T
.CHANNEL 1 A
@0 v31 o4 a1
MML
# Harmonic k of 440.4 Hz relative to the fundamental, in dB.
harmonic() {
  local h1 hk
  h1=$(rms "$1" trim 0.2 1.5 sinc 380-500)
  hk=$(rms "$1" trim 0.2 1.5 sinc $((440 * $2 - 60))-$((440 * $2 + 60)))
  awk -v a="$hk" -v b="$h1" 'BEGIN { print a - b }'
}
# A square wave has odd harmonics at 1/k of the fundamental: -9.5 dB and -14 dB.
check "square: 3rd harmonic" "$(harmonic square.wav 3)" "v >= -11 && v <= -8"
check "square: 5th harmonic" "$(harmonic square.wav 5)" "v >= -15.5 && v <= -12.5"
check "square: no 2nd harmonic" "$(harmonic square.wav 2)" "v < -30"
for k in 2 3 4 5; do check "sine: harmonic $k" "$(harmonic sine.wav $k)" "v < -30"; done

cp "$example" demo.mml
"$bin" -s --wav demo.mml >demo.out && mv demo.wav demo1.wav
"$bin" -s --wav demo.mml >>demo.out
check "example song renders" "$( [ -s demo1.wav ] && [ -s demo.wav ] && echo yes || echo no)" 'v == "yes"'
check "example song peak below 0 dBFS" "$(peak demo.wav)" "v < -0.1"
check "example song is deterministic" "$(cmp -s demo.wav demo1.wav && echo same || echo differ)" \
  'v == "same"'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
