#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package (a Release build
# in build-release/, reused), its control data and contents checked, installed with
# dpkg into a scratch root, the program started from there (its command line with a
# hive of its own, its help lookup from the installed tree), and removed again.
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
# Each tool this test uses, named when it is missing (scripts/setup installs them).
for tool in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file man iconv lintian lintian-explain-tags; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
done

# dpkg runs ldconfig and start-stop-daemon, which a normal user's PATH lacks.
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
# Built under the umask Debian gives new users (0002): the package's modes must not
# follow it.
deb=$(umask 0002 && KIVANTA_JOBS="${KIVANTA_JOBS:-6}" "$source_dir/scripts/package" | tail -n 1)
[ -f "$deb" ] || fail "no package built"

# Control data: the libraries found by dpkg-shlibdeps (Debian 13 names some of them
# with t64, for their 64-bit time), the fonts and Qt's translations.
depends=$(dpkg-deb --field "$deb" Depends)
for dep in fonts-ipafont-gothic qt6-translations-l10n libqt6widgets6 'libqt6core6(t64)?' libsqlite3-0 \
           'libical3(t64)?' libc6; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb --field "$deb" Version)" = "1.02" ] || fail "version is not 1.02"

# Contents.
dpkg-deb --contents "$deb" >"$work/listing"
awk '{print $6}' "$work/listing" | sed 's|^\./|/|' >"$work/contents"
for path in /usr/bin/kivanta /usr/share/kivanta/Kivanta.hlp /usr/share/applications/kivanta.desktop \
            /usr/share/metainfo/org.example.kivanta.metainfo.xml /usr/share/man/man1/kivanta.1.gz \
            /usr/share/icons/hicolor/scalable/apps/kivanta.svg \
            /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128}/apps/kivanta.png \
            /usr/share/doc/kivanta/copyright /usr/share/doc/kivanta/changelog.gz; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
! grep -q '^/usr/bin/.*\.hlp$' "$work/contents" || fail "a help file is still installed beside the binary"
# What lintian would name first: one documents folder, named after the package;
# everything owned by root; the program alone executable, nothing writable by others.
docs=$(grep '^/usr/share/doc/[^/]*/$' "$work/contents" || true)
[ "$docs" = "/usr/share/doc/kivanta/" ] || fail "documents folders: $docs"
awk '$2 != "root/root" {print $6, $2}' "$work/listing" >"$work/owners"
[ ! -s "$work/owners" ] || fail "not owned by root: $(cat "$work/owners")"
awk '{ want = ($1 ~ /^d/ || $6 == "./usr/bin/kivanta") ? "rwxr-xr-x" : "rw-r--r--"
       if (substr($1, 2) != want) print $6, $1 }' "$work/listing" >"$work/modes"
[ ! -s "$work/modes" ] || fail "unusual file modes: $(cat "$work/modes")"
for field in Maintainer Section Priority Installed-Size Description; do
  [ -n "$(dpkg-deb --field "$deb" "$field")" ] || fail "the control data lacks $field"
done
long=$(dpkg-deb --field "$deb" Description | awk 'length($0) > 80')
[ -z "$long" ] || fail "description lines longer than 80 columns: $long"

# Lintian, at every level (errors to pedantic notes, the experimental ones too),
# names nothing but the tags the README's packaging notes justify.
# (appstream-metadata-validation-failed: lintian of Debian 13 repeats AppStream's
# url-homepage-missing, which the metainfo check below allows alone.)
# Only the tags this lintian knows are named to it (it refuses others).
justified=$(lintian-explain-tags --list-tags |
  grep -x -e binary-has-unneeded-section -e appstream-metadata-validation-failed | paste -sd , || true)
status=0
lintian -I -E --pedantic ${justified:+--suppress-tags "$justified"} "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -E '^[EWIPXO]: ' "$work/lintian.txt" >"$work/lintian-tags" || true
[ ! -s "$work/lintian-tags" ] || fail "lintian: $(cat "$work/lintian-tags")"
[ "$status" -eq 0 ] || fail "lintian did not run: $(cat "$work/lintian.txt")"

