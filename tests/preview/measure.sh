#!/usr/bin/env bash
# Measures rendered previews with sox and aubio-tools: pitch and note lengths,
# octaves and transposition, panning, volume, waveform spectra; a table of
# one-feature songs (envelopes, modulation, pitch envelopes, sweeps, fades,
# drums), each against the same song without the feature; and the example
# song's drums, level and determinism.
# Usage: measure.sh SONABRIX EXAMPLE.mml
# Exits 77 (skipped) when sox or aubiopitch is missing, unless
# SONABRIX_REQUIRE_AUDIO=1, which makes that a failure.
set -u
bin=$(realpath "$1")
example=$(realpath "$2")
. "$(dirname "$0")/audio.sh"

need SONABRIX_REQUIRE_AUDIO "sox and aubio-tools" sox aubiopitch aubioquiet aubioonset

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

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

# ---- One feature at a time, each against the same song without it --------------

# feature NAME CHANNEL TABLES COMMANDS NOTES: renders NAME.wav, a song playing NOTES
# at tempo 60 (a tick is 1/48 s) in the channel after COMMANDS, and NAME-without.wav,
# the same song without COMMANDS. TABLES (instrument sections) are in both.
feature() {
  local name=$1 channel=$2 tables=$3 commands=$4 notes=$5
  printf '%b\n.TRACK 0 T\n.CHANNEL %s A\nt60 v31 %s %s\n' "$tables" "$channel" "$commands" "$notes" |
    song "$name"
  printf '%b\n.TRACK 0 T\n.CHANNEL %s A\nt60 v31 %s\n' "$tables" "$channel" "$notes" |
    song "$name-without"
}

# Frame pitches between two times in cents from REF, octave errors (beyond 400 cents) left out.
cents() {
  frames "$1" "$2" "$3" | awk -v ref="$4" '{ c = 1200 * log($2 / ref) / log(2); if (c > -400 && c < 400) print c }'
}
# The spread of the pitch between two times: 95th less 5th percentile, in cents.
spread() {
  cents "$@" | sort -g | awk '{ c[NR] = $1 } END { if (NR < 10) print 0; else print c[int(NR * 0.95)] - c[int(NR * 0.05) + 1] }'
}
# Cycles of a pitch swinging around REF: rises from below -T cents to above +T cents.
cycles() {
  cents "$1" "$2" "$3" "$4" | awk -v t="$5" '$1 < -t { low = 1 } $1 > t && low { n++; low = 0 } END { print n + 0 }'
}
# The pitch of a divider on the chip.
hz() { awk -v f="$1" 'BEGIN { printf "%.3f", 3579545 / (32 * f) }'; }
# The share of the level within 60 Hz of a frequency, in dB, between two times
# (a long filter, so that its pass band is that narrow).
band() {
  minus "$(rms "$1" trim "$2" "$3" sinc -n 8192 "$(($4 - 60))-$(($4 + 60))")" "$(rms "$1" trim "$2" "$3")"
}

a4=440.397  # divider 254
feature decay 1 '.ENVELOPE\n.ADSR 0 decay\n L31 D12,-1' '@E0' 'o4 a1'
check "decaying envelope: loses 6 dB and more over the note" \
  "$(minus "$(rms decay.wav trim 0.02 0.04)" "$(rms decay.wav trim 1.5 0.4)")" "v >= 6"
check "decaying envelope: 18 dB below the song without it at the end" \
  "$(minus "$(rms decay-without.wav trim 1.5 0.4)" "$(rms decay.wav trim 1.5 0.4)")" "v >= 17 && v <= 19"
check "without the envelope: the level holds" \
  "$(minus "$(rms decay-without.wav trim 0.02 0.04)" "$(rms decay-without.wav trim 1.5 0.4)")" "v > -0.5 && v < 0.5"

feature flat 1 '.ENVELOPE\n.ADSR 0 flat\n L24' '@E0' 'o4 a1'
check "flat envelope: keeps its level over the note" \
  "$(minus "$(rms flat.wav trim 0.02 0.04)" "$(rms flat.wav trim 1.5 0.4)")" "v > -0.5 && v < 0.5"
