#include "memo/storefailure.h"

#include "platform/ui/msgbox.h"
#include "res/resource.h"

CString StoreFailureReason(LONG lError)
{
    UINT nID = IDS_HIVE_FAILED;
    switch (lError) {
    case ERROR_CANTWRITE:
        nID = IDS_HIVE_FULL;
        break;
    case ERROR_BUSY:
        nID = IDS_HIVE_BUSY;
        break;
    case ERROR_ACCESS_DENIED:
        nID = IDS_HIVE_DENIED;
        break;
    default:
        break;
    }
    CString strReason;
    strReason.LoadString(nID);
    return strReason;
}

int ReportStoreFailure(UINT nIDText, LONG lError, UINT nType)
{
    CString strFormat;
    strFormat.LoadString(nIDText);
    CString strText;
    strText.Format(strFormat, static_cast<const char*>(StoreFailureReason(lError)));
    return AfxMessageBox(strText, nType | MB_ICONEXCLAMATION, 0);
}
