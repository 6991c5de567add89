// CCalendarSheet: the properties sheet with the General, Font, Colors and Holidays
// pages.
// The Properties command copies the settings into the pages' members and
// ApplySettings copies them back (app/properties.cpp).
#pragma once

#include "calendar/calendarsettings.h"
#include "platform/ui/propsheet.h"
#include "props/colorpage.h"
#include "props/contexthelp.h"
#include "props/fontpage.h"
#include "props/generalpage.h"
#include "props/holidayspage.h"

class CCalendarSheet : public CPropertySheet {
public:
    // The sheet captioned with string nIDCaption, owned by pParentWnd (the main
    // window without one), opening on page iSelectPage; the four pages are added
    // in the order of their tabs.
    CCalendarSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CCalendarSheet() override;

    CGeneralPage m_pageGeneral;
    CFontPage m_pageFont;
    CColorPage m_pageColor;
    CHolidaysPage m_pageHolidays;
    // The settings in force when the sheet was made, and after each Apply: what
    // OK and Apply store is what the user changed from them (ApplySettings).
    CCalendarSettings m_settingsBase;

protected:
    // Keeps the caption's context-help button: only the window's default
    // processing runs, not the base sheet's, which would remove it.
    BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
    // ID_APPLY_NOW runs OnApplyNow; everything else goes to the base sheet.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Help on the sheet's own controls, through ShowContextHelp.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

    // Apply: saves the shown page, applies the settings and marks the pages
    // unchanged, which disables Apply again.
    void OnApplyNow();
};
