// CDialog: dialog templates and dialog units, the items a template makes, creation
// from a template, the modal run, and the dialog's handlers. Data exchange with
// the items (DDX_*) is in dataexchange.cpp.
#include "platform/ui/dialog.h"

#include "platform/core/text.h"
#include "platform/ui/accessible.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/wndwidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The type bits of static styles.
constexpr DWORD kStaticTypeMask = 0x0000001F;

// a * b / c rounded to the nearest integer, halves away from zero, as the system's
// MulDiv does.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool bNegative = (product < 0) != (c < 0);
    const std::int64_t absProduct = product < 0 ? -product : product;
    const std::int64_t absC = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t q = (absProduct + absC / 2) / absC;
    return static_cast<int>(bNegative ? -q : q);
}

// The widget that takes the focus for a control's widget: itself, or the widget it
// hands the focus to (a combo box's edit field); nullptr when neither can.
QWidget* FocusTaker(QWidget* pWidget)
{
    for (; pWidget; pWidget = pWidget->focusProxy()) {
        if (pWidget->focusPolicy() != Qt::NoFocus)
            return pWidget;
    }
    return nullptr;
}

// A static's label. Its mnemonic (the one shortcut a QLabel takes) moves the focus
// to the control after it and does no more, as a static's mnemonic does: a QLabel
// would also click a button there.
class CStaticLabel : public CWndWidgetT<QLabel> {
public:
    using CWndWidgetT<QLabel>::CWndWidgetT;

protected:
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Shortcut && buddy()) {
            buddy()->setFocus(Qt::ShortcutFocusReason);
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return true;
        }
        return CWndWidgetT<QLabel>::event(pEvent);
    }
};

// Static text and icons. The QLabel keeps the text and the mnemonic; the text is
// painted here, in the colour the dialog's OnCtlColor leaves in a DC, on the
// dialog's face (the button face) unless it returns a brush. Icons are painted by
// Qt.
class CDialogStatic : public CWnd {
public:
    explicit CDialogStatic(UINT nIcon) : m_nIcon(nIcon) {}

    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, int nID)
    {
        return CreateEx(0, "STATIC", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, static_cast<UINT>(nID));
    }

    // A prefixed text's mnemonic moves the focus to pBuddy, as a static's
    // mnemonic moves it to the control that follows.
    void SetMnemonicTarget(QWidget* pBuddy)
    {
        Label()->setBuddy(pBuddy);
        ShowText();
    }

    bool IsPrefixed() const
    {
        return (GetStyle() & kStaticTypeMask) != SS_ICON && !(GetStyle() & SS_NOPREFIX);
    }

    // Whether the text marks a letter: only then does the static lead to the
    // control after it (and label it for assistive technologies). About's
    // copyright line labels no button.
    bool HasMnemonic() const { return IsPrefixed() && !QKeySequence::mnemonic(m_strText).isEmpty(); }

protected:
    QWidget* CreateWidget(QWidget* pParent) override
    {
        auto* pLabel = new CStaticLabel(this, pParent);
        pLabel->setFocusPolicy(Qt::NoFocus);
        pLabel->setTextFormat(Qt::PlainText);
        const DWORD type = GetStyle() & kStaticTypeMask;
        if (type == SS_ICON) {
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pLabel->setPixmap(AfxLoadIcon(m_nIcon).pixmap(32, 32));
            return pLabel;
        }
        pLabel->setAlignment(Alignment() | Qt::AlignTop);
        pLabel->setWordWrap(type != SS_LEFTNOWORDWRAP);
        return pLabel;
    }

    bool HandlePaintEvent(const QRegion& region) override
    {
        if ((GetStyle() & kStaticTypeMask) == SS_ICON)
            return false;
        QLabel* pLabel = Label();
        CDC dc;
        dc.SelectObject(GetFont());
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
        auto alive = m_alive;
        HBRUSH hbr = 0;
        if (CWnd* pParent = GetParent())
            hbr = static_cast<HBRUSH>(pParent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                                           reinterpret_cast<LPARAM>(this)));
        if (!*alive || !GetWidget())
            return true;

        // The background is painted too, as a redraw without erase (the colour
        // changed) would otherwise leave the old text's edges showing.
        QPainter painter(pLabel);
        painter.setClipRegion(region);
        const COLORREF crBack = hbr ? static_cast<COLORREF>(hbr - 1) : GetSysColor(COLOR_BTNFACE);
        painter.fillRect(pLabel->rect(), ToQColor(crBack));
        // A disabled static is greyed whatever colour was asked for.
        QPalette palette = pLabel->palette();
        if (pLabel->isEnabled())
            palette.setColor(QPalette::WindowText, ToQColor(dc.GetTextColor()));
        painter.setFont(pLabel->font());
        int flags = Alignment() | Qt::AlignTop;
        if (pLabel->wordWrap())
            flags |= Qt::TextWordWrap;
        // With a buddy the text keeps its marks and the letter is underlined where
        // the style shows shortcuts; without one ShowText has already removed them.
        if (pLabel->buddy())
            flags |= pLabel->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, pLabel) ? Qt::TextShowMnemonic
                                                                                               : Qt::TextHideMnemonic;
        pLabel->style()->drawItemText(&painter, pLabel->contentsRect(), flags, palette, pLabel->isEnabled(),
                                      pLabel->text(), QPalette::WindowText);
        return true;
    }

    void SetControlText(const QString& text) override
    {
        m_strText = text;
        ShowText();
    }

    QString ControlText() const override { return m_strText; }

