// CAboutDlg: the About box, on dialog template IDD_ABOUTBOX.
#pragma once

#include "platform/ui/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    // The About box exchanges no data.
    void DoDataExchange(CDataExchange* pDX) override;
};
