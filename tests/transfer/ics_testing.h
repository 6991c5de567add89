// Helpers of the .ics import tests: calendars written around a few events, the
// local time zone fixed for a test, and the memos of the hive read back.
#pragma once

#include "tests/transfer/transfer_testing.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace icstest {

// New York's rules since 2007, as calendar programs write them.
inline const char kNewYorkZone[] = "BEGIN:VTIMEZONE\n"
                                   "TZID:America/New_York\n"
                                   "BEGIN:DAYLIGHT\n"
                                   "TZOFFSETFROM:-0500\n"
                                   "TZOFFSETTO:-0400\n"
                                   "TZNAME:EDT\n"
                                   "DTSTART:19700308T020000\n"
                                   "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
                                   "END:DAYLIGHT\n"
                                   "BEGIN:STANDARD\n"
                                   "TZOFFSETFROM:-0400\n"
                                   "TZOFFSETTO:-0500\n"
                                   "TZNAME:EST\n"
                                   "DTSTART:19701101T020000\n"
                                   "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                                   "END:STANDARD\n"
                                   "END:VTIMEZONE\n";

// A calendar of the given components (lines ended by \n).
inline std::string Calendar(const std::string& components)
{
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Kivanta tests//EN\n" + components + "END:VCALENDAR\n";
}

// One VEVENT of the given property lines.
inline std::string Event(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20260101T000000Z\n" + lines + "END:VEVENT\n";
}

// Sets the local time zone for the life of the object.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        m_had = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

// A map as MemoRows shows it: its four bytes in hex, little-endian.
inline std::string MapHex(unsigned map)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", map & 0xFF, (map >> 8) & 0xFF, (map >> 16) & 0xFF, map >> 24);
    return text;
}

// Every memo value of the hive (the yearly and the dated), "path|name|text" below
// Software\Kivanta with the map as MapHex shows it, read from the hive file.
inline std::vector<std::string> MemoRows(const std::string& dbPath)
{
    return hivetest::QueryFile(
        dbPath, "SELECT substr(path, 18) || '|' || name || '|' || "
                "CASE WHEN name = 'MapOfMemo' THEN hex(data) "
                "ELSE CAST(substr(data, 1, length(data) - 1) AS TEXT) END FROM vals "
                "WHERE path LIKE 'Software\\Kivanta\\Memo\\%' OR path LIKE 'Software\\Kivanta\\Schedule\\%' "
                "ORDER BY path, name");
}

} // namespace icstest
