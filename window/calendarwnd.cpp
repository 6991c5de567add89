// The calendar window: creation, fonts, layout and the remembered position.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "memo/memownd.h"
#include "platform/core/hive.h"
#include "platform/ui/display.h"
#include "platform/ui/monitor.h"
#include "platform/ui/paintdc.h"
#include "platform/core/registry.h"
#include "res/resource.h"
#include "window/calendarlayout.h"
#include "window/fontlimit.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

constexpr const char* POSITION_KEY = "Software\\Kivanta\\Config\\Position";
constexpr DWORD CALENDAR_WINDOW_STYLE = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD YEAR_EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The spin writes its position into the field, without thousands separators.
constexpr DWORD YEAR_SPIN_STYLE = WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;

LONG ReadPositionValue(HKEY hKey, const char* pszName)
{
    DWORD dwValue = 0;
    return RegReadDword(hKey, pszName, &dwValue) == ERROR_SUCCESS ? static_cast<LONG>(dwValue) : 0;
}

void WritePositionValue(HKEY hKey, const char* pszName, LONG nValue)
{
    RegWriteDword(hKey, pszName, static_cast<DWORD>(nValue));
}

BOOL OpenPositionKey(CRegKeyHandle& key)
{
    return RegCreateKeyExA(HKEY_CURRENT_USER, POSITION_KEY, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
}

}  // namespace

CCalendarWnd::CCalendarWnd() : m_month(GetCalendarApp()->m_settings)
{
    m_month.Initialize();
    CString strTitle;
    strTitle.LoadString(AFX_IDS_APP_TITLE);
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, IDC_ARROW, 0, IDR_MAINFRAME);
    CreateEx(0, lpszClass, strTitle, CALENDAR_WINDOW_STYLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
             CW_USEDEFAULT, nullptr, 0);
}

CCalendarWnd::~CCalendarWnd()
{
    delete m_pFontCalendar;
    delete m_pMemoWnd;
}

void CCalendarWnd::PostNcDestroy()
{
    delete this;
}

int CCalendarWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_hAccel = LoadAccelerators("IDR_KIVANTAACCEL");
    m_pFontCalendar = nullptr;
    CreateUIFont();
    m_month.Refresh();
    CCalendarApp* pApp = GetCalendarApp();
    SetCalendarFont(pApp->m_strTypeFace, pApp->m_strPointSize);
    LayoutWindow(1);
    LayoutTopRow(1);
    UpdateTitle();
    ArmMidnightTimer();
    m_pMemoWnd = new (std::nothrow) CMemoWnd(this);
    if (!m_pMemoWnd)
        return -1;
    m_pMemoWnd->SetMemoFont(&m_fontUI);
    LoadMemoMap();
    SetUpAccessibility();
    // The keyboard starts on the days, where Space and Enter act: the window,
    // not yet shown, gives them the focus as it becomes active.
    GetWidget()->setFocus(Qt::OtherFocusReason);
    return 0;
}

void CCalendarWnd::CreateUIFont()
{
    BOOL bMade = FALSE;
    if (GetCalendarApp()->IsWindowsNT()) {
        LOGFONT lf{};
        if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
            bMade = m_fontUI.CreateFontIndirect(&lf);
    } else {
        NONCLIENTMETRICSA ncm{};
        ncm.cbSize = sizeof(ncm);
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            bMade = m_fontUI.CreateFontIndirect(&ncm.lfSmCaptionFont);
    }
    if (!bMade) {
        // The system gave no usable font: a 9-point default face keeps the window
        // drawable, and it is what the calendar falls back to.
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfWeight = 400;
        m_fontUI.CreateFontIndirect(&lf);
    }
}

void CCalendarWnd::SetCalendarFont(CString& strFaceName, CString& strPointSize)
{
    delete m_pFontCalendar;
    m_pFontCalendar = new CFont;
    LOGFONT lf{};
    m_fontUI.GetLogFont(&lf);
    m_bFallbackFont = FALSE;
    if (!strFaceName.IsEmpty() && !strPointSize.IsEmpty()) {
        // A size that does not begin with a number gives no font at all.
        int nPoints = 0;
        if (std::sscanf(strPointSize, "%d", &nPoints) == 1 &&
            m_pFontCalendar->CreatePointFont(FittingPointSize(nPoints, strFaceName) * 10, strFaceName, nullptr))
            return;
        delete m_pFontCalendar;
        m_pFontCalendar = new CFont;
    }
    m_pFontCalendar->CreateFontIndirect(&lf);
    m_bFallbackFont = TRUE;
    if (!strFaceName.IsEmpty())
        return;
    GetFaceName(strFaceName);
    GetPointSize(strPointSize);
}

