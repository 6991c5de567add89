/*
 * Ties each control of the properties pages to a help topic and opens that topic on request. A
 * page's OnHelpInfo passes the window handle of the control in question, and WinHelp looks up that
 * control's id in the table's pairs, reading until the pair of zeros.
 */
#include "props/contexthelp.h"

#include "res/resource.h"

// In the order of the pages' controls: General, Font, Colors, the memo delay, then
// Holidays.
const DWORD s_helpIdTable[] = {
    IDC_JAPANESE,        66536,
    IDC_ENGLISH,         66537,
    IDC_DATE_GROUP,      66574,
    IDC_DAYS_OFF_GROUP,  66575,
    IDC_SUNDAY,          66538,
    IDC_MONDAY,          66539,
    IDC_TUESDAY,         66540,
    IDC_WEDNESDAY,       66541,
    IDC_THURSDAY,        66542,
    IDC_FRIDAY,          66543,
    IDC_SATURDAY,        66544,
    IDC_DISP_TODAY,      66547,
    IDC_TODAY_GROUP,     66576,
    IDC_TODAY_BOX,       66550,
    IDC_TODAY_COLOR,     66549,
    IDC_SAMPLE_GROUP,    66577,
    IDC_SAMPLE,          66548,
    IDC_FACE_LABEL,      66578,
    IDC_FACE_NAME,       66557,
    IDC_SIZE_LABEL,      66579,
    IDC_POINT_SIZE,      66558,
    IDC_FONT_TYPE,       66561,
    IDC_ORDINARY_LABEL,  66562,
    IDC_ORDINARY_SET,    66566,
    IDC_HOLIDAY_LABEL,   66563,
    IDC_HOLIDAY_SET,     66567,
    IDC_TODAY_LABEL,     66564,
    IDC_TODAY_SET,       66568,
    IDC_BACK_LABEL,      66565,
    IDC_BACK_SET,        66569,
    IDC_MEMO_TIME_SPIN,  66581,
    IDC_MEMO_TIME,       66582,
    IDC_MEMO_TIME_LABEL, 66585,
    IDC_RULES_GROUP,     66596,
    IDC_RULES_LAW,       66597,
    IDC_RULES_TABLE,     66598,
    IDC_HOLIDAY_LIST_LABEL, 66599,
    IDC_HOLIDAY_LIST,    66600,
    IDC_KOYOMI_GROUP,    66601,
    IDC_KOYOMI_ROKUYOU,  66602,
    IDC_KOYOMI_KYUREKI,  66603,
    IDC_KOYOMI_SEKKI,    66604,
    IDC_JAPANESE_ERA,    66605,
    0,                   0,
};

// hWnd has to be the control itself and not its page, since the lookup goes by the id of the
// window given.
BOOL ShowContextHelp(HWND hWnd)
{
    // DWORD_PTR is as wide as a pointer; a cast to DWORD would cut the table's address in a 64-bit
    // build.
    return WinHelp(hWnd, KIVANTA_HELP_FILE, HELP_WM_HELP, reinterpret_cast<DWORD_PTR>(s_helpIdTable));
}
