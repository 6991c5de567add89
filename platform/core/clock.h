// The local clock.
#pragma once

#include "platform/core/windef.h"

// Fills *lpSystemTime with the local date and time (wDayOfWeek 0 Sunday).
void GetLocalTime(SYSTEMTIME* lpSystemTime);

// Makes GetLocalTime report *pst until called again; nullptr restores the real
// clock. A seam for tests only.
void AfxSetLocalTimeForTesting(const SYSTEMTIME* pst);
