// Dialog templates, CDialog and dialog data exchange.
//
// A dialog is described by a template, a table in the program's resources
// (res/dialogs.cpp): caption, style, size in dialog units, the template font and
// the items. CDialog builds the window and its controls from the template, places
// them by converting dialog units with the template font's metrics as Windows does,
// and runs it modally (DoModal) with its owner disabled, or creates it as a window
// of its own (Create) for use inside another window.
#pragma once

#include <QPointer>

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <memory>
#include <vector>

class QEventLoop;
class CDataExchange;

// Results of DoModal, and the ids of the OK and Cancel buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
// The id of items the program never looks up.
constexpr int IDC_STATIC = -1;

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr DWORD DS_CONTEXTHELP = 0x00002000;

// Static text styles: alignment (SS_LEFT, SS_CENTER, SS_RIGHT; the text wraps at
// the item's width; SS_LEFTNOWORDWRAP in platform/controls.h does not wrap) and
// SS_NOPREFIX, which shows '&' as it is instead of taking it for a mnemonic.
constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD SS_CENTER = 0x00000001;
constexpr DWORD SS_RIGHT = 0x00000002;
constexpr DWORD SS_ICON = 0x00000003;
constexpr DWORD SS_NOPREFIX = 0x00000080;

// The message a static item sends its dialog before it paints (wParam: the CDC,
// lParam: the item), and the kind of control OnCtlColor is asked for.
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT CTLCOLOR_STATIC = 6;

// What a template item is. The kind fixes the control class (and for buttons the
// button type); the item's style adds the rest (WS_TABSTOP, WS_GROUP, SS_*, ...).
enum class DlgItemKind {
    PushButton,     // a push button; '&' in the text makes Alt+letter press it
    DefPushButton,  // the push button that Enter presses
    Static,         // a line or block of text
    Icon,           // an icon resource (DialogItem::nIcon), shown at 32 x 32 pixels
    Edit,           // a CEdit
    GroupBox,       // a frame with a title around other items; BS_CENTER centres it
    CheckBox,       // an automatic check box (a CButton)
    RadioButton,    // an automatic radio button (a CButton); its group runs from the
                    // item with WS_GROUP before it to the next item with WS_GROUP
    ComboBox,       // a CComboBox
    UpDown,         // a CSpinButtonCtrl; with UDS_AUTOBUDDY the item before it is
                    // its buddy
    ListBox,        // a CListBox
};

// One item of a dialog template. Positions and sizes are in dialog units.
struct DialogItem {
    DlgItemKind kind = DlgItemKind::Static;
    int nID = IDC_STATIC;
    const char* pszText = nullptr;  // UTF-8; null for none
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD dwStyle = 0;              // beyond WS_CHILD and WS_VISIBLE, which every item has
    UINT nIcon = 0;                 // the icon resource of an Icon item
};

// A dialog template.
struct DialogTemplate {
    UINT nID = 0;
    const char* pszCaption = nullptr;  // UTF-8
    // WS_POPUP or WS_CHILD, WS_CAPTION, WS_SYSMENU, WS_DISABLED, DS_MODALFRAME,
    // DS_SETFONT, DS_CONTEXTHELP (a context-help button on the caption).
    DWORD dwStyle = 0;
    int cx = 0, cy = 0;                // the client area, in dialog units
    int nPointSize = 0;                // the template font, in points
    const char* pszFaceName = nullptr; // UTF-8
    const DialogItem* pItems = nullptr;
    size_t nItems = 0;
};

// The program's dialog templates, provided by its resources (res/dialogs.cpp).
extern const DialogTemplate* const g_afxDialogTemplates[];
extern const size_t g_afxDialogTemplateCount;

// The template nID from the program's resources, or nullptr when there is none.
const DialogTemplate* AfxFindDialogTemplate(UINT nID);

// The dialog base units of a font: cx is the average width of the 52 letters
// A-Z a-z (their total width / 52, rounded), cy the font's tmHeight. A null font or
// one that holds nothing gives {0, 0}.
SIZE AfxGetDialogBaseUnits(CFont* pFont);
// The classic interface font's size, which the templates' 9 points stand for.
constexpr int AFX_CLASSIC_TEMPLATE_POINTS = 9;
// Makes font the template font of t: its face (the closest installed one, as the
// system's font mapper draws a face that is not installed; the interface face when
// the template names none) at the desktop's interface font size (AfxInterfaceLogFont),
// in proportion to the template's points against the classic 9, so that every
// window of the program shows the one text size the desktop asks for and its
// dialog units, and with them its layout, follow it. With the desktop's default
// (9 points) this is the template's own size. FALSE when no font could be made.
BOOL AfxCreateTemplateFont(CFont& font, const DialogTemplate& t);

