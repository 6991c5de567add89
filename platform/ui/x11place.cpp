#include "platform/ui/x11place.h"

#include "platform/ui/wnd.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

bool AfxQueryX11ClientOrigin(const QWidget* pWidget, QPoint* pOrigin)
{
    if (!pWidget || !pOrigin || !pWidget->isWindow() || !pWidget->windowHandle() ||
        !pWidget->windowHandle()->handle())
        return false;
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* pConnection = pX11 ? pX11->connection() : nullptr;
    if (!pConnection)
        return false;
    const auto window = static_cast<xcb_window_t>(pWidget->windowHandle()->winId());

    xcb_query_tree_reply_t* pTree = xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, window), nullptr);
    if (!pTree)
        return false;
    const xcb_window_t root = pTree->root;
    std::free(pTree);

    xcb_translate_coordinates_reply_t* pPos = xcb_translate_coordinates_reply(
        pConnection, xcb_translate_coordinates(pConnection, window, root, 0, 0), nullptr);
    if (!pPos)
        return false;
    // The X server counts device pixels; the program counts Qt's, which differ only
    // when the screen is scaled.
    const qreal ratio = pWidget->windowHandle()->devicePixelRatio();
    *pOrigin = ratio > 0 ? (QPointF(pPos->dst_x, pPos->dst_y) / ratio).toPoint() : QPoint(pPos->dst_x, pPos->dst_y);
    std::free(pPos);
    return true;
}

// ---------------------------------------------------------------------------
// CWnd: reading a top-level window's place back as the place that puts it there

namespace {

// A frame lies above and left of its client and is never this wide. An offset
// beyond that between where a window was asked to be and where its client is
// means the window manager put it elsewhere, or has not placed it yet.
constexpr int MAX_FRAME = 128;

bool IsFrameOffset(const QPoint& offset)
{
    return offset.x() >= 0 && offset.y() >= 0 && offset.x() <= MAX_FRAME && offset.y() <= MAX_FRAME;
}

}  // namespace

QPoint CWnd::FrameCornerOf(const QPoint& origin, const QPoint& margins) const
{
    // Still where the window manager placed it: at the place it was asked for.
    if (m_bPlacementKnown && origin == m_ptPlacedOrigin)
        return m_ptAskedPlace;
    // Moved since, by the user: by as much as the client moved. Where the window
    // manager placed it elsewhere than asked, what it tells of its frame is all
    // there is to go by.
    const QPoint offset = m_bPlacementKnown ? m_ptPlacedOrigin - m_ptAskedPlace : margins;
    return origin - (IsFrameOffset(offset) ? offset : margins);
}

void CWnd::WatchPlacement()
{
    // A window manager places a window after it maps, at once or a moment later
    // (weston's XWayland manager frames it at the screen's corner, then moves the
    // frame), and then no more: the first place a frame's width from the place
    // asked is the placement, and moves after it are the user's. One that never
    // comes that near has placed the window by its own rules; it is left to them.
    constexpr int PLACEMENT_WAIT_MS = 2000;
    m_bPlacementSettling = true;
    auto alive = m_alive;
    QMetaObject::invokeMethod(
        m_pWidget, [this, alive] { if (*alive) MeasurePlacement(); }, Qt::QueuedConnection);
    QTimer::singleShot(PLACEMENT_WAIT_MS, m_pWidget, [this, alive] {
        if (*alive && m_bPlacementSettling) {
            MeasurePlacement();
            m_bPlacementSettling = false;
        }
    });
}

void CWnd::MeasurePlacement() const
{
    QPoint origin;
    if (!m_bPlacementSettling || !m_pWidget || !m_pWidget->isVisible() || m_pWidget->isMinimized() ||
        !AfxQueryX11ClientOrigin(m_pWidget, &origin))
        return;
    m_ptPlacedOrigin = origin;
    m_bPlacementKnown = true;
    if (IsFrameOffset(origin - m_ptAskedPlace))
        m_bPlacementSettling = false;
}
