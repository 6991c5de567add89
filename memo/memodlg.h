// CMemoDlg: the memo editor, on dialog template IDD_MEMO_DIALOG. It shows a day's
// date as month/day and its one-line memo; OK hands back what the field holds (an
// empty field removes the memo), Cancel changes nothing.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"

class CMemoDlg : public CDialog {
public:
    explicit CMemoDlg(CWnd* pParent = nullptr);
    ~CMemoDlg() override;

    // The memo text: set before the dialog runs, read back after OK.
    CString m_strMemo;
    // The date label, "month/day".
    CString m_strDate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Limits the field to the memo's 64 bytes and disables Delete when there is no
    // memo to delete.
    BOOL OnInitDialog() override;
    // The dialog's command table: the Delete button's click goes to OnDelete.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Empties the field; the memo goes only if the user then chooses OK.
    void OnDelete();
};
