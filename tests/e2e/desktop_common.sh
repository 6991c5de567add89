# What every desktop test starts with, sourced by each: one-line failures, the
# tools a test needs named when missing, a scratch folder and the processes it
# started cleaned up at exit, and a virtual X server of its own.

fail() { echo "FAIL: $*"; exit 1; }

# Runs a command afresh every tenth of a second until it succeeds: status 0 as soon
# as it does, 1 when it never did within $eventually_tries tries (default 100, ten
# seconds). The condition is a command, not a test whose words are expanded once.
eventually() {
  local _
  for _ in $(seq "${eventually_tries:-100}"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Whether the X window $1 has the keyboard focus.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Fails, naming the first tool that is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb with a screen of the given size (default 1024x768) on a display it
# picks itself, waits until it accepts clients, and points DISPLAY at it.
start_xvfb() {
  local size="${1:-1024x768}" display_number
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display_number=$(head -n 1 "$work/display" 2>/dev/null || true)
  [ -n "$display_number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":${display_number}"
}

# The window's stored place in the hive file $hive as "Left Top Right Bottom",
# signed.
stored() {
  local name hex v out=""
  for name in Left Top Right Bottom; do
    hex=$(sqlite3 "$hive" "SELECT hex(data) FROM vals WHERE path = 'Software\\Kivanta\\Config\\Position' AND name = '$name';")
    v=$((16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}))
    [ "$v" -ge 2147483648 ] && v=$((v - 4294967296))
    out="$out $v"
  done
  echo "${out# }"
}
