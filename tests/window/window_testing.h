// A calendar window on a fixed date, its own hive and a fixed desktop, and ways to
// look at its pixels.
#pragma once

#include "tests/support/testenv.h"

#include "app/calendarapp.h"
#include "platform/ui/gdi.h"
#include "window/calendarwnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <string>

inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// How many pixels of the rectangle have exactly the colour.
inline int CountColour(const QImage& image, const RECT& r, COLORREF cr)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (PixelAt(image, x, y) == cr)
                ++n;
        }
    }
    return n;
}

class CalendarWindowTest : public HiveTest {
protected:
    void SetUp() override
    {
        HiveTest::SetUp();
        const RECT desktop{0, 0, 1024, 768};
        AfxSetDesktopRectForTesting(&desktop);
        SetClock(2026, 12, 20);
        App().m_bWindowsNT = TRUE;
    }

    void TearDown() override
    {
        Close();
        AfxSetDesktopRectForTesting(nullptr);
        HiveTest::TearDown();
    }

    static CCalendarApp& App() { return *GetCalendarApp(); }

    CCalendarWnd* Open()
    {
        Close();
        m_pWnd = new CCalendarWnd;
        EXPECT_NE(m_pWnd->GetSafeHwnd(), nullptr);
        App().m_pMainWnd = m_pWnd;  // as start-up makes it
        m_pWnd->ShowWindow(SW_SHOWNORMAL);
        m_pWnd->UpdateWindow();
        return m_pWnd;
    }

    void Close()
    {
        if (m_pWnd) {
            m_pWnd->DestroyWindow();  // deletes the object
            m_pWnd = nullptr;
        }
        App().m_pMainWnd = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window as it draws itself now, with its child controls.
    QImage Grab()
    {
        QCoreApplication::processEvents();
        return m_pWnd->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The cell of grid row `row` (0: weekday names), column `col`.
    RECT Cell(int row, int col) const
    {
        const RECT& g = m_pWnd->m_layout.rectGrid;
        const int cw = m_pWnd->m_layout.nCellWidth;
        const int ch = m_pWnd->m_layout.nCellHeight;
        return RECT{g.left + col * cw, g.top + row * ch, g.left + (col + 1) * cw, g.top + (row + 1) * ch};
    }

    // The cell of day d of the shown month.
    RECT DayCell(int d) const
    {
        const int index = m_pWnd->m_month.m_nFirstWeekday + d - 1;
        return Cell(1 + index / 7, index % 7);
    }

    // Shows another month the way the navigation does: model, then repaint.
    void Show(int year, int month)
    {
        m_pWnd->m_month.ShowMonth(static_cast<WORD>(year), static_cast<WORD>(month));
        m_pWnd->Invalidate(TRUE);
    }

    CCalendarWnd* m_pWnd = nullptr;
};
