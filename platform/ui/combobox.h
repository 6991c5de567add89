// The combo box: an edit field with a list of entries under it, and the data
// exchange of its text (DDX_CBString).
//
// Only the simple kind (CBS_SIMPLE) exists: the list is always shown under the
// edit field, in one window. Messages arrive through WindowProc (CB_...) or the
// member functions of the same names; what the user does is told to the parent by
// WM_COMMAND (control id in the low word, notification code in the high word, the
// control in lParam).
#pragma once

#include "platform/ui/controls.h"

#include <QString>

class QLineEdit;
class QListWidget;
class CDataExchange;

// Combo box messages.
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;

// What the combo box messages answer on failure (no entry, bad index).
constexpr int CB_ERR = -1;

// Notification codes.
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_SELENDOK = 9;

// A simple combo box. With CBS_SORT the list keeps its entries in case-insensitive
// order; with CBS_DISABLENOSCROLL its vertical scroll bar is always shown. Typing
// in the edit field clears the list's selection (CB_GETCURSEL then answers CB_ERR)
// and sends CBN_EDITCHANGE; picking an entry in the list with the mouse or the
// keys copies it into the edit field and sends CBN_SELENDOK. Changes made by the
// program (messages, SetWindowText) send no notification.
class CComboBox : public CWnd {
public:
    // Creates the combo box as child nID of pParentWnd in rect (parent client
    // coordinates), with the CBS_ and WS_ styles of dwStyle. FALSE when the window
    // cannot be created.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Limits the edit field's text the user can type to nMaxChars in ANSI length
    // (see platform/text.h); 0 removes the limit. Text put there by the program is
    // not cut. Returns TRUE.
    BOOL LimitText(int nMaxChars);
    // Adds an entry: at the end, or at its sorted place with CBS_SORT. Returns its
    // index.
    int AddString(LPCSTR lpszString);
    // The number of entries.
    int GetCount() const;
    // The index of the selected entry, or CB_ERR when none is selected.
    int GetCurSel() const;
    // Selects entry nSelect and copies it into the edit field; -1 clears the
    // selection (the edit field keeps its text). Returns nSelect, or CB_ERR for -1
    // and for an index out of range (the selection is then cleared).
    int SetCurSel(int nSelect);
    // The index of the first entry after nStartAfter (-1: from the start, wrapping
    // round at the end) that begins with lpszString, compared case-insensitively, or
    // CB_ERR when none does.
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    // FindString, then selects what it found and copies it into the edit field.
    // Returns the index, or CB_ERR (the selection is left as it was).
    int SelectString(int nStartAfter, LPCSTR lpszString);
    // The text of entry nIndex; an index out of range empties rString and returns
    // CB_ERR, otherwise the text's length in bytes is returned.
    int GetLBText(int nIndex, CString& rString) const;
    // The length in bytes of entry nIndex, or CB_ERR for an index out of range.
    int GetLBTextLen(int nIndex) const;

    // CB_LIMITTEXT (wParam: limit), CB_ADDSTRING (lParam: UTF-8 text),
    // CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL (wParam: index),
    // CB_FINDSTRING and CB_SELECTSTRING (wParam: start index, lParam: text),
    // CB_GETLBTEXT (wParam: index, lParam: a buffer of CB_GETLBTEXTLEN + 1 bytes;
    // the text is copied with its terminating 0) and CB_GETLBTEXTLEN (wParam: index)
    // as the member functions above; the rest as any window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    bool HandlePaintEvent(const QRegion& region) override;
    // The window text is the edit field's text.
    void SetControlText(const QString& text) override;
    QString ControlText() const override;

private:
    QLineEdit* LineEdit() const;
    QListWidget* ListWidget() const;
    // Selects row nIndex in the list without telling the parent, copying it into
    // the edit field when bCopy.
    void SelectRow(int nIndex, bool bCopy);
    void NotifyParent(WORD nCode);

    int m_nLimit = 0;
    // True while the program itself changes the edit field or the list selection,
    // so that the change is not taken for the user's.
    bool m_bProgramChange = false;
};

// The text of combo box nIDC and value. Loading selects the first entry that
// begins with value (case-insensitive) and, when none does, puts value into the
// edit field; saving copies the edit field's text into value. The run fails when
// the item is missing or is not a combo box.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
