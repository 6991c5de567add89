// The calendar window: drawing of the frame, heading, weekday names and days, the
// erase of the strips around the grid, and the caption.
#include "window/calendarwnd.h"

#include "app/calendarapp.h"
#include "calendar/era.h"
#include "platform/core/datefmt.h"
#include "platform/ui/paintdc.h"
#include "window/calendarlayout.h"

#include <cstring>
#include <vector>

namespace {

// Text inside single quotes is copied as it stands and the bare letters are date fields, so the
// English caption comes out like "Mon, Dec 21 26".
constexpr const char* HEADING_PICTURE_JAPANESE = "yyyy'年' MMMM";
constexpr const char* HEADING_PICTURE_ENGLISH = "MMM'.' yyyy";
constexpr const char* CAPTION_PICTURE_JAPANESE = "yy'年' MMMM d'日' '('ddd')'";
constexpr const char* CAPTION_PICTURE_ENGLISH = "ddd',' MMM dd yy";

// Text is UTF-8, so the byte counts handed to TextOut are those of the UTF-8 text.
int TextBytes(const char* psz)
{
    return static_cast<int>(std::strlen(psz));
}

// The colour of the strips around the grid, which OnEraseBkgnd paints.
COLORREF StripColour()
{
    return GetCalendarApp()->IsWindowsNT() ? 0xC0C0C0 : GetSysColor(COLOR_BTNFACE);
}

// The frame's strokes leave four of its pixels untouched: where each light line
// meets a dark one at the top-right and bottom-left corners. The window keeps no
// background of its own, so they take the strip colour, like every pixel it does
// not otherwise draw.
void FillFrameCorners(CDC* pDC, const RECT& r)
{
    const COLORREF cr = StripColour();
    // LineTo leaves out its end point. The top stroke of DrawFrame therefore stops at right - 2,
    // while the right-hand stroke starts at top + 1, and (right - 1, top) belongs to neither. The
    // other three corners come about the same way, so these offsets must change together with the
    // strokes.
    const POINT corners[4] = {{r.right - 1, r.top}, {r.right - 2, r.top + 1}, {r.left, r.bottom - 1},
                              {r.left + 1, r.bottom - 2}};
    for (const POINT& pt : corners)
        pDC->FillSolidRect(pt.x, pt.y, 1, 1, cr);
}

}  // namespace

void CCalendarWnd::OnPaint()
{
    // Navigate invalidates the title with erase and the grid without: the old heading is wiped by
    // OnEraseBkgnd, while the grid is filled again below.
    CPaintDC dc(this);
    CCalendarApp* pApp = GetCalendarApp();
    CBrush brushBack(pApp->m_crBackColor);
    CPen penToday(PS_SOLID, 0, pApp->m_crTodayColor);

    // The brush and pen are locals, destroyed before dc, so RestoreDC must first take them out of
    // it; a GDI object still selected cannot be properly deleted.
    const int nSaved = dc.SaveDC();
    dc.SelectObject(m_pFontCalendar);
    dc.SelectObject(&brushBack);
    dc.SelectObject(&penToday);

    DrawFrame(&dc, m_layout.rectFrame);
    FillFrameCorners(&dc, m_layout.rectFrame);
    dc.FillRect(&m_layout.rectGrid, &brushBack);
    // Text is drawn without a background so that it leaves the filled grid and today's box intact.
    // With TA_CENTER | TA_TOP, each point passed to TextOut is the top centre of its text.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    DrawHeading(&dc);
    DrawWeekdayNames(&dc);
    DrawDays(&dc);
    DrawDayCursor(&dc);

    dc.RestoreDC(nSaved);
}