private:
    QLabel* Label() const { return static_cast<QLabel*>(GetWidget()); }

    Qt::Alignment Alignment() const
    {
        const DWORD type = GetStyle() & kStaticTypeMask;
        if (type == SS_CENTER)
            return Qt::AlignHCenter;
        if (type == SS_RIGHT)
            return Qt::AlignRight;
        return Qt::AlignLeft;
    }

    static QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

    void ShowText()
    {
        if ((GetStyle() & kStaticTypeMask) == SS_ICON)
            return;
        // With a buddy the label itself hides the marks and underlines the letter.
        if (IsPrefixed() && !Label()->buddy())
            Label()->setText(AfxStripMnemonic(m_strText));
        else
            Label()->setText(m_strText);
    }

    UINT m_nIcon;
    QString m_strText;
};

// A titled frame. Like the system's group box it lies beneath the items it frames
// and lets their clicks through.
class CDialogGroupBox : public CWnd {
public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, int nID)
    {
        return CreateEx(0, "BUTTON", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, static_cast<UINT>(nID));
    }

protected:
    QWidget* CreateWidget(QWidget* pParent) override
    {
        auto* pBox = new CWndWidgetT<QGroupBox>(this, pParent);
        pBox->setFocusPolicy(Qt::NoFocus);
        if ((GetStyle() & BS_CENTER) == BS_CENTER)
            pBox->setAlignment(Qt::AlignHCenter);
        pBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        return pBox;
    }

    bool HandlePaintEvent(const QRegion&) override { return false; }
    void SetControlText(const QString& text) override { static_cast<QGroupBox*>(GetWidget())->setTitle(text); }
    QString ControlText() const override { return static_cast<QGroupBox*>(GetWidget())->title(); }
};

