// The largest calendar font the window builds for a stored size.
#pragma once

#include "platform/core/cstring.h"

// The size the calendar font is built at for a stored size of nPoints in
// strFaceName: at most the size list's largest (96), and small enough for the
// whole calendar to fit the desktop (a stored 2000 would make a window far larger
// than any screen). The stored text itself is left as it is.
int FittingPointSize(int nPoints, const CString& strFaceName);
