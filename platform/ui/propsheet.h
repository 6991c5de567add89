// Property sheets: a modal window of tabbed pages with OK, Cancel and Apply.
//
// A CPropertySheet holds CPropertyPage objects that the caller owns and adds with
// AddPage. Each page is a dialog on a WS_CHILD template; its tab shows the
// template's caption. A page's window is made the first time the page is shown
// and stays until the sheet closes. Leaving a page and pressing OK save the page's
// controls into its members (OnKillActive, by default UpdateData(TRUE)); Cancel,
// Escape and the close box end the sheet without any exchange. Apply is the
// command ID_APPLY_NOW sent to the sheet itself (OnCommand / OnCmdMsg), so a
// derived sheet handles it in its own command table.
#pragma once

#include "platform/ui/dialog.h"

#include <memory>
#include <vector>

class QEventLoop;
class QTabBar;
class CPropertySheet;

// The command of a sheet's Apply button.
constexpr UINT ID_APPLY_NOW = 0x3021;
// The control id of a sheet's tab strip.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
// The control id of the sheet's own context-help "?" button, which a sheet that
// keeps WS_EX_CONTEXTHELP carries at the right end of its tab row: a click on it
// starts What's This mode, as the caption's "?" does.
constexpr UINT AFX_IDC_CONTEXT_HELP = 0x3022;
// The extended style that puts the context-help "?" button on a caption.
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;

// One page of a property sheet.
class CPropertyPage : public CDialog {
public:
    // The page on dialog template nIDTemplate, which should be a WS_CHILD template;
    // its caption is the page's tab text.
    explicit CPropertyPage(UINT nIDTemplate);
    // The page on a template the caller keeps alive as long as the page.
    explicit CPropertyPage(const DialogTemplate& dlgTemplate);
    ~CPropertyPage() override;

    // Marks the page changed (bChanged TRUE) or not. The sheet's Apply button is
    // enabled while at least one of its pages is marked and disabled when none is.
    // Does nothing for a page that belongs to no sheet.
    void SetModified(BOOL bChanged = TRUE);
    // TRUE while the page is marked changed.
    BOOL IsModified() const { return m_bModified; }

    // Called each time the page becomes the shown page, after its window exists;
    // FALSE keeps the previous page. The default returns TRUE.
    virtual BOOL OnSetActive();
    // Called when the page is left (another tab, OK); FALSE keeps the page shown
    // and the sheet open. The default saves the controls: UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // Context help for a control of the page (WM_HELP). The default does nothing
    // and returns FALSE.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

    // The sheet the page was added to, or nullptr.
    CPropertySheet* GetSheet() const { return m_pSheet; }

private:
    friend class CPropertySheet;

    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
};

// A modal sheet of property pages.
class CPropertySheet : public CWnd {
public:
    // A sheet captioned with string resource nIDCaption (the whole title, nothing
    // added). pParentWnd is its owner; without one, the application's main window
    // is. iSelectPage is the page shown first.
    CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    // Destroys the sheet's window if it still has one. The pages belong to the
    // caller and are not deleted.
    ~CPropertySheet() override;

    // Appends a page; its tab follows those already added. The page must outlive
    // the sheet's window.
    void AddPage(CPropertyPage* pPage);
    // The number of pages added.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Page nPage (from 0), or nullptr when there is no such page.
    CPropertyPage* GetPage(int nPage) const;
    // The index of pPage, or -1 when it is not one of the sheet's pages.
    int GetPageIndex(const CPropertyPage* pPage) const;
    // The page shown now; before DoModal, the page that will be shown first.
    // nullptr when the sheet has no pages.
    CPropertyPage* GetActivePage() const;
    // The index of the page shown now (or first), -1 without pages.
    int GetActiveIndex() const { return m_nActivePage; }
    // Shows page nPage: the current page is left (OnKillActive; when it answers
    // FALSE nothing changes), the new one created if it is the first time and then
    // activated (OnSetActive). The new page's first control gets the focus unless
    // the tab strip had it (a click on a tab, or the arrow keys there), which then
    // keeps it. Before DoModal, only chooses the first page. FALSE when nPage is
    // out of range or the change was refused.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    // The tab strip (control id AFX_IDC_TAB_CONTROL), nullptr while the sheet has
    // no window.
    CWnd* GetTabControl() const { return m_pTabCtrl.get(); }

