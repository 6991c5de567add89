#include "platform/ui/ansivalidator.h"

#include "platform/core/text.h"

#include <QLineEdit>

CAnsiLimitValidator::CAnsiLimitValidator(int nLimit, QLineEdit* pEdit)
    : QValidator(pEdit), m_nLimit(nLimit), m_nLastLength(AfxAnsiLength(pEdit->text()))
{
    connect(pEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_nLastLength = AfxAnsiLength(text); });
}

QValidator::State CAnsiLimitValidator::validate(QString& input, int&) const
{
    const int nLength = AfxAnsiLength(input);
    if (m_nLimit <= 0 || nLength <= m_nLimit || nLength <= m_nLastLength)
        return Acceptable;
    return Invalid;
}
