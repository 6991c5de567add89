/*
 * Formats a date by a picture string such as "yyyy/MM/dd". GetDateFormatA checks its arguments and
 * the date, lets Expand build the whole text as UTF-8, and only then compares its size with the
 * caller's buffer. Day and month names come from the QLocale that LocaleFor picks.
 */
#include "platform/core/datefmt.h"

#include <QLocale>
#include <QString>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<QLocale> LocaleFor(LCID locale)
{
    switch (locale) {
    case LOCALE_USER_DEFAULT:
    case LOCALE_SYSTEM_DEFAULT:
    case LOCALE_JAPANESE:
        return QLocale(QLocale::Japanese, QLocale::Japan);
    case LOCALE_ENGLISH_US:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return std::nullopt;
    }
}

// Pads with zeros on the left but never cuts: 5 in two digits gives "05", 12 in one digit stays
// "12".
std::string Number(int n, int nDigits)
{
    std::string s = std::to_string(n);
    while (static_cast<int>(s.size()) < nDigits)
        s.insert(s.begin(), '0');
    return s;
}

// Runs of the same picture letter are one element; the run length picks its form.
std::string Expand(const QLocale& qlocale, const SYSTEMTIME& st, const char* pszFormat)
{
    std::string out;
    // The weekday comes from the date itself, not from wDayOfWeek, which callers
    // may leave stale. QLocale counts weekdays from 1 Monday to 7 Sunday.
    const std::chrono::year_month_day ymd{std::chrono::year(st.wYear), std::chrono::month(st.wMonth),
                                          std::chrono::day(st.wDay)};
    const int nQtWeekday = static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).iso_encoding());
    for (const char* p = pszFormat; *p;) {
        const char c = *p;
        // Quoted text is copied as it stands, with a doubled quote inside it giving one:
        // 'o''clock' becomes o'clock. An unclosed quote runs to the end of the picture.
        if (c == '\'') {
            ++p;
            while (*p) {
                if (*p == '\'') {
                    if (p[1] == '\'') {
                        out += '\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                out += *p++;
            }
            continue;
        }
        int n = 0;
        while (p[n] == c)
            ++n;
        if (c == 'd') {
            if (n == 1 || n == 2)
                out += Number(st.wDay, n);
            else
                out += qlocale.dayName(nQtWeekday, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat).toStdString();
        } else if (c == 'M') {
            if (n == 1 || n == 2)
                out += Number(st.wMonth, n);
            else
                out += qlocale.monthName(st.wMonth, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat).toStdString();
        } else if (c == 'y') {
            // For 2005, "y" gives 5, "yy" gives 05 and a longer run gives 2005.
            if (n <= 2)
                out += Number(st.wYear % 100, n);
            else
                out += Number(st.wYear, 1);
        } else {
            // Separators and other characters pass through unchanged. UTF-8 text does too, as no
            // byte of a multi-byte character equals a picture letter.
            out.append(p, static_cast<size_t>(n));
        }
        p += n;
    }
    return out;
}

}  // namespace

int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                   int cchDate)
{
    const std::optional<QLocale> qlocale = LocaleFor(Locale);
    if (!qlocale || !lpDate || !lpFormat || cchDate < 0 || (cchDate > 0 && !lpDateStr))
        return 0;
    const std::chrono::year_month_day ymd{std::chrono::year(lpDate->wYear), std::chrono::month(lpDate->wMonth),
                                          std::chrono::day(lpDate->wDay)};
    // Must come before Expand, which derives the weekday from the date: 31 April is refused here.
    if (!ymd.ok())
        return 0;
    const std::string text = Expand(*qlocale, *lpDate, lpFormat);
    // The size counts UTF-8 bytes plus the terminating zero. "2026" needs 5: a cchDate of 0
    // returns 5 without writing, and 4 returns 0 with the buffer untouched.
    const int nNeeded = static_cast<int>(text.size()) + 1;
    if (cchDate == 0)
        return nNeeded;
    if (cchDate < nNeeded)
        return 0;
    std::memcpy(lpDateStr, text.c_str(), static_cast<size_t>(nNeeded));
    return nNeeded;
}
