/*
 * Builds a simple combo box from a Qt line edit and a list widget stacked in one box, and answers
 * the CB_ messages by working on these two. The entries and the selection live in the list widget,
 * not in the window object. User input arrives through the Qt signals wired in CreateWidget and
 * leaves as WM_COMMAND to the parent. Program changes raise m_bProgramChange meanwhile, so that
 * the signal handlers stay quiet. The widgets are found by object name; before creation there are
 * none, which the message functions answer with CB_ERR, FALSE or 0.
 */
#include "platform/ui/combobox.h"

#include "platform/ui/ansivalidator.h"
#include "platform/ui/dialog.h"
#include "platform/ui/wndwidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The list under a combo box's field. The field keeps the focus while the list's
// current row follows it, so a new row is no focus to tell: Qt 6.4's list would
// tell one all the same (a reader then says "List with 16 items" while the focus
// stays elsewhere). A list that holds the focus itself tells its row as Qt does.
class CFieldList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (hasFocus())
            QListWidget::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

using CComboWidget = CWndWidgetT<QWidget>;

// The arrow and page keys in the edit field move the list's selection, as they do
// in a simple combo box; the move counts as the user's pick.
class CComboKeyFilter : public QObject {
public:
    CComboKeyFilter(QListWidget* pList, QObject* pParent) : QObject(pParent), m_pList(pList) {}
    // Returns true for a key it has used, so the edit field does not see it; other keys, other
    // events and an empty list fall through. setCurrentRow fires currentRowChanged, whose handler
    // in CreateWidget does the copying and the notification.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress || m_pList->count() == 0)
            return QObject::eventFilter(pWatched, pEvent);
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // A page is one row less than fits, and at least 1: a viewport of 160 with rows of 16
        // gives 10 - 1 = 9. The inner max keeps the divisor from being 0 or negative.
        const int nPage = std::max(1, m_pList->viewport()->height() / std::max(1, m_pList->sizeHintForRow(0)) - 1);
        const int nRow = m_pList->currentRow();
        int nNew;
        switch (nKey) {
        // Without a selection the row is -1: Up and Page Up then go to the first entry, and Down
        // gets there by itself, -1 + 1 = 0.
        case Qt::Key_Up: nNew = nRow < 0 ? 0 : nRow - 1; break;
        case Qt::Key_Down: nNew = nRow + 1; break;
        case Qt::Key_PageUp: nNew = nRow < 0 ? 0 : nRow - nPage; break;
        case Qt::Key_PageDown: nNew = nRow + nPage; break;
        default: return QObject::eventFilter(pWatched, pEvent);
        }
        // At either end the clamp gives the row that is already current; no signal follows, but
        // the key is still used up.
        nNew = std::clamp(nNew, 0, m_pList->count() - 1);
        m_pList->setCurrentRow(nNew);
        return true;
    }

private:
    QListWidget* m_pList;
};

