// The properties sheet's General page: the language of day and month names, how
// today is marked, today's date in the caption, the memo pop-up's delay and the
// weekly days off.
#pragma once

#include "platform/ui/propsheet.h"

class CGeneralPage : public CPropertyPage {
public:
    CGeneralPage();
    ~CGeneralPage() override;

    // The members the Properties command fills and ApplySettings reads. A radio
    // member is the index of the selected button of its group (-1: none); a check
    // member the state of its box.
    int m_nTodayFace;   // IDC_TODAY_BOX, IDC_TODAY_COLOR: 0 box, 1 colour
    BOOL m_bFriday;     // IDC_FRIDAY
    int m_nLanguage;    // IDC_JAPANESE, IDC_ENGLISH: 0 Japanese, 1 English
    BOOL m_bSaturday;   // IDC_SATURDAY
    BOOL m_bSunday;     // IDC_SUNDAY
    BOOL m_bThursday;   // IDC_THURSDAY
    BOOL m_bTuesday;    // IDC_TUESDAY
    BOOL m_bWednesday;  // IDC_WEDNESDAY
    BOOL m_bMonday;     // IDC_MONDAY
    BOOL m_bDispToday;  // IDC_DISP_TODAY

    // Context help for the page's controls, through ShowContextHelp.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Loads the controls, then puts the memo delay (the application's MemoTime)
    // into the up-down control, whose range is 1 to 30 tenths of a second.
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Writes the up-down control's position back into MemoTime, whichever way the
    // sheet closes.
    void OnDestroy() override;

    // A click on one of the page's buttons: the page is changed.
    void OnChange();

private:
    // The buttons whose clicks call OnChange.
    static const UINT s_changeButtons[12];
};
