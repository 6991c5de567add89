// Today follows the clock by itself: a timer to the next local midnight, set again
// after each day begins, and the system's word that the wall clock changed. The
// hover tick's check stays as well; the shown month never moves with today.
#include "window/calendarwnd.h"

#include "platform/core/clock.h"

namespace {

// Fired this long after midnight, the clock is sure to read the new day.
constexpr UINT MIDNIGHT_MARGIN_MS = 50;

}  // namespace

UINT MillisecondsToMidnight(const SYSTEMTIME* pst)
{
    const unsigned long long msOfDay =
        ((pst->wHour * 60ULL + pst->wMinute) * 60ULL + pst->wSecond) * 1000ULL + pst->wMilliseconds;
    constexpr unsigned long long MS_PER_DAY = 24ULL * 60 * 60 * 1000;
    // A reading past the day's end (a leap second) counts as its last moment.
    const unsigned long long msLeft = msOfDay < MS_PER_DAY ? MS_PER_DAY - msOfDay : 1;
    return static_cast<UINT>(msLeft + MIDNIGHT_MARGIN_MS);
}

void CCalendarWnd::FollowToday()
{
    if (Navigate([](CCalendarMonth& month) { return month.CheckToday(); }))
        UpdateTitle();
    ArmMidnightTimer();
}

void CCalendarWnd::ArmMidnightTimer()
{
    // A day whose clock is changed by summer time at midnight may make the timer
    // early; it then finds the same day and is set again for the rest.
    SYSTEMTIME stNow{};
    GetLocalTime(&stNow);
    SetTimer(IDT_MIDNIGHT, MillisecondsToMidnight(&stNow), nullptr);
}