QString Utf8(LPCSTR psz)
{
    return QString::fromUtf8(psz ? psz : "");
}

}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, "COMBOBOX", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CComboBox::CreateWidget(QWidget* pParent)
{
    auto* pBox = new CComboWidget(this, pParent);
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pEdit = new QLineEdit(pBox);
    auto* pList = new CFieldList(pBox);
    pEdit->setObjectName("edit");
    pList->setObjectName("list");
    pList->setSelectionMode(QAbstractItemView::SingleSelection);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setVerticalScrollBarPolicy((GetStyle() & CBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
    // The edit field holds the focus; the list is reached with the mouse or by the
    // arrow keys in the edit field.
    pList->setFocusPolicy(Qt::NoFocus);
    pEdit->setFocusPolicy((GetStyle() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    pBox->setFocusProxy(pEdit);
    pEdit->installEventFilter(new CComboKeyFilter(pList, pEdit));
    pLayout->addWidget(pEdit);
    pLayout->addWidget(pList, 1);
    AfxSetUpListRows(pBox, pList, !(GetStyle() & CBS_NOINTEGRALHEIGHT));

    QObject::connect(pEdit, &QLineEdit::textEdited, pBox, [pBox] {
        auto* pWnd = static_cast<CComboBox*>(pBox->m_pWnd);
        if (!pWnd || pWnd->m_bProgramChange)
            return;
        // Typing makes the text the user's own: no entry stands selected any more.
        pWnd->SelectRow(-1, false);
        // The selection is cleared before the parent hears of the edit, so GetCurSel answers
        // CB_ERR inside its handler. It also lets the same entry be picked again, since
        // currentRowChanged fires on a change of row.
        pWnd->NotifyParent(CBN_EDITCHANGE);
    });
    QObject::connect(pList, &QListWidget::currentRowChanged, pBox, [pBox](int nRow) {
        auto* pWnd = static_cast<CComboBox*>(pBox->m_pWnd);
        if (!pWnd || pWnd->m_bProgramChange || nRow < 0)
            return;
        // The row is current already; this call copies its text into the edit field before
        // CBN_SELENDOK goes out, so a parent that reads the text in its handler gets the picked
        // entry.
        pWnd->SelectRow(nRow, true);
        pWnd->NotifyParent(CBN_SELENDOK);
    });
    return pBox;
}

QLineEdit* CComboBox::LineEdit() const
{
    return GetWidget() ? GetWidget()->findChild<QLineEdit*>("edit") : nullptr;
}

QListWidget* CComboBox::ListWidget() const
{
    return GetWidget() ? GetWidget()->findChild<QListWidget*>("list") : nullptr;
}

bool CComboBox::HandlePaintEvent(const QRegion&)
{
    return false;
}

void CComboBox::SetControlText(const QString& text)
{
    if (QLineEdit* pEdit = LineEdit()) {
        m_bProgramChange = true;
        pEdit->setText(text);
        m_bProgramChange = false;
    }
}

QString CComboBox::ControlText() const
{
    QLineEdit* pEdit = LineEdit();
    return pEdit ? pEdit->text() : QString();
}

void CComboBox::NotifyParent(WORD nCode)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), nCode),
                             reinterpret_cast<LPARAM>(this));
}

// Callers make sure that the widgets exist and that nIndex is below the count; neither is tested
// here.
void CComboBox::SelectRow(int nIndex, bool bCopy)
{
    QListWidget* pList = ListWidget();
    m_bProgramChange = true;
    if (nIndex < 0) {
        // Clears both the current row and the selected state, the two things GetCurSel looks at.
        pList->setCurrentRow(-1);
        pList->clearSelection();
    } else {
        pList->setCurrentRow(nIndex);
        pList->scrollToItem(pList->item(nIndex));
        if (bCopy) {
            LineEdit()->setText(pList->item(nIndex)->text());
            // The copied text is left selected, so the next character typed replaces it.
            LineEdit()->selectAll();
        }
    }
    m_bProgramChange = false;
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    m_nLimit = nMaxChars;
    QLineEdit* pEdit = LineEdit();
    if (!pEdit)
        return FALSE;
    // setValidator does not delete the validator it replaces, so the old one goes here. On the
    // first call the pointer is null and the delete does nothing.
    delete pEdit->validator();
    pEdit->setValidator(nMaxChars > 0 ? new CAnsiLimitValidator(nMaxChars, pEdit) : nullptr);
    return TRUE;
}

int CComboBox::AddString(LPCSTR lpszString)
{
    QListWidget* pList = ListWidget();
    if (!pList)
        return CB_ERR;
    const QString text = Utf8(lpszString);
    int nIndex = pList->count();
    if (GetStyle() & CBS_SORT) {
        // After the entries that sort before it or equal to it, so that equal
        // entries keep the order in which they came.
        int nLow = 0, nHigh = pList->count();
        // Binary search for the first entry that sorts after the new text. With a, B, c in the
        // list, a new b meets B (equal, nLow = 2), then c (nHigh = 2), and goes in at 2, behind B.
        while (nLow < nHigh) {
            const int nMid = (nLow + nHigh) / 2;
            if (QString::compare(pList->item(nMid)->text(), text, Qt::CaseInsensitive) <= 0)
                nLow = nMid + 1;
            else
                nHigh = nMid;
        }
        nIndex = nLow;
    }
    m_bProgramChange = true;
    pList->insertItem(nIndex, text);
    m_bProgramChange = false;
    return nIndex;
}

