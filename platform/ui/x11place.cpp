#include "platform/ui/x11place.h"

#include <QGuiApplication>
#include <QPointF>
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
