#!/usr/bin/env bash
# One hive, the same calendar in every locale: the real program in a virtual X
# server under LANG=C, en_US.UTF-8 and ja_JP.UTF-8, for each of several stored
# faces (none, a family by its English and by its Japanese name, the templates'
# Windows faces, a Western family). The window's size and every pixel must be the
# same in the three locales, the names of one family must give one picture, and an
# OK in the properties sheet under ja_JP must keep the stored face.
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"

# Each tool this test drives, named when it is missing.
require_tools Xvfb xdpyinfo xdotool sqlite3 import convert iconv md5sum locale timeout
locales=(C en_US.UTF-8 ja_JP.UTF-8)
for loc in en_US.UTF-8 ja_JP.UTF-8; do
  locale -a | grep -qix "${loc%.UTF-8}.utf8" || fail "the locale $loc is not generated (scripts/setup generates it)"
done

start_xvfb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE

eventually xdpyinfo >/dev/null 2>&1 || fail "the X server does not answer"

# A fresh hive holding the face (and the size 9 with it), brought in by the
# program's own --import from a registry file in UTF-16, as Windows writes it.
new_hive() {  # new_hive <face>
  export XDG_CONFIG_HOME="$work/config.$RANDOM$RANDOM"
  mkdir -p "$XDG_CONFIG_HOME"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\r\n'
    [ -z "$1" ] || printf '"TypeFace"="%s"\r\n"PointSize"="9"\r\n' "$1"
    printf '"Language"=dword:00000000\r\n\r\n'
  } | iconv -f UTF-8 -t UTF-16LE >"$work/body"
  { printf '\xff\xfe'; cat "$work/body"; } >"$work/in.reg"
  DISPLAY= "$program" --import "$work/in.reg" >"$work/import.log" || fail "--import: $(cat "$work/import.log")"
  hive="$XDG_CONFIG_HOME/Kivanta/registry.db"
}

# Starts the program in a locale; sets pid and window once its window shows.
start() {  # start <locale>
  LANG="$1" "$program" &
  pid=$!
  pids+=("$pid")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || fail "no window appeared under $1"
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "kivanta did not end cleanly"
}

# A window's look: its size and a digest of its pixels (the main window's unless
# another is named).
look() {
  local w="${1:-$window}" size
  size=$(xdotool getwindowgeometry --shell "$w" | awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w "x" h }')
  import -window "$w" "$work/shot.png"
  echo "$size $(convert "$work/shot.png" rgb:- | md5sum | cut -d' ' -f1)"
}
# A window shows in one flush of its backing store: painted once it holds more
# than one colour.
painted() { import -window "${1:-$window}" "$work/shot.png" && [ "$(convert "$work/shot.png" -format %k info:)" -gt 1 ]; }
looks_as() { [ "$(look "${2:-$window}")" = "$1" ]; }

declare -A picture
faces=("" "IPAGothic" "IPAゴシック" "ＭＳ ゴシック" "ＭＳ Ｐゴシック" "DejaVu Serif")
for face in "${faces[@]}"; do
  first=""
  for loc in "${locales[@]}"; do
    new_hive "$face"
    start "$loc"
    if [ -z "$first" ]; then
      eventually painted || fail "'$face' under $loc: the window was never painted"
      first=$(look)
      first_locale=$loc
    else
      eventually looks_as "$first" ||
        fail "'$face': $(look) under $loc, $first under $first_locale (size and pixel digest)"
    fi
    stop
  done
  picture[${face:-none}]=$first
  echo "'$face': $first in every locale"
done

# One family by any of its names is one picture; the templates' faces are the
# gothics; a Western family is a family of its own, not the fallback.
[ "${picture[IPAゴシック]}" = "${picture[IPAGothic]}" ] || fail "IPAゴシック and IPAGothic look different"
[ "${picture[ＭＳ ゴシック]}" = "${picture[IPAGothic]}" ] || fail "ＭＳ ゴシック does not look as IPAGothic"
[ "${picture[ＭＳ Ｐゴシック]}" = "${picture[none]}" ] ||
  fail "ＭＳ Ｐゴシック does not look as the interface font (IPAPGothic) at 9 points"
[ "${picture[DejaVu Serif]}" != "${picture[none]}" ] || fail "DejaVu Serif was not found: the window shows the fallback"
[ "${picture[IPAGothic]%%x*}" -eq $((7 * 24 + 8)) ] || fail "IPAGothic 9 points does not give 24-pixel cells: ${picture[IPAGothic]}"

# The properties sheet (its first page) looks the same in every locale too: the
# templates' faces are the same fonts.
others() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true; }
menu_open() { [ -n "$(others)" ]; }
sheet_window() {
  local w
  for w in $(others); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Kivantaのﾌﾟﾛﾊﾟﾃｨ" ] && { echo "$w"; return; }
  done
}
sheet_open() { [ -n "$(sheet_window)" ]; }
sheet_closed() { [ -z "$(others)" ]; }
open_sheet() {
  xdotool mousemove --window "$window" 88 6 click 1
  xdotool key Menu
  eventually menu_open || fail "the Menu key opened no menu"
  xdotool key r
  eventually sheet_open || fail "the properties sheet did not open"
  sheet=$(sheet_window)
}
first=""
for loc in "${locales[@]}"; do
  new_hive ""
  start "$loc"
  open_sheet
  if [ -z "$first" ]; then
    eventually painted "$sheet" || fail "the sheet was never painted under $loc"
    first=$(look "$sheet")
    first_locale=$loc
  else
    eventually looks_as "$first" "$sheet" || fail "the sheet: $(look "$sheet") under $loc, $first under $first_locale"
  fi
  xdotool key Escape
  eventually sheet_closed || fail "Escape did not close the properties sheet"
  stop
done
echo "the properties sheet: $first in every locale"

# Under ja_JP an OK in the properties sheet keeps the face as stored: by the other
# language's name, and a face that is not installed at all. OK stores what changed
# in the sheet: here today's mark (色, Alt+C), and the face is not touched.
stored_face() {
  sqlite3 "$hive" "SELECT CAST(data AS TEXT) FROM vals WHERE path = 'Software\\Kivanta\\Config' AND name = 'TypeFace';" |
    tr -d '\000'
}
saved_after() { [ "$(sqlite3 "$hive" "SELECT hex(data) FROM vals WHERE path = 'Software\\Kivanta\\Config' AND name = 'Today''sFace';")" = 01000000 ]; }
for face in "IPAGothic" "Kivanta No Such Face"; do
  new_hive "$face"
  start ja_JP.UTF-8
  open_sheet
  eventually has_focus "$sheet" || fail "the properties sheet did not take the focus"
  xdotool key --delay 100 alt+c Return
  eventually sheet_closed || fail "Return did not close the properties sheet"
  eventually saved_after || fail "OK did not store the mark of today changed in the sheet"
  [ "$(stored_face)" = "$face" ] || fail "OK under ja_JP stored the face '$(stored_face)' for '$face'"
  stop
done
echo "passed"