check "flat envelope at level 24: 7 steps of 1.5 dB below the song without it" \
  "$(minus "$(rms flat-without.wav trim 0.5 1)" "$(rms flat.wav trim 0.5 1)")" "v >= 10 && v <= 11"

feature vibrato 1 '.ENVELOPE\n.MOD 0 vibrato\n 0 4 8 12 8 4 0 -4 -8 -12 -8 -4' '^ME0 ^MD48' 'o4 a1'
# 12 divider steps either side of 254: +83.8 and -80.0 cents; 12 values of a tick: 4 Hz.
check "modulation: steady during its delay of 48 ticks" "$(spread vibrato.wav 0.1 0.95 $a4)" "v < 10"
check "modulation: swings by its depth after the delay (cents)" "$(spread vibrato.wav 1.1 3.9 $a4)" \
  "v >= 130 && v <= 175"
check "modulation: 4 cycles a second" "$(cycles vibrato.wav 1.1 3.9 $a4 40)" "v >= 9 && v <= 12"
check "modulation: centred on the note" "$(pitch_in vibrato.wav 1.1 3.9)" "v >= 436 && v <= 445"
check "without the modulation: steady (cents)" "$(spread vibrato-without.wav 0.1 3.9 $a4)" "v < 10"

feature fall 1 '.ENVELOPE\n.PITCH 0 fall\n 0 -10 -20 -30 -40 -50' '^PE0 ^PD48' 'o4 a1'
feature rise 1 '.ENVELOPE\n.PITCH 0 rise\n 0 10 20 30 40 50' '^PE0' 'o4 a1'
check "pitch envelope: the note's pitch during the delay" "$(pitch_in fall.wav 0.1 0.95)" \
  "v >= 439 && v <= 442"
check "pitch envelope falling to -50: divider 304" "$(pitch_in fall.wav 1.5 3.5)" \
  "v >= $(hz 304) - 1 && v <= $(hz 304) + 1"
check "pitch envelope rising to 50: divider 204" "$(pitch_in rise.wav 0.5 3.5)" \
  "v >= $(hz 204) - 1 && v <= $(hz 204) + 1"
check "without the pitch envelope: the note's pitch" "$(pitch_in fall-without.wav 1.5 3.5)" \
  "v >= 439 && v <= 442"

feature sweep 1 '' '^SC-1 ^ST96' 'o4 a1'
s1=$(pitch_in sweep.wav 0.4 0.6)
s2=$(pitch_in sweep.wav 0.9 1.1)
s3=$(pitch_in sweep.wav 1.4 1.6)
check "sweep: starts at the note" "$(pitch_in sweep.wav 0.02 0.08)" "v >= 430 && v <= 442"
check "sweep: glides down" "$(awk -v a="$s1" -v b="$s2" -v c="$s3" 'BEGIN { print (a > b && b > c) ? "down" : a " " b " " c }')" \
  'v == "down"'
check "sweep: ends 96 divider steps lower, at 350" "$(pitch_in sweep.wav 2.5 3.8)" \
  "v >= $(hz 350) - 1 && v <= $(hz 350) + 1"
check "without the sweep: the note's pitch" "$(pitch_in sweep-without.wav 2.5 3.8)" "v >= 439 && v <= 442"

feature fade 1 '' '^FV-4' 'o4 a1'
feature fadeout 1 '' '^FO4' 'o4 a1'
# A volume step of 1.5 dB every 4 ticks, a main balance step of 3 dB every 4 ticks.
check "fade volume: lowers the level (dB against the song without it, at 1 s)" \
  "$(minus "$(rms fade.wav trim 1.0 0.2)" "$(rms fade-without.wav trim 1.0 0.2)")" "v <= -15 && v >= -22"
check "fade out: lowers the level (dB against the song without it, at 0.5 s)" \
  "$(minus "$(rms fadeout.wav trim 0.5 0.2)" "$(rms fadeout-without.wav trim 0.5 0.2)")" "v <= -15 && v >= -22"
check "fade: the start is as loud as without it" \
  "$(minus "$(rms fade.wav trim 0.01 0.05)" "$(rms fade-without.wav trim 0.01 0.05)")" "v > -1.6 && v <= 0.1"

