/*
 * Puts buttons, edit fields, up-down controls and list boxes on Qt widgets. CreateWidget of each
 * class reads the window style and builds the matching widget. Qt signals become WM_COMMAND to the
 * parent, or WM_NOTIFY for the up-down control, and messages sent to a control end in the same
 * member functions that the program can call. Checks, texts and entries live in the widget, while
 * the range and position of an up-down control live in its object and are exchanged with the text
 * of its buddy. The row set-up for lists is shared with the combo box.
 */
#include "platform/ui/controls.h"

#include "platform/ui/ansivalidator.h"

#include "platform/ui/gdi.h"
#include "platform/core/text.h"
#include "platform/ui/wndwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

using CButtonWidget = CWndWidgetT<QPushButton>;

// An arrow key on a button of a group: the focus goes to the previous (Up, Left)
// or next (Down, Right) enabled and shown button of the group, round at its ends,
// which bClick then clicks. False, doing nothing, for other keys or without a group.
bool MoveInGroup(QAbstractButton* pSelf, const QList<QAbstractButton*>& buttons, int key, bool bClick)
{
    const bool bBack = key == Qt::Key_Up || key == Qt::Key_Left;
    const bool bOn = key == Qt::Key_Down || key == Qt::Key_Right;
    if (buttons.isEmpty() || !(bBack || bOn))
        return false;
    const qsizetype nCount = buttons.size();
    const qsizetype nSelf = buttons.indexOf(pSelf);
    for (qsizetype n = 1; n < nCount; ++n) {
        // Going back adds nCount - n instead of subtracting n, which keeps the sum from falling
        // below 0. In a group of 4, button 1 going back tries 0 ((1 + 3) % 4), then 3 and 2; going
        // on it tries 2, 3 and 0. The loop ends before it comes round to the button itself.
        QAbstractButton* pNext = buttons[(nSelf + (bBack ? nCount - n : n)) % nCount];
        if (pNext->isEnabled() && pNext->isVisible()) {
            pNext->setFocus(Qt::TabFocusReason);
            if (bClick)
                pNext->click();
            break;
        }
    }
    // True also when no other button can take the focus, so an arrow key within a group does not
    // reach Qt's own key handling.
    return true;
}

// A check box; a click changes its state only when it is automatic.
class CCheckBoxWidget : public CWndWidgetT<QCheckBox> {
public:
    CCheckBoxWidget(CWnd* pWnd, QWidget* pParent, bool bAuto) : CWndWidgetT<QCheckBox>(pWnd, pParent), m_bAuto(bAuto)
    {
    }

protected:
    // Qt calls this on a click before it emits clicked. A box that is not automatic keeps its
    // state here, yet the parent still gets BN_CLICKED and can set the check itself.
    void nextCheckState() override
    {
        if (m_bAuto)
            QCheckBox::nextCheckState();
    }

    // The arrow keys move the focus to the previous or next box of the group,
    // round at its ends, without changing a check.
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        QList<QAbstractButton*> buttons;
        if (m_pGroup) {
            // A box that has been destroyed leaves a null QPointer in the shared list and is
            // passed over.
            for (const QPointer<QAbstractButton>& pButton : *m_pGroup) {
                if (pButton)
                    buttons.append(pButton);
            }
        }
        if (!MoveInGroup(this, buttons, pEvent->key(), false))
            QCheckBox::keyPressEvent(pEvent);
    }

public:
    // One list shared by the boxes of a group, filled by SetCheckGroup. It is null for a box
    // outside a group, whose arrow keys then go to Qt.
    std::shared_ptr<std::vector<QPointer<QAbstractButton>>> m_pGroup;

private:
    bool m_bAuto;
};