void CCalendarWnd::GetFaceName(CString& strFaceName) const
{
    LOGFONT lf{};
    if (m_pFontCalendar)
        m_pFontCalendar->GetLogFont(&lf);
    strFaceName = lf.lfFaceName;
}

void CCalendarWnd::GetPointSize(CString& strPointSize) const
{
    LOGFONT lf{};
    if (m_pFontCalendar)
        m_pFontCalendar->GetLogFont(&lf);
    CClientDC dc(nullptr);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    const int h = -lf.lfHeight;
    strPointSize.Format("%d", dpi > 0 ? ((h * 720 / dpi) + 5) / 10 : 0);
}

void CCalendarWnd::LayoutWindow(int bFirst)
{
    TEXTMETRIC tm{};
    int nMinCellWidth = 0;
    BottomRowFont rowFont;
    {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(m_pFontCalendar);
        dc.GetTextMetrics(&tm);
        // English names in a proportional font would otherwise run into each other.
        nMinCellWidth = WeekdayNamesCellWidth(&dc, GetCalendarApp()->m_nLanguage);
        // A heading by era that the cells' widths would not hold widens them.
        nMinCellWidth = std::max(nMinCellWidth, EraHeadingCellWidth(&dc, GetCalendarApp()->m_nLanguage,
                                                                     GetCalendarApp()->m_dwJapaneseEra));
        // The bottom row is laid out by the year field's font, the interface font.
        dc.SelectObject(&m_fontUI);
        rowFont = BottomRowFontOf(&dc, m_fontUI);
        dc.SelectObject(pOldFont);
    }
    const int m = GetCalendarApp()->IsWindowsNT() ? 2 : 0;
    const CalendarLayout layout =
        ComputeCalendarLayout(tm.tmAveCharWidth, (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, tm.tmHeight,
                              tm.tmExternalLeading, m, nMinCellWidth, rowFont);

    CRect rectWindow(0, 0, layout.sizeClient.cx, layout.sizeClient.cy);
    CalcWindowRect(&rectWindow);
    if (bFirst) {
        CRect rectPos(0, 0, 0, 0);
        LoadPosition(&rectPos, SIZE{rectWindow.Width(), rectWindow.Height()});
        SetWindowPos(nullptr, rectPos.left, rectPos.top, rectWindow.Width(), rectWindow.Height(),
                     SWP_NOZORDER | SWP_NOREDRAW);
    } else {
        CRect rectNow;
        GetWindowRect(&rectNow);
        MoveWindow(rectNow.left, rectNow.top, rectWindow.Width(), rectWindow.Height(), TRUE);
    }

    m_layout = layout;

    if (bFirst) {
        // Made in tab order: from the days (the window itself) Tab goes to the
        // year field, the padlock, then the month arrows that LayoutTopRow makes
        // and back to the days, so the order follows the window from the top.
        m_editYear.CreateEx(WS_EX_CLIENTEDGE, "EDIT", nullptr, YEAR_EDIT_STYLE, layout.rectYearEdit, this,
                            IDC_YEAR_EDIT);
        m_editYear.SendMessage(EM_LIMITTEXT, 4, 0);
        m_editYear.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&m_fontUI), FALSE);
        m_spinYear.Create(YEAR_SPIN_STYLE, layout.rectYearSpin, this, IDC_YEAR_SPIN);
        m_spinYear.SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(static_cast<CWnd*>(&m_editYear)), 0);
        m_spinYear.SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(MAX_YEAR, MIN_YEAR)));
        m_spinYear.SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(m_month.GetShown().wYear, 0)));
        m_btnHolidayMode.Create(nullptr, BUTTON_STYLE, layout.rectHolidayMode, this, ID_HOLIDAY_MODE);
    } else {
        m_btnHolidayMode.MoveWindow(&layout.rectHolidayMode, TRUE);
        m_editYear.MoveWindow(&layout.rectYearEdit, TRUE);
        m_spinYear.MoveWindow(&layout.rectYearSpin, TRUE);
    }
}

