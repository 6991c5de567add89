/*
 * Turns a registry error into words, fits them into a string resource and shows the result with an
 * exclamation icon, returning the user's answer.
 */
#include "memo/storefailure.h"

#include "platform/core/hiveerror.h"

#include "platform/ui/msgbox.h"
#include "res/resource.h"

CString StoreFailureReason(LONG lError)
{
    return HiveErrorText(lError);
}

int ReportStoreFailure(UINT nIDText, LONG lError, UINT nType)
{
    CString strFormat;
    strFormat.LoadString(nIDText);
    CString strText;
    strText.Format(strFormat, static_cast<const char*>(StoreFailureReason(lError)));
    return AfxMessageBox(strText, nType | MB_ICONEXCLAMATION, 0);
}
