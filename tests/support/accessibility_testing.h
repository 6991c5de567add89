// Assistive technology stand-in for widget tests: switches Qt's accessibility on as
// a screen reader's arrival does, and records the events sent to it.
#pragma once

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <vector>

struct RecordedAccessibleEvent {
    QAccessibleInterface* pInterface;
    QAccessible::Event type;
};

// While it lives, accessibility is active and every event is kept in m_events.
class AccessibilityRecorder {
public:
    AccessibilityRecorder()
    {
        s_pRecorder = this;
        QAccessible::installUpdateHandler(&AccessibilityRecorder::Record);
        if (QPlatformAccessibility* pAccessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
            pAccessibility->setActive(true);
    }
    ~AccessibilityRecorder()
    {
        if (QPlatformAccessibility* pAccessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
            pAccessibility->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        s_pRecorder = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    bool Sent(QAccessibleInterface* pInterface, QAccessible::Event type) const
    {
        for (const RecordedAccessibleEvent& e : m_events) {
            if (e.pInterface == pInterface && e.type == type)
                return true;
        }
        return false;
    }

    std::vector<RecordedAccessibleEvent> m_events;

private:
    static void Record(QAccessibleEvent* pEvent)
    {
        if (s_pRecorder)
            s_pRecorder->m_events.push_back({pEvent->accessibleInterface(), pEvent->type()});
    }
    static inline AccessibilityRecorder* s_pRecorder = nullptr;
};
