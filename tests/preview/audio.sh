# Shell helpers for the preview's measurements with sox and aubio-tools:
# pass and fail counting, pitch, level and zero crossings of WAV files.
# Sourced by measure.sh and mame_compare.sh.

passed=0
failed=0

# need VARIABLE PACKAGES TOOL...: when a tool is missing, skips the script
# (exit status 77), or fails it when the environment variable is 1.
need() {
  local variable=$1 packages=$2 missing=()
  shift 2
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if [ "${!variable:-0}" = 1 ]; then
    echo "FAIL: missing ${missing[*]} (install $packages)"
    exit 1
  fi
  echo "SKIP: missing ${missing[*]} (install $packages to run these checks)"
  exit 77
}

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
# Frame pitches (time, Hz) that aubio hears between two times.
frames() {
  aubiopitch -i "$1" -p mcomb -H 256 | awk -v a="$2" -v b="$3" '$1 >= a && $1 <= b && $2 > 0'
}
# The median pitch between two times.
pitch_in() {
  frames "$@" | awk '{ print $2 }' | sort -g | awk '{ p[NR] = $1 } END { print NR ? p[int((NR + 1) / 2)] : 0 }'
}
# Difference of two numbers, a - b.
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
# Sign changes per second of the left side between two times; the signal must
# pass 1% of full scale either way, so the ringing of a step near 0 does not count.
crossings() {
  sox "$1" -t dat - remix 1 trim "$2" "$3" | awk -v d="$3" '!/^;/ {
    s = $2 > 0.01 ? 1 : ($2 < -0.01 ? -1 : 0)
    if (s != 0) { if (p != 0 && s != p) n++; p = s }
  } END { printf "%.0f", n / d }'
}