void CCalendarWnd::LayoutTopRow(int bFirst)
{
    if (bFirst) {
        m_btnPrevMonth.Create(nullptr, BUTTON_STYLE, m_layout.rectPrevMonth, this, ID_PREV_MONTH);
        m_btnNextMonth.Create(nullptr, BUTTON_STYLE, m_layout.rectNextMonth, this, ID_NEXT_MONTH);
    } else {
        m_btnPrevMonth.MoveWindow(&m_layout.rectPrevMonth, TRUE);
        m_btnNextMonth.MoveWindow(&m_layout.rectNextMonth, TRUE);
    }
    // The hints speak the calendar's language, which changes with the settings
    // that bring the window here again.
    UpdateControlHints();
}

void CCalendarWnd::LoadPosition(RECT* prc, SIZE sizeWindow)
{
    // Where the platform cannot tell a window's place, nothing stored is used: the
    // compositor places the window, and no place is written for the next start.
    if (!AfxCanPlaceWindows()) {
        *prc = RECT{0, 0, 0, 0};
        return;
    }
    // Reading needs no write lock, and a missing key reads as nothing stored: the
    // key is made, if at all, when the window's place is saved.
    RECT r{0, 0, 0, 0};
    {
        CRegKeyHandle key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, POSITION_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            r.left = ReadPositionValue(key, "Left");
            r.top = ReadPositionValue(key, "Top");
            r.right = ReadPositionValue(key, "Right");
            r.bottom = ReadPositionValue(key, "Bottom");
        }
    }
    // A rectangle turned inside out is no place: as if nothing were stored.
    if (r.right < r.left || r.bottom < r.top)
        r = RECT{0, 0, 0, 0};

    // A copy started while others run on the hive opens 16 pixels right of and
    // below the place for each of them, so that it does not hide them; where the
    // place is, it stays on the monitors.
    const POINT ptPlace = AfxPlaceOnMonitors(POINT{r.left, r.top}, sizeWindow);
    const long long nCascade = 16LL * m_windowSlot.Take();
    const POINT pt = nCascade == 0 ? ptPlace
                                   : AfxPlaceOnMonitors(POINT{AfxClampedLong(ptPlace.x + nCascade),
                                                              AfxClampedLong(ptPlace.y + nCascade)},
                                                        sizeWindow);
    // The stored rectangle moves with its corner, keeping its size; in 64 bits, as
    // a stored corner may lie at the very end of the coordinates.
    const auto shifted = [](LONG value, long long delta) { return AfxClampedLong(value + delta); };
    const long long dx = static_cast<long long>(pt.x) - r.left;
    const long long dy = static_cast<long long>(pt.y) - r.top;
    *prc = RECT{pt.x, pt.y, shifted(r.right, dx), shifted(r.bottom, dy)};
}

void CCalendarWnd::SavePosition()
{
    if (!AfxCanPlaceWindows())
        return;
    // A minimised window reports its restored rectangle, so that is what is kept.
    RECT r;
    GetWindowRect(&r);
    // The four values as one write. The program is closing: while another program
    // holds the hive the place is given up at once rather than waited for.
    CHiveTransaction transaction(HiveWait::Never);
    CRegKeyHandle key;
    if (transaction.Status() != ERROR_SUCCESS || !OpenPositionKey(key))
        return;
    WritePositionValue(key, "Left", r.left);
    WritePositionValue(key, "Top", r.top);
    WritePositionValue(key, "Right", r.right);
    WritePositionValue(key, "Bottom", r.bottom);
    transaction.Commit();
}

LRESULT CCalendarWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMECHANGE) {
        FollowToday();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CCalendarWnd::OnClose()
{
    SavePosition();
    CWnd::OnClose();
}

BOOL CCalendarWnd::OnQueryEndSession()
{
    if (!CWnd::OnQueryEndSession())
        return FALSE;
    SavePosition();
    return TRUE;
}

void CCalendarWnd::ReloadHolidays()
{
    m_month.RebaseHolidayOverrides();
    m_month.CalcHolidays();
}
