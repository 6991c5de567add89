// Child controls: buttons (push buttons, owner-drawn or plain, check boxes and
// radio buttons), edit fields and the up-down control. Each tells its parent what happened the way the program expects:
// buttons and edit fields by WM_COMMAND (control id in the low word, notification
// code in the high word, the control in lParam), the up-down control by WM_NOTIFY.
#pragma once

#include "platform/ui/wnd.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QListWidget;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
// The bits of a button style that give its kind (push button, check box ...).
constexpr DWORD BS_TYPEMASK = 0x0000000F;

// Notification codes.
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

// Edit styles.
constexpr DWORD ES_AUTOHSCROLL = 0x00000080;

// More button styles.
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_CENTER = 0x00000300;

// Static styles beyond platform/dialog.h's.
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;

// Combo box styles.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr DWORD WS_VSCROLL = 0x00200000;

// Button messages and check states.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// Edit and up-down control messages.
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT UDM_SETRANGE = 0x0465;
constexpr UINT UDM_GETRANGE = 0x0466;
constexpr UINT UDM_SETPOS = 0x0467;
constexpr UINT UDM_GETPOS = 0x0468;
constexpr UINT UDM_SETBUDDY = 0x0469;
constexpr UINT UDM_GETBUDDY = 0x046A;

// Up-down control styles.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

// Owner-draw item kinds, actions and states.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_FOCUS = 0x0010;
// With ODS_FOCUS: the focus is not to be drawn, as the keyboard has not moved it
// since the window last heard the mouse (the classic keyboard cues).
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

// What an owner-drawn control's DrawItem receives.
struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_BUTTON;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* pDC = nullptr;  // the control's device context for this paint
    RECT rcItem{};       // the control's client rectangle
    UINT_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The notification UDN_DELTAPOS: the position before the change and the change.
struct NM_UPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};
using NMUPDOWN = NM_UPDOWN;

// A button; its kind is the type in the low four bits of its style.
// - BS_PUSHBUTTON, BS_DEFPUSHBUTTON: a push button. A BS_OWNERDRAW button is
//   painted by DrawItem alone (on the button face colour).
// - BS_CHECKBOX, BS_AUTOCHECKBOX: a check box; the automatic kind toggles its check
//   on a click, the other leaves that to the program.
// - BS_RADIOBUTTON, BS_AUTORADIOBUTTON: a radio button. A click on an automatic one
//   checks it and clears the other radio buttons of its group (see
//   SetRadioGroup), also when it was already checked. The arrow keys move to
//   the previous or next radio button of the group and click it; in a check box
//   of a group (SetCheckGroup) they move the focus to the previous or next box
//   and leave the checks alone, as a dialog moves within a group.
// Every click (mouse, Space, its mnemonic) sends BN_CLICKED to the parent, after
// the check state has changed.
class CButton : public CWnd {
public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Paints an owner-drawn button; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // The check state of a check box or radio button: BST_CHECKED or
    // BST_UNCHECKED; always BST_UNCHECKED for a push button.
    int GetCheck() const;
    // Sets the check state; a state above BST_CHECKED counts as checked. Other
    // buttons of the group are not touched, and the parent is not told. A push
    // button ignores it.
    void SetCheck(int nCheck);
    // BM_GETCHECK and BM_SETCHECK (wParam: the state) as the two above; the rest as
    // any window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Makes this radio button one of the group pGroup (a non-exclusive QButtonGroup
    // the caller keeps), whose other buttons an automatic click clears. Does
    // nothing for other kinds of button.
    void SetRadioGroup(QButtonGroup* pGroup);
    // Makes this check box one of the group *pGroup (the boxes in their order,
    // shared by them all), among which the arrow keys move. Tab still stops at
    // each box, as a QButtonGroup would not let it. Does nothing for other kinds
    // of button.
    void SetCheckGroup(std::shared_ptr<std::vector<QPointer<QAbstractButton>>> pGroup);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;
    void SetControlText(const QString& text) override;
    QString ControlText() const override;
};

// The tool tip the window shows while the pointer rests on it, which assistive
// technologies read as its description; empty for none.
void AfxSetToolTip(CWnd* pWnd, LPCSTR lpszText);

// A one-line edit field. EM_LIMITTEXT limits the text by its ANSI length (see
// platform/text.h): typing stops at the limit and text from an input method keeps
// what fits, with a beep (see platform/ui/ansivalidator.h); losing the focus sends
// EN_KILLFOCUS and a change of text EN_CHANGE to the parent.
class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void LimitText(int nChars = 0);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;
    void SetControlText(const QString& text) override;
    QString ControlText() const override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    QLineEdit* LineEdit() const;
    int m_nLimit = 0;
};

// The up-down control: two arrows that step a position within a range, without
// wrapping round at its ends. With UDS_SETBUDDYINT the position is written into the
// buddy window as a decimal number (without thousands separators) and read back
// from it. Each click first offers the step to the parent as UDN_DELTAPOS; a
// non-zero result there cancels it.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Makes pWndBuddy (nullptr: none) the buddy window. With UDS_ALIGNRIGHT or
    // UDS_ALIGNLEFT the control moves onto the buddy's right or left edge, taking
    // the buddy's top and height, and the buddy is narrowed by the control's width.
    // With UDS_ARROWKEYS the Up and Down keys in the buddy step the position as
    // the arrows do.
    void SetBuddy(CWnd* pWndBuddy);
    void SetRange(int nLower, int nUpper);
    int SetPos(int nPos);
    // The position; with a buddy it is read from the buddy's text. The high word is
    // non-zero when the text is not a number within the range (the low word then
    // keeps the last position).
    DWORD GetPos();
    // One click on the up (+1) or down (-1) arrow, as the arrows do it.
    void Step(int nDelta);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;

private:
    void WriteBuddy();
    void AlignToBuddy(CWnd* pBuddy);
    QPointer<QWidget> m_pBuddyWidget;
    QPointer<QObject> m_pKeyFilter;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

// List box styles.
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_NOSEL = 0x4000;

// The list of a list box or of a simple combo box, as the classic list draws it:
// each row as high as the font (its ascent and descent) and, with bIntegral (the
// default, unless the template's style says LBS_NOINTEGRALHEIGHT or
// CBS_NOINTEGRALHEIGHT), whole rows only: whenever pControl's font is set, the
// control's height shrinks so that the list, pList (pControl itself or its lower
// part, under an edit field), holds a whole number of rows inside its frame.
void AfxSetUpListRows(QWidget* pControl, QListWidget* pList, bool bIntegral);

// A list box of text lines, in the order they were added. With LBS_NOSEL nothing
// can be selected: the list only shows its lines, scrolling when they do not fit
// (the keyboard scrolls it when it has the focus). It shows whole rows only unless
// LBS_NOINTEGRALHEIGHT (AfxSetUpListRows).
class CListBox : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Adds a line at the end; its index, or -1 when there is no list.
    int AddString(LPCSTR lpszItem);
    void ResetContent();
    int GetCount() const;
    // The line at nIndex; empty when there is none.
    void GetText(int nIndex, CString& rString) const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;
};
