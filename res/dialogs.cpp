// The program's dialog templates. Positions and sizes are in dialog units of each
// template's font.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "res/resource.h"

#include <iterator>

namespace {

// The About box.
const DialogItem s_aboutItems[] = {
    {.kind = DlgItemKind::Icon, .nID = IDC_STATIC, .x = 11, .y = 17, .cx = 20, .cy = 20, .nIcon = IDR_MAINFRAME},
    {.kind = DlgItemKind::Static, .nID = IDC_STATIC, .pszText = "Kivanta Version 1.02",
     .x = 40, .y = 10, .cx = 119, .cy = 8, .dwStyle = SS_LEFT | SS_NOPREFIX},
    {.kind = DlgItemKind::Static, .nID = IDC_STATIC, .pszText = "Copyright (C) 1996-2026 Kivanta",
     .x = 40, .y = 25, .cx = 135, .cy = 8, .dwStyle = SS_LEFT},
    {.kind = DlgItemKind::DefPushButton, .nID = IDOK, .pszText = "OK",
     .x = 178, .y = 7, .cx = 32, .cy = 14, .dwStyle = WS_GROUP | WS_TABSTOP},
};

const DialogTemplate s_aboutBox = {
    .nID = IDD_ABOUTBOX,
    .pszCaption = "ﾊﾞｰｼﾞｮﾝ情報(Kivanta)",
    .dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 217,
    .cy = 55,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ Ｐゴシック",
    .pItems = s_aboutItems,
    .nItems = std::size(s_aboutItems),
};

// An edit field that scrolls sideways as the text grows past its width. The
// layer's one-line field always does; the style is kept so the template reads as

// The memo editor: the date above the entry field, then OK, Cancel and Delete. The
// items are listed in tab order.
const DialogItem s_memoItems[] = {
    {.kind = DlgItemKind::Edit, .nID = IDC_MEMO_EDIT, .x = 7, .y = 24, .cx = 173, .cy = 14,
     .dwStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {.kind = DlgItemKind::DefPushButton, .nID = IDOK, .pszText = "OK", .x = 7, .y = 48, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDCANCEL, .pszText = "ｷｬﾝｾﾙ", .x = 57, .y = 48, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_MEMO_DELETE, .pszText = "削除(&D)", .x = 130, .y = 48, .cx = 50,
     .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_MEMO_DATE, .x = 7, .y = 6, .cx = 66, .cy = 14,
     .dwStyle = WS_GROUP | SS_LEFT},
};

const DialogTemplate s_memoDialog = {
    .nID = IDD_MEMO_DIALOG,
    .pszCaption = "１行ﾒﾓの入力",
    .dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 187,
    .cy = 69,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ Ｐゴシック",
    .pItems = s_memoItems,
    .nItems = std::size(s_memoItems),
};

}  // namespace

const DialogTemplate* const g_afxDialogTemplates[] = {
    &s_aboutBox,
    &s_memoDialog,
};

const size_t g_afxDialogTemplateCount = std::size(g_afxDialogTemplates);
