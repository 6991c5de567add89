// The memo pop-up: a pale-yellow bordered window at the bottom-right corner of a
// day's cell.
#include "memo/memownd.h"

#include "platform/ui/accessible.h"
#include "platform/ui/monitor.h"
#include "platform/ui/paintdc.h"
#include "platform/core/text.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr COLORREF MEMO_BACK_COLOR = RGB(255, 255, 192);  // 0x00C0FFFF
constexpr COLORREF WINDOW_FRAME_COLOR = RGB(0, 0, 0);     // the classic window-frame colour
constexpr DWORD MEMO_WINDOW_STYLE = WS_POPUP | WS_BORDER;  // 0x80800000

// WS_BORDER's one-pixel frame. A WS_POPUP window here is a frameless tool-tip
// window with no frame of the window manager's, so the pop-up draws its border on
// the outermost pixels of its own widget, where the system would draw it around the
// client area.
void DrawBorder(CDC& dc, int cx, int cy)
{
    dc.FillSolidRect(0, 0, cx, 1, WINDOW_FRAME_COLOR);
    dc.FillSolidRect(0, cy - 1, cx, 1, WINDOW_FRAME_COLOR);
    dc.FillSolidRect(0, 0, 1, cy, WINDOW_FRAME_COLOR);
    dc.FillSolidRect(cx - 1, 0, 1, cy, WINDOW_FRAME_COLOR);
}

// The lines of a text, split at each "\n"; a text without one is one line.
std::vector<CString> LinesOf(const CString& strText)
{
    std::vector<CString> lines;
    const std::string& text = strText.str();
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nEnd = text.find('\n', nStart);
        lines.emplace_back(text.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            return lines;
        nStart = nEnd + 1;
    }
}

constexpr const char* ELLIPSIS = "\u2026";

// The lines of a text as LinesOf gives them, bounded so that what the pop-up
// measures and draws stays small whatever the memo holds: at most nMaxLines lines
// (the last one shown then ends in an ellipsis), each of at most nMaxChars
// characters (a longer one is cut there and ends in an ellipsis). *pbCut tells
// whether anything was left out.
std::vector<CString> BoundedLinesOf(const CString& strText, std::size_t nMaxLines, std::size_t nMaxChars, bool* pbCut)
{
    std::vector<CString> lines;
    *pbCut = false;
    const std::string& text = strText.str();
    std::size_t nStart = 0;
    bool bLineCut = false;
    while (lines.size() < nMaxLines) {
        const std::size_t nEnd = text.find('\n', nStart);
        const std::size_t nStop = nEnd == std::string::npos ? text.size() : nEnd;
        // A character starts at every byte that is no UTF-8 continuation byte.
        std::size_t nChars = 0;
        std::size_t nCutAt = nStop;
        for (std::size_t i = nStart; i < nStop; ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++nChars > nMaxChars) {
                nCutAt = i;
                break;
            }
        }
        std::string line = text.substr(nStart, nCutAt - nStart);
        bLineCut = nCutAt < nStop;
        if (bLineCut) {
            line += ELLIPSIS;
            *pbCut = true;
        }
        lines.emplace_back(line);
        if (nEnd == std::string::npos)
            return lines;
        nStart = nEnd + 1;
    }
    if (!bLineCut)
        lines.back() += ELLIPSIS;
    *pbCut = true;
    return lines;
}

}  // namespace

CMemoWnd::CMemoWnd(CWnd* pOwner) : m_pOwner(pOwner)
{
    m_brBack.CreateSolidBrush(MEMO_BACK_COLOR);
    LOGBRUSH lb{};
    m_brBack.GetLogBrush(&lb);
    LPCSTR lpszClass = AfxRegisterWndClass(0, 0, static_cast<HBRUSH>(lb.lbColor) + 1, 0);
    if (!CreateEx(0, lpszClass, "MemoWindow", MEMO_WINDOW_STYLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, pOwner, 0))
        return;
    // The pop-up must never take the keyboard from the calendar: a key has to reach
    // the calendar window to hide it. A tool-tip window is not activated when
    // shown; these also keep the window manager and a click from giving it focus.
    QWidget* pWidget = GetWidget();
    pWidget->setFocusPolicy(Qt::NoFocus);
    pWidget->setAttribute(Qt::WA_ShowWithoutActivating);
    pWidget->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

CMemoWnd::~CMemoWnd()
{
    delete m_pFont;
    m_pFont = nullptr;
    m_brBack.DeleteObject();
    DestroyWindow();
}

void CMemoWnd::SetMemoFont(CFont* pFont)
{
    delete m_pFont;
    m_pFont = new (std::nothrow) CFont;
    if (!m_pFont)
        return;
    LOGFONT lf{};
    if (pFont)
        pFont->GetLogFont(&lf);
    m_pFont->CreateFontIndirect(&lf);

    TEXTMETRIC tm{};
    {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(m_pFont);
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOldFont);
    }
    // The bit is set for a variable-pitch font.
    m_bVariablePitch = tm.tmPitchAndFamily & TMPF_FIXED_PITCH;
    // A proportional font's wide letters need more than the average width.
    m_nCharWidth = m_bVariablePitch ? (3 * static_cast<int>(tm.tmAveCharWidth)) / 2
                                    : (2 * static_cast<int>(tm.tmAveCharWidth)) / 2;
    m_nTextHeight = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    m_nLineHeight = m_nTextHeight + 4;
}