void CCalendarWnd::DrawFrame(CDC* pDC, const RECT& rect)
{
    const LONG L = rect.left;
    const LONG T = rect.top;
    const LONG R = rect.right;
    const LONG B = rect.bottom;
    const bool bNT = GetCalendarApp()->IsWindowsNT();
    struct Stroke {
        COLORREF cr;
        POINT from, via, to;
    };
    // Each stroke runs from one end through a corner to the other end, dark at the top and left,
    // light at the right and bottom.
    const Stroke strokes[4] = {
        {bNT ? 0x808080u : GetSysColor(COLOR_BTNSHADOW), {L, B - 2}, {L, T}, {R - 1, T}},
        {bNT ? 0x000000u : GetSysColor(COLOR_3DDKSHADOW), {L + 1, B - 3}, {L + 1, T + 1}, {R - 2, T + 1}},
        {bNT ? 0xC0C0C0u : GetSysColor(COLOR_3DLIGHT), {R - 2, T + 2}, {R - 2, B - 2}, {L + 1, B - 2}},
        {bNT ? 0xFFFFFFu : GetSysColor(COLOR_BTNHIGHLIGHT), {R - 1, T + 1}, {R - 1, B - 1}, {L, B - 1}},
    };
    CPen* pPenBefore = nullptr;
    for (const Stroke& s : strokes) {
        CPen pen(PS_SOLID, 1, s.cr);
        CPen* pPrevious = pDC->SelectObject(&pen);
        if (!pPenBefore)
            pPenBefore = pPrevious;
        pDC->MoveTo(s.from.x, s.from.y);
        pDC->LineTo(s.via.x, s.via.y);
        pDC->LineTo(s.to.x, s.to.y);
        // The pen must leave the DC before it is destroyed at the end of this pass. Afterwards
        // OnPaint's pen is selected again, and DrawDays needs it for today's box.
        pDC->SelectObject(pPenBefore);
    }
}

CString CCalendarWnd::HeadingText() const
{
    const bool bJapanese = GetCalendarApp()->m_nLanguage == LANGUAGE_JAPANESE;
    // The era year of the month's first day, "令和8年 12月".
    if (bJapanese && GetCalendarApp()->m_dwJapaneseEra != 0)
        return FormatEraHeading(m_month.GetShown().wYear, m_month.GetShown().wMonth);
    const LCID locale = bJapanese ? LOCALE_SYSTEM_DEFAULT : LOCALE_ENGLISH_US;
    const char* pszPicture = bJapanese ? HEADING_PICTURE_JAPANESE : HEADING_PICTURE_ENGLISH;
    // The first call, without a buffer, only asks for the size; the second fills a buffer of that
    // size. A failure of either gives an empty string, for which DrawHeading draws nothing.
    const int nSize = m_month.FormatDate(locale, 0, pszPicture, nullptr, 0, 0);
    if (nSize <= 0)
        return CString();
    std::vector<char> heading(static_cast<size_t>(nSize));
    if (m_month.FormatDate(locale, 0, pszPicture, heading.data(), nSize, 0) <= 0)
        return CString();
    return CString(heading.data());
}

void CCalendarWnd::DrawHeading(CDC* pDC)
{
    const CString strHeading = HeadingText();
    if (strHeading.IsEmpty())
        return;
    const POINT pt = TextAnchor(m_layout.rectTitle);
    pDC->TextOut(pt.x, pt.y, strHeading, strHeading.GetLength());
}

void CCalendarWnd::DrawWeekdayNames(CDC* pDC)
{
    CCalendarApp* pApp = GetCalendarApp();
    const char* const* names = WeekdayNames(pApp->m_nLanguage);
    // Row 0 of the grid holds the names, and i is at once the column, the name and the index of
    // the day-off flag.
    for (int i = 0; i < 7; ++i) {
        pDC->SetTextColor(pApp->m_bDayOff[i] == 1 ? pApp->m_crHolidayColor : pApp->m_crOrdinaryColor);
        const POINT pt = TextAnchor(m_layout.CellRect(0, i));
        pDC->TextOut(pt.x, pt.y, names[i], TextBytes(names[i]));
    }
}

