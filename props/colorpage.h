// The properties sheet's Colors page: the calendar's four colours, each shown in a
// swatch beside its label and chosen in the colour dialog.
#pragma once

#include "platform/ui/propsheet.h"

class CColorPage : public CPropertyPage {
public:
    CColorPage();
    ~CColorPage() override;

    // The colours, filled by the Properties command before the sheet opens and
    // read by ApplySettings; the constructor leaves them unset.
    COLORREF m_crBackColor;      // label IDC_BACK_LABEL, button IDC_BACK_SET
    COLORREF m_crHolidayColor;   // label IDC_HOLIDAY_LABEL, button IDC_HOLIDAY_SET
    COLORREF m_crTodayColor;     // label IDC_TODAY_LABEL, button IDC_TODAY_SET
    COLORREF m_crOrdinaryColor;  // label IDC_ORDINARY_LABEL, button IDC_ORDINARY_SET

    // Context help for the page's controls, through ShowContextHelp.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

    // The swatches, in the order of the labels (ordinary days, holidays, today,
    // background): each one's rectangle in the page's pixels, a one-pixel frame in
    // the text colour around the colour it shows.
    static constexpr int SWATCH_COUNT = 4;
    RECT SwatchRect(int nIndex) const;
    COLORREF SwatchColor(int nIndex) const;

protected:
    // Nothing is exchanged: the members change only through the colour dialog.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Draws the swatches; the labels are plain text in the page's text colour.
    void OnPaint() override;

    void OnBackColor();
    void OnHolidayColor();
    void OnTodayColor();
    void OnOrdinaryColor();
    // Runs the colour dialog on crColor; when the user accepts, the page is
    // changed, crColor takes the chosen colour and the swatches are drawn again.
    void ChooseColorFor(COLORREF& crColor);

private:
    // The page's command table: a button's click and its handler.
    struct MessageEntry {
        UINT nID;
        void (CColorPage::*pfn)();
    };
    static const MessageEntry s_messageMap[];
};