// A radio button. Qt's own exclusivity is off: it would refuse to clear the
// checked button of a group, which the program does when no entry applies. An
// automatic click checks the button (never clears it) and clears its group.
class CRadioWidget : public CWndWidgetT<QRadioButton> {
public:
    CRadioWidget(CWnd* pWnd, QWidget* pParent, bool bAuto) : CWndWidgetT<QRadioButton>(pWnd, pParent), m_bAuto(bAuto)
    {
        setAutoExclusive(false);
    }

protected:
    // The arrow keys move to the previous or next button of the group, round at
    // its ends, and click it, as a dialog moves through a group of radio buttons.
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        // The click on the next button runs its nextCheckState and sends its BN_CLICKED, so moving
        // with the arrow keys has the effect of a mouse click there.
        if (!MoveInGroup(this, group() ? group()->buttons() : QList<QAbstractButton*>(), pEvent->key(), true))
            QRadioButton::keyPressEvent(pEvent);
    }

    void nextCheckState() override
    {
        if (!m_bAuto)
            return;
        // Qt emits clicked after this method, so the parent's BN_CLICKED handler finds the new
        // button checked and the others already cleared.
        setChecked(true);
        if (QButtonGroup* pGroup = group()) {
            for (QAbstractButton* pOther : pGroup->buttons()) {
                if (pOther != this)
                    pOther->setChecked(false);
            }
        }
    }

private:
    bool m_bAuto;
};

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Steps an up-down control for the Up and Down keys of its buddy.
class CBuddyKeyFilter : public QObject {
public:
    CBuddyKeyFilter(CSpinButtonCtrl* pSpin, QObject* pParent) : QObject(pParent), m_pSpin(pSpin) {}

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // Up is +1 and Down is -1 whichever way the range runs; Step turns the sign for a reversed
        // range. Returning true afterwards keeps the key from the buddy.
        m_pSpin->Step(key == Qt::Key_Up ? +1 : -1);
        return true;
    }

private:
    // The filter is a child of the control's widget, so it never outlives it.
    CSpinButtonCtrl* m_pSpin;
};

using CEditWidget = CWndWidgetT<QLineEdit>;
using CSpinWidget = CWndWidgetT<QWidget>;

// Tells the parent in the WM_COMMAND form: control id in the low word, code in the high word, the
// control itself in lParam. Without a parent nothing is sent.
void NotifyParent(CWnd* pWnd, WORD nCode)
{
    if (CWnd* pParent = pWnd->GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pWnd->GetDlgCtrlID()), nCode),
                             reinterpret_cast<LPARAM>(pWnd));
}

}  // namespace