    // Runs the sheet modally: creates a fixed-size window with the tab strip, the
    // page area sized for the largest page template, and the OK, Cancel and Apply
    // buttons (Apply disabled), and for a sheet that keeps WS_EX_CONTEXTHELP the
    // "?" button AFX_IDC_CONTEXT_HELP; creates and shows the first page, whose
    // first control (the first enabled tab stop; in a radio group the checked
    // button) gets the focus; centres the sheet
    // on its owner; disables the owner and runs a nested message loop until OK,
    // Cancel, Escape or the close box. Before it returns, every page window that
    // was created is destroyed (each page's OnDestroy runs) and the owner is
    // enabled again. Returns IDOK or IDCANCEL, or -1 when the sheet has no pages,
    // already has a window, a window could not be made, or the message loop ended
    // before the sheet did.
    virtual int DoModal();
    // Ends a running sheet with nResult, without data exchange.
    void EndDialog(int nResult);

    // Context help for the sheet's own controls (buttons, tab strip). The default
    // does nothing and returns FALSE.
    BOOL OnHelpInfo(HELPINFO* pHelpInfo) override;

    // Enter presses the focused push button of the sheet or of the page, else OK;
    // Escape is Cancel; Ctrl+Tab and Ctrl+Shift+Tab move to the next and previous
    // page. TRUE when the key was used.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // OK: the shown page is left (OnKillActive); when it agrees, the sheet ends
    // with IDOK.
    virtual void OnOK();
    // Cancel: the sheet ends with IDCANCEL.
    virtual void OnCancel();
    // Routes IDOK to OnOK and IDCANCEL to OnCancel. A derived sheet that handles
    // ID_APPLY_NOW in its own table replaces what this one does with it: the shown
    // page is left (OnKillActive) and, when it agrees, every page is marked
    // unchanged, which disables Apply.
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // Called as the sheet's window is made, before it exists, with the styles it
    // will have; FALSE makes DoModal fail. The default takes WS_EX_CONTEXTHELP out
    // of lpCreateStruct->dwExStyle, so that the sheet has no "?" button (neither on
    // its caption nor in its tab row), and returns DefaultNcCreate. A sheet that
    // keeps the button replaces this.
    virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    // The window's own processing of its creation: accepts it (TRUE) as made.
    BOOL DefaultNcCreate(LPCREATESTRUCT lpCreateStruct);
    // The close box, as Cancel.
    void OnClose() override;
    // Destroys the created page windows before the sheet's own.
    void OnDestroy() override;
    // Draws the frame of the page area beneath the tabs.
    void OnPaint() override;

private:
    friend class CPropertyPage;

    // Takes a page that is being destroyed off the list.
    void ForgetPage(CPropertyPage* pPage);
    BOOL CreateSheetWindow();
    // CreateSheetWindow's steps: the tabs (and the "?" button) above the page area
    // of sizePage, whose frame goes to *prcFrame; the OK, Cancel and Apply buttons
    // beneath the frame, whose bottom edge goes to *pyBottom.
    BOOL CreateTabRow(SIZE sizePage, bool bHelpButton, RECT* prcFrame);
    BOOL CreateSheetButtons(const RECT& rcFrame, int* pyBottom);
    // Creates page nPage's window inside the page area, if it has none yet.
    BOOL CreatePageWindow(int nPage);
    void ShowPage(int nPage);
    void OnTabChanged(int nIndex);
    void UpdateApplyButton();
    void PressButton(int nID);

    UINT m_nIDCaption = 0;
    CWnd* m_pParentWnd = nullptr;
    std::vector<CPropertyPage*> m_pages;
    int m_nActivePage = 0;
    CFont m_font;
    SIZE m_sizeBaseUnits{};
    RECT m_rectPage{};
    std::unique_ptr<CWnd> m_pTabCtrl;
    std::vector<std::unique_ptr<CWnd>> m_buttons;
    QEventLoop* m_pModalLoop = nullptr;
    bool m_bEnded = false;
    bool m_bChangingTab = false;
    int m_nModalResult = -1;
};
