#include "platform/ui/ansivalidator.h"

#include "platform/core/text.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// What the field inserts for a key press, as a line edit takes it: printable text
// without Control or Meta. Empty for every other key.
QString TypedText(const QKeyEvent* pEvent)
{
    if (pEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return QString();
    const QString text = pEvent->text();
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isPrint(c))
            return QString();
    }
    return text;
}

}  // namespace

CAnsiLimitValidator::CAnsiLimitValidator(int nLimit, QLineEdit* pEdit)
    : QValidator(pEdit), m_nLimit(nLimit), m_nLastLength(AfxAnsiLength(pEdit->text()))
{
    connect(pEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_nLastLength = AfxAnsiLength(text); });
    // The field refuses a commit over the limit only after it has taken the
    // selection away, and then drops the commit whole; so a commit is cut to fit
    // before the field sees it.
    pEdit->installEventFilter(this);
}

QValidator::State CAnsiLimitValidator::validate(QString& input, int&) const
{
    const int nLength = AfxAnsiLength(input);
    if (m_nLimit <= 0 || nLength <= m_nLimit || nLength <= m_nLastLength)
        return Acceptable;
    return Invalid;
}

bool CAnsiLimitValidator::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    auto* pEdit = qobject_cast<QLineEdit*>(pWatched);
    if (m_nLimit <= 0 || !pEdit || pEdit->isReadOnly())
        return false;
    if (pEvent->type() == QEvent::InputMethod)
        return CutCommit(pEdit, static_cast<QInputMethodEvent*>(pEvent));
    if (pEvent->type() == QEvent::KeyPress)
        BeepWhenRefused(pEdit, static_cast<const QKeyEvent*>(pEvent));
    return false;
}

int CAnsiLimitValidator::LengthLeft(const QLineEdit* pEdit, int nReplaceStart, int nReplaceLength)
{
    // The field's own order: the selection goes first, then the replaced range
    // counted from where the cursor then is.
    QString text = pEdit->text();
    int nCursor = pEdit->cursorPosition();
    if (pEdit->hasSelectedText()) {
        nCursor = pEdit->selectionStart();
        text.remove(nCursor, pEdit->selectionLength());
    }
    nCursor = std::clamp(nCursor + nReplaceStart, 0, int(text.size()));
    if (nReplaceLength > 0)
        text.remove(nCursor, nReplaceLength);
    return AfxAnsiLength(text);
}

bool CAnsiLimitValidator::CutCommit(QLineEdit* pEdit, QInputMethodEvent* pEvent)
{
    const QString commit = pEvent->commitString();
    if (commit.isEmpty())
        return false;
    // Cut to the limit itself, even where an over-long text stood: a commit is
    // new text, as typed characters are.
    const int nRoom = m_nLimit - LengthLeft(pEdit, pEvent->replacementStart(), pEvent->replacementLength());
    const QString kept = AfxAnsiLeft(commit, nRoom);
    if (kept.size() == commit.size())
        return false;

    // With nothing kept, the replaced range stays as well.
    QInputMethodEvent cut(pEvent->preeditString(), pEvent->attributes());
    if (!kept.isEmpty())
        cut.setCommitString(kept, pEvent->replacementStart(), pEvent->replacementLength());
    QCoreApplication::sendEvent(pEdit, &cut);
    pEvent->setAccepted(cut.isAccepted());
    MessageBeep(MB_OK);
    return true;
}

void CAnsiLimitValidator::BeepWhenRefused(const QLineEdit* pEdit, const QKeyEvent* pEvent) const
{
    // Refused as validate() refuses it.
    const QString typed = TypedText(pEvent);
    if (!typed.isEmpty() && LengthLeft(pEdit, 0, 0) + AfxAnsiLength(typed) > std::max(m_nLimit, m_nLastLength))
        MessageBeep(MB_OK);
}