int CComboBox::GetCount() const
{
    QListWidget* pList = ListWidget();
    return pList ? pList->count() : 0;
}

int CComboBox::GetCurSel() const
{
    QListWidget* pList = ListWidget();
    if (!pList)
        return CB_ERR;
    const int nRow = pList->currentRow();
    // A current row alone is not enough, as Qt can keep a row current without having it selected.
    return (nRow >= 0 && pList->item(nRow)->isSelected()) ? nRow : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    if (!ListWidget())
        return CB_ERR;
    if (nSelect < 0 || nSelect >= GetCount()) {
        SelectRow(-1, false);
        return CB_ERR;
    }
    SelectRow(nSelect, true);
    return nSelect;
}

int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    const int nCount = GetCount();
    if (nCount == 0)
        return CB_ERR;
    const QString prefix = Utf8(lpszString);
    QListWidget* pList = ListWidget();
    // The entry at nStartAfter is tried last: with 5 entries and nStartAfter 2 the order is 3, 4,
    // 0, 1, 2. For the last entry the modulo leads back to the start (5 % 5 = 0).
    const int nFirst = (nStartAfter < 0 || nStartAfter >= nCount) ? 0 : nStartAfter + 1;
    for (int i = 0; i < nCount; ++i) {
        const int nRow = (nFirst + i) % nCount;
        if (pList->item(nRow)->text().startsWith(prefix, Qt::CaseInsensitive))
            return nRow;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    const int nIndex = FindString(nStartAfter, lpszString);
    if (nIndex != CB_ERR)
        SelectRow(nIndex, true);
    return nIndex;
}

int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    // GetCount is 0 without a widget, so this check also covers the list pointer used below.
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    rString = ListWidget()->item(nIndex)->text().toStdString();
    return rString.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString text;
    return GetLBText(nIndex, text);
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Narrowed through a signed type, so that a -1 packed into wParam comes out as -1 again.
    const int nIndex = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const auto pszText = reinterpret_cast<LPCSTR>(lParam);
    switch (message) {
    case CB_LIMITTEXT:
        return LimitText(static_cast<int>(wParam));
    case CB_ADDSTRING:
        return AddString(pszText);
    case CB_GETCOUNT:
        return GetCount();
    case CB_GETCURSEL:
        return GetCurSel();
    case CB_SETCURSEL:
        return SetCurSel(nIndex);
    case CB_FINDSTRING:
        return FindString(nIndex, pszText);
    case CB_SELECTSTRING:
        return SelectString(nIndex, pszText);
    case CB_GETLBTEXTLEN:
        return GetLBTextLen(nIndex);
    case CB_GETLBTEXT: {
        CString text;
        const int nLength = GetLBText(nIndex, text);
        // The length counts UTF-8 bytes, not characters: an entry of one Japanese kana has length
        // 3, and 4 bytes are copied.
        if (nLength != CB_ERR && lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), static_cast<const char*>(text), text.GetLength() + 1);
        return nLength;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    // Once an exchange in the run has failed, this one leaves both the control and value alone.
    if (!pDX || pDX->HasFailed())
        return;
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    auto* pCombo = dynamic_cast<CComboBox*>(pCtrl);
    if (!pCombo) {
        pDX->Fail();
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        pCombo->GetWindowText(value);
        return;
    }
    // The match is by beginning: loading "Ar" with an entry "Arial" in the list selects that entry
    // and puts "Arial" into the edit field.
    if (pCombo->SelectString(-1, value) == CB_ERR)
        pCombo->SetWindowText(value);
}
