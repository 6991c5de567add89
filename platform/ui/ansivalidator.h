// The limit of a one-line edit field, counted as the program counts text.
#pragma once

#include <QValidator>

class QLineEdit;

// Refuses a change that would make the edit field's text longer than nLimit in
// ANSI length (see platform/text.h); nLimit 0 or less allows any length. A text
// already longer than the limit (put there by the program) is never cut and can
// still be shortened. Owned by the edit field it is made for.
class CAnsiLimitValidator : public QValidator {
public:
    CAnsiLimitValidator(int nLimit, QLineEdit* pEdit);
    State validate(QString& input, int& nPos) const override;

private:
    int m_nLimit;
    // The length of the text the field holds now: the field asks about a change
    // before it takes it, and a change that shortens an over-long text is allowed.
    int m_nLastLength;
};
