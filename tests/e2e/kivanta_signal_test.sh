#!/usr/bin/env bash
# The end of the session while a message box waits for an answer nobody may give:
# SIGTERM ends the program, after the writes that are due, whether the box came at
# start (the hive could not be read) or over the window (a switch that could not be
# stored). And the command line's word about a running window: only a window on the
# same hive counts.
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"
require_tools Xvfb xdpyinfo xdotool sqlite3 timeout
start_xvfb

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config"
hive="$XDG_CONFIG_HOME/Kivanta/registry.db"

eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
eventually xdpyinfo >/dev/null 2>&1 || fail "the X server does not answer"

# The program's visible windows.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
# True once the program shows a second window (a message box) beside its calendar.
box_shown() { [ "$(windows_of "$1" | wc -l)" -ge 2 ]; }
# Waits at most ten seconds for process $1 to end; fails naming what still runs.
ends() {
  local tenths
  for tenths in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$1" 2>/dev/null || fail "$2: the program still runs ten seconds after SIGTERM"
  wait "$1" || fail "$2: the program did not end cleanly"
}
# Keeps the hive held by another program until the holder's input ends.
hold() {  # sql to hold with, a fifo for the holder's input
  mkfifo "$2"
  sqlite3 "$hive" <"$2" >/dev/null &
  pids+=($!)
  exec 7>"$2"
  printf '%s\n' "$1" >&7
}
release() { exec 7>&-; wait "${pids[-1]}" 2>/dev/null || true; }

# A hive of the program's, with a known calendar font, so that cells are known:
# IPAGothic 9 points gives cells of 24 by 15 pixels from (4, 17).
"$program" --import /dev/stdin >/dev/null <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Kivanta\Config]
"TypeFace"="IPAGothic"
"PointSize"="9"
EOF
[ -f "$hive" ] || fail "the import made no hive"

# --- At start: the hive held, so the "cannot be read" box comes up ---------------
hold "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; SELECT count(*) FROM keys;" "$work/hold1"
"$program" &
pid=$!
pids+=("$pid")
eventually box_shown "$pid" || fail "no box came up over a hive that could not be read"
kill -TERM "$pid"
ends "$pid" "the box at start"
release

# --- Over the window: a switched day that could not be stored --------------------
"$program" &
pid=$!
pids+=("$pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
xdotool windowmove --sync "$window" 240 120
hold "BEGIN IMMEDIATE; INSERT INTO keys VALUES ('Software\\Kivanta\\Held', '');" "$work/hold2"
xdotool mousemove --window "$window" 16 136 click 1     # the padlock: holiday-setting mode
xdotool mousemove --window "$window" 100 70 click 3     # a day: its switch cannot be stored now
eventually box_shown "$pid" || fail "no box told that the switch was not stored"
# The hive is free again before the end: the window's place is a write that is due.
release
kill -TERM "$pid"
ends "$pid" "the box over the window"
left=$(sqlite3 "$hive" "SELECT hex(data) FROM vals WHERE path = 'Software\\Kivanta\\Config\\Position' AND name = 'Left';")
[ "$left" = "$(printf '%02X000000' 240)" ] || fail "the window's place was not stored at the end: Left=$left"

# --- The command line names a running window only when it is on the same hive ----
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\1]\r\n"2"="imported"\r\n' >"$work/memo.reg"
"$program" &
pid=$!
pids+=("$pid")
timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || fail "no window appeared"
other=$(DISPLAY= XDG_CONFIG_HOME="$work/other" "$program" --import "$work/memo.reg") || fail "--import failed"
! grep -q "running" <<<"$other" || fail "an import into another hive spoke of the window: $other"
same=$(DISPLAY= "$program" --import "$work/memo.reg") || fail "--import failed"
grep -q "Kivanta is running on this hive" <<<"$same" || fail "an import into the window's hive did not say so: $same"
kill -TERM "$pid"
ends "$pid" "a plain end"
echo "3 passed, 0 failed"
