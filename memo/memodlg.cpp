#include "memo/memodlg.h"

#include "platform/controls.h"
#include "res/resource.h"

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
