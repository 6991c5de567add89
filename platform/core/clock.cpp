/*
 * Gives the local date and time, from the fixed time in g_fixedTime while one is set and otherwise
 * from the system clock.
 */
#include "platform/core/clock.h"

#include <ctime>
#include <optional>
#include <sys/time.h>

namespace {
std::optional<SYSTEMTIME> g_fixedTime;
}

void GetLocalTime(SYSTEMTIME* lpSystemTime)
{
    if (!lpSystemTime)
        return;
    if (g_fixedTime) {
        *lpSystemTime = *g_fixedTime;
        return;
    }
    timeval tv{};
    // One reading supplies both the seconds and the milliseconds, so they belong to the same
    // instant.
    gettimeofday(&tv, nullptr);
    std::tm local{};
    const time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &local);
    lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
    // tm_sec may be 60 in a leap second; it is reported as 59.
    lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(tv.tv_usec / 1000);
}

void AfxSetLocalTimeForTesting(const SYSTEMTIME* pst)
{
    if (pst)
        g_fixedTime = *pst;
    else
        g_fixedTime.reset();
}
