#!/usr/bin/env bash
# The .ics import of files that other calendar programs wrote: khal's event files
# and calcurse's export, each made here by the real program (Debian's khal and
# calcurse) from events a user would enter, then imported into a hive of its own
# and read back from the hive file with sqlite3.
# Usage: ics_programs_test.sh path/to/kivanta
set -euo pipefail

kivanta=$1
fail() { echo "FAIL: $*"; exit 1; }
for tool in khal calcurse sqlite3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Both programs and the import read times in the user's zone.
export TZ=Asia/Tokyo LC_ALL=C.UTF-8

# The memos of the hive, "key|day|text", yearly ones under Memo\1996.
memos() {
  sqlite3 "$1" "SELECT substr(path, 18) || '|' || name || '|' || CAST(substr(data, 1, length(data) - 1) AS TEXT)
                FROM vals WHERE name <> 'MapOfMemo' ORDER BY path, name"
}

# Imports $1 into a new hive in $work/$2 and compares its memos with the lines of $3.
check_import() {
  local file=$1 name=$2 expected=$3 out
  out=$(XDG_CONFIG_HOME="$work/$name" "$kivanta" --import-ics "$file" --years 2026-2027) ||
    fail "$name: --import-ics failed: $out"
  [ "$out" = "$4" ] || fail "$name: the summary was
  $out
expected
  $4"
  local got
  got=$(memos "$work/$name/Kivanta/registry.db")
  [ "$got" = "$expected" ] || fail "$name: the hive holds
$got
expected
$expected"
  # A second import gives the same hive.
  XDG_CONFIG_HOME="$work/$name" "$kivanta" --import-ics "$file" --years 2026-2027 >/dev/null
  [ "$(memos "$work/$name/Kivanta/registry.db")" = "$expected" ] || fail "$name: a second import changed the hive"
  echo "ok: $name"
}

# khal: one file per event in its calendar folder, with the VTIMEZONE of each zone
# used. Its yearly repeat takes a time (an all-day one fails in khal 0.10).
mkdir -p "$work/khal/cal"
cat >"$work/khal/khal.conf" <<CONF
[calendars]
[[home]]
path = $work/khal/cal
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Asia/Tokyo
default_timezone = Asia/Tokyo
[sqlite]
path = $work/khal/khal.db
CONF
k() { khal -c "$work/khal/khal.conf" new -a home "$@" >/dev/null || fail "khal new $*"; }
k 2026-12-08 15:00 16:00 歯医者
k 2026-12-24 イブ
k 2026-12-28 2027-01-03 帰省
# Wednesdays 10:00 in Los Angeles (PST) are Thursdays 3:00 in Tokyo.
k -r weekly -u 2027-01-20 2026-12-02 10:00 11:00 America/Los_Angeles 週次
k -r yearly 1985-02-14 09:00 10:00 母の誕生日
cat "$work"/khal/cal/*.ics >"$work/khal.ics"
grep -q '^BEGIN:VTIMEZONE' "$work/khal.ics" || fail "khal wrote no VTIMEZONE"
check_import "$work/khal.ics" khal-hive "Memo\\1996\\2|14|9:00 母の誕生日
Schedule\\2026\\12|10|3:00 週次
Schedule\\2026\\12|17|3:00 週次
Schedule\\2026\\12|24|イブ / 3:00 週次
Schedule\\2026\\12|28|帰省～1/3
Schedule\\2026\\12|3|3:00 週次
Schedule\\2026\\12|31|3:00 週次
Schedule\\2026\\12|8|15:00 歯医者
Schedule\\2027\\1|14|3:00 週次
Schedule\\2027\\1|7|3:00 週次" \
  "Imported 5 events into 9 days and 1 yearly memo; 0 cut to 64 bytes; 0 skipped."

# calcurse: its own data files (appointments, events, a to-do), exported by
# calcurse itself as iCalendar with floating times, DURATION and EXDATE.
mkdir -p "$work/calcurse"
cat >"$work/calcurse/apts" <<'APTS'
12/08/2026 @ 15:00 -> 12/08/2026 @ 16:00 |歯医者
12/24/2026 [1] イブ
12/28/2026 [1] {1D -> 01/03/2027} 帰省
02/14/1985 [1] {1Y} 母の誕生日
12/02/2026 @ 10:00 -> 12/02/2026 @ 11:00 {1W -> 12/30/2026 !12/16/2026} |週次
12/31/2026 @ 23:00 -> 01/01/2027 @ 01:00 |年越し
APTS
printf '[1] 年賀状\n' >"$work/calcurse/todo"
calcurse -D "$work/calcurse" --export=ical >"$work/calcurse.ics" || fail "calcurse --export=ical failed"
grep -q '^EXDATE' "$work/calcurse.ics" || fail "calcurse wrote no EXDATE"
grep -q '^BEGIN:VTODO' "$work/calcurse.ics" || fail "calcurse wrote no VTODO"
check_import "$work/calcurse.ics" calcurse-hive "Memo\\1996\\2|14|母の誕生日
Schedule\\2026\\12|2|10:00 週次
Schedule\\2026\\12|23|10:00 週次
Schedule\\2026\\12|24|イブ
Schedule\\2026\\12|28|帰省
Schedule\\2026\\12|29|帰省
Schedule\\2026\\12|30|帰省 / 10:00 週次
Schedule\\2026\\12|31|帰省 / 23:00 年越し～1/1
Schedule\\2026\\12|8|15:00 歯医者
Schedule\\2026\\12|9|10:00 週次
Schedule\\2027\\1|1|帰省
Schedule\\2027\\1|2|帰省
Schedule\\2027\\1|3|帰省" \
  "Imported 6 events into 12 days and 1 yearly memo; 0 cut to 64 bytes; 1 skipped (1 to-do)."
echo "2 passed, 0 failed"
