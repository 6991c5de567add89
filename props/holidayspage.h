// The properties sheet's Holidays page: which rule set decides the national
// holidays, and the shown year's holidays under the choice on the page.
#pragma once

#include "platform/ui/propsheet.h"

class CHolidaysPage : public CPropertyPage {
public:
    CHolidaysPage();
    ~CHolidaysPage() override;

    // Filled by the Properties command before the sheet opens and read by
    // ApplySettings: the setting HolidayRules (1 the law of each year, 0 the
    // built-in table; anything but 0 counts as 1) and the year whose holidays the
    // page lists (outside the years the calendar shows: this year).
    int m_nHolidayRules;
    WORD m_nYear;
    // The setting Koyomi: the almanac notes the pop-up shows (KOYOMI_ROKUYOU,
    // KOYOMI_KYUREKI, KOYOMI_SEKKI), one check box each; other stored bits are
    // handed back as they came.
    DWORD m_dwKoyomi;
    // The setting JapaneseEra, the check box 和暦: 1 when checked; a stored value
    // other than 0 and 1 shows checked and is handed back as it came while the box
    // stays checked.
    DWORD m_dwJapaneseEra;

    // Context help for the page's controls, through ShowContextHelp.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

protected:
    // The radio group IDC_RULES_LAW, IDC_RULES_TABLE and m_nHolidayRules; the
    // three 暦注 check boxes and m_dwKoyomi; the 和暦 box and m_dwJapaneseEra.
    void DoDataExchange(CDataExchange* pDX) override;
    // Loads the buttons, then titles and fills the list for the loaded choice.
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;

    // A click on either rule set: the page is changed and the list follows the
    // buttons at once, before OK or Apply.
    void OnRulesChanged();
    // The rule set the buttons show now.
    int CheckedRules();
    // Fills IDC_HOLIDAY_LIST with the year's holidays under nRules, one a line.
    void FillList(int nRules);
    // The listed year: m_nYear, or today's year when it is 0.
    WORD ListedYear() const;
};
