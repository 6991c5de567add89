/*
 * Scans the string table from the start, so the first of duplicate ids wins.
 */
#include "platform/core/resources.h"

const char* AfxFindStringResource(UINT nID)
{
    for (size_t i = 0; i < g_afxStringTableSize; ++i) {
        if (g_afxStringTable[i].nID == nID)
            return g_afxStringTable[i].pszText;
    }
    return nullptr;
}