BOOL CMemoWnd::ShowMemo(CString strText, CRect rcCell)
{
    if (!m_pFont || !GetSafeHwnd())
        return FALSE;
    CPoint ptAnchor(rcCell.right, rcCell.bottom);
    if (m_pOwner)
        m_pOwner->ClientToScreen(&ptAnchor);
    CRect rcDesktop;
    GetDesktopWindow()->GetWindowRect(&rcDesktop);

    // No line can show more characters than the desktop is wide in pixels, nor the
    // pop-up more lines than the desktop is high: only that much is measured and
    // drawn, so that a memo of any size shows at once.
    const int nDesktopWidth = std::max(0, rcDesktop.Width());
    const int nMaxLines = std::max(1, (rcDesktop.Height() - m_nLineHeight) / std::max(1, m_nTextHeight) + 1);
    bool bCut = false;
    const std::vector<CString> lines = BoundedLinesOf(strText, static_cast<std::size_t>(nMaxLines),
                                                      static_cast<std::size_t>(nDesktopWidth), &bCut);
    m_strText = strText;
    if (bCut) {
        m_strText.Empty();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_strText += "\n";
            m_strText += lines[i];
        }
    }
    // A fixed-pitch text gets one character's room on either side. The pop-up is
    // never wider than the desktop: a longer line is cut with an ellipsis to what
    // fits inside the border.
    long long nWanted = 0;
    for (const CString& line : lines)
        nWanted = std::max(nWanted, (static_cast<long long>(AfxAnsiLength(line)) + (m_bVariablePitch ? 0 : 2)) *
                                        m_nCharWidth);
    m_nWidth = static_cast<int>(std::min<long long>(nWanted, nDesktopWidth));
    if (nWanted > nDesktopWidth) {
        const QFontMetrics metrics(m_pFont->GetQFont());
        CString strShown;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QString elided = metrics.elidedText(QString::fromStdString(lines[i].str()), Qt::ElideRight,
                                                      std::max(0, m_nWidth - 2));
            if (i > 0)
                strShown += "\n";
            strShown += CString(elided.toStdString());
        }
        m_strText = strShown;
    }
    m_nHeight = m_nLineHeight + static_cast<int>(lines.size() - 1) * m_nTextHeight;
    // A screen reader reads the pop-up by its name: what it shows.
    AfxSetAccessibleName(this, m_strText);
    // Wholly on the pointer's monitor, above the cell where it does not fit below.
    // A pop-up shown for the day cursor has no pointer on its cell: the cell's own
    // monitor then counts.
    CRect rcScreenCell(rcCell);
    if (m_pOwner)
        m_pOwner->ClientToScreen(&rcScreenCell);
    POINT ptPointer{};
    if (!GetCursorPos(&ptPointer) || !rcScreenCell.PtInRect(ptPointer))
        ptPointer = POINT{rcScreenCell.left + rcScreenCell.Width() / 2, rcScreenCell.top + rcScreenCell.Height() / 2};
    ptAnchor = AfxPlacePopupOnMonitor(ptAnchor, SIZE{m_nWidth, m_nHeight}, rcScreenCell.top, ptPointer);

    // The window rectangle is the widget itself (see DrawBorder), so the widget is
    // placed directly: CWnd::MoveWindow would take a window manager's frame off it
    // as for a framed window.
    QWidget* pWidget = GetWidget();
    pWidget->setFixedSize(m_nWidth, m_nHeight);
    pWidget->move(ptAnchor.x, ptAnchor.y);
    Invalidate(TRUE);

    m_bShown = TRUE;
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CMemoWnd::HideMemo()
{
    m_bShown = FALSE;
    ShowWindow(SW_HIDE);
}

void CMemoWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rcWindow;
    GetClientRect(&rcWindow);
    // The pop-up paints every one of its pixels itself, the background first: a
    // top-level window here shows nothing it did not draw (black), and whether a
    // paint also brings an erase is the desktop's affair (an uncovered or re-shown
    // window, a resize), not the pop-up's.
    dc.FillRect(&rcWindow, &m_brBack);
    // The client area starts inside the border.
    dc.SetViewportOrg(1, 1);
    if (m_bShown && m_pFont) {
        CFont* pOldFont = dc.SelectObject(m_pFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        int y = 1;
        for (const CString& line : LinesOf(m_strText)) {
            dc.TextOut(m_nWidth / 2, y, line, line.GetLength());
            y += m_nTextHeight;
        }
        dc.SelectObject(pOldFont);
    }
    // Drawn last, so that text reaching past the client area is cut at the border
    // as the system clips it.
    dc.SetViewportOrg(0, 0);
    DrawBorder(dc, rcWindow.Width(), rcWindow.Height());
}

void CMemoWnd::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CWnd::OnContextMenu(pWnd, point);
}
