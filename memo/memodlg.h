// CMemoDlg: the memo editor, on dialog template IDD_MEMO_DIALOG. It shows a day's
// date as month/day with its yearly memo, and the full date with the memo of that
// date only; OK hands back what both fields hold (an empty field removes that
// memo), Cancel changes nothing.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"

class CMemoDlg : public CDialog {
public:
    explicit CMemoDlg(CWnd* pParent = nullptr);
    ~CMemoDlg() override;

    // The yearly memo: set before the dialog runs, read back after OK.
    CString m_strMemo;
    // The date label, "month/day".
    CString m_strDate;
    // The dated memo of the day: set before the dialog runs, read back after OK.
    CString m_strDatedMemo;
    // The full date of the dated memo's label, "2026/12/24".
    CString m_strFullDate;
    // The fields' labels in English ("Every year", "This date only") rather than
    // Japanese, as the setting Language has the names of months and weekdays.
    BOOL m_bEnglish = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Limits both fields to the memo's 64 bytes, names them, and disables Delete
    // when there is no memo to delete.
    BOOL OnInitDialog() override;
    // The dialog's command table: the Delete button's click goes to OnDelete.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Empties both fields; the memos go only if the user then chooses OK.
    void OnDelete();
};
