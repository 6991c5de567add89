#!/usr/bin/env bash
# The real program's fonts in a virtual X server, with fontconfig set up by the test:
# with no Japanese font at all it says once on standard error which package to
# install; with a Japanese font of a name it does not know (the IPA fonts renamed)
# it takes that font, and the window is the one the IPA fonts give; and at the
# desktop's interface font sizes (Qt's KDE platform theme reading kdeglobals, as a
# KDE, GNOME or qt6ct desktop gives its size) the window grows with the font.
set -euo pipefail
program="$1"

. "$(dirname "$0")/desktop_common.sh"

require_tools Xvfb xdpyinfo xdotool fc-list timeout
ipa_dir=$(dirname "$(fc-list -f '%{file}\n' :family=IPAPGothic | head -n 1)")
[ -d "$ipa_dir" ] || fail "the IPA fonts are not installed (scripts/setup installs fonts-ipafont-gothic)"
dejavu_dir=$(dirname "$(fc-list -f '%{file}\n' ':family=DejaVu Sans' | head -n 1)")
[ -d "$dejavu_dir" ] || fail "DejaVu Sans is not installed"

start_xvfb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR XDG_CURRENT_DESKTOP KDE_SESSION_VERSION

# A fontconfig set-up of its own: the given folders, the system's rules, a cache
# in the scratch folder; extra is more configuration inside <fontconfig>.
fonts_conf() {  # fonts_conf <name> <extra> <folder>...
  local name="$1" extra="$2" dir
  shift 2
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
    for dir in "$@"; do echo "<dir>$dir</dir>"; done
    echo "<cachedir>$work/fc-cache-$name</cachedir>$extra"
    echo '<include ignore_missing="yes">/etc/fonts/conf.d</include></fontconfig>'
  } >"$work/$name.conf"
  echo "$work/$name.conf"
}

# Starts the program with a hive of its own and the given environment, waits for
# its window and reads the window's size into $size; the program's standard error
# goes to $work/stderr.
start() {  # start [NAME=VALUE...]
  export XDG_CONFIG_HOME="$work/config.$RANDOM$RANDOM"
  mkdir -p "$XDG_CONFIG_HOME"
  env "$@" "$program" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name '^Kivanta$' | head -n 1) ||
    fail "no window appeared ($*): $(cat "$work/stderr")"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  size="${WIDTH}x${HEIGHT}"
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

message="install the package fonts-ipafont-gothic"

# The installed fonts: the classic window, and nothing said.
start
classic="$size"
stop
[ "$classic" = "204x148" ] || fail "with the IPA fonts the window is $classic, not 204x148"
! grep -q "$message" "$work/stderr" || fail "a Japanese font is installed, yet: $(cat "$work/stderr")"

# No Japanese font: said once, and the window still opens.
start FONTCONFIG_FILE="$(fonts_conf none '' "$dejavu_dir")"
stop
[ "$(grep -c "$message" "$work/stderr")" = 1 ] || fail "without a Japanese font: $(cat "$work/stderr")"

# The IPA fonts under other names: found as Japanese fonts all the same, with the
# same metrics, so the same window; nothing said.
renamed=""
for family in IPAGothic IPAPGothic; do
  renamed="$renamed<match target=\"scan\"><test name=\"family\"><string>$family</string></test>"
  renamed="$renamed<edit name=\"family\" mode=\"assign_replace\"><string>Test $family</string></edit></match>"
done
start FONTCONFIG_FILE="$(fonts_conf renamed "$renamed" "$ipa_dir" "$dejavu_dir")"
stop
[ "$size" = "$classic" ] || fail "with the IPA fonts renamed the window is $size, not $classic"
! grep -q "$message" "$work/stderr" || fail "a renamed Japanese font is installed, yet: $(cat "$work/stderr")"

# The desktop's font size: the window is laid out by it, larger with each size.
last_width=0
for points in 8 11 14 20; do
  mkdir -p "$work/kde$points"
  printf '[General]\nfont=DejaVu Sans,%s,-1,5,50,0,0,0,0,0\n' "$points" >"$work/kde$points/kdeglobals"
  start QT_QPA_PLATFORMTHEME=kde XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 \
    KDEHOME="$work/kde" XDG_CONFIG_HOME="$work/kde$points"
  stop
  width=${size%x*}
  [ "$width" -gt "$last_width" ] || fail "at $points points the window is $size, no wider than at the size before"
  last_width=$width
done
echo "passed"