// Creates the control of one template item at rect (pixels); nullptr when it
// cannot be created.
std::unique_ptr<CWnd> CreateDialogItem(const DialogItem& item, const RECT& rect, CWnd* pDialog)
{
    const DWORD dwStyle = item.dwStyle | WS_CHILD | WS_VISIBLE;
    switch (item.kind) {
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton: {
        auto pButton = std::make_unique<CButton>();
        const DWORD type = item.kind == DlgItemKind::DefPushButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (!pButton->Create(item.pszText, (dwStyle & ~BS_TYPEMASK) | type, rect, pDialog,
                             static_cast<UINT>(item.nID)))
            return nullptr;
        pButton->SetWindowText(item.pszText);
        return pButton;
    }
    case DlgItemKind::Static:
    case DlgItemKind::Icon: {
        const bool bIcon = item.kind == DlgItemKind::Icon;
        auto pStatic = std::make_unique<CDialogStatic>(bIcon ? item.nIcon : 0);
        RECT rc = rect;
        if (bIcon) {
            // An icon item takes the size of the icon, whatever the template says.
            rc.right = rc.left + 32;
            rc.bottom = rc.top + 32;
        }
        const DWORD style = bIcon ? ((dwStyle & ~kStaticTypeMask) | SS_ICON) : dwStyle;
        if (!pStatic->Create(nullptr, style, rc, pDialog, item.nID))
            return nullptr;
        if (!bIcon)
            pStatic->SetWindowText(item.pszText);
        return pStatic;
    }
    case DlgItemKind::Edit: {
        auto pEdit = std::make_unique<CEdit>();
        if (!pEdit->Create(dwStyle, rect, pDialog, static_cast<UINT>(item.nID)))
            return nullptr;
        if (item.pszText)
            pEdit->SetWindowText(item.pszText);
        return pEdit;
    }
    case DlgItemKind::GroupBox: {
        auto pBox = std::make_unique<CDialogGroupBox>();
        if (!pBox->Create(nullptr, dwStyle, rect, pDialog, item.nID))
            return nullptr;
        pBox->SetWindowText(item.pszText);
        return pBox;
    }
    case DlgItemKind::CheckBox:
    case DlgItemKind::RadioButton: {
        auto pButton = std::make_unique<CButton>();
        const DWORD type = item.kind == DlgItemKind::CheckBox ? BS_AUTOCHECKBOX : BS_AUTORADIOBUTTON;
        if (!pButton->Create(item.pszText, (dwStyle & ~BS_TYPEMASK) | type, rect, pDialog,
                             static_cast<UINT>(item.nID)))
            return nullptr;
        pButton->SetWindowText(item.pszText);
        return pButton;
    }
    case DlgItemKind::ComboBox: {
        auto pCombo = std::make_unique<CComboBox>();
        if (!pCombo->Create(dwStyle, rect, pDialog, static_cast<UINT>(item.nID)))
            return nullptr;
        return pCombo;
    }
    case DlgItemKind::ListBox: {
        auto pList = std::make_unique<CListBox>();
        if (!pList->Create(dwStyle, rect, pDialog, static_cast<UINT>(item.nID)))
            return nullptr;
        return pList;
    }
    case DlgItemKind::UpDown: {
        // Its buddy, when it takes one, is given once the items before it exist.
        auto pSpin = std::make_unique<CSpinButtonCtrl>();
        if (!pSpin->Create(dwStyle, rect, pDialog, static_cast<UINT>(item.nID)))
            return nullptr;
        return pSpin;
    }
    }
    return nullptr;
}

bool IsPushButton(const CWnd* pWnd)
{
    const DWORD type = pWnd->GetStyle() & BS_TYPEMASK;
    return dynamic_cast<const CButton*>(pWnd) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}


}  // namespace

// ---------------------------------------------------------------------------
// Templates and dialog units

const DialogTemplate* AfxFindDialogTemplate(UINT nID)
{
    for (size_t i = 0; i < g_afxDialogTemplateCount; ++i) {
        if (g_afxDialogTemplates[i] && g_afxDialogTemplates[i]->nID == nID)
            return g_afxDialogTemplates[i];
    }
    return nullptr;
}