# Every dependency is one this Debian system can satisfy.
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  name=$(awk '{print $1}' <<<"$clause")
  want=$(sed -n 's/.*(>= *\([^)]*\)).*/\1/p' <<<"$clause")
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "dependency $name is not installed here"
  [ -z "$want" ] || dpkg --compare-versions "$have" ge "$want" || fail "$name $have is older than $want"
done

# Installed with dpkg into a scratch root of its own (its own package database), and
# later removed from there.
root="$work/root"
admin="$work/dpkg"
mkdir -p "$root" "$admin"/{info,updates,triggers}
touch "$admin/status" "$admin/available"
scratch_dpkg() {
  dpkg --admindir="$admin" --instdir="$root" --force-depends --force-not-root --force-script-chrootless "$@" \
    >"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.log")"
}
scratch_dpkg -i "$deb"
program="$root/usr/bin/kivanta"
file "$program" | grep -q ', stripped' || fail "the binary is not stripped: $(file "$program")"
for size in 16 32 48 64 128; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/kivanta.png" | grep -q "$size x $size" ||
    fail "the ${size}x${size} icon has another size"
done

# The licence: the machine-readable copyright file (Debian's format 1.0) holds the
# text of LICENSE, as the metainfo names it.
copyright="$root/usr/share/doc/kivanta/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright: the first line is not the format 1.0 header: $(head -n 1 "$copyright")"
grep -qx 'Upstream-Name: Kivanta' "$copyright" || fail "copyright: no Upstream-Name"
awk 'BEGIN { RS = "" } /(^|\n)Files: \*\n/ && /\nCopyright: 2026 the Kivanta developers\n/ && /\nLicense: Expat(\n|$)/ { found = 1 }
     END { exit !found }' "$copyright" || fail "copyright: no Files: * stanza with the copyright and License: Expat"
# The stanza's text, unfolded (one leading space off, " ." an empty line), is the
# licence's text from its first sentence on.
awk 'BEGIN { RS = "" } /^License: Expat\n/ { print }' "$copyright" |
  sed -e '1d' -e 's/^ //' -e 's/^\.$//' >"$work/licence-text"
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" >"$work/licence-source"
[ -s "$work/licence-source" ] || fail "LICENSE holds no MIT licence text"
cmp -s "$work/licence-text" "$work/licence-source" || fail "copyright: the licence text differs from LICENSE"
grep -qx 'Copyright (c) 2026 the Kivanta developers' "$source_dir/LICENSE" || fail "LICENSE: another copyright line"
metainfo="$root/usr/share/metainfo/org.example.kivanta.metainfo.xml"
[ "$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")" = "MIT" ] ||
  fail "metainfo: project_license is not MIT"
! grep -q '<screenshot' "$metainfo" || fail "metainfo: a screenshot address, and the project has no home yet"

# The changelog in Debian's format, compressed as Debian keeps it (gzip -9 -n: no
# name and no time in the header, so the same bytes every build), its newest entry
# the package's version.
changelog="$root/usr/share/doc/kivanta/changelog.gz"
gzip -t "$changelog" || fail "changelog.gz is not a whole gzip file"
header=$(od -An -tu1 -N10 "$changelog" | tr -s ' ' | sed 's/^ //')
set -- $header
[ "$1 $2 $3" = "31 139 8" ] || fail "changelog.gz: not deflate-compressed gzip: $header"
[ $(( $4 & 8 )) -eq 0 ] || fail "changelog.gz carries a file name (gzip without -n)"
[ "$5 $6 $7 $8" = "0 0 0 0" ] || fail "changelog.gz carries a time stamp (gzip without -n)"
[ "$9" = "2" ] || fail "changelog.gz is not compressed with -9 (flags $9)"
gzip -dc "$changelog" >"$work/changelog"
dpkg-parsechangelog -l "$work/changelog" >"$work/changes" 2>"$work/changes.err" ||
  fail "changelog: dpkg-parsechangelog: $(cat "$work/changes.err")"
