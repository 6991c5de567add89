// Where a top-level window really is on an X11 screen, and how CWnd reads its
// place back from that (the members are declared in wnd.h). Inside the platform
// layer only.
#pragma once

#include <QPoint>

class QWidget;

// The screen position of the top-left corner of pWidget's client area as the X
// server has it, for a top-level window that has a native window on the xcb
// platform; false elsewhere (another platform, no window yet, no answer).
//
// Qt's own idea of that position comes from the configure events it is sent, and a
// window manager may describe its frame there differently from where it put the
// client: evilwm reports the frame's corner, one border width off.
bool AfxQueryX11ClientOrigin(const QWidget* pWidget, QPoint* pOrigin);
