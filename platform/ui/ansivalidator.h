// The limit of a one-line edit field, counted as the program counts text.
#pragma once

#include <QValidator>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

// Refuses a change that would make the edit field's text longer than nLimit in
// ANSI length (see platform/core/text.h); nLimit 0 or less allows any length. A text
// already longer than the limit (put there by the program) is never cut and can
// still be shortened. Owned by the edit field it is made for.
//
// Text that arrives whole from an input method keeps what fits within nLimit, cut
// between two characters, as typing stops at the limit; the selection and the
// replaced range give way only to what is kept, and the field beeps (MessageBeep)
// when anything was left out. A typed character the limit refuses beeps too.
class CAnsiLimitValidator : public QValidator {
public:
    CAnsiLimitValidator(int nLimit, QLineEdit* pEdit);
    State validate(QString& input, int& nPos) const override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The ANSI length of the field's text that stays beside text inserted now: the
    // text without the selection and without nReplaceLength characters from
    // nReplaceStart, counted from the cursor.
    static int LengthLeft(const QLineEdit* pEdit, int nReplaceStart, int nReplaceLength);
    bool CutCommit(QLineEdit* pEdit, QInputMethodEvent* pEvent);
    void BeepWhenRefused(const QLineEdit* pEdit, const QKeyEvent* pEvent) const;

    int m_nLimit;
    // The length of the text the field holds now: the field asks about a change
    // before it takes it, and a change that shortens an over-long text is allowed.
    int m_nLastLength;
};
