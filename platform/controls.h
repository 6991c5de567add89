// Child controls: push buttons (owner-drawn or plain), edit fields and the up-down
// control. Each tells its parent what happened the way the program expects:
// buttons and edit fields by WM_COMMAND (control id in the low word, notification
// code in the high word, the control in lParam), the up-down control by WM_NOTIFY.
#pragma once

#include "platform/wnd.h"

class QLineEdit;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;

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
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_CENTER = 0x00000300;

// Static styles beyond platform/dialog.h's.
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;

// Combo box styles.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
constexpr DWORD WS_VSCROLL = 0x00200000;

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
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

// Owner-draw item kinds, actions and states.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_FOCUS = 0x0010;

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

// A push button. A BS_OWNERDRAW button is painted by DrawItem alone (on the button
// face colour); a click sends BN_CLICKED to the parent.
class CButton : public CWnd {
public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Paints an owner-drawn button; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;
    void SetControlText(const QString& text) override;
    QString ControlText() const override;
};

// A one-line edit field. EM_LIMITTEXT limits the text by its ANSI length (see
// platform/text.h); losing the focus sends EN_KILLFOCUS and a change of text
// EN_CHANGE to the parent.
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

// The up-down control: two arrows that step a position within a range. With
// UDS_SETBUDDYINT the position is written into the buddy window as a decimal number
// (without thousands separators) and read back from it. Each click first offers the
// step to the parent as UDN_DELTAPOS; a non-zero result there cancels it.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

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
    QPointer<QWidget> m_pBuddyWidget;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};
