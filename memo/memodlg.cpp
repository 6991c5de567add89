#include "memo/memodlg.h"

#include "memo/memostore.h"
#include "platform/core/text.h"
#include "platform/ui/accessible.h"
#include "platform/ui/controls.h"
#include "res/resource.h"

#include <QLineEdit>

#include <limits>

CMemoDlg::CMemoDlg(CWnd* pParent) : CDialog(IDD_MEMO_DIALOG, pParent) {}

CMemoDlg::~CMemoDlg() = default;

void CMemoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO_EDIT, m_strMemo);
    DDX_Text(pDX, IDC_MEMO_DATE, m_strDate);
    DDX_Text(pDX, IDC_MEMO_DATED_EDIT, m_strDatedMemo);
}

BOOL CMemoDlg::OnInitDialog()
{
    // An edit field holds 32,767 characters unless told otherwise, and would cut a
    // longer stored memo as it is loaded: OK without a change would then store the
    // cut text. The fields take any length; typing is held to the limit below.
    for (int nID : {IDC_MEMO_EDIT, IDC_MEMO_DATED_EDIT}) {
        if (CWnd* pEdit = GetDlgItem(nID)) {
            if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetWidget()))
                pLine->setMaxLength(std::numeric_limits<int>::max());
        }
    }
    CDialog::OnInitDialog();
    const char* pszYearly = m_bEnglish ? "Every year (&Y)" : "毎年(&Y)";
    if (CWnd* pLabel = GetDlgItem(IDC_MEMO_YEARLY_LABEL))
        pLabel->SetWindowText(pszYearly);
    // A screen reader names the yearly field by its date and its kind, as the dated
    // field is named by its label.
    if (CWnd* pEdit = GetDlgItem(IDC_MEMO_EDIT)) {
        const QString name = QString::fromUtf8(static_cast<const char*>(m_strDate)) + QLatin1Char(' ') +
                             AfxStripMnemonic(QString::fromUtf8(pszYearly));
        AfxSetAccessibleName(pEdit, name.toUtf8().constData());
    }
    if (CWnd* pLabel = GetDlgItem(IDC_MEMO_DATED_LABEL)) {
        CString strLabel = m_strFullDate;
        strLabel += m_bEnglish ? " This date only (&O)" : " この日だけ(&O)";
        pLabel->SetWindowText(strLabel);
    }
    // The limit comes after the text is loaded: a longer memo stored earlier is
    // still shown whole; only typing is held to the limit.
    for (int nID : {IDC_MEMO_EDIT, IDC_MEMO_DATED_EDIT}) {
        if (CWnd* pEdit = GetDlgItem(nID))
            pEdit->SendMessage(EM_LIMITTEXT, MEMO_MAX_BYTES, 0);
    }
    if (m_strMemo.IsEmpty() && m_strDatedMemo.IsEmpty()) {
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
    for (int nID : {IDC_MEMO_EDIT, IDC_MEMO_DATED_EDIT}) {
        if (CWnd* pEdit = GetDlgItem(nID))
            pEdit->SetWindowText("");
    }
}
