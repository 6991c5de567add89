// The context menu and the accelerator table of the calendar window.
#include "platform/ui/accel.h"
#include "res/resource.h"

namespace {

// Data for the right-click menu and for the keys of the calendar window. The menu rows and the
// accelerator rows meet only in the command ids: text after a tab in a menu row merely shows a
// key, while the accelerator table makes it work. A key changed in one table must be changed in
// the other.
const AfxMenuItem s_popupMenu[] = {
    {MF_POPUP, 0, "_POPUP_"},
    {MF_STRING, ID_HELP_INDEX, "ﾄﾋﾟｯｸの検索(&H)"},
    {MF_STRING, ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_NEXT_MONTH, "次の月(&N)\tRight"},
    {MF_STRING, ID_PREV_MONTH, "前の月(&P)\tLeft"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_NEXT_YEAR, "次の年(&F)\tUp"},
    {MF_STRING, ID_PREV_YEAR, "前の年(&B)\tDown"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_HOLIDAY_MODE, "休日設定ﾓｰﾄﾞ(&L)\tCtrl+L"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PROPERTIES, "ﾌﾟﾛﾊﾟﾃｨ(&R)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_APP_EXIT, "Kivantaの終了(&X)"},
    {AFX_MENU_END, 0, nullptr},
};

// FVIRTKEY makes the second column a virtual key code, so 0x4C matches the L key whatever the
// Shift state of the letter. F1 sends ID_HELP, not the menu's ID_HELP_INDEX.
const ACCEL s_calendarAccel[] = {
    {FVIRTKEY | FNOINVERT | FCONTROL, 0x4C, ID_HOLIDAY_MODE},  // Ctrl+L
    {FVIRTKEY | FNOINVERT, VK_DOWN, ID_PREV_YEAR},
    {FVIRTKEY | FNOINVERT, VK_F1, ID_HELP},
    {FVIRTKEY | FNOINVERT, VK_LEFT, ID_PREV_MONTH},
    {FVIRTKEY | FNOINVERT, VK_RIGHT, ID_NEXT_MONTH},
    {FVIRTKEY | FNOINVERT, VK_UP, ID_NEXT_YEAR},
};

}  // namespace

// The count takes in the closing AFX_MENU_END row, 16 rows in all.
const AfxMenuResource g_afxMenus[] = {
    {IDR_POPUP_MENU, s_popupMenu, sizeof(s_popupMenu) / sizeof(s_popupMenu[0])},
};
const size_t g_afxMenuCount = sizeof(g_afxMenus) / sizeof(g_afxMenus[0]);

const AfxAcceleratorResource g_afxAcceleratorTables[] = {
    {"IDR_KIVANTAACCEL", s_calendarAccel, sizeof(s_calendarAccel) / sizeof(s_calendarAccel[0])},
};
const size_t g_afxAcceleratorTableCount = sizeof(g_afxAcceleratorTables) / sizeof(g_afxAcceleratorTables[0]);
