// Links the string table of strings.inc into the program.
#include "platform/core/resources.h"
#include "res/resource.h"

const AfxStringResource g_afxStringTable[] = {
#include "res/strings.inc"
};

const size_t g_afxStringTableSize = sizeof(g_afxStringTable) / sizeof(g_afxStringTable[0]);
