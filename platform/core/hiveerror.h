// The one text for each failure of the hive, in the user's words, for the
// window's messages and the command line alike.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/windef.h"

// Why the hive could not be read or written: a full disk, another program holding
// it, no permission, what is stored not read yet, a folder that is a link, no
// memory, or a plain read or write failure.
CString HiveErrorText(LONG lError);

// Why the hive could not be read, for a failure met while reading only: as
// HiveErrorText, except that a refused permission is one to read.
CString HiveReadErrorText(LONG lError);
