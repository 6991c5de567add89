#!/usr/bin/env bash
# The command line lives in a module that the program loads only to run a command:
# the window's start maps none of it (libical above all), every command works from
# the installed layout, and a missing or foreign module is told in one line.
# Usage: cmdline_module_test.sh path/to/kivanta path/to/kivanta-cmdline.so
set -u
program=$1 module=$2
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# The window program needs no libical, not even through another library; the module does.
ldd "$program" | grep -q libical && fail "the program loads libical at start: $(ldd "$program" | grep libical)"
ldd "$module" | grep -q libical || fail "the command-line module does not link libical"

# Laid out as installed: bin/kivanta, lib/kivanta/modules/kivanta-cmdline.so.
mkdir -p "$work/usr/bin" "$work/usr/lib/kivanta/modules"
cp "$program" "$work/usr/bin/kivanta"
cp "$module" "$work/usr/lib/kivanta/modules/kivanta-cmdline.so"
installed="$work/usr/bin/kivanta"
want=$("$program" --version) || fail "--version in the build tree failed"
[ "$("$installed" --version)" = "$want" ] || fail "installed --version says $("$installed" --version)"
# Through a link, as from a folder on the PATH: the module is found from the program itself.
ln -s "$installed" "$work/kivanta-link"
[ "$("$work/kivanta-link" --version)" = "$want" ] || fail "--version through a link failed"
"$installed" --export-ics "$work/out.ics" >"$work/ics.txt" || fail "--export-ics failed: $(cat "$work/ics.txt")"
grep -q "BEGIN:VCALENDAR" "$work/out.ics" || fail "--export-ics wrote no calendar"
# A bad usage keeps its status and text.
"$installed" --no-such-command >"$work/out.txt" 2>"$work/err.txt"
[ $? -eq 2 ] || fail "a bad command did not end with status 2"
grep -q "^kivanta: unknown command --no-such-command" "$work/err.txt" || fail "a bad command said: $(cat "$work/err.txt")"

# Each broken module: status 1, one line on stderr naming the fault, nothing on stdout.
expect_refused() {  # $1 what the line must say
  "$installed" --version >"$work/out.txt" 2>"$work/err.txt"
  local rc=$?
  [ $rc -eq 1 ] || fail "with $2 the command ended with status $rc"
  [ ! -s "$work/out.txt" ] || fail "with $2 the command printed: $(cat "$work/out.txt")"
  [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "with $2 stderr was: $(cat "$work/err.txt")"
  grep -q "^kivanta: $1" "$work/err.txt" || fail "with $2 stderr was: $(cat "$work/err.txt")"
}
other_library=$(ldd "$program" | awk '/libgcc_s/ {print $3; exit}')
[ -n "$other_library" ] || fail "ldd names no libgcc_s for the program"
cp "$other_library" "$work/usr/lib/kivanta/modules/kivanta-cmdline.so"
expect_refused ".*kivanta-cmdline.so is not the command line of this program" "a foreign library"
echo "not a library" >"$work/usr/lib/kivanta/modules/kivanta-cmdline.so"
expect_refused "the command line cannot be loaded: " "a file that is no library"
rm "$work/usr/lib/kivanta/modules/kivanta-cmdline.so"
expect_refused "the command line is not installed" "no module"

# The window's start never looks for the module: without one and without a display
# the program still tells only that it has no display.
"$installed" >"$work/out.txt" 2>"$work/err.txt"
[ $? -eq 1 ] || fail "without a display the window start did not end with status 1"
grep -q "no display" "$work/err.txt" || fail "without a display the window start said: $(cat "$work/err.txt")"
! grep -q "command line" "$work/err.txt" || fail "the window start looked for the command line"
echo "command-line module test passed"