// ---------------------------------------------------------------------------
// CButton

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, "BUTTON", lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CButton::CreateWidget(QWidget* pParent)
{
    const DWORD type = GetStyle() & BS_TYPEMASK;
    if (IsCheckType(type) || IsRadioType(type)) {
        // The same widget seen through two base classes: the signal and the focus policy need
        // QAbstractButton, the way back to the window needs CWndWidgetBase.
        QAbstractButton* pState = nullptr;
        CWndWidgetBase* pBase = nullptr;
        if (IsCheckType(type)) {
            auto* pCheck = new CCheckBoxWidget(this, pParent, type == BS_AUTOCHECKBOX);
            pState = pCheck;
            pBase = pCheck;
        } else {
            auto* pRadio = new CRadioWidget(this, pParent, type == BS_AUTORADIOBUTTON);
            pState = pRadio;
            pBase = pRadio;
        }
        QObject::connect(pState, &QAbstractButton::clicked, pState, [pBase] {
            if (CWnd* pWnd = pBase->m_pWnd)
                NotifyParent(pWnd, BN_CLICKED);
        });
        if (!(GetStyle() & WS_TABSTOP))
            pState->setFocusPolicy(Qt::ClickFocus);
        return pState;
    }
    auto* pButton = new CButtonWidget(this, pParent);
    // In a dialog Qt makes push buttons auto-default, so that the one with the focus answers
    // Enter. With that off, the default button is the one created with BS_DEFPUSHBUTTON.
    pButton->setAutoDefault(false);
    QObject::connect(pButton, &QPushButton::clicked, pButton, [pButton] {
        if (CWnd* pWnd = pButton->m_pWnd)
            NotifyParent(pWnd, BN_CLICKED);
    });
    if (GetStyle() & BS_OWNERDRAW) {
        pButton->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    if ((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        pButton->setDefault(true);
    // Without WS_TABSTOP the Tab key passes the button by, while a mouse click can still focus it.
    if (!(GetStyle() & WS_TABSTOP))
        pButton->setFocusPolicy(Qt::ClickFocus);
    return pButton;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

bool CButton::HandlePaintEvent(const QRegion& region)
{
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        return false;
    CDC dc;
    // Answers true even when painting cannot begin, as the face of an owner-drawn button is not
    // Qt's to draw.
    if (!dc.BeginPaintOn(GetWidget(), region))
        return true;
    RECT rc;
    GetClientRect(&rc);
    // The face is erased in the button colour first; DrawItem paints on it.
    dc.FillSolidRect(0, 0, rc.right, rc.bottom, GetSysColor(COLOR_BTNFACE));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    // The cast holds because CreateWidget gives a CButtonWidget to the types that are neither
    // check nor radio, and the owner-drawn type is one of these.
    auto* pButton = static_cast<QPushButton*>(GetWidget());
    dis.itemState = (pButton->isDown() ? ODS_SELECTED : 0) | (pButton->hasFocus() ? ODS_FOCUS : 0);
    // The style shows the other controls' focus on the same condition.
    if (pButton->hasFocus() && !pButton->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        dis.itemState |= ODS_NOFOCUSRECT;
    dis.hwndItem = this;
    dis.pDC = &dc;
    dis.rcItem = rc;
    // The structure and the device context live on this stack, so an override of DrawItem must not
    // keep pointers to them.
    DrawItem(&dis);
    dc.EndPaint();
    return true;
}

void CButton::SetControlText(const QString& text)
{
    // QAbstractButton is the common base of the push, check and radio widgets, so the cast fits
    // whichever one CreateWidget made. The widget must exist.
    static_cast<QAbstractButton*>(GetWidget())->setText(text);
}

QString CButton::ControlText() const
{
    return static_cast<QAbstractButton*>(GetWidget())->text();
}

int CButton::GetCheck() const
{
    const DWORD type = GetStyle() & BS_TYPEMASK;
    auto* pButton = static_cast<QAbstractButton*>(GetWidget());
    // A push button has no check, so it answers BST_UNCHECKED, as does a control without a widget.
    if (!pButton || !(IsCheckType(type) || IsRadioType(type)))
        return BST_UNCHECKED;
    return pButton->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    const DWORD type = GetStyle() & BS_TYPEMASK;
    auto* pButton = static_cast<QAbstractButton*>(GetWidget());
    // setChecked does not go through nextCheckState and emits no clicked signal: the parent is not
    // told, and clearing the rest of a radio group is up to the caller. Any value but
    // BST_UNCHECKED checks the button.
    if (pButton && (IsCheckType(type) || IsRadioType(type)))
        pButton->setChecked(nCheck != BST_UNCHECKED);
}

void CButton::SetRadioGroup(QButtonGroup* pGroup)
{
    // For other kinds of button the cast gives null and nothing is added. The group does not own
    // its buttons.
    auto* pRadio = dynamic_cast<CRadioWidget*>(GetWidget());
    if (pRadio && pGroup)
        pGroup->addButton(pRadio);
}

void CButton::SetCheckGroup(std::shared_ptr<std::vector<QPointer<QAbstractButton>>> pGroup)
{
    auto* pCheck = dynamic_cast<CCheckBoxWidget*>(GetWidget());
    if (!pCheck || !pGroup)
        return;
    // The box joins the shared list before the pointer is moved into the widget, because pGroup is
    // empty after the move. The order in which boxes are added is the order in which the arrow
    // keys visit them.
    pGroup->push_back(pCheck);
    pCheck->m_pGroup = std::move(pGroup);
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return GetCheck();
    case BM_SETCHECK:
        SetCheck(static_cast<int>(wParam));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void AfxSetToolTip(CWnd* pWnd, LPCSTR lpszText)
{
    if (!pWnd || !pWnd->GetWidget())
        return;
    // A null text counts as an empty one, which removes the tip.
    const QString text = QString::fromUtf8(lpszText ? lpszText : "");
    if (pWnd->GetWidget()->toolTip() != text)
        pWnd->GetWidget()->setToolTip(text);
}

// ---------------------------------------------------------------------------
// CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, "EDIT", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CEdit::CreateWidget(QWidget* pParent)
{
    auto* pEdit = new CEditWidget(this, pParent);
    pEdit->setFrame(true);
    if (!(GetStyle() & WS_TABSTOP))
        pEdit->setFocusPolicy(Qt::ClickFocus);
    // textChanged fires for changes by the program as well as for typing, so setting a new text
    // also sends EN_CHANGE. A parent that sets yet another text from its EN_CHANGE handler is
    // called again from inside it.
    QObject::connect(pEdit, &QLineEdit::textChanged, pEdit, [pEdit] {
        if (CWnd* pWnd = pEdit->m_pWnd)
            NotifyParent(pWnd, EN_CHANGE);
    });
    return pEdit;
}

QLineEdit* CEdit::LineEdit() const
{
    return static_cast<QLineEdit*>(GetWidget());
}

bool CEdit::HandlePaintEvent(const QRegion&)
{
    return false;
}

void CEdit::SetControlText(const QString& text)
{
    LineEdit()->setText(text);
}

QString CEdit::ControlText() const
{
    return LineEdit()->text();
}

void CEdit::LimitText(int nChars)
{
    m_nLimit = nChars;
    if (!GetWidget())
        return;
    QLineEdit* pEdit = LineEdit();
    delete pEdit->validator();
    // A validator does the limiting because QLineEdit's own maxLength counts UTF-16 units, not
    // ANSI length. The old validator is deleted first, as setValidator does not do it; with a
    // limit of 0 or less none is set.
    pEdit->setValidator(nChars > 0 ? new CAnsiLimitValidator(nChars, pEdit) : nullptr);
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_LIMITTEXT) {
        LimitText(static_cast<int>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Default comes first, so the control has dealt with the focus change by the time the parent hears
// of it. OnSetFocus keeps the same order.
void CEdit::OnKillFocus(CWnd*)
{
    Default();
    NotifyParent(this, EN_KILLFOCUS);
}

void CEdit::OnSetFocus(CWnd*)
{
    Default();
    NotifyParent(this, EN_SETFOCUS);
}

// ---------------------------------------------------------------------------
// CSpinButtonCtrl

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, "msctls_updown32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* pParent)
{
    auto* pSpin = new CSpinWidget(this, pParent);
    auto* pLayout = new QVBoxLayout(pSpin);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    // +1 comes first, which puts the up arrow on top. Auto-repeat emits clicked again and again
    // while an arrow is held, with one Step each time. The arrows take no focus, so it stays where
    // it was, in the buddy for instance.
    for (int nDelta : {+1, -1}) {
        auto* pArrow = new QToolButton(pSpin);
        pArrow->setArrowType(nDelta > 0 ? Qt::UpArrow : Qt::DownArrow);
        pArrow->setAutoRepeat(true);
        pArrow->setFocusPolicy(Qt::NoFocus);
        pArrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pArrow->setObjectName(nDelta > 0 ? "up" : "down");
        pLayout->addWidget(pArrow);
        QObject::connect(pArrow, &QToolButton::clicked, pSpin, [pSpin, nDelta] {
            if (auto* pWnd = dynamic_cast<CSpinButtonCtrl*>(pSpin->m_pWnd))
                pWnd->Step(nDelta);
        });
    }
    return pSpin;
}

bool CSpinButtonCtrl::HandlePaintEvent(const QRegion&)
{
    return false;
}

void CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // Deleting the filter also takes it off the former buddy, whose arrow keys then no longer step
    // this control. It has to come before the early return, because SetBuddy(nullptr) must detach
    // too.
    delete m_pKeyFilter.data();
    m_pBuddyWidget = pWndBuddy ? pWndBuddy->GetWidget() : nullptr;
    if (!m_pBuddyWidget || !GetWidget())
        return;
    if (GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))
        AlignToBuddy(pWndBuddy);
    if (GetStyle() & UDS_ARROWKEYS) {
        auto* pFilter = new CBuddyKeyFilter(this, GetWidget());
        m_pBuddyWidget->installEventFilter(pFilter);
        m_pKeyFilter = pFilter;
    }
}

void CSpinButtonCtrl::AlignToBuddy(CWnd* pBuddy)
{
    QWidget* pSpin = GetWidget();
    // A widget's geometry is relative to its parent, so the two rectangles can be lined up when
    // both have the same one.
    if (pBuddy->GetParent() != GetParent())
        return;
    const QRect buddy = m_pBuddyWidget->geometry();
    const int cx = pSpin->width();
    // The control keeps its width and the buddy gives up that much. A buddy at 10 that is 60 wide
    // and a control 16 wide leave the buddy 44; aligned right the control goes to 54, aligned left
    // it goes to 10 and the buddy to 26.
    const int cxBuddy = std::max(0, buddy.width() - cx);
    if (GetStyle() & UDS_ALIGNRIGHT) {
        m_pBuddyWidget->setGeometry(buddy.left(), buddy.top(), cxBuddy, buddy.height());
        pSpin->setGeometry(buddy.left() + cxBuddy, buddy.top(), cx, buddy.height());
    } else {
        pSpin->setGeometry(buddy.left(), buddy.top(), cx, buddy.height());
        m_pBuddyWidget->setGeometry(buddy.left() + cx, buddy.top(), cxBuddy, buddy.height());
    }
}

// nLower may be greater than nUpper; the range then runs backwards. The position stays as it is
// until it is next set, read or stepped.
void CSpinButtonCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    const int nOld = m_nPos;
    // std::clamp needs its limits in ascending order, which a reversed range does not give. With a
    // range of 0 to 10, a position of 15 becomes 10.
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    m_nPos = std::clamp(nPos, lo, hi);
    WriteBuddy();
    return nOld;
}

// Answers the position in the low word and an error flag in the high word. With UDS_SETBUDDYINT a
// usable number in the buddy's text also becomes m_nPos, so this call can change the control's
// state.
DWORD CSpinButtonCtrl::GetPos()
{
    if (GetStyle() & UDS_SETBUDDYINT) {
        CWnd* pBuddy = CWnd::FromWidget(m_pBuddyWidget);
        if (!pBuddy)
            return MAKELONG(static_cast<WORD>(m_nPos), 1);
        CString text;
        pBuddy->GetWindowText(text);
        bool bOk = false;
        const int nValue = QString::fromStdString(text.str()).trimmed().toInt(&bOk, 10);
        const int lo = std::min(m_nLower, m_nUpper);
        const int hi = std::max(m_nLower, m_nUpper);
        // With a range of 0 to 100, a typed 250 or abc leaves the last good position in place and
        // sets the flag to 1.
        if (!bOk || nValue < lo || nValue > hi)
            return MAKELONG(static_cast<WORD>(m_nPos), 1);
        m_nPos = nValue;
    }
    return MAKELONG(static_cast<WORD>(m_nPos), 0);
}

void CSpinButtonCtrl::Step(int nDelta)
{
    GetPos();  // a number typed into the buddy is where the step starts
    // The up arrow leads towards nUpper: in a range from 10 down to 0 it lowers the position by 1.
    if (m_nUpper < m_nLower)
        nDelta = -nDelta;
    NM_UPDOWN nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = m_nPos;
    nm.iDelta = nDelta;
    // The parent's handler may destroy this control. The local copy of the shared flag can still
    // be read afterwards, and it has to be read before a member is touched again.
    auto alive = m_alive;
    LRESULT result = 0;
    if (CWnd* pParent = GetParent())
        result = pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
    // A non-zero answer from the parent forbids the step.
    if (!*alive || result != 0)
        return;
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // Read back from nm, because the parent may have changed iPos or iDelta. A step that would
    // leave the range is dropped, not shortened: from 8 in 0 to 10, a delta of 5 gives 13, and the
    // position stays 8.
    const int nNew = nm.iPos + nm.iDelta;
    if (nNew < lo || nNew > hi)
        return;
    m_nPos = nNew;
    WriteBuddy();
}

void CSpinButtonCtrl::WriteBuddy()
{
    if (!(GetStyle() & UDS_SETBUDDYINT))
        return;
    if (CWnd* pBuddy = CWnd::FromWidget(m_pBuddyWidget)) {
        CString text;
        text.Format("%d", m_nPos);
        // The same number again leaves the field (and its caret) alone.
        CString current;
        pBuddy->GetWindowText(current);
        // The texts are compared, not the numbers, so a typed 007 is rewritten as 7.
        if (!(current == text))
            pBuddy->SetWindowText(text);
    }
}

LRESULT CSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UDM_SETBUDDY: {
        // Fetched first, since SetBuddy replaces the pointer and the message answers with the
        // former buddy.
        CWnd* pOld = CWnd::FromWidget(m_pBuddyWidget);
        SetBuddy(reinterpret_cast<CWnd*>(wParam));
        return reinterpret_cast<LRESULT>(pOld);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(CWnd::FromWidget(m_pBuddyWidget));
    case UDM_SETRANGE:
        // The high word carries the lower limit and the low word the upper one. The int16_t casts
        // bring the sign back, so a word of 0xFFFB becomes -5. UDM_GETRANGE packs its answer the
        // same way.
        SetRange(static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))));
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_nUpper), static_cast<WORD>(m_nLower)));
    case UDM_SETPOS:
        return SetPos(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))));
    case UDM_GETPOS:
        return static_cast<LRESULT>(GetPos());
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// CListBox

