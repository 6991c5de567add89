// String resources.
//
// The program's string table lives in res/ (linked into the program as resources
// are); the layer looks strings up by id.
#pragma once

#include "platform/core/windef.h"

struct AfxStringResource {
    UINT nID;
    const char* pszText;
};

// Provided by the program's resources (res/strings.cpp).
extern const AfxStringResource g_afxStringTable[];
extern const size_t g_afxStringTableSize;

// The text of string nID, or nullptr when the table has no such string.
const char* AfxFindStringResource(UINT nID);
