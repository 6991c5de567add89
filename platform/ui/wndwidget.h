// The QWidget side of a CWnd. Inside the platform layer only.
#pragma once

#include <QEvent>
#include <QWidget>

class CWnd;

// Every widget that belongs to a CWnd derives from this as well as from its Qt
// widget class, so that the layer can find the CWnd of a widget and run the
// widget's own (default) processing of an event on request.
class CWndWidgetBase {
public:
    virtual ~CWndWidgetBase() = default;
    // The Qt class's own handling of the event: the window's default processing.
    virtual bool DefaultEvent(QEvent* pEvent) = 0;
    // Cleared when the CWnd lets go of its widget, so no event reaches it after.
    CWnd* m_pWnd = nullptr;
};

// Glue for one Qt widget class: events go to the CWnd first, then, when the CWnd
// did not take them, to the widget class itself.
template <class Base>
class CWndWidgetT : public Base, public CWndWidgetBase {
public:
    template <class... Args>
    explicit CWndWidgetT(CWnd* pWnd, Args&&... args) : Base(std::forward<Args>(args)...)
    {
        m_pWnd = pWnd;
    }

    bool DefaultEvent(QEvent* pEvent) override { return Base::event(pEvent); }

protected:
    bool event(QEvent* pEvent) override;
};

// Implemented in wndmsg.cpp: hands the event to CWnd::DispatchEvent.
bool AfxDispatchWidgetEvent(CWnd* pWnd, QEvent* pEvent);

template <class Base>
bool CWndWidgetT<Base>::event(QEvent* pEvent)
{
    if (m_pWnd && AfxDispatchWidgetEvent(m_pWnd, pEvent))
        return true;
    return Base::event(pEvent);
}
