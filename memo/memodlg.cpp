#include "memo/memodlg.h"

#include "platform/ui/controls.h"
#include "res/resource.h"

#include <QLineEdit>

#include <limits>

namespace {

// A memo is at most 64 bytes of ANSI text, so a double-byte character takes two.
constexpr int MEMO_MAX_BYTES = 64;

}  // namespace

CMemoDlg::CMemoDlg(CWnd* pParent) : CDialog(IDD_MEMO_DIALOG, pParent) {}

CMemoDlg::~CMemoDlg() = default;

void CMemoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO_EDIT, m_strMemo);
    DDX_Text(pDX, IDC_MEMO_DATE, m_strDate);
}

BOOL CMemoDlg::OnInitDialog()
{
    // An edit field holds 32,767 characters unless told otherwise, and would cut a
    // longer stored memo as it is loaded: OK without a change would then store the
    // cut text. The field takes any length; typing is held to the limit below.
    if (CWnd* pEdit = GetDlgItem(IDC_MEMO_EDIT)) {
        if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetWidget()))
            pLine->setMaxLength(std::numeric_limits<int>::max());
    }
    CDialog::OnInitDialog();
    // The limit comes after the text is loaded: a longer memo stored earlier is
    // still shown whole; only typing is held to the limit.
    if (CWnd* pEdit = GetDlgItem(IDC_MEMO_EDIT))
        pEdit->SendMessage(EM_LIMITTEXT, MEMO_MAX_BYTES, 0);
    if (m_strMemo.IsEmpty()) {
        if (CWnd* pDelete = GetDlgItem(IDC_MEMO_DELETE))
            pDelete->EnableWindow(FALSE);
    }
    return TRUE;
}

BOOL CMemoDlg::OnCmdMsg(UINT nID, int nCode)
{
    if (nID == IDC_MEMO_DELETE && nCode == BN_CLICKED) {
        OnDelete();
        return TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode);
}

void CMemoDlg::OnDelete()
{
    if (CWnd* pEdit = GetDlgItem(IDC_MEMO_EDIT))
        pEdit->SetWindowText("");
}
