#!/usr/bin/env python3
"""The iCalendar export read by another parser than the one that wrote it.

Runs the real program's command line on a hive of its own (memos brought in by
--import), then reads the .ics with Python's icalendar package (Debian:
python3-icalendar) and checks the memos, holidays and almanac notes found there.
Usage: ics_parse_test.py path/to/kivanta
"""
import datetime
import os
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    sys.exit("FAIL: Python's icalendar is not installed (scripts/setup installs python3-icalendar)")

MEMOS = {
    (1, 1): "初詣",
    (2, 29): "閏日だけのメモ",
    # Long enough to be folded, with the characters iCalendar escapes.
    (7, 7): "七夕：短冊に願いを書く, 笹を飾る; 夜は天の川を見る\\ 晴れますように" * 2,
}

# Dated memos: of one date only; the years asked for limit them.
DATED = {
    (2024, 12, 24): "イブの予定 15:00",
    (2025, 2, 3): "節分の豆まき",
    (2023, 5, 5): "範囲の外",
}


def reg_file():
    lines = ["Windows Registry Editor Version 5.00", ""]
    months = sorted({m for m, _ in MEMOS} | {2})
    for month in months:
        lines.append("[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\%d]" % month)
        days = {d: t for (m, d), t in MEMOS.items() if m == month}
        if month == 2:
            days[30] = "この日はどの年にもない"
        for day, text in sorted(days.items()):
            escaped = text.replace("\\", "\\\\").replace('"', '\\"')
            lines.append('"%d"="%s"' % (day, escaped))
        lines.append("")
    for (year, month, day), text in sorted(DATED.items()):
        lines.append("[HKEY_CURRENT_USER\\Software\\Kivanta\\Schedule\\%d\\%d]" % (year, month))
        lines.append('"%d"="%s"' % (day, text))
        lines.append("")
    return ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le")


def run(kivanta, env, *args):
    result = subprocess.run([kivanta, *args], env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        sys.exit("kivanta %s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr))
    return result


def events(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    assert str(calendar["VERSION"]) == "2.0"
    return {str(e["UID"]): e for e in calendar.walk("VEVENT")}


def main():
    kivanta = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_CONFIG_HOME=tmp)
        # No display is needed, and none is used.
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        reg = os.path.join(tmp, "memos.reg")
        with open(reg, "wb") as f:
            f.write(reg_file())
        run(kivanta, env, "--import", reg)
        ics = os.path.join(tmp, "kivanta.ics")
        result = run(kivanta, env, "--export-ics", ics, "--years", "2024-2025")
        assert "2/30" in result.stderr, result.stderr
        first = events(ics)
        with open(ics, "rb") as f:
            raw = f.read()
        assert all(len(line) <= 75 for line in raw.split(b"\r\n")), "an unfolded line"

        memos = {uid: e for uid, e in first.items() if uid.startswith("memo-") and len(uid) == len("memo-MMDD@kivanta")}
        dated = {uid: e for uid, e in first.items() if uid.startswith("memo-") and uid not in memos}
        assert sorted(dated) == ["memo-20241224@kivanta", "memo-20250203@kivanta"], sorted(dated)
        for (year, month, day), text in DATED.items():
            event = dated.get("memo-%04d%02d%02d@kivanta" % (year, month, day))
            if year == 2023:
                continue
            assert str(event["SUMMARY"]) == text, (str(event["SUMMARY"]), text)
            assert event["DTSTART"].dt == datetime.date(year, month, day), event["DTSTART"].dt
            assert event["DTEND"].dt == datetime.date(year, month, day) + datetime.timedelta(days=1)
            assert "RRULE" not in event, "a dated memo happens once"
        assert len(memos) == len(MEMOS), sorted(memos)
        for (month, day), text in MEMOS.items():
            event = memos["memo-%02d%02d@kivanta" % (month, day)]
            assert str(event["SUMMARY"]) == text, (str(event["SUMMARY"]), text)
            start = event["DTSTART"].dt
            assert type(start) is datetime.date, start
            assert (start.year, start.month, start.day) == (2024, month, day), start
            assert event["DTEND"].dt == start + datetime.timedelta(days=1)
            rule = event["RRULE"]
            assert rule["FREQ"] == ["YEARLY"], rule
            if (month, day) == (2, 29):
                assert rule["BYMONTH"] == [2] and rule["BYMONTHDAY"] == [29], rule

        holidays = {e["DTSTART"].dt: str(e["SUMMARY"]) for uid, e in first.items() if uid.startswith("holiday-")}
        assert all(d.year in (2024, 2025) for d in holidays), holidays
        # 3 November 2024 is a Sunday: the holiday stays, the Monday after is one too.
        assert holidays.get(datetime.date(2024, 11, 3)) == "文化の日", holidays
        assert datetime.date(2024, 11, 4) in holidays, holidays
        # Weekly days off are not holidays of their own.
        assert datetime.date(2024, 6, 2) not in holidays and datetime.date(2025, 6, 7) not in holidays
        assert all(name for name in holidays.values())

        # A second export names every event alike, so that a calendar updates it.
        run(kivanta, env, "--export-ics", ics, "--years", "2024-2025")
        assert sorted(events(ics)) == sorted(first)
        assert not any(uid.startswith("koyomi-") for uid in first), "almanac notes only with --koyomi"

        # --koyomi: one all-day event a day with its almanac notes; the setting Koyomi
        # is absent here, so all three notes.
        notes_ics = os.path.join(tmp, "koyomi.ics")
        run(kivanta, env, "--export-ics", notes_ics, "--years", "2033-2034", "--koyomi")
        with_notes = events(notes_ics)
        notes = {e["DTSTART"].dt: e for uid, e in with_notes.items() if uid.startswith("koyomi-")}
        assert len(notes) == 365 * 2, len(notes)
        for day, event in notes.items():
            assert type(day) is datetime.date, day
            assert event["DTEND"].dt == day + datetime.timedelta(days=1)
            assert str(event["UID"]) == "koyomi-%04d%02d%02d@kivanta" % (day.year, day.month, day.day)
        expected = {
            datetime.date(2033, 12, 21): "旧11月30日 仏滅 冬至",
            datetime.date(2033, 12, 22): "旧閏11月1日 大安",  # the leap month of the 2033 rule
            datetime.date(2034, 1, 20): "旧12月1日 赤口 大寒",
            datetime.date(2034, 2, 19): "旧1月1日 先勝",
        }
        for day, summary in expected.items():
            assert str(notes[day]["SUMMARY"]) == summary, (day, str(notes[day]["SUMMARY"]))
        assert sum(1 for uid in with_notes if uid.startswith("memo-")) == len(MEMOS), "the memos stay, no dated one"
        run(kivanta, env, "--export-ics", notes_ics, "--years", "2033-2034", "--koyomi")
        assert sorted(events(notes_ics)) == sorted(with_notes)
    print("ics parse: %d memos, %d holidays, %d days of almanac notes read back" %
          (len(memos), len(holidays), len(notes)))


if __name__ == "__main__":
    main()