SIZE AfxGetDialogBaseUnits(CFont* pFont)
{
    if (!pFont || !pFont->GetSafeHandle())
        return SIZE{};
    static const char s_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    CDC dc;
    dc.SelectObject(pFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const SIZE extent = dc.GetTextExtent(s_letters, 52);
    // Half the width of 26 letters, rounded: the system's own average.
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

BOOL AfxCreateTemplateFont(CFont& font, const DialogTemplate& t)
{
    font.DeleteObject();
    const int nPointSize = t.nPointSize > 0 ? t.nPointSize : AFX_CLASSIC_TEMPLATE_POINTS;
    const LOGFONT lfInterface = AfxInterfaceLogFont();
    LOGFONT lf;
    lf.lfHeight = -std::max(1, MulDiv(-lfInterface.lfHeight, nPointSize, AFX_CLASSIC_TEMPLATE_POINTS));
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::string face = t.pszFaceName ? std::string(t.pszFaceName) : std::string(lfInterface.lfFaceName);
    AfxCopyFaceName(lf.lfFaceName, face.data(), face.size());
    return font.CreateFontIndirect(&lf);
}

void AfxMapDialogRect(RECT* lpRect, SIZE baseUnits)
{
    if (!lpRect)
        return;
    lpRect->left = MulDiv(lpRect->left, baseUnits.cx, 4);
    lpRect->right = MulDiv(lpRect->right, baseUnits.cx, 4);
    lpRect->top = MulDiv(lpRect->top, baseUnits.cy, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, baseUnits.cy, 8);
}

// ---------------------------------------------------------------------------
// CDialog: creation

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const DialogTemplate& dlgTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(dlgTemplate.nID), m_pTemplate(&dlgTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

const DialogTemplate* CDialog::GetTemplate() const
{
    return m_pTemplate ? m_pTemplate : AfxFindDialogTemplate(m_nIDTemplate);
}

BOOL CDialog::CreateTemplateFont(const DialogTemplate& t)
{
    return AfxCreateTemplateFont(m_font, t);
}

void CDialog::SetUpFrame(const DialogTemplate& t, CWnd* pOwner, bool bModal, int cx, int cy)
{
    QWidget* pWidget = GetWidget();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((t.dwStyle & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (t.dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.dwStyle & DS_CONTEXTHELP)
        flags |= Qt::WindowContextHelpButtonHint;
    pWidget->setWindowFlags(flags);
    pWidget->setFixedSize(cx, cy);
    // A disabled window here still hears the mouse; the window system keeps the
    // owner's input away while a modal dialog runs, as a disabled window has none.
    if (bModal)
        pWidget->setWindowModality(Qt::WindowModal);
    if (!pOwner)
        return;
    // Owned, not parented: the window manager keeps the dialog above its owner,
    // while disabling the owner leaves the dialog alone.
    QWidget* pOwnerWindow = pOwner->GetWidget()->window();
    if (pOwnerWindow->windowHandle()) {
        pWidget->winId();
        if (QWindow* pWindow = pWidget->windowHandle())
            pWindow->setTransientParent(pOwnerWindow->windowHandle());
    }
}

BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd, bool bModal)
{
    const DialogTemplate* t = GetTemplate();
    if (!t || GetSafeHwnd())
        return FALSE;
    const bool bChild = (t->dwStyle & WS_CHILD) != 0;
    if (bChild && (bModal || !pParentWnd || !pParentWnd->GetSafeHwnd()))
        return FALSE;

    m_items.clear();
    if (!CreateTemplateFont(*t))
        return FALSE;
    m_sizeBaseUnits = AfxGetDialogBaseUnits(&m_font);
    RECT rcClient{0, 0, t->cx, t->cy};
    AfxMapDialogRect(&rcClient, m_sizeBaseUnits);

    // The dialog's face is the button face; the layer paints it as a class brush.
    LPCSTR lpszClass = AfxRegisterWndClass(0, IDC_ARROW, static_cast<HBRUSH>(GetSysColor(COLOR_BTNFACE)) + 1, 0);
    // WS_POPUP would make a frameless pop-up of it; a dialog is a framed window.
    const DWORD dwStyle = t->dwStyle & ~(WS_POPUP | WS_VISIBLE);
    if (bChild) {
        if (!CreateEx(0, lpszClass, t->pszCaption, dwStyle, 0, 0, rcClient.right, rcClient.bottom, pParentWnd, 0))
            return FALSE;
    } else {
        if (!CreateEx(0, lpszClass, t->pszCaption, dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, 0))
            return FALSE;
        SetUpFrame(*t, AfxOwnerOf(pParentWnd), bModal, rcClient.right, rcClient.bottom);
    }
    SetFont(&m_font, FALSE);
    if (!CreateItems(*t)) {
        DestroyWindow();
        m_items.clear();
        return FALSE;
    }
    if (OnInitDialog() && GetSafeHwnd())
        SetInitialFocus();
    // Named once the dialog has set its texts.
    AfxNameControlsByLabels(this);
    return GetSafeHwnd() != nullptr;
}

BOOL CDialog::CreateItems(const DialogTemplate& t)
{
    m_nDefaultID = IDOK;
    bool bDefaultSeen = false;
    for (size_t i = 0; i < t.nItems; ++i) {
        const DialogItem& item = t.pItems[i];
        RECT rc{item.x, item.y, item.x + item.cx, item.y + item.cy};
        AfxMapDialogRect(&rc, m_sizeBaseUnits);
        std::unique_ptr<CWnd> pItem = CreateDialogItem(item, rc, this);
        if (!pItem)
            return FALSE;
        pItem->SetFont(&m_font, FALSE);
        // The first item lies on top, the last at the bottom, as the system stacks
        // a dialog's controls; group boxes, listed last, lie beneath what they frame.
        pItem->GetWidget()->lower();
        if (item.kind == DlgItemKind::DefPushButton && !bDefaultSeen) {
            m_nDefaultID = item.nID;
            bDefaultSeen = true;
        }
        if (item.kind == DlgItemKind::UpDown && (item.dwStyle & UDS_AUTOBUDDY) && !m_items.empty())
            static_cast<CSpinButtonCtrl*>(pItem.get())->SetBuddy(m_items.back().get());
        m_items.push_back(std::move(pItem));
    }
    // Each group's radio buttons clear one another when clicked; the arrow keys
    // move among a group's radio buttons, and among its check boxes.
    QButtonGroup* pRadios = nullptr;
    std::shared_ptr<std::vector<QPointer<QAbstractButton>>> pChecks;
    for (size_t i = 0; i < t.nItems; ++i) {
        if (i == 0 || (t.pItems[i].dwStyle & WS_GROUP)) {
            pRadios = nullptr;
            pChecks.reset();
        }
        const DlgItemKind kind = t.pItems[i].kind;
        if (kind == DlgItemKind::RadioButton) {
            if (!pRadios) {
                pRadios = new QButtonGroup(GetWidget());
                pRadios->setExclusive(false);
            }
            static_cast<CButton*>(m_items[i].get())->SetRadioGroup(pRadios);
        } else if (kind == DlgItemKind::CheckBox) {
            if (!pChecks)
                pChecks = std::make_shared<std::vector<QPointer<QAbstractButton>>>();
            static_cast<CButton*>(m_items[i].get())->SetCheckGroup(pChecks);
        }
    }
    // A static's mnemonic goes to the next item that can take the focus.
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto* pStatic = dynamic_cast<CDialogStatic*>(m_items[i].get());
        if (!pStatic || !pStatic->HasMnemonic())
            continue;
        for (size_t j = i + 1; j < m_items.size(); ++j) {
            // A label moves the focus only to a widget that takes it itself.
            if (QWidget* pNext = FocusTaker(m_items[j]->GetWidget())) {
                pStatic->SetMnemonicTarget(pNext);
                break;
            }
        }
    }
    return TRUE;
}

void CDialog::SetInitialFocus()
{
    CWnd* pFirst = nullptr;
    for (const auto& pItem : m_items) {
        if (!pItem->IsWindowEnabled() || !FocusTaker(pItem->GetWidget()))
            continue;
        if (pItem->GetStyle() & WS_TABSTOP) {
            pFirst = pItem.get();
            break;
        }
        if (!pFirst)
            pFirst = pItem.get();
    }
    if (!pFirst)
        return;
    pFirst->SetFocus();
    // The dialog hands an edit field the focus with its text selected.
    if (auto* pEdit = qobject_cast<QLineEdit*>(pFirst->GetWidget()))
        pEdit->selectAll();
}

void AfxPlaceCentred(CWnd* pWnd, CWnd* pOwner)
{
    RECT rcArea;
    GetDesktopWindow()->GetWindowRect(&rcArea);
    RECT rcCentre = rcArea;
    if (pOwner && pOwner->IsWindowVisible() && !pOwner->IsIconic())
        pOwner->GetWindowRect(&rcCentre);
    RECT rcWindow;
    pWnd->GetClientRect(&rcWindow);
    pWnd->CalcWindowRect(&rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    int x = (rcCentre.left + rcCentre.right) / 2 - cx / 2;
    int y = (rcCentre.top + rcCentre.bottom) / 2 - cy / 2;
    // Kept on the screen, the caption first.
    x = std::max<int>(rcArea.left, std::min<int>(x, rcArea.right - cx));
    y = std::max<int>(rcArea.top, std::min<int>(y, rcArea.bottom - cy));
    pWnd->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

CWnd* AfxOwnerOf(CWnd* pParentWnd)
{
    CWnd* pWnd = pParentWnd ? pParentWnd : AfxGetMainWnd();
    while (pWnd && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return (pWnd && pWnd->GetSafeHwnd()) ? pWnd : nullptr;
}

COwnerDisabled::COwnerDisabled(CWnd* pOwner)
{
    if (!pOwner || !pOwner->GetWidget() || !pOwner->IsWindowEnabled())
        return;
    m_pOwnerWidget = pOwner->GetWidget();
    m_pFocus = m_pOwnerWidget->window()->focusWidget();
    pOwner->EnableWindow(FALSE);
    m_bEnableOwner = true;
}

void COwnerDisabled::Restore(bool bActivate)
{
    // An owner this did not disable (a box over a running dialog) is left alone.
    if (!m_pOwnerWidget)
        return;
    if (m_bEnableOwner) {
        m_bEnableOwner = false;
        m_pOwnerWidget->setEnabled(true);
        // Set while the owner is not yet active, the focus is where the window
        // manager's activation then puts the keyboard.
        if (m_pFocus && m_pFocus->isEnabled() && m_pFocus->isVisibleTo(m_pOwnerWidget->window()) &&
            m_pFocus->focusPolicy() != Qt::NoFocus)
            m_pFocus->setFocus(Qt::OtherFocusReason);
    }
    if (bActivate && m_pOwnerWidget->isVisible())
        m_pOwnerWidget->activateWindow();
}

CModalRun::CModalRun(CWnd* pParentWnd) : m_pOwner(AfxOwnerOf(pParentWnd)), m_owner(m_pOwner) {}

void CModalRun::Run(CWnd* pWnd, QEventLoop*& pLoopSlot)
{
    AfxPlaceCentred(pWnd, m_pOwner);
    pWnd->ShowWindow(SW_SHOW);
    pWnd->GetWidget()->activateWindow();
    QEventLoop loop;
    pLoopSlot = &loop;
    // The loop ends when the window's end exits it, or when the program quits
    // (exit from the application ends every running loop).
    loop.exec();
    pLoopSlot = nullptr;
}

void CModalRun::Finish(CWnd* pWnd)
{
    // Enabled before the window goes, so that the owner and no other program
    // becomes active again.
    m_owner.Restore(false);
    if (pWnd->GetSafeHwnd()) {
        pWnd->ShowWindow(SW_HIDE);
        pWnd->DestroyWindow();
    }
    m_owner.Restore(true);
}

BOOL CDialog::Create(CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_bEnded = false;
    m_nModalResult = -1;
    return CreateFromTemplate(m_pParentWnd, false);
}

// ---------------------------------------------------------------------------
// CDialog: the modal run

int CDialog::DoModal()
{
    if (GetSafeHwnd() || m_pModalLoop || !GetTemplate())
        return -1;
    CModalRun run(m_pParentWnd);
    m_bEnded = false;
    m_nModalResult = -1;
    if (CreateFromTemplate(m_pParentWnd, true) && !m_bEnded)
        run.Run(this, m_pModalLoop);
    const int nResult = m_bEnded ? m_nModalResult : -1;
    run.Finish(this);
    m_items.clear();
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_bEnded = true;
    m_nModalResult = nResult;
    if (m_pModalLoop)
        m_pModalLoop->exit(0);
    else if (GetSafeHwnd() && !(GetStyle() & WS_CHILD))
        ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------
// CDialog: handlers and data exchange

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!GetSafeHwnd())
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.HasFailed();
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode)
{
    if (nCode != BN_CLICKED)
        return FALSE;
    switch (nID) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

void CDialog::OnClose()
{
    PressButton(IDCANCEL);
}

void CDialog::PressButton(int nID)
{
    CWnd* pButton = GetDlgItem(nID);
    if (pButton && !pButton->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED), reinterpret_cast<LPARAM>(pButton));
}

void CDialog::MapDialogRect(RECT* lpRect) const
{
    if (GetSafeHwnd())
        AfxMapDialogRect(lpRect, m_sizeBaseUnits);
}

BOOL CDialog::IsDialogMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    switch (pMsg->wParam) {
    case VK_RETURN: {
        CWnd* pFocus = pMsg->hwnd;
        if (pFocus && pFocus->GetParent() == this && IsPushButton(pFocus))
            PressButton(pFocus->GetDlgCtrlID());
        else
            PressButton(m_nDefaultID);
        return TRUE;
    }
    case VK_ESCAPE:
        PressButton(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (GetStyle() & WS_CHILD)
        return FALSE;
    return IsDialogMessage(pMsg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC)
        return static_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), reinterpret_cast<CWnd*>(lParam), CTLCOLOR_STATIC));
    return CWnd::WindowProc(message, wParam, lParam);
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT)
{
    return 0;
}

std::vector<CWnd*> CDialog::GetGroupItems(int nIDFirst) const
{
    std::vector<CWnd*> group;
    for (const auto& pItem : m_items) {
        if (group.empty()) {
            if (pItem->GetDlgCtrlID() == nIDFirst)
                group.push_back(pItem.get());
            continue;
        }
        if (pItem->GetStyle() & WS_GROUP)
            break;
        group.push_back(pItem.get());
    }
    return group;
}
