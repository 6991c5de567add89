// Dialog data exchange: DDX_Text, DDX_Radio and DDX_Check move a value between a
// member and a dialog item, one way or the other (CDataExchange).
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

#include <QLineEdit>
#include <QString>

// CDialog::UpdateData makes one of these for each exchange and hands it to DoDataExchange. After a
// failure the remaining DDX calls return at once, so members already exchanged keep their new
// values and later ones stay untouched.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!pCtrl)
        Fail();
    return pCtrl;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (!pDX || pDX->HasFailed())
        return;
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    if (!pCtrl)
        return;
    if (pDX->m_bSaveAndValidate)
        pCtrl->GetWindowText(value);
    else
        pCtrl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->HasFailed())
        return;
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    if (!pCtrl)
        return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%d", value);
        pCtrl->SetWindowText(text);
        return;
    }
    CString text;
    pCtrl->GetWindowText(text);
    bool bOk = false;
    // Spaces around the number are accepted, but an empty field, "12a" or a number too large for
    // an int fails, and value then keeps what it had.
    const int nValue = QString::fromStdString(text.str()).trimmed().toInt(&bOk, 10);
    if (!bOk) {
        // The user is taken back to the field to correct it.
        pCtrl->SetFocus();
        if (auto* pEdit = qobject_cast<QLineEdit*>(pCtrl->GetWidget()))
            pEdit->selectAll();
        pDX->Fail();
        return;
    }
    value = nValue;
}

namespace {

bool IsRadioButton(const CWnd* pWnd)
{
    const DWORD type = pWnd->GetStyle() & BS_TYPEMASK;
    // The type bits alone do not prove a button: UDS_ALIGNRIGHT on an up-down control is 4 too,
    // like BS_RADIOBUTTON.
    return dynamic_cast<const CButton*>(pWnd) && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
}

}  // namespace

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->HasFailed())
        return;
    if (!pDX->PrepareCtrl(nIDC))
        return;
    auto* pDlg = dynamic_cast<CDialog*>(pDX->m_pDlgWnd);
    if (!pDlg) {
        pDX->Fail();
        return;
    }
    // Stays -1 when no button of the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int nIndex = 0;
    for (CWnd* pItem : pDlg->GetGroupItems(nIDC)) {
        // Other items do not advance nIndex: for radio, edit, radio the buttons count as 0 and 1.
        if (!IsRadioButton(pItem))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (pItem->SendMessage(BM_GETCHECK) == BST_CHECKED)
                value = nIndex;
        } else {
            // A value matching no index, such as -1, clears the whole group.
            pItem->SendMessage(BM_SETCHECK, nIndex == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++nIndex;
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->HasFailed())
        return;
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    if (!pCtrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pCtrl->SendMessage(BM_GETCHECK));
        return;
    }
    // This corrects the caller's member too: 5 becomes 0. A 2 passes, but a CButton shows it as
    // checked and gives back 1 on saving.
    if (value < 0 || value > 2)
        value = 0;
    pCtrl->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}
