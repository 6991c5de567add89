#!/usr/bin/env bash
# Starts the real kivanta program in a virtual X server, as a user would, and
# checks what the desktop sees: a fixed-size window at its remembered place, a
# second copy opening 16 pixels right of and below the first, and the place saved
# when the session ends.
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"
# Each tool this test drives, named when it is missing.
require_tools Xvfb xdpyinfo xdotool xprop sqlite3 import convert cmp timeout
start_xvfb

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
hive="$XDG_CONFIG_HOME/Kivanta/registry.db"

eventually xdpyinfo >/dev/null 2>&1 || fail "the X server does not answer"

# Starts kivanta; sets pid, window, X, Y, WIDTH and HEIGHT once its window is mapped.
start() {
  "$program" &
  pid=$!
  pids+=("$pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared"
  # The program places and sizes its window before it maps it.
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

position() {
  sqlite3 "$hive" "SELECT name, hex(data) FROM vals WHERE path = 'Software\\Kivanta\\Config\\Position' ORDER BY name;"
}

start
pid1=$pid win1=$window x1=$X y1=$Y w1=$WIDTH h1=$HEIGHT
[ "$x1" -eq 0 ] && [ "$y1" -eq 0 ] || fail "first start should be at the top-left corner, is at $x1,$y1"
[ "$(xdotool getwindowname "$win1")" = "Kivanta" ] || fail "caption is '$(xdotool getwindowname "$win1")'"
# The window keeps its size: its size hints fix minimum and maximum.
xprop -id "$win1" WM_NORMAL_HINTS | grep -q "program specified minimum size: ${w1} by ${h1}" \
  || fail "window is not fixed at ${w1}x${h1}: $(xprop -id "$win1" WM_NORMAL_HINTS)"

start
pid2=$pid win2=$window x2=$X y2=$Y w2=$WIDTH h2=$HEIGHT
[ "$x2" -eq 16 ] && [ "$y2" -eq 16 ] || fail "second copy should open at 16,16, is at $x2,$y2"
[ "$w2" -eq "$w1" ] && [ "$h2" -eq "$h1" ] || fail "second copy has another size"

# The end of the session saves where the window is.
# The program asks the X server where its window is when it saves the place.
xdotool windowmove --sync "$win2" 200 150
kill -TERM "$pid2"
wait "$pid2" || fail "kivanta did not end cleanly on SIGTERM"
saved=$(position)
expected_left=$(printf '%02X000000' 200)
echo "$saved" | grep -q "^Left|${expected_left}$" || fail "Left not saved as 200: $saved"
echo "$saved" | grep -q "^Top|96000000$" || fail "Top not saved as 150: $saved"

kill -TERM "$pid1"
wait "$pid1" || fail "first copy did not end cleanly"

# --- Switched days and memos, as a user makes them -------------------------------
# A known calendar font gives known cells: IPAGothic 9 points is 24 by 15 pixels, the
# grid starting at (4, 17).
sqlite3 "$hive" "INSERT OR REPLACE INTO vals VALUES ('Software\Kivanta\Config', 'TypeFace', 1, CAST('IPAGothic' AS BLOB) || x'00');
                 INSERT OR REPLACE INTO vals VALUES ('Software\Kivanta\Config', 'PointSize', 1, CAST('9' AS BLOB) || x'00');
                 DELETE FROM vals WHERE path = 'Software\Kivanta\Config\Position';"
year=$(date +%Y); month=$((10#$(date +%m)))
first_weekday=$(date -d "$(date +%Y-%m-01)" +%w)
day=10
index=$((first_weekday + day - 1))
cell_x=$((4 + (index % 7) * 24 + 12))
cell_y=$((17 + (1 + index / 7) * 15 + 7))

start
[ "$WIDTH" -eq $((7 * 24 + 8)) ] || fail "the calendar font did not give 24-pixel cells (width $WIDTH)"
# The program takes its input in order: the padlock's click is handled before the
# right click that follows it.
xdotool mousemove --window "$window" 16 136 click 1            # the padlock: holiday-setting mode
xdotool mousemove --window "$window" "$cell_x" "$cell_y" click 3
stored_mask() {
  [ "$(sqlite3 "$hive" "SELECT hex(data) FROM vals WHERE path = 'Software\Kivanta\Holiday\\$year' AND name = '$month';")" = "00020000" ]
}
eventually stored_mask || fail "the switched day was not stored"

xdotool mousemove --window "$window" "$cell_x" "$cell_y" click --repeat 2 --delay 80 1
editor=$(timeout 10 xdotool search --sync --onlyvisible --name "１行ﾒﾓの入力" | head -n 1) || fail "the memo editor did not open"
# Typed as a user types, into the window that has the focus: the editor.
eventually has_focus "$editor" || fail "the memo editor did not take the focus"
xdotool type --delay 20 "lunch with Aiko"
xdotool key Return
stored_memo() {
  [ "$(sqlite3 "$hive" "SELECT CAST(data AS TEXT) FROM vals WHERE path = 'Software\Kivanta\Memo\1996\\$month' AND name = '$day';")" = "lunch with Aiko" ]
}
eventually stored_memo || fail "the memo was not stored"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"

# After a restart the memo is still there and pops up when the pointer rests on it.
start
# The pointer may already rest where the last copy left it: the second move is one
# the window hears.
xdotool mousemove --window "$window" "$cell_x" "$cell_y"
xdotool mousemove --window "$window" $((cell_x + 1)) "$cell_y"
popup=$(timeout 10 xdotool search --sync --onlyvisible --name "MemoWindow" | head -n 1) || fail "the memo did not pop up"
# What the X server shows of it once painted: the text on pale yellow (#FFFFC0), not
# a black box.
pale_pixels() {
  import -window "$popup" "$work/popup.png"
  convert "$work/popup.png" -depth 8 txt:- | grep -ci "#FFFFC0" || true
}
eval "$(xdotool getwindowgeometry --shell "$popup")"
popup_pale() { [ "$(pale_pixels)" -gt $((WIDTH * HEIGHT / 2)) ]; }
eventually popup_pale || fail "the pop-up shows $(pale_pixels) pale-yellow pixels of $((WIDTH * HEIGHT))"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"

# --- After the end, registry.db alone holds everything (a backup copies one file) ---
[ ! -s "$hive-wal" ] || fail "the log still holds $(stat -c %s "$hive-wal") bytes after the end"
cp "$hive" "$work/backup.db"
[ "$(sqlite3 "$work/backup.db" "SELECT CAST(data AS TEXT) FROM vals WHERE path = 'Software\Kivanta\Memo\1996\\$month' AND name = '$day';")" = "lunch with Aiko" ] \
  || fail "a copy of registry.db alone lacks the memo"

# --- Holidays by the law of each year, on the screen ------------------------------
# February 2026 begins on a Sunday; the 23rd (a Monday) is 天皇誕生日 by law, drawn in
# the holiday colour (red) with no setting made; the 24th is an ordinary Tuesday.
[ "$(date -d 2026-02-01 +%w)" = 0 ] || fail "the date tool disagrees about February 2026"
start
steps=$(( (10#$(date +%Y) - 2026) * 12 + 10#$(date +%m) - 2 ))
key=Left; [ "$steps" -lt 0 ] && { key=Right; steps=$(( -steps )); }
xdotool mousemove --window "$window" $((WIDTH / 2)) 6 click 1   # the heading: the window takes the keys
eventually has_focus "$window" || fail "a click on the heading did not give the window the focus"
[ "$steps" -eq 0 ] || xdotool key --delay 30 --repeat "$steps" "$key"
# Pixels of a day's cell that are plainly red, or plainly dark, in a screenshot.
cell_pixels() {  # day, "red" or "dark"
  local index=$(( $1 - 1 ))
  local x=$(( 4 + (index % 7) * 24 )) y=$(( 17 + (1 + index / 7) * 15 ))
  # POSIX awk, as mawk runs it: the colour's hex digits read one by one, and no
  # interval expressions.
  import -window "$window" -crop "24x15+${x}+${y}" -depth 8 txt:- |
    awk -v want="$2" '
      function hex(s,   i, v) {
        v = 0
        for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", toupper(substr(s, i, 1))) - 1
        return v
      }
      match($0, /#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]/) {
        h = substr($0, RSTART + 1, 6); r = hex(substr(h, 1, 2)); g = hex(substr(h, 3, 2)); b = hex(substr(h, 5, 2))
        if (want == "red" && r > 180 && g < 90 && b < 90) n++
        if (want == "dark" && r < 90 && g < 90 && b < 90) n++
      } END { print n + 0 }'
}
feb23_red() { [ "$(cell_pixels 23 red)" -gt 4 ]; }
eventually feb23_red || fail "23 February 2026 is not in the holiday colour ($(cell_pixels 23 red) red pixels)"
[ "$(cell_pixels 24 red)" -eq 0 ] && [ "$(cell_pixels 24 dark)" -gt 4 ] \
  || fail "24 February 2026 should be ordinary: $(cell_pixels 24 red) red, $(cell_pixels 24 dark) dark pixels"
[ "$(cell_pixels 11 red)" -gt 4 ] || fail "11 February 2026 is not in the holiday colour"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"

# --- The command line while a window is open: the hive is shared ----------------
start
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\%d]\r\n"12"="imported"\r\n' "$month" \
  >"$work/memo.reg"
imported=$(DISPLAY= "$program" --import "$work/memo.reg") || fail "--import failed while a window was open"
grep -q "Kivanta is running" <<<"$imported" || fail "--import did not mention the open window: $imported"
[ "$(sqlite3 "$hive" "SELECT CAST(data AS TEXT) FROM vals WHERE path = 'Software\Kivanta\Memo\1996\\$month' AND name = '12';")" = "imported" ] ||
  fail "the imported memo is not in the hive"
kill -0 "$pid" || fail "the open window did not survive the import"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"

# --- Keyboard: Shift+F10 on a focused control, the year field's restore ------------
# Same calendar font as above: the padlock at (12, 136), the year field at (128, 136).
start
xdotool windowmove --sync "$window" 300 200
# Two clicks on the padlock: back in normal mode, with the focus on the padlock. (Two
# quick clicks are two clicks to a button, and they are handled before the keys.)
xdotool mousemove --window "$window" 12 136 click 1 click 1
menus() { xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" || true; }
menu_open() { [ -n "$(menus)" ]; }
menu_closed() { [ -z "$(menus)" ]; }
[ -z "$(menus)" ] || fail "a window other than the calendar is open: $(menus)"
xdotool key shift+F10
eventually menu_open || fail "Shift+F10 on the padlock opened no menu"
eval "$(xdotool getwindowgeometry --shell "$(menus | head -n 1)")"
[ "$X" -eq 300 ] && [ "$Y" -eq 200 ] || fail "the menu opened at $X,$Y, not at the window's corner 300,200"
xdotool key Escape
eventually menu_closed || fail "Escape did not close the menu"

# A year the calendar cannot show gives way to the shown year at once: the window
# looks as it did before the year was typed.
# A click on the heading changes nothing that shows, so the window's look can be
# taken at once.
xdotool mousemove --window "$window" 88 6 click 1
import -window "$window" "$work/before.rgb"
xdotool mousemove --window "$window" 128 136 click 1
xdotool key ctrl+a
xdotool type 3000
looks_typed() { import -window "$window" "$work/typed.rgb"; ! cmp -s "$work/before.rgb" "$work/typed.rgb"; }
eventually looks_typed || fail "the typed year does not show in the year field"
xdotool key Return
# Enter hands the focus to the grid, where the keys just typed show the day cursor;
# a click on the heading puts it away, as before the year was typed.
xdotool mousemove --window "$window" 88 6 click 1
looks_as_before() { import -window "$window" "$work/after.rgb"; cmp -s "$work/before.rgb" "$work/after.rgb"; }
eventually looks_as_before || fail "the year field kept the year 3000 it could not show"
kill -TERM "$pid"
wait "$pid" || fail "kivanta did not end cleanly"
echo "6 passed, 0 failed"