// Converts a rectangle in dialog units to pixels with the given base units:
// x * cx / 4 horizontally, y * cy / 8 vertically, each rounded to the nearest pixel.
void AfxMapDialogRect(RECT* lpRect, SIZE baseUnits);

// Places a top-level window centred on pOwner (on the screen when pOwner is null,
// hidden or minimised), kept on the screen with its caption first.
void AfxPlaceCentred(CWnd* pWnd, CWnd* pOwner);

// The window a dialog of pParentWnd is owned by: the top-level window of the
// parent, or of the main window when there is no parent; nullptr when that has no
// window.
CWnd* AfxOwnerOf(CWnd* pParentWnd);

// The owner of a modal window for the time the window runs: disabled from
// construction on, with the control that had the keyboard focus remembered, since
// disabling a window takes the focus away from its controls. Restore enables the
// owner again and gives the focus back to that control (when it is still there and
// can take it), before the owner is activated, as a dialog manager remembers the
// focus across a modal run; so Space and Enter go on acting where they did.
class COwnerDisabled {
public:
    explicit COwnerDisabled(CWnd* pOwner);
    COwnerDisabled(const COwnerDisabled&) = delete;
    COwnerDisabled& operator=(const COwnerDisabled&) = delete;

    // Enables the owner if this disabled it, and gives the focus back; with
    // bActivate the owner, when shown, becomes the active window.
    void Restore(bool bActivate);

private:
    QPointer<QWidget> m_pOwnerWidget;
    QPointer<QWidget> m_pFocus;
    bool m_bEnableOwner = false;
};

// The modal run of a top-level window over its owner, as dialogs and property
// sheets run: the owner is disabled from construction on (so the window's own
// initialisation already runs in the modal state); Run centres the window on the
// owner, shows and activates it and runs a nested event loop, in which the owner
// still paints and hears its timers, until the loop kept in pLoopSlot is exited;
// Finish enables the owner before the window goes, so that the owner and no other
// program becomes active again, then hides and destroys the window.
class CModalRun {
public:
    explicit CModalRun(CWnd* pParentWnd);
    CModalRun(const CModalRun&) = delete;
    CModalRun& operator=(const CModalRun&) = delete;

    CWnd* Owner() const { return m_pOwner; }
    void Run(CWnd* pWnd, QEventLoop*& pLoopSlot);
    void Finish(CWnd* pWnd);

private:
    CWnd* m_pOwner = nullptr;
    COwnerDisabled m_owner;
};

