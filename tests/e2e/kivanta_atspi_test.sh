#!/usr/bin/env bash
# The calendar as a screen reader sees it: the real program in a virtual X server,
# on a D-Bus session of its own with the AT-SPI registry, its accessibility tree
# read by an AT-SPI client. In February 2026 the cell of the 23rd must read as the
# holiday 天皇誕生日 and the cell of a day with a memo must carry the memo's text;
# then the events a screen reader hears as months, modes and days change.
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

# What a screen reader is told, read from the events as it hears them: a month
# change focuses the cursor's cell of the new month (a new object), every column of a month that
# begins mid-week has its header, Ctrl+L and a switch are told on the focused
# cell, and Ctrl+L on the padlock as its check state.
/usr/bin/python3 -u "$here/atspi_read_cells.py" --listen "$pid" >"$work/events" 2>"$work/listen.log" &
pids+=($!)
told() {
  for _ in $(seq 100); do
    grep -Eq -- "$1" "$work/events" && return 0
    sleep 0.1
  done
  echo "events told:"
  cat "$work/events"
  return 1
}
told '^listening' || fail "the event listener did not start: $(cat "$work/listen.log")"
xdotool key Right
# (The program also tells the cell as the table's active descendant; Qt 6.4's
# bridge sends no event for that, so only the focus is heard here.)
told '^focus table-cell 2026年3月1日 日曜日' || fail "the month change focused no cell of March"
xdotool key --delay 100 Left Left
told '^focus table-cell 2026年1月1日 木曜日' || fail "January 2026 was not shown"
/usr/bin/python3 "$here/atspi_read_cells.py" --headers "$pid" || fail "a column of January 2026 has no header"
xdotool key ctrl+l
told '^description table-cell 通常ﾓｰﾄﾞ' || fail "Ctrl+L to normal mode was not told on the days"
xdotool key ctrl+l
told '^description table-cell 休日設定ﾓｰﾄﾞ' || fail "Ctrl+L to holiday-setting mode was not told on the days"
xdotool key space
told '^name table-cell 2026年1月1日 木曜日 元日 \(平日\)' || fail "the switched day's new name was not told"
told '^description table-cell 平日' || fail "the switch was not told on the day"
xdotool key --delay 100 Tab Tab
told '^focus check-box 休日設定ﾓｰﾄﾞ' || fail "Tab from the days did not reach the padlock by the year field"
xdotool key ctrl+l
told '^checked check-box 休日設定ﾓｰﾄﾞ 0' || fail "Ctrl+L on the padlock was not told as its state"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"
echo "1 passed, 0 failed"