kit='.PERC 0 kit\nC: T300\nD: N12\nE: T300 P15,0'
feature drum-noise 6 "$kit" '@M2' 'o4 d1'
feature drum-tone 6 "$kit" '@M2' 'o4 c1'
feature drum-pan 6 "$kit" '@M2' 'o4 e1'
check "drum with a noise item: noise, many sign changes a second" "$(crossings drum-noise.wav 0.2 1)" "v >= 1500"
check "without drum mode the note d: a tone's 587 sign changes a second" \
  "$(crossings drum-noise-without.wav 0.2 1)" "v >= 580 && v <= 595"
check "drum with a noise item: little of its level at the note's pitch (dB)" \
  "$(band drum-noise.wav 0.2 1 294)" "v < -10"
check "without drum mode: the note's pitch holds the level (dB)" "$(band drum-noise-without.wav 0.2 1 294)" \
  "v > -1"
check "drum with a tone item of 300: its pitch" "$(pitch_in drum-tone.wav 0.1 1.9)" \
  "v >= $(hz 300) - 1 && v <= $(hz 300) + 1"
check "without drum mode the note c: middle C" "$(pitch_in drum-tone-without.wav 0.1 1.9)" \
  "v >= 260 && v <= 263"
check "drum with a panning item of 15,0: the left sounds" "$(rms drum-pan.wav remix 1)" "v > -40"
check "drum with a panning item of 15,0: the right is silent" "$(rms drum-pan.wav remix 2)" "v < -100"
check "without drum mode: the right sounds" "$(rms drum-pan-without.wav remix 2)" "v > -40"

# ---- The example song ----------------------------------------------------------------

# Its drums alone (channel 6): [8 c4 d4 c8 c8 d4 ] at tempo 132, a quarter note
# every 0.4545 s. C is the kick (tone 300, waveform 1, envelope 0), D the snare
# (noise 12, envelope 0, panning 15,12).
cp "$example" demo.mml
"$bin" -s --wav --wav-channels=6 --wav-seconds=4 demo.mml >demo.out
mv demo.wav drums.wav
check "example drums: the kick sounds its tone" "$(pitch_in drums.wav 0.01 0.12)" \
  "v >= $(hz 300) - 2 && v <= $(hz 300) + 2"
check "example drums: the snare is noise" "$(crossings drums.wav 0.455 0.05)" "v >= 1500"
check "example drums: the snare is no tone at its note (dB)" "$(band drums.wav 0.46 0.1 294)" "v < -10"
check "example drums: the kick dies away (dB)" \
  "$(minus "$(rms drums.wav trim 0 0.03)" "$(rms drums.wav trim 0.2 0.2)")" "v >= 12"
check "example drums: the snare dies away (dB)" \
  "$(minus "$(rms drums.wav trim 0.455 0.03)" "$(rms drums.wav trim 0.65 0.2)")" "v >= 12"
check "example drums: the snare is panned 15,12, 9 dB lower on the right" \
  "$(minus "$(rms drums.wav trim 0.455 0.1 remix 1)" "$(rms drums.wav trim 0.455 0.1 remix 2)")" \
  "v >= 8.5 && v <= 9.5"
check "example drums: the kick is in the middle" \
  "$(minus "$(rms drums.wav trim 0 0.1 remix 1)" "$(rms drums.wav trim 0 0.1 remix 2)")" "v > -0.1 && v < 0.1"
check "example drums: a hit on each note (seconds of onsets)" \
  "$(aubioonset -i drums.wav -O energy -t 0.5 | awk '$1 < 1.8 { printf "%s%.2f", sep, $1; sep = " " }')" \
  'v ~ "^0.0[0-2] 0.4[5-7] 0.9[0-2] 1.1[3-5] 1.3[6-8]$"'

"$bin" -s --wav demo.mml >demo.out && mv demo.wav demo1.wav
"$bin" -s --wav demo.mml >>demo.out
check "example song renders" "$( [ -s demo1.wav ] && [ -s demo.wav ] && echo yes || echo no)" 'v == "yes"'
check "example song peak below 0 dBFS" "$(peak demo.wav)" "v < -0.1"
check "example song is deterministic" "$(cmp -s demo.wav demo1.wav && echo same || echo differ)" \
  'v == "same"'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
