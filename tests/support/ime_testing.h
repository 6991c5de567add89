// Text from an input method, as a field receives it while the user converts, and
// the beeps of the fields.
#pragma once

#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QWidget>

// The conversion in progress, shown in the field but not yet its text.
inline void SendPreedit(QWidget* pField, const QString& preedit)
{
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(pField, &event);
}

// The converted text handed over, replacing nReplaceLength characters from
// nReplaceStart (relative to the cursor) and ending the conversion.
inline void SendCommit(QWidget* pField, const QString& commit, int nReplaceStart = 0, int nReplaceLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(commit, nReplaceStart, nReplaceLength);
    QCoreApplication::sendEvent(pField, &event);
}

// Counts the beeps (MessageBeep) while it lives, instead of sounding them.
class BeepCounter {
public:
    BeepCounter()
    {
        AfxSetMessageBeepHookForTesting([this](UINT) { ++m_nBeeps; });
    }
    ~BeepCounter() { AfxSetMessageBeepHookForTesting({}); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return m_nBeeps; }

private:
    int m_nBeeps = 0;
};
