#!/usr/bin/env bash
# Where a program's resident memory goes, beside another's: each program is started
# on a private X server with a session bus and a scratch home (started once before,
# so that the hive exists, as in the start-up harness), its /proc/PID/smaps read a
# second after its window appears, and the resident kB of each mapped file (and of
# the heap and the anonymous mappings) printed side by side with the difference,
# the mappings the second program holds less of first.
#
# usage: bench/startup_memory.sh [REFERENCE PROGRAM]
#   default: build/perf/qt_min (../shared/perf/build.sh build/perf) and build/kivanta
set -euo pipefail
reference="${1:-build/perf/qt_min}"
program="${2:-build/kivanta}"
for file in "$reference" "$program"; do
  [ -x "$file" ] || { echo "startup_memory.sh: $file is not a program" >&2; exit 1; }
done

# The desktop tests' own set-up: the scratch folder, the processes started, Xvfb.
. "$(dirname "$0")/../tests/e2e/desktop_common.sh"
require_tools Xvfb xdotool dbus-daemon
start_xvfb 1280x800
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
pids+=("$bus")
export DBUS_SESSION_BUS_ADDRESS
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
unset XDG_CONFIG_HOME QT_QPA_PLATFORM
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

# Resident kB per mapping name of the program's first window, a second after it
# appeared.
resident() {  # resident <program> <out>
  "$1" >/dev/null 2>&1 &
  local pid=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 || true
  sleep 1
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anon]" : $6); next }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) printf "%s\t%d\n", n, rss[n] }' "/proc/$pid/smaps" | sort >"$2"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

resident "$program" /dev/null  # the first run makes the hive
resident "$reference" "$work/a"
resident "$program" "$work/b"
join -t "$(printf '\t')" -a 1 -a 2 -e 0 -o 0,1.2,2.2 "$work/a" "$work/b" |
  awk -F '\t' -v a="$(basename "$reference")" -v b="$(basename "$program")" '
    BEGIN { printf "%8s %8s %8s  %s\n", a, b, "diff", "mapping (resident kB)" }
    { d = $3 - $2; ta += $2; tb += $3; if (d != 0) printf "%8d %8d %8d  %s\n", $2, $3, d, $1 | "sort -k3,3n" }
    END { close("sort -k3,3n"); printf "%8d %8d %8d  total\n", ta, tb, tb - ta }'