[ ! -s "$work/changes.err" ] || fail "changelog: $(cat "$work/changes.err")"
[ "$(sed -n 's/^Source: //p' "$work/changes")" = "kivanta" ] || fail "changelog: not the changelog of kivanta"
[ "$(sed -n 's/^Version: //p' "$work/changes")" = "$(dpkg-deb --field "$deb" Version)" ] ||
  fail "changelog: the newest entry is not the package's version"
set --

# The desktop entry without even a hint; the metainfo as AppStream validates it.
hints=$(desktop-file-validate "$root/usr/share/applications/kivanta.desktop" 2>&1) || fail "$hints"
[ -z "$hints" ] || fail "desktop-file-validate: $hints"
# The project has no homepage yet: AppStream 1.0 warns of that (url-homepage-missing),
# and that warning alone is let pass; every other warning or error fails.
if ! appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.kivanta.metainfo.xml" >"$work/as.txt" 2>&1; then
  grep -E '^[EW]: ' "$work/as.txt" | grep -v ':~: url-homepage-missing$' >"$work/as-findings" || true
  if [ -s "$work/as-findings" ] || ! grep -q 'url-homepage-missing' "$work/as.txt"; then
    fail "appstreamcli: $(cat "$work/as.txt")"
  fi
fi
man_out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/kivanta.1.gz" 2>&1 >/dev/null) || true
[ -z "$man_out" ] || fail "man page warnings: $man_out"

# The unpacked program, with no display and a hive of its own.
export XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$program" --version)" = "Kivanta 1.02" ] || fail "--version says $("$program" --version)"

# An export in the form the program writes, read in and written out again, byte for byte.
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Kivanta]\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\r\n"Language"=dword:00000001\r\n"TypeFace"="ＭＳ ゴシック"\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo]\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996]\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\5]\r\n"5"="こどもの日：柏餅"\r\n"MapOfMemo"=dword:00000010\r\n\r\n'
} | iconv -f UTF-8 -t UTF-16LE >"$work/body"
{ printf '\xff\xfe'; cat "$work/body"; } >"$work/in.reg"
"$program" --import "$work/in.reg" >"$work/import.txt" || fail "--import failed: $(cat "$work/import.txt")"
grep -q "Imported 5 keys and 4 values" "$work/import.txt" || fail "--import said: $(cat "$work/import.txt")"
! grep -q "is running" "$work/import.txt" || fail "--import saw a running copy where none runs"
"$program" --export "$work/out.reg" >/dev/null || fail "--export failed"
cmp -s "$work/in.reg" "$work/out.reg" || fail "the export differs from what was imported"

# Only a running window is told of: another command-line run, here one still
# reading its file from a pipe, is not Kivanta running.
mkfifo "$work/slow.reg"
"$program" --import "$work/slow.reg" >/dev/null 2>&1 &
slow=$!
exec 9>"$work/slow.reg"
"$program" --import "$work/in.reg" >"$work/again.txt" || fail "--import beside another run failed: $(cat "$work/again.txt")"
exec 9>&-
wait "$slow" || true
! grep -q "is running" "$work/again.txt" || fail "--import took another command-line run for a window"

# Help: found under share/kivanta of the unpacked tree, never in the current folder.
help_line=$("$program" --help | grep '^Help file: ')
[ "$help_line" = "Help file: $root/usr/share/kivanta/Kivanta.hlp" ] || fail "$help_line"
mv "$root/usr/share/kivanta/Kivanta.hlp" "$work/Kivanta.hlp"
help_line=$(cd "$work" && "$program" --help | grep '^Help file: ')
[ "$help_line" = "Help file: not found" ] || fail "without its help file the program found: $help_line"
mv "$work/Kivanta.hlp" "$root/usr/share/kivanta/Kivanta.hlp"

scratch_dpkg --purge kivanta
left=$(find "$root" -mindepth 1 ! -type d)
[ -z "$left" ] || fail "removing the package left: $left"

echo "package test: $(basename "$deb") $(stat -c %s "$deb") bytes, $(wc -l <"$work/contents") entries, passed"
