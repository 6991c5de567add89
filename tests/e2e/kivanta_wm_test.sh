#!/usr/bin/env bash
# The window's place under a reparenting window manager (evilwm, which draws a
# one-pixel border around each window), in a virtual X server: a window comes back
# exactly where it was left, start after start, a copy started beside a running one
# opens 16 pixels right of and below it, and a window stored wholly off the screen
# comes back onto it. Also: without any display the program says so in one line.
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"

# Each tool this test drives, named when it is missing (scripts/setup installs them).
require_tools Xvfb xdpyinfo xdotool xprop xwininfo sqlite3 evilwm timeout

# --- No display -------------------------------------------------------------------
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "without a display the status is $status, not 1"
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "without a display it said more than one line: $message"
echo "$message" | grep -q "DISPLAY" || fail "without a display it said: $message"

start_xvfb
evilwm -fn fixed >"$work/wm.log" 2>&1 &
wm_pid=$!
pids+=("$wm_pid")

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
hive="$XDG_CONFIG_HOME/Kivanta/registry.db"

eventually xdpyinfo >/dev/null 2>&1 || fail "the X server does not answer"
# The window manager is ready once it has announced itself on the root window.
wm_ready() { kill -0 "$wm_pid" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
eventually wm_ready || fail "evilwm did not start: $(cat "$work/wm.log")"

# Starts kivanta; sets pid and window once its window shows. The window manager
# frames a window before it shows it.
start() {
  "$program" &
  pid=$!
  pids+=("$pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
}

# Whether the frame's outer corner is at $1,$2; sets OUTER_X and OUTER_Y either way.
framed_at() {
  frame_place
  [ "$OUTER_X $OUTER_Y" = "$1 $2" ]
}

frame_place() {
  local frame info
  xwininfo -tree -id "$window" | grep -q "Parent window id: .*(the root window)" \
    && fail "the window manager did not reparent the window"
  frame=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}')
  # xwininfo gives a window's absolute place at the outer corner of its border.
  info=$(xwininfo -id "$frame")
  OUTER_X=$(echo "$info" | awk '/Absolute upper-left X:/ {print $4}')
  OUTER_Y=$(echo "$info" | awk '/Absolute upper-left Y:/ {print $4}')
  [ "$(echo "$info" | awk '/Border width:/ {print $3}')" -gt 0 ] || fail "evilwm drew no border"
}

stop() {
  kill -TERM "$1"
  wait "$1" || fail "kivanta did not end cleanly"
}


store() {
  mkdir -p "$(dirname "$hive")"
  local name value sql=""
  local names=(Left Top Right Bottom)
  local values=("$@")
  for i in 0 1 2 3; do
    value=$(( values[i] & 0xFFFFFFFF ))
    sql="$sql INSERT OR REPLACE INTO vals VALUES ('Software\\Kivanta\\Config\\Position', '${names[i]}', 4,
         x'$(printf '%02X%02X%02X%02X' $((value & 255)) $(((value >> 8) & 255)) $(((value >> 16) & 255)) $(((value >> 24) & 255)))');"
  done
  sqlite3 "$hive" "$sql"
}

# A first start makes the hive; the window opens at the screen's corner, frame and all.
start
eventually framed_at 0 0 || fail "first start: frame at $OUTER_X,$OUTER_Y, not 0,0"
stop "$pid"

# Left where the user put it, it comes back there, start after start.
store 100 100 300 300
for round in 1 2 3; do
  start
  eventually framed_at 100 100 || fail "start $round: frame at $OUTER_X,$OUTER_Y, not 100,100"
  stop "$pid"
  read -r left top _ _ <<< "$(stored)"
  [ "$left $top" = "100 100" ] || fail "start $round: stored $left,$top, not 100,100"
done

# Moved by the window manager: what is stored is where the frame is.
start
eventually framed_at 100 100 || fail "before the move: frame at $OUTER_X,$OUTER_Y, not 100,100"
xdotool windowmove "$window" 300 200
frame_moved() { ! framed_at 100 100; }
eventually frame_moved || fail "the window manager did not move the window"
moved="$OUTER_X $OUTER_Y"
stop "$pid"
read -r left top _ _ <<< "$(stored)"
[ "$left $top" = "$moved" ] || fail "moved to $moved, stored $left,$top"
start
eventually framed_at ${moved% *} ${moved#* } || fail "after the move: frame at $OUTER_X,$OUTER_Y, not $moved"

# A second copy started while this one runs opens 16 pixels right of and below it.
pid1=$pid
start
eventually framed_at $(( ${moved% *} + 16 )) $(( ${moved#* } + 16 )) \
  || fail "second copy at $OUTER_X,$OUTER_Y, not 16 pixels beside $moved"
stop "$pid"
stop "$pid1"

# Stored wholly left of and above the screen: it opens at the screen's corner.
store -500 -400 -300 -200
start
eventually framed_at 0 0 || fail "stored off the screen: frame at $OUTER_X,$OUTER_Y, not 0,0"
stop "$pid"
echo "passed"
