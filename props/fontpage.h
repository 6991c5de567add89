// The properties sheet's Font page: the face and point size of the calendar's
// font, a sample drawn in it and a line on the font's kind.
#pragma once

#include "platform/ui/combobox.h"
#include "platform/ui/font.h"
#include "platform/ui/propsheet.h"

class CFontPage : public CPropertyPage {
public:
    CFontPage();
    ~CFontPage() override;

    // The sixteen sizes offered, in the order of the size list.
    static const WORD s_pointSizes[16];

    // The string id that describes a font by the low four bits of its
    // tmPitchAndFamily: fixed or proportional, raster or TrueType; 0 for the other
    // kinds (vector fonts that are not TrueType, device fonts).
    static UINT FontTypeStringId(BYTE nPitchAndFamily);

    // The enumeration callback of FillFontLists: appends the face name to the
    // std::vector<CString> that lParam points to, unless the face is a vertical
    // variant ('@') or its character set is neither ANSI_CHARSET nor
    // SHIFTJIS_CHARSET. Returns 1 to go on, 0 when memory runs out.
    static int AddFaceName(ENUMLOGFONT* lpelf, NEWTEXTMETRIC* lpntm, int nFontType, LPARAM lParam);

    CString m_strPointSize;  // the size field's text, exchanged with PointSize
    CString m_strTypeFace;   // the face field's text, exchanged with TypeFace
    CFont* m_pSampleFont = nullptr;  // the sample's font, owned

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The combo boxes' notifications, by the page's command table.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Context help for the page's controls, through ShowContextHelp.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

    void OnSelPointSize();
    void OnSelFaceName();
    void OnEditPointSize();
    void OnEditFaceName();

    // Fills the face list from the installed families and the size list from
    // s_pointSizes, selects the face entry of the family the face's text names, by
    // any of its names (SelectStoredFace), and the size entry that is exactly the
    // size's text (else none, the text kept), and builds the sample. With no family
    // to list, nothing is filled.
    void FillFontLists();
    // Selects the entry of the family m_strTypeFace names, whichever of its names
    // it was stored by (another language's, or a template face it stands for), and
    // puts m_strTypeFace itself into the field, so that OK without a choice hands
    // back what came in; a face of no installed family stays in the field with no
    // entry selected.
    void SelectStoredFace(CComboBox* pFace);
    // Rebuilds the sample's font from the selected (or typed) face and size, the
    // size kept within 6 to 96 points; with bBoundText the size field is set to
    // the bound as well.
    void UpdateSampleFont(BOOL bBoundText = TRUE);
    // Describes the sample font's kind in IDC_FONT_TYPE.
    void UpdateFontType();

private:
    // The page's command table: a combo box notification and its handler.
    struct MessageEntry {
        WORD nCode;
        UINT nID;
        void (CFontPage::*pfn)();
    };
    static const MessageEntry s_messageMap[];

    CComboBox* Combo(int nID) const;
    // The selected entry's text, or the edit field's when nothing is selected.
    CString ChosenText(int nID) const;
};