void CCalendarWnd::DrawDays(CDC* pDC)
{
    CCalendarApp* pApp = GetCalendarApp();
    // Day d has bit d - 1, as in the holiday mask: day 1 is bit 0 and day 31 is bit 30, so a month
    // fits in a DWORD. The shift must happen on every pass.
    DWORD bit = 1;
    for (WORD d = 1; d <= m_month.m_nDaysInMonth; ++d) {
        const RECT cell = m_layout.DayCell(m_month.m_nFirstWeekday, d);
        const BOOL bToday = m_month.IsToday(d);
        // Rectangle also fills the cell with the selected background brush, so the box has to come
        // before the number. A boxed today keeps its holiday or ordinary colour; in the colour
        // style, today's colour wins over the holiday's.
        if (pApp->m_nTodaysFace == TODAYS_FACE_BOX && bToday)
            pDC->Rectangle(&cell);
        if (pApp->m_nTodaysFace == TODAYS_FACE_COLOUR && bToday)
            pDC->SetTextColor(pApp->m_crTodayColor);
        else if (m_month.IsHoliday(d))
            pDC->SetTextColor(pApp->m_crHolidayColor);
        else
            pDC->SetTextColor(pApp->m_crOrdinaryColor);

        char szDay[8];
        // A day with a memo gets a star, as in "31*"; the returned length goes straight to
        // TextOut.
        const int n = std::snprintf(szDay, sizeof(szDay), (MemoMarks() & bit) ? "%d*" : "%d", int(d));
        const POINT pt = TextAnchor(cell);
        pDC->TextOut(pt.x, pt.y, szDay, n);
        bit <<= 1;
    }
}

BOOL CCalendarWnd::OnEraseBkgnd(CDC* pDC)
{
    // Only the strips are erased here; the grid is left to OnPaint, which avoids a flash of strip
    // colour behind the days.
    CBrush brush(StripColour());
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    RECT rectClip;
    pDC->GetClipBox(&rectClip);
    const RECT* strips[4] = {&m_layout.rectTitle, &m_layout.rectBottom, &m_layout.rectLeftMargin, &m_layout.rectRightMargin};
    for (int i = 0; i < 4; ++i) {
        const RECT& r = *strips[i];
        // The side margins are empty on a system without them.
        if (i >= 2 && r.right <= r.left)
            continue;
        RECT rectPart;
        if (IntersectRect(&rectPart, &r, &rectClip))
            pDC->PatBlt(rectPart.left, rectPart.top, rectPart.right - rectPart.left, rectPart.bottom - rectPart.top,
                        PATCOPY);
    }
    pDC->SelectObject(pOldBrush);
    // TRUE tells Windows that the erasing is done.
    return TRUE;
}

void CCalendarWnd::UpdateTitle()
{
    CCalendarApp* pApp = GetCalendarApp();
    if (pApp->m_nDispToday == 0) {
        CString strTitle;
        strTitle.LoadString(AFX_IDS_APP_TITLE);
        SetWindowText(strTitle);
        return;
    }
    const bool bJapanese = pApp->m_nLanguage == LANGUAGE_JAPANESE;
    // "令和8年 12月 21日 (月)"; a today outside the calendar's years keeps the
    // western form.
    if (bJapanese && pApp->m_dwJapaneseEra != 0) {
        // The caption tells today's date, not the shown month, so Navigate leaves it alone and
        // FollowToday renews it when the day changes.
        const SYSTEMTIME& st = m_month.m_stToday;
        const CString strCaption = FormatEraTitleDate(st.wYear, st.wMonth, st.wDay);
        if (!strCaption.IsEmpty()) {
            SetWindowText(strCaption);
            return;
        }
    }
    // The buffer starts as an empty string, so it is valid text even if FormatDate writes nothing.
    char szCaption[32] = "";
    m_month.FormatDate(bJapanese ? LOCALE_SYSTEM_DEFAULT : LOCALE_ENGLISH_US, 0,
                       bJapanese ? CAPTION_PICTURE_JAPANESE : CAPTION_PICTURE_ENGLISH, szCaption, sizeof(szCaption),
                       1);
    SetWindowText(szCaption);
}