// A dialog on a template.
class CDialog : public CWnd {
public:
    // The dialog of template nIDTemplate from the program's resources. pParentWnd
    // is its owner; without one, the application's main window is.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // The dialog of a template the caller keeps alive as long as the dialog.
    explicit CDialog(const DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
    // Destroys the dialog's window if it still has one.
    ~CDialog() override;

    // Runs the dialog modally: creates it from its template (a top-level window of
    // fixed size with the template's caption, centred on its owner), creates the
    // items, calls OnInitDialog, shows it, disables the owner and handles messages
    // until EndDialog; then re-enables the owner with the focus back on the control
    // that had it, activates the owner and destroys the window. While it runs, the owner gets no mouse or keyboard input but still
    // paints and receives its timers. Returns the value given to EndDialog (IDOK,
    // IDCANCEL, ...), or -1 when the template is missing or is a WS_CHILD template,
    // the window or one of its items cannot be created, the dialog already has a
    // window, or the message loop ends (the program is quitting) before EndDialog.
    virtual int DoModal();
    // Creates the dialog as a window of its own without running it: a WS_CHILD
    // template becomes a child of pParentWnd at (0, 0), any other a hidden top-level
    // window. Items are created and OnInitDialog runs as for DoModal. FALSE when the
    // template is missing or a window cannot be created, or when the dialog
    // already has a window.
    BOOL Create(CWnd* pParentWnd = nullptr);
    // Ends the dialog with nResult: a modal dialog's DoModal returns it; a dialog
    // made with Create is hidden.
    void EndDialog(int nResult);

    // Called once the items exist, before the dialog is shown. The default loads the
    // items from the members (UpdateData(FALSE)) and returns TRUE, which puts the
    // focus on the first item that is a tab stop; FALSE means the handler set the
    // focus itself.
    virtual BOOL OnInitDialog();
    // Exchanges data between the items and the members (DDX_ calls); the default
    // exchanges nothing.
    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs DoDataExchange: bSaveAndValidate TRUE reads the items into the members,
    // FALSE loads the items from the members. FALSE when the dialog has no window or
    // an exchange failed (a missing item, a text that is not a number).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Converts a rectangle from this dialog's dialog units to pixels, with the base
    // units of its template font. Leaves the rectangle as it is when the dialog has
    // no window.
    void MapDialogRect(RECT* lpRect) const;
    // The base units of the template font ({0, 0} while the dialog has no window).
    SIZE GetDialogBaseUnits() const { return m_sizeBaseUnits; }
    // The template the dialog is built on, or nullptr when it has none.
    const DialogTemplate* GetTemplate() const;
    // The items of the group that begins with item nIDFirst, in template order:
    // that item and each following one up to, not including, the next item with
    // WS_GROUP. Empty when the dialog has no item nIDFirst.
    std::vector<CWnd*> GetGroupItems(int nIDFirst) const;

    // The dialog's keyboard interface for a key message of one of its windows:
    // Enter presses the focused push button, or else the default push button (IDOK
    // when the template has none); Escape is the IDCANCEL command. TRUE when the
    // message was used. A pressed button that is disabled does nothing.
    BOOL IsDialogMessage(MSG* pMsg);
    // A top-level dialog hands key messages to IsDialogMessage; a child dialog leaves
    // them to its parent.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // WM_CTLCOLORSTATIC goes to OnCtlColor; the rest as any window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Asked by each static item (nCtlColor CTLCOLOR_STATIC) before it paints. pDC
    // comes with the item's font, the window-text colour and the button-face
    // background colour; the item then draws its text in pDC's text colour. The
    // returned brush fills the item's background; 0 (the default, which leaves pDC
    // alone) gives it the dialog's own face, the button face.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // OK: UpdateData(TRUE), and when that succeeds EndDialog(IDOK).
    virtual void OnOK();
    // Cancel: EndDialog(IDCANCEL), without data exchange.
    virtual void OnCancel();
    // Routes the IDOK command to OnOK and IDCANCEL to OnCancel; other commands are
    // not handled (FALSE).
    BOOL OnCmdMsg(UINT nID, int nCode) override;
    // The caption's close box, as the IDCANCEL command.
    void OnClose() override;

private:
    BOOL CreateFromTemplate(CWnd* pParentWnd, bool bModal);
    BOOL CreateTemplateFont(const DialogTemplate& t);
    // The frame, size, modality and owner of a top-level dialog window.
    void SetUpFrame(const DialogTemplate& t, CWnd* pOwner, bool bModal, int cx, int cy);
    BOOL CreateItems(const DialogTemplate& t);
    void SetInitialFocus();
    // Sends the command of a button as its click would, unless the button exists
    // and is disabled.
    void PressButton(int nID);

    UINT m_nIDTemplate = 0;
    const DialogTemplate* m_pTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    CFont m_font;
    SIZE m_sizeBaseUnits{};
    std::vector<std::unique_ptr<CWnd>> m_items;
    int m_nDefaultID = IDOK;
    QEventLoop* m_pModalLoop = nullptr;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};

// What one run of DoDataExchange does: load the items (m_bSaveAndValidate FALSE) or
// save them into the members (TRUE). After the first failure the remaining
// exchanges of the run do nothing, and UpdateData reports it.
class CDataExchange {
public:
    // An exchange with the items of pDlgWnd, saving when bSaveAndValidate is TRUE.
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The item nIDC of the dialog; nullptr (and the run fails) when there is none.
    CWnd* PrepareCtrl(int nIDC);
    // Marks the run failed.
    void Fail() { m_bFailed = TRUE; }
    // TRUE once the run has failed.
    BOOL HasFailed() const { return m_bFailed; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    BOOL m_bFailed = FALSE;
};

// The text of item nIDC and value: loading sets the item's text, saving reads it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// The same for a decimal number. Saving a text that is not a whole number in the
// range of int (spaces around it allowed) leaves value unchanged, puts the focus on
// the item with its text selected and fails the run.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons and the index of the selected one. The group is item
// nIDC and the radio buttons after it up to the next item with WS_GROUP; other
// kinds of item in between are passed over and not counted. Loading checks exactly
// the button whose index is value and clears the others (a value outside the group
// checks none); saving sets value to the index of the checked button, or -1 when
// none is checked. The run fails when nIDC is missing or the window is not a
// dialog.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A check box and its state. Loading first sets a value outside 0..2 to 0, then
// gives the box that state; saving sets value to the box's state (BST_UNCHECKED or
// BST_CHECKED). The run fails when nIDC is missing.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
