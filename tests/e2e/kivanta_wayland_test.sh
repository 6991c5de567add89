#!/usr/bin/env bash
# The real program where a new user may start it: with a display that is not
# there, on Qt's Wayland platform and under weston's XWayland window manager (a
# headless weston), on two monitors (weston with two outputs in a virtual X
# server), and across midnight (faketime in a virtual X server).
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"
require_tools weston Xwayland Xvfb xdotool sqlite3 faketime

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$work/config"
hive="$XDG_CONFIG_HOME/Kivanta/registry.db"
unset QT_QPA_PLATFORM

# weston and its XWayland take longer to come up than a bare Xvfb.
eventually_tries=150

# --- Displays that cannot be reached: one line naming the display, status 1 ------
unused=200
while [ -e "/tmp/.X11-unix/X$unused" ]; do unused=$((unused + 1)); done
expect_one_line() {  # expected-text, then the environment to run in
  local expected="$1" message status
  shift
  set +e
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1 >/dev/null)
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "with $* the status is $status, not 1: $message"
  [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "with $* it said more than one line: $message"
  case "$message" in *"$expected"*) ;; *) fail "with $* it said: $message" ;; esac
}
expect_one_line "\":$unused\"" DISPLAY=":$unused"
expect_one_line "\":$unused\"" QT_QPA_PLATFORM=xcb DISPLAY=":$unused"
expect_one_line "\"kivanta-none\"" WAYLAND_DISPLAY=kivanta-none
expect_one_line "\"kivanta-none\"" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kivanta-none DISPLAY=":$unused"

# --- A headless weston with XWayland --------------------------------------------
socket="kivanta-test-$$"
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1024 --height=768 \
  --log="$work/weston.log" >/dev/null 2>&1 &
pids+=($!)
xwayland_ready() { grep -q "xserver listening on display" "$work/weston.log" 2>/dev/null; }
eventually xwayland_ready || fail "weston did not start: $(cat "$work/weston.log" 2>/dev/null)"
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)

# Sets the stored place through the program's own import.
store_place() {
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config\\Position]\n"Left"=dword:%08x\n"Top"=dword:%08x\n"Right"=dword:%08x\n"Bottom"=dword:%08x\n' \
    "$1" "$2" "$3" "$4" >"$work/place.reg"
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" --import "$work/place.reg" >/dev/null || fail "the import failed"
}

# Qt's Wayland platform: the window shows, and no place is used or stored.
store_place 300 200 504 348
# The window draws in shared memory; the EGL buffer integration it never uses is
# left out, as its driver, unloaded at exit, leaks where the sanitizers cannot name it.
WAYLAND_DEBUG=client WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none \
  "$program" 2>"$work/wayland.log" &
pid=$!
pids+=("$pid")
# A surface committed with a buffer attached: the window drew itself.
drawn() { grep -q "wl_surface[@#][0-9]*\.attach" "$work/wayland.log" && grep -q "wl_surface[@#][0-9]*\.commit" "$work/wayland.log"; }
eventually drawn || fail "on Wayland no window was drawn: $(grep -v '^\[' "$work/wayland.log" | head -n 5)"
kill -0 "$pid" 2>/dev/null || fail "on Wayland the program ended"
kill -TERM "$pid"
wait "$pid" || fail "on Wayland the program did not end cleanly"
[ "$(stored)" = "300 200 504 348" ] || fail "on Wayland the place became $(stored)"

# Weston's XWayland window manager, which tells nothing of its frame: the place
# stays what it was, start after start.
for round in 1 2 3 4 5; do
  env -u WAYLAND_DISPLAY DISPLAY="$xdisplay" "$program" &
  pid=$!
  pids+=("$pid")
  window=$(DISPLAY="$xdisplay" timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) \
    || fail "start $round under weston: no window appeared"
  kill -TERM "$pid"
  wait "$pid" || fail "start $round under weston: the program did not end cleanly"
  [ "$(stored)" = "300 200 504 348" ] || fail "start $round under weston: the place became $(stored)"
done

# --- Two monitors: weston in a virtual X server, with two outputs side by side ---
start_xvfb 2200x900
unset WAYLAND_DISPLAY
DISPLAY="$DISPLAY" weston --backend=x11-backend.so --output-count=2 --width=1024 --height=768 --xwayland \
  --socket="$socket-2" --log="$work/weston2.log" >/dev/null 2>&1 &
pids+=($!)
two_ready() { grep -q "xserver listening on display" "$work/weston2.log" 2>/dev/null; }
eventually two_ready || fail "weston with two outputs did not start: $(cat "$work/weston2.log" 2>/dev/null)"
xdisplay2=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston2.log" | head -n 1)
# Left on the second monitor, right of the 1024-pixel primary: it stays there.
store_place 1300 200 1504 348
for round in 1 2 3; do
  DISPLAY="$xdisplay2" "$program" &
  pid=$!
  pids+=("$pid")
  DISPLAY="$xdisplay2" timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null \
    || fail "start $round on two monitors: no window appeared"
  kill -TERM "$pid"
  wait "$pid" || fail "start $round on two monitors: the program did not end cleanly"
  [ "$(stored)" = "1300 200 1504 348" ] || fail "start $round on two monitors: the place became $(stored)"
done

# --- Midnight: the caption follows with the pointer away ------------------------
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n"DispToday"=dword:00000001\n' >"$work/today.reg"
"$program" --import "$work/today.reg" >/dev/null || fail "the import failed"
store_place 100 100 304 248
xdotool mousemove 1000 700
# faketime's library is preloaded ahead of a sanitized program's runtime; allowed.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" faketime -f "@2026-12-31 23:59:56" "$program" &
pid=$!
pids+=("$pid")
# faketime runs the program as its child: the window is found by its caption.
window=$(timeout 20 xdotool search --sync --onlyvisible --name "日" | head -n 1) || fail "no window appeared"
caption() { xdotool getwindowname "$window"; }
[ "$(caption)" = "26年 12月 31日 (木)" ] || fail "before midnight the caption is $(caption)"
new_year() { [ "$(caption)" = "27年 1月 1日 (金)" ]; }
eventually new_year || fail "after midnight the caption is still $(caption)"
kill -TERM "$(xdotool getwindowpid "$window")"
wait "$pid" || fail "the program did not end cleanly after midnight"
echo "PASS"
