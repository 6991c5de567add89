// Links the program's bitmaps and its icon, XPM text in res/bitmaps/ and res/icon/,
// into the program.
#include "platform/ui/bitmap.h"
#include "res/resource.h"

#include "res/bitmaps/holiday_normal.xpm"
#include "res/bitmaps/holiday_normal_mask.xpm"
#include "res/bitmaps/holiday_setting.xpm"
#include "res/bitmaps/holiday_setting_mask.xpm"
#include "res/icon/kivanta16.xpm"
#include "res/icon/kivanta32.xpm"

// A picture and its mask are separate rows with separate ids; a new pair needs both rows and both
// includes.
const AfxBitmapResource g_afxBitmapTable[] = {
    {IDB_HOLIDAY_NORMAL, holiday_normal_xpm, 4},
    {IDB_HOLIDAY_SETTING, holiday_setting_xpm, 4},
    {IDB_HOLIDAY_NORMAL_MASK, holiday_normal_mask_xpm, 1},
    {IDB_HOLIDAY_SETTING_MASK, holiday_setting_mask_xpm, 1},
};
// Counted from the array, so it follows added rows: four now.
const size_t g_afxBitmapTableSize = sizeof(g_afxBitmapTable) / sizeof(g_afxBitmapTable[0]);

// One id covers both images of the icon; the About box names it too.
const AfxIconResource g_afxIconTable[] = {
    {IDR_MAINFRAME, kivanta16_xpm, kivanta32_xpm},
};
const size_t g_afxIconTableSize = sizeof(g_afxIconTable) / sizeof(g_afxIconTable[0]);