namespace {

using CListWidget = CWndWidgetT<QListWidget>;

// Rows as high as the list's font.
class CFontHighRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Takes the place of the height the style asks for: an ascent of 12 and a descent of 3
        // give a row of 15. CIntegralHeight::Fit uses the same sum, and the two must agree for
        // whole rows to fit.
        size.setHeight(option.fontMetrics.ascent() + option.fontMetrics.descent());
        return size;
    }
};

// Cuts the control's height to whole rows each time its font is set (the list and
// the edit field above it have taken the new font by then).
class CIntegralHeight : public QObject {
public:
    CIntegralHeight(QListWidget* pList, QObject* pParent) : QObject(pParent), m_pList(pList) {}
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The resize made by Fit is no font change, so it does not set this off again.
        if (pEvent->type() == QEvent::FontChange)
            Fit(static_cast<QWidget*>(pWatched));
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    void Fit(QWidget* pControl) const
    {
        const QFontMetrics metrics(m_pList->font());
        const int nRow = metrics.ascent() + metrics.descent();
        // What lies above the list in the control: a combo box's edit field.
        int nAbove = 0;
        if (pControl != m_pList) {
            for (const QWidget* pChild : pControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (pChild != m_pList && !pChild->isHidden())
                    nAbove += pChild->sizeHint().height();
            }
        }
        const int nFrame = 2 * m_pList->frameWidth();
        const int nList = pControl->height() - nAbove;
        if (nRow <= 0 || nList <= nFrame)
            return;
        // The integer division drops the broken row. A control 200 high with 24 above the list, a
        // frame of 2 and rows of 15 has 176 for the list: (176 - 2) / 15 = 11 rows, nWhole = 167,
        // and the control becomes 191 high.
        const int nWhole = nFrame + (nList - nFrame) / nRow * nRow;
        if (nWhole != nList)
            pControl->resize(pControl->width(), nAbove + nWhole);
    }

