// Telling the user that a change they asked for could not be stored, and why.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/msgbox.h"
#include "platform/core/windef.h"

// The reason for a registry failure, in the user's words (HiveErrorText).
CString StoreFailureReason(LONG lError);

// Shows string nIDText (with one %s for the reason) in a message box of type nType
// and returns its answer.
int ReportStoreFailure(UINT nIDText, LONG lError, UINT nType);
