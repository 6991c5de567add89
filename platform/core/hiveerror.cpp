/*
 * Turns a registry error code into text loaded from the string resources; the read variant swaps
 * in its own text for a refused permission alone.
 */
#include "platform/core/hiveerror.h"

#include "res/resource.h"

CString HiveErrorText(LONG lError)
{
    // Kept for any code without a case, ERROR_REGISTRY_IO_FAILED and even ERROR_SUCCESS among
    // them, so call this only after a failure.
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
    case ERROR_NOT_READY:
        nID = IDS_HIVE_NOT_READ;
        break;
    case ERROR_STOPPED_ON_SYMLINK:
        nID = IDS_HIVE_FOLDER_LINK;
        break;
    case ERROR_OUTOFMEMORY:
        nID = IDS_HIVE_NO_MEMORY;
        break;
    case ERROR_REGISTRY_CORRUPT:
        nID = IDS_HIVE_NOT_A_HIVE;
        break;
    default:
        break;
    }
    CString strText;
    strText.LoadString(nID);
    return strText;
}

CString HiveReadErrorText(LONG lError)
{
    // A case added to HiveErrorText serves reads too, through this line.
    if (lError != ERROR_ACCESS_DENIED)
        return HiveErrorText(lError);
    CString strText;
    strText.LoadString(IDS_HIVE_READ_DENIED);
    return strText;
}