    QListWidget* m_pList;
};

QListWidget* ListOf(const CWnd* pWnd)
{
    return static_cast<QListWidget*>(pWnd->GetWidget());
}

}  // namespace

void AfxSetUpListRows(QWidget* pControl, QListWidget* pList, bool bIntegral)
{
    // A view does not take ownership of its delegate, so the list is made its parent. The height
    // filter goes on the whole control: the list itself for a list box, the surrounding box for a
    // combo box.
    pList->setItemDelegate(new CFontHighRows(pList));
    if (bIntegral)
        pControl->installEventFilter(new CIntegralHeight(pList, pControl));
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, "LISTBOX", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CListBox::CreateWidget(QWidget* pParent)
{
    auto* pList = new CListWidget(this, pParent);
    pList->setFrameShape(QFrame::StyledPanel);
    pList->setFrameShadow(QFrame::Sunken);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use the result for the rest, which suits the equal heights
    // that CFontHighRows gives.
    pList->setUniformItemSizes(true);
    AfxSetUpListRows(pList, pList, !(GetStyle() & LBS_NOINTEGRALHEIGHT));
    if (GetStyle() & LBS_NOSEL)
        pList->setSelectionMode(QAbstractItemView::NoSelection);
    pList->setFocusPolicy((GetStyle() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return pList;
}

bool CListBox::HandlePaintEvent(const QRegion&)
{
    return false;
}

int CListBox::AddString(LPCSTR lpszItem)
{
    QListWidget* pList = GetWidget() ? ListOf(this) : nullptr;
    if (!pList)
        return -1;
    // Entries go in at the end, unsorted, so the new index is the count less 1. A null text adds
    // an empty entry.
    pList->addItem(QString::fromUtf8(lpszItem ? lpszItem : ""));
    return pList->count() - 1;
}

void CListBox::ResetContent()
{
    if (GetWidget())
        ListOf(this)->clear();
}

int CListBox::GetCount() const
{
    return GetWidget() ? ListOf(this)->count() : 0;
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // item() gives null for an index out of range, so a bad index empties rString, just as a
    // missing widget does.
    const QListWidgetItem* pItem = GetWidget() ? ListOf(this)->item(nIndex) : nullptr;
    rString = pItem ? CString(pItem->text().toUtf8().constData()) : CString();
}
