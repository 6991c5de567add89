// The program's dialog templates. Positions and sizes are in dialog units of each
// template's font.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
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

// The memo editor: the date and "毎年" above the yearly memo's field, the full date
// and "この日だけ" above the dated memo's field, then OK, Cancel and Delete. The
// items are listed in tab order; each label comes just before its field, so that
// its mnemonic and its name reach that field.
const DialogItem s_memoItems[] = {
    {.kind = DlgItemKind::Static, .nID = IDC_MEMO_YEARLY_LABEL, .pszText = "毎年(&Y)", .x = 75, .y = 6, .cx = 105,
     .cy = 14, .dwStyle = WS_GROUP | SS_LEFT},
    {.kind = DlgItemKind::Edit, .nID = IDC_MEMO_EDIT, .x = 7, .y = 24, .cx = 173, .cy = 14,
     .dwStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {.kind = DlgItemKind::Static, .nID = IDC_MEMO_DATED_LABEL, .pszText = "この日だけ(&O)", .x = 7, .y = 44, .cx = 173,
     .cy = 14, .dwStyle = WS_GROUP | SS_LEFT},
    {.kind = DlgItemKind::Edit, .nID = IDC_MEMO_DATED_EDIT, .x = 7, .y = 62, .cx = 173, .cy = 14,
     .dwStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {.kind = DlgItemKind::DefPushButton, .nID = IDOK, .pszText = "OK", .x = 7, .y = 86, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDCANCEL, .pszText = "ｷｬﾝｾﾙ", .x = 57, .y = 86, .cx = 50, .cy = 14,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_MEMO_DELETE, .pszText = "削除(&D)", .x = 130, .y = 86, .cx = 50,
     .cy = 14, .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_MEMO_DATE, .x = 7, .y = 6, .cx = 66, .cy = 14,
     .dwStyle = WS_GROUP | SS_LEFT},
};

// The date is listed last although it stands at the top left, ending at 7 + 66 = 73 before the
// yearly label at 75. Placed between that label and its field, it would break the pairing the
// mnemonic relies on. It has no text here, as it depends on the day being edited. ES_AUTOHSCROLL
// lets a memo grow past the visible width of its field; without it, typing would stop at the edge.
// Enter presses OK as the default button, and Escape acts as IDCANCEL. Delete stands 23 units
// apart from Cancel.
const DialogTemplate s_memoDialog = {
    .nID = IDD_MEMO_DIALOG,
    .pszCaption = "１行ﾒﾓの入力",
    .dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 187,
    .cy = 107,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ Ｐゴシック",
    .pItems = s_memoItems,
    .nItems = std::size(s_memoItems),
};

// The properties sheet's pages: child windows, created disabled, with a caption
// that titles their tab. Items are listed in tab order.
constexpr DWORD PAGE_STYLE = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT;

// General: language, today's mark, today's date in the caption, the memo delay and
// the weekly days off.
const DialogItem s_generalItems[] = {
    {.kind = DlgItemKind::RadioButton, .nID = IDC_JAPANESE, .pszText = "日本語(&J)", .x = 19, .y = 31, .cx = 49, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_ENGLISH, .pszText = "英語(&E)", .x = 69, .y = 32, .cx = 40, .cy = 10},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_TODAY_BOX, .pszText = "箱(&B)", .x = 19, .y = 80, .cx = 36, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_TODAY_COLOR, .pszText = "色(&C)", .x = 62, .y = 80, .cx = 36, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_DISP_TODAY, .pszText = "ﾀｲﾄﾙﾊﾞｰに今日の日付を表示(&D)", .x = 13, .y = 115,
     .cx = 124, .cy = 10, .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_MEMO_TIME_LABEL, .pszText = "ﾒﾓ表示までの時間(&I)", .x = 13, .y = 140,
     .cx = 80, .cy = 14, .dwStyle = SS_LEFT | WS_GROUP},
    {.kind = DlgItemKind::Edit, .nID = IDC_MEMO_TIME, .x = 96, .y = 138, .cx = 26, .cy = 14,
     .dwStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {.kind = DlgItemKind::UpDown, .nID = IDC_MEMO_TIME_SPIN, .pszText = "Spin1", .x = 122, .y = 138, .cx = 11, .cy = 14,
     .dwStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_SUNDAY, .pszText = "日(&S)", .x = 150, .y = 28, .cx = 32, .cy = 10,
     .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_MONDAY, .pszText = "月(&M)", .x = 150, .y = 46, .cx = 33, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_TUESDAY, .pszText = "火(&T)", .x = 150, .y = 64, .cx = 33, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_WEDNESDAY, .pszText = "水(&W)", .x = 150, .y = 82, .cx = 36, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_THURSDAY, .pszText = "木(&H)", .x = 150, .y = 100, .cx = 32, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_FRIDAY, .pszText = "金(&F)", .x = 150, .y = 118, .cx = 33, .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_SATURDAY, .pszText = "土(&A)", .x = 150, .y = 136, .cx = 34, .cy = 10},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_DATE_GROUP, .pszText = "日付の表示", .x = 13, .y = 13, .cx = 99, .cy = 40,
     .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_TODAY_GROUP, .pszText = "今日の表示", .x = 13, .y = 62, .cx = 99, .cy = 40,
     .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_DAYS_OFF_GROUP, .pszText = "休みの曜日", .x = 142, .y = 13, .cx = 54,
     .cy = 142, .dwStyle = WS_GROUP | BS_CENTER},
};

// Item order carries meaning here. WS_GROUP on IDC_JAPANESE and IDC_TODAY_BOX starts each radio
// group, and the next WS_GROUP ends it; DDX_Radio counts from the group's first button, so
// swapping two buttons would swap the meaning of the stored index. UDS_AUTOBUDDY takes the item
// just before the up-down control as its buddy, so the memo time field must stay directly ahead of
// it, and UDS_SETBUDDYINT then shows the position there. Of the weekday boxes only Sunday is a tab
// stop; the arrow keys reach the rest of its group.
const DialogTemplate s_generalPage = {
    .nID = IDD_GENERAL_PAGE,
    .pszCaption = "一般",
    .dwStyle = PAGE_STYLE,
    .cx = 208,
    .cy = 165,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_generalItems,
    .nItems = std::size(s_generalItems),
};

// Font: the face and size lists, the font's kind and a sample.
const DialogItem s_fontItems[] = {
    {.kind = DlgItemKind::Static, .nID = IDC_FACE_LABEL, .pszText = "ﾌｫﾝﾄ名(&F):", .x = 19, .y = 15, .cx = 49, .cy = 9,
     .dwStyle = SS_LEFT | WS_GROUP},
    {.kind = DlgItemKind::ComboBox, .nID = IDC_FACE_NAME, .x = 20, .y = 29, .cx = 96, .cy = 67,
     .dwStyle = CBS_SIMPLE | CBS_SORT | CBS_DISABLENOSCROLL | WS_VSCROLL | WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_SIZE_LABEL, .pszText = "ｻｲｽﾞ(&S):", .x = 122, .y = 15, .cx = 42, .cy = 9,
     .dwStyle = SS_LEFT | WS_GROUP},
    {.kind = DlgItemKind::ComboBox, .nID = IDC_POINT_SIZE, .x = 124, .y = 29, .cx = 55, .cy = 67,
     .dwStyle = CBS_SIMPLE | CBS_DISABLENOSCROLL | WS_VSCROLL | WS_TABSTOP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_SAMPLE_GROUP, .pszText = "ｻﾝﾌﾟﾙ", .x = 19, .y = 127, .cx = 162, .cy = 44,
     .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::Static, .nID = IDC_FONT_TYPE, .x = 19, .y = 107, .cx = 142, .cy = 15,
     .dwStyle = SS_LEFT | WS_GROUP},
    {.kind = DlgItemKind::Static, .nID = IDC_SAMPLE, .pszText = "0123456789", .x = 23, .y = 136, .cx = 152, .cy = 31,
     .dwStyle = SS_CENTER | WS_GROUP},
};

// CBS_SIMPLE keeps the lists open, so each combo box's height of 67 covers the edit field and the
// list together. Only the face list has CBS_SORT: an added face lands at its sorted place, which
// is why SelectStoredFace searches by text. The sizes must stay unsorted, because sorting compares
// text and would put "10" before "8". IDC_FONT_TYPE has no text until UpdateFontType writes it.
// The sample lies inside its group box, ending at 136 + 31 = 167 against the frame's 171.
const DialogTemplate s_fontPage = {
    .nID = IDD_FONT_PAGE,
    .pszCaption = "ﾌｫﾝﾄ",
    .dwStyle = PAGE_STYLE,
    .cx = 199,
    .cy = 187,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_fontItems,
    .nItems = std::size(s_fontItems),
};

// Colors: each colour's label, drawn in the colour, and its button.
const DialogItem s_colorItems[] = {
    {.kind = DlgItemKind::Static, .nID = IDC_ORDINARY_LABEL, .pszText = "平日の色(&O)", .x = 18, .y = 26, .cx = 48,
     .cy = 16, .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_ORDINARY_SET, .pszText = "設定...", .x = 95, .y = 23, .cx = 40, .cy = 16,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_HOLIDAY_LABEL, .pszText = "休日の色(&H)", .x = 18, .y = 55, .cx = 48,
     .cy = 15, .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_HOLIDAY_SET, .pszText = "設定...", .x = 95, .y = 51, .cx = 40, .cy = 16,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_TODAY_LABEL, .pszText = "今日の色(&T)", .x = 18, .y = 83, .cx = 48,
     .cy = 16, .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_TODAY_SET, .pszText = "設定...", .x = 95, .y = 79, .cx = 40, .cy = 16,
     .dwStyle = WS_TABSTOP},
    {.kind = DlgItemKind::Static, .nID = IDC_BACK_LABEL, .pszText = "背景色(&B)", .x = 18, .y = 112, .cx = 48, .cy = 16,
     .dwStyle = SS_LEFTNOWORDWRAP | WS_GROUP},
    {.kind = DlgItemKind::PushButton, .nID = IDC_BACK_SET, .pszText = "設定...", .x = 95, .y = 107, .cx = 40, .cy = 16,
     .dwStyle = WS_TABSTOP},
};

// The four buttons share one text and have no mnemonic of their own. Each is reached through the
// label listed just before it: Alt+H on the holiday label, for example, moves on to
// IDC_HOLIDAY_SET. A new colour therefore needs its label and button added as a neighbouring pair,
// with a letter not yet used on the page. The buttons sit 28 units apart, at 23, 51, 79 and 107.
// SS_LEFTNOWORDWRAP keeps a label on one line and clips what does not fit.
const DialogTemplate s_colorPage = {
    .nID = IDD_COLOR_PAGE,
    .pszCaption = "配色",
    .dwStyle = PAGE_STYLE,
    .cx = 189,
    .cy = 155,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_colorItems,
    .nItems = std::size(s_colorItems),
};

// Holidays: the rule set that decides the national holidays, the shown year's
// holidays under it, one a line, which almanac notes the pop-up shows, and below
// them years by era. The page is no taller than the Font page, so the sheet keeps
// its size; a year with more holidays than the list shows scrolls.
const DialogItem s_holidayItems[] = {
    {.kind = DlgItemKind::RadioButton, .nID = IDC_RULES_LAW, .pszText = "祝日法どおり(&L)", .x = 17, .y = 17,
     .cx = 84, .cy = 10, .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::RadioButton, .nID = IDC_RULES_TABLE, .pszText = "1996年当時の表(&T)", .x = 105, .y = 17,
     .cx = 90, .cy = 10},
    {.kind = DlgItemKind::Static, .nID = IDC_HOLIDAY_LIST_LABEL, .x = 9, .y = 38, .cx = 190, .cy = 9,
     .dwStyle = SS_LEFT | SS_NOPREFIX | WS_GROUP},
    {.kind = DlgItemKind::ListBox, .nID = IDC_HOLIDAY_LIST, .x = 7, .y = 49, .cx = 194, .cy = 86,
     .dwStyle = LBS_NOSEL | WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_KOYOMI_ROKUYOU, .pszText = "六曜(&R)", .x = 17, .y = 152, .cx = 44,
     .cy = 10, .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_KOYOMI_KYUREKI, .pszText = "旧暦(&K)", .x = 69, .y = 152, .cx = 44,
     .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_KOYOMI_SEKKI, .pszText = "二十四節気(&S)", .x = 121, .y = 152, .cx = 72,
     .cy = 10},
    {.kind = DlgItemKind::CheckBox, .nID = IDC_JAPANESE_ERA, .pszText = "和暦(&W)", .x = 9, .y = 172, .cx = 44,
     .cy = 10, .dwStyle = WS_GROUP | WS_TABSTOP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_RULES_GROUP, .pszText = "祝日の決め方", .x = 7, .y = 5, .cx = 194,
     .cy = 28, .dwStyle = WS_GROUP},
    {.kind = DlgItemKind::GroupBox, .nID = IDC_KOYOMI_GROUP, .pszText = "暦注", .x = 7, .y = 140, .cx = 194,
     .cy = 28, .dwStyle = WS_GROUP},
};

// The width of 208 equals the General page's and the height of 187 the Font page's, so this page
// exceeds the others in neither direction. The law button must stay first in its group, because
// the page's code takes index 0 for the law and 1 for the table; WS_GROUP on the list's label ends
// that group. The label is empty until OnInitDialog puts the year into it. LBS_NOSEL makes the
// list read-only, while WS_TABSTOP still lets the keyboard reach it for scrolling. Among the three
// almanac boxes only the first is a tab stop.
const DialogTemplate s_holidayPage = {
    .nID = IDD_HOLIDAY_PAGE,
    .pszCaption = "祝日",
    .dwStyle = PAGE_STYLE,
    .cx = 208,
    .cy = 187,
    .nPointSize = 9,
    .pszFaceName = "ＭＳ ゴシック",
    .pItems = s_holidayItems,
    .nItems = std::size(s_holidayItems),
};

}  // namespace

// The templates above have internal linkage, so this table is how code outside reaches them. A new
// dialog needs an entry here besides its template. The entries are pointers to constants that last
// as long as the program, and nobody has to free them. Each template carries its own id in nID, so
// an entry's place in the table says nothing about which dialog it is.
const DialogTemplate* const g_afxDialogTemplates[] = {
    &s_aboutBox,
    &s_memoDialog,
    &s_generalPage,
    &s_fontPage,
    &s_colorPage,
    &s_holidayPage,
};

// The table has no closing null entry, so a loop over it needs this count, which is six now and
// follows the array.
const size_t g_afxDialogTemplateCount = std::size(g_afxDialogTemplates);
