#!/usr/bin/env bash
# The calendar as a screen reader sees it: the real program in a virtual X server,
# on a D-Bus session of its own with the AT-SPI registry, its accessibility tree
# read by an AT-SPI client. In February 2026 the cell of the 23rd must read as the
# holiday 天皇誕生日 and the cell of a day with a memo must carry the memo's text.
set -euo pipefail
program="$1"
here=$(cd "$(dirname "$0")" && pwd)

. "$here/desktop_common.sh"
require_tools dbus-daemon /usr/libexec/at-spi-bus-launcher Xvfb xdotool
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  fail "the AT-SPI client library (gir1.2-atspi-2.0, python3-gi) is not installed (scripts/setup installs it)"

start_xvfb

# A session bus of our own; the accessibility bus and its registry daemon start on
# it, as a desktop session starts them.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>"$work/dbus.log" &
pids+=($!)
bus_up() { [ -s "$work/bus" ]; }
eventually bus_up || fail "the session bus did not start: $(cat "$work/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/atspi.log" &
pids+=($!)

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A memo on 10 February, put in as a user's export would be.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\2]\r\n"10"="dentist at 15:00"\r\n"MapOfMemo"=dword:00000200\r\n' \
  >"$work/memo.reg"
DISPLAY= "$program" --import "$work/memo.reg" >/dev/null || fail "the memo could not be imported"

# Accessibility on from the start, as with a screen reader already running.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
pid=$!
pids+=("$pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"

# The program's clock is the real one: back (or on) to February 2026 by the keys.
steps=$(( (10#$(date +%Y) - 2026) * 12 + 10#$(date +%m) - 2 ))
key=Left; [ "$steps" -lt 0 ] && { key=Right; steps=$(( -steps )); }
eval "$(xdotool getwindowgeometry --shell "$window")"
# A click on the heading gives the window the keys; clicked again until it has them,
# since a click that comes before the window takes input is lost.
heading_clicked() {
  xdotool mousemove --window "$window" $((WIDTH / 2)) 6 click 1
  has_focus "$window"
}
eventually heading_clicked || fail "a click on the heading did not give the window the focus"
[ "$steps" -eq 0 ] || xdotool key --delay 30 --repeat "$steps" "$key"

/usr/bin/python3 "$here/atspi_read_cells.py" "$pid" \
  "2026年2月23日=天皇誕生日" "2026年2月10日=dentist at 15:00" "2026年2月11日=建国記念の日" ||
  fail "the screen reader's view is not the calendar's"
# Holiday-setting mode shows as the padlock's checked state.
xdotool key ctrl+l
PADLOCK=checked /usr/bin/python3 "$here/atspi_read_cells.py" "$pid" ||
  fail "holiday-setting mode does not show on the padlock"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"
echo "1 passed, 0 failed"
