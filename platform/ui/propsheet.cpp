#include "platform/ui/propsheet.h"

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wndwidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QButtonGroup>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QWhatsThis>
#include <QWindow>

#include <algorithm>
#include <string>

namespace {

// The sheet's own layout, in dialog units of the page font, as the system's
// property sheets are laid out.
constexpr int kMarginX = 7;
constexpr int kMarginY = 7;
constexpr int kButtonCx = 50;
constexpr int kButtonCy = 14;
constexpr int kButtonGapX = 4;
constexpr int kButtonGapY = 7;
// The least width of the sheet's own context-help button; it is as tall as the
// tabs.
constexpr int kHelpButtonCx = 12;

int MulDivRound(int a, int b, int c)
{
    return c == 0 ? 0 : static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

int DluX(int n, SIZE base)
{
    return MulDivRound(n, base.cx, 4);
}

int DluY(int n, SIZE base)
{
    return MulDivRound(n, base.cy, 8);
}

// The tab strip: a QTabBar that Qt draws, with a CWnd of its own so that it has a
// control id and answers help like any other control.
class CSheetTabCtrl : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* pParentWnd)
    {
        return CreateEx(0, "SysTabControl32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParentWnd,
                        AFX_IDC_TAB_CONTROL);
    }
    QTabBar* TabBar() const { return static_cast<QTabBar*>(GetWidget()); }

protected:
    QWidget* CreateWidget(QWidget* pParent) override
    {
        auto* pTabs = new CWndWidgetT<QTabBar>(this, pParent);
        pTabs->setDrawBase(false);
        pTabs->setExpanding(false);
        pTabs->setUsesScrollButtons(false);
        return pTabs;
    }
    bool HandlePaintEvent(const QRegion&) override { return false; }
};

bool IsPushButton(const CWnd* pWnd)
{
    const DWORD type = pWnd->GetStyle() & BS_TYPEMASK;
    return dynamic_cast<const CButton*>(pWnd) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Sends the WM_HELP of a control, as F1 on the focused control asks for it.
void SendHelpFor(CWnd* pCtrl)
{
    RECT rc;
    pCtrl->GetWindowRect(&rc);
    HELPINFO hi;
    hi.iContextType = HELPINFO_WINDOW;
    hi.iCtrlId = pCtrl->GetDlgCtrlID();
    hi.hItemHandle = pCtrl;
    hi.MousePos = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    pCtrl->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
}

// The control of a page that the keyboard starts on, as a dialog chooses it: the
// first enabled tab stop in the page's order (else the first control that takes
// the focus at all); in a group of radio buttons, the checked one.
QWidget* FirstControlOf(CPropertyPage* pPage)
{
    QWidget* pPageWidget = pPage->GetWidget();
    QWidget* pFirst = nullptr;
    for (QWidget* w = pPageWidget->nextInFocusChain(); w && w != pPageWidget && pPageWidget->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (!w->isEnabled() || !w->isVisibleTo(pPageWidget) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const CWnd* pItem = CWnd::FromWidget(w);
        if (pItem && (pItem->GetStyle() & WS_TABSTOP)) {
            pFirst = w;
            break;
        }
        if (!pFirst)
            pFirst = w;
    }
    auto* pRadio = qobject_cast<QRadioButton*>(pFirst);
    if (pRadio && !pRadio->isChecked() && pRadio->group()) {
        for (QAbstractButton* pOther : pRadio->group()->buttons()) {
            if (pOther->isChecked() && pOther->isEnabled() && pOther->isVisibleTo(pPageWidget))
                return pOther;
        }
    }
    return pFirst;
}

void FocusFirstControl(CPropertyPage* pPage)
{
    if (!pPage || !pPage->GetSafeHwnd())
        return;
    // As Tab brings it there: an edit field comes with its text selected.
    QWidget* pFirst = FirstControlOf(pPage);
    if (!pFirst)
        return;
    pFirst->setFocus(Qt::TabFocusReason);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pFirst))
        pEdit->selectAll();
}

// The Alt+letter keys that the controls of a page answer to: their mnemonics, and
// those of the labels that hand the focus on.
QList<QKeySequence> PageMnemonics(CPropertyPage* pPage)
{
    QList<QKeySequence> keys;
    if (!pPage || !pPage->GetSafeHwnd())
        return keys;
    for (QWidget* pWidget : pPage->GetWidget()->findChildren<QWidget*>()) {
        QString text;
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            text = pButton->text();
        else if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && pLabel->buddy())
            text = pLabel->text();
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

// The page area that fits the largest of the pages, each measured in its own font.
bool MeasurePages(const std::vector<CPropertyPage*>& pages, SIZE* pSize)
{
    int cxPage = 0;
    int cyPage = 0;
    for (CPropertyPage* pPage : pages) {
        const DialogTemplate* t = pPage->GetTemplate();
        if (!t)
            return false;
        CFont font;
        if (!AfxCreateTemplateFont(font, *t))
            return false;
        RECT rc{0, 0, t->cx, t->cy};
        AfxMapDialogRect(&rc, AfxGetDialogBaseUnits(&font));
        cxPage = std::max<int>(cxPage, rc.right);
        cyPage = std::max<int>(cyPage, rc.bottom);
    }
    *pSize = SIZE{cxPage, cyPage};
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CPropertyPage

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate) {}

CPropertyPage::CPropertyPage(const DialogTemplate& dlgTemplate) : CDialog(dlgTemplate) {}

CPropertyPage::~CPropertyPage()
{
    // Pages are often members of the sheet's derived class, and so die before the
    // sheet's own destructor runs: the page leaves the sheet's list here, so that
    // the sheet never reaches a page that is gone.
    if (m_pSheet)
        m_pSheet->ForgetPage(this);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    if (!m_pSheet)
        return;
    m_bModified = bChanged ? TRUE : FALSE;
    m_pSheet->UpdateApplyButton();
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnHelpInfo(HELPINFO*)
{
    return FALSE;
}

// ---------------------------------------------------------------------------
// CPropertySheet: pages

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nIDCaption(nIDCaption), m_pParentWnd(pParentWnd), m_nActivePage(static_cast<int>(iSelectPage))
{
}

CPropertySheet::~CPropertySheet()
{
    // Only pages that outlive the sheet are still listed (see ~CPropertyPage).
    if (GetSafeHwnd())
        DestroyWindow();
    for (CPropertyPage* pPage : m_pages)
        pPage->m_pSheet = nullptr;
}

void CPropertySheet::ForgetPage(CPropertyPage* pPage)
{
    const int nPage = GetPageIndex(pPage);
    if (nPage < 0)
        return;
    m_pages.erase(m_pages.begin() + nPage);
    if (m_nActivePage > nPage || m_nActivePage >= GetPageCount())
        m_nActivePage = m_nActivePage > 0 ? m_nActivePage - 1 : 0;
    pPage->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (auto* pTabs = static_cast<CSheetTabCtrl*>(m_pTabCtrl.get()); pTabs && pTabs->GetSafeHwnd()) {
        const DialogTemplate* t = pPage->GetTemplate();
        pTabs->TabBar()->addTab(QString::fromUtf8(t && t->pszCaption ? t->pszCaption : ""));
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(nPage)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_nActivePage);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!GetSafeHwnd()) {
        m_nActivePage = nPage;
        return TRUE;
    }
    if (nPage == m_nActivePage)
        return TRUE;
    // Chosen on the tab strip, the page leaves the focus there; chosen otherwise
    // (Ctrl+Tab), it takes the focus on its first control.
    QWidget* pTabWidget = m_pTabCtrl ? m_pTabCtrl->GetWidget() : nullptr;
    const bool bFromTabs = pTabWidget && pTabWidget->hasFocus();
    const int nOld = m_nActivePage;
    CPropertyPage* pOld = GetPage(nOld);
    if (pOld && pOld->GetSafeHwnd() && !pOld->OnKillActive()) {
        ShowPage(nOld);
        return FALSE;
    }
    if (!CreatePageWindow(nPage)) {
        ShowPage(nOld);
        return FALSE;
    }
    ShowPage(nPage);
    if (!GetPage(nPage)->OnSetActive()) {
        ShowPage(nOld);
        return FALSE;
    }
    if (!bFromTabs)
        FocusFirstControl(GetPage(nPage));
    return TRUE;
}

BOOL CPropertySheet::CreatePageWindow(int nPage)
{
    CPropertyPage* pPage = GetPage(nPage);
    if (!pPage)
        return FALSE;
    if (pPage->GetSafeHwnd())
        return TRUE;
    if (!pPage->Create(this))
        return FALSE;
    // Page templates are made disabled and hidden; the sheet places them in its page
    // area and lets them work.
    pPage->MoveWindow(&m_rectPage, FALSE);
    pPage->EnableWindow(TRUE);
    return TRUE;
}

void CPropertySheet::ShowPage(int nPage)
{
    m_nActivePage = nPage;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        if (pPage->GetSafeHwnd() && i != nPage)
            pPage->ShowWindow(SW_HIDE);
    }
    if (CPropertyPage* pPage = GetPage(nPage); pPage && pPage->GetSafeHwnd())
        pPage->ShowWindow(SW_SHOW);
    // A control of the page wins its letter over the sheet's buttons (土(&A) over
    // 適用(&A)): two owners of one Alt+letter would only pass the focus between
    // them. Each button has its letter back on the pages that do not use it.
    const QList<QKeySequence> pageKeys = PageMnemonics(GetPage(nPage));
    for (const auto& pButtonWnd : m_buttons) {
        auto* pButton = qobject_cast<QAbstractButton*>(pButtonWnd->GetWidget());
        if (!pButton)
            continue;
        const QKeySequence own = QKeySequence::mnemonic(pButton->text());
        pButton->setShortcut(pageKeys.contains(own) ? QKeySequence() : own);
    }
    if (auto* pTabs = static_cast<CSheetTabCtrl*>(m_pTabCtrl.get()); pTabs && pTabs->GetSafeHwnd()) {
        m_bChangingTab = true;
        pTabs->TabBar()->setCurrentIndex(nPage);
        m_bChangingTab = false;
    }
}

void CPropertySheet::OnTabChanged(int nIndex)
{
    if (m_bChangingTab || nIndex < 0)
        return;
    SetActivePage(nIndex);
}

void CPropertySheet::UpdateApplyButton()
{
    CWnd* pApply = GetDlgItem(ID_APPLY_NOW);
    if (!pApply)
        return;
    const bool bAny = std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_bModified; });
    pApply->EnableWindow(bAny ? TRUE : FALSE);
}

// ---------------------------------------------------------------------------
// CPropertySheet: the window

BOOL CPropertySheet::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Property sheets take their help from the pages' own Help buttons, not the
    // caption, unless a sheet says otherwise.
    lpCreateStruct->dwExStyle &= ~WS_EX_CONTEXTHELP;
    return DefaultNcCreate(lpCreateStruct);
}

BOOL CPropertySheet::DefaultNcCreate(LPCREATESTRUCT)
{
    return TRUE;
}

BOOL CPropertySheet::CreateSheetWindow()
{
    const DialogTemplate* pFirst = m_pages.front()->GetTemplate();
    if (!pFirst || !AfxCreateTemplateFont(m_font, *pFirst))
        return FALSE;
    m_sizeBaseUnits = AfxGetDialogBaseUnits(&m_font);
    SIZE sizePage{};
    if (!MeasurePages(m_pages, &sizePage))
        return FALSE;

    CString strCaption;
    strCaption.LoadString(m_nIDCaption);
    CREATESTRUCT cs;
    cs.lpszName = strCaption;
    cs.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    cs.dwExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    if (!OnNcCreate(&cs))
        return FALSE;
    LPCSTR lpszClass = AfxRegisterWndClass(0, IDC_ARROW, static_cast<HBRUSH>(GetSysColor(COLOR_BTNFACE)) + 1, 0);
    if (!CreateEx(cs.dwExStyle, lpszClass, strCaption, cs.style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, 0))
        return FALSE;
    SetFont(&m_font, FALSE);
    // A click on the sheet itself, or on its "?" button, leaves the focus where
    // it was, as a dialog's face does.
    GetWidget()->setFocusPolicy(Qt::NoFocus);

    const bool bHelpButton = (cs.dwExStyle & WS_EX_CONTEXTHELP) != 0;
    RECT rcFrame{};
    if (!CreateTabRow(sizePage, bHelpButton, &rcFrame))
        return FALSE;
    int yBottom = 0;
    if (!CreateSheetButtons(rcFrame, &yBottom))
        return FALSE;

    const int cxClient = rcFrame.right + DluX(kMarginX, m_sizeBaseUnits);
    const int cyClient = yBottom + DluY(kMarginY, m_sizeBaseUnits);
    QWidget* pWidget = GetWidget();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (bHelpButton)
        flags |= Qt::WindowContextHelpButtonHint;
    pWidget->setWindowFlags(flags);
    pWidget->setFixedSize(cxClient, cyClient);
    pWidget->setWindowModality(Qt::WindowModal);
    return TRUE;
}

BOOL CPropertySheet::CreateTabRow(SIZE sizePage, bool bHelpButton, RECT* prcFrame)
{
    const SIZE bu = m_sizeBaseUnits;
    auto pTabs = std::make_unique<CSheetTabCtrl>();
    if (!pTabs->Create(RECT{0, 0, 1, 1}, this))
        return FALSE;
    pTabs->SetFont(&m_font, FALSE);
    for (CPropertyPage* pPage : m_pages) {
        const DialogTemplate* t = pPage->GetTemplate();
        pTabs->TabBar()->addTab(QString::fromUtf8(t->pszCaption ? t->pszCaption : ""));
    }
    const int cyTabs = pTabs->TabBar()->sizeHint().height();
    const int nFrame = GetWidget()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int x0 = DluX(kMarginX, bu);
    const int y0 = DluY(kMarginY, bu);
    const RECT rcFrame{x0, y0 + cyTabs, x0 + sizePage.cx + 2 * nFrame, y0 + cyTabs + sizePage.cy + 2 * nFrame};
    m_rectPage = RECT{rcFrame.left + nFrame, rcFrame.top + nFrame, rcFrame.right - nFrame, rcFrame.bottom - nFrame};
    // A clicked tab keeps the focus, so that the arrow keys go on from it.
    pTabs->GetWidget()->setFocusPolicy(Qt::StrongFocus);
    int cxTabs = sizePage.cx;
    if (bHelpButton) {
        // Window managers draw no "?" on the caption: the sheet carries its own, at
        // the right end of the tab row. Like the caption's, it never takes the
        // focus, so F1 still asks about the focused control.
        const int cyHelp = std::max(8, cyTabs - 2 * nFrame);
        const int cxHelp = std::max(cyHelp, DluX(kHelpButtonCx, bu));
        auto pHelp = std::make_unique<CButton>();
        const RECT rcHelp{rcFrame.right - cxHelp, y0 + nFrame, rcFrame.right, y0 + nFrame + cyHelp};
        if (!pHelp->Create("?", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE, rcHelp, this, AFX_IDC_CONTEXT_HELP))
            return FALSE;
        pHelp->SetFont(&m_font, FALSE);
        pHelp->GetWidget()->setFocusPolicy(Qt::NoFocus);
        pHelp->GetWidget()->setToolTip(QStringLiteral("ﾍﾙﾌﾟ"));
        m_buttons.push_back(std::move(pHelp));
        cxTabs = std::max(0, static_cast<int>(sizePage.cx) - cxHelp - DluX(kButtonGapX, bu));
    }
    pTabs->MoveWindow(x0 + nFrame, y0, cxTabs, cyTabs, FALSE);
    QObject::connect(pTabs->TabBar(), &QTabBar::currentChanged, GetWidget(), [this, alive = m_alive](int nIndex) {
        if (*alive)
            OnTabChanged(nIndex);
    });
    m_pTabCtrl = std::move(pTabs);
    *prcFrame = rcFrame;
    return TRUE;
}

BOOL CPropertySheet::CreateSheetButtons(const RECT& rcFrame, int* pyBottom)
{
    // OK, Cancel and Apply, right-aligned beneath the pages.
    const SIZE bu = m_sizeBaseUnits;
    const int cxButton = DluX(kButtonCx, bu);
    const int cyButton = DluY(kButtonCy, bu);
    const int cxGap = DluX(kButtonGapX, bu);
    const int yButtons = rcFrame.bottom + DluY(kButtonGapY, bu);
    struct ButtonDef {
        UINT nID;
        const char* pszText;
        DWORD dwStyle;
    };
    const ButtonDef buttons[] = {
        {IDOK, "OK", BS_DEFPUSHBUTTON},
        {IDCANCEL, "ｷｬﾝｾﾙ", BS_PUSHBUTTON},
        {ID_APPLY_NOW, "適用(&A)", BS_PUSHBUTTON | WS_DISABLED},
    };
    int x = rcFrame.right - 3 * cxButton - 2 * cxGap;
    for (const ButtonDef& def : buttons) {
        auto pButton = std::make_unique<CButton>();
        const RECT rc{x, yButtons, x + cxButton, yButtons + cyButton};
        if (!pButton->Create(def.pszText, def.dwStyle | WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this, def.nID))
            return FALSE;
        pButton->SetFont(&m_font, FALSE);
        m_buttons.push_back(std::move(pButton));
        x += cxButton + cxGap;
    }
    *pyBottom = yButtons + cyButton;
    return TRUE;
}

int CPropertySheet::DoModal()
{
    if (GetSafeHwnd() || m_pModalLoop || m_pages.empty())
        return -1;
    CModalRun run(m_pParentWnd);
    QPointer<QWidget> pOwnerWidget = run.Owner() ? run.Owner()->GetWidget() : nullptr;
    m_bEnded = false;
    m_nModalResult = -1;
    for (CPropertyPage* pPage : m_pages)
        pPage->m_bModified = FALSE;
    if (m_nActivePage < 0 || m_nActivePage >= GetPageCount())
        m_nActivePage = 0;

    if (CreateSheetWindow() && CreatePageWindow(m_nActivePage)) {
        // Owned, not parented: the window manager keeps the sheet above its owner.
        if (pOwnerWidget && pOwnerWidget->window()->windowHandle()) {
            GetWidget()->winId();
            if (QWindow* pWindow = GetWidget()->windowHandle())
                pWindow->setTransientParent(pOwnerWidget->window()->windowHandle());
        }
        ShowPage(m_nActivePage);
        GetActivePage()->OnSetActive();
        // The sheet opens with the keyboard on the page's first control; the
        // window hands it the focus as it becomes active.
        FocusFirstControl(GetActivePage());
        if (!m_bEnded)
            run.Run(this, m_pModalLoop);
    }
    const int nResult = m_bEnded ? m_nModalResult : -1;
    run.Finish(this);
    m_buttons.clear();
    m_pTabCtrl.reset();
    return nResult;
}

void CPropertySheet::EndDialog(int nResult)
{
    m_bEnded = true;
    m_nModalResult = nResult;
    if (m_pModalLoop)
        m_pModalLoop->exit(0);
}

void CPropertySheet::OnDestroy()
{
    // Pages hear of the end before the sheet's own controls go.
    for (CPropertyPage* pPage : m_pages) {
        if (pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    }
    CWnd::OnDestroy();
}

void CPropertySheet::OnPaint()
{
    // The frame around the page area, joined to the tabs, as the style draws a tab
    // widget's.
    QStylePainter painter(GetWidget());
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(GetWidget());
    const int nFrame = GetWidget()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    opt.rect = QRect(m_rectPage.left - nFrame, m_rectPage.top - nFrame, m_rectPage.right - m_rectPage.left + 2 * nFrame,
                     m_rectPage.bottom - m_rectPage.top + 2 * nFrame);
    opt.shape = QTabBar::RoundedNorth;
    opt.lineWidth = nFrame;
    if (auto* pTabs = static_cast<CSheetTabCtrl*>(m_pTabCtrl.get()); pTabs && pTabs->GetSafeHwnd()) {
        opt.tabBarSize = pTabs->TabBar()->size();
        opt.tabBarRect = pTabs->TabBar()->geometry();
        opt.selectedTabRect = pTabs->TabBar()->tabRect(pTabs->TabBar()->currentIndex());
        opt.selectedTabRect.translate(opt.tabBarRect.topLeft());
    }
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}

// ---------------------------------------------------------------------------
// CPropertySheet: commands, keys and help

void CPropertySheet::OnOK()
{
    CPropertyPage* pPage = GetActivePage();
    if (pPage && pPage->GetSafeHwnd() && !pPage->OnKillActive())
        return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode)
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
    case AFX_IDC_CONTEXT_HELP:
        // What's This mode: the next click on a control asks for its help.
        QWhatsThis::enterWhatsThisMode();
        return TRUE;
    case ID_APPLY_NOW: {
        CPropertyPage* pPage = GetActivePage();
        if (pPage && pPage->GetSafeHwnd() && !pPage->OnKillActive())
            return TRUE;
        for (CPropertyPage* p : m_pages)
            p->m_bModified = FALSE;
        UpdateApplyButton();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CPropertySheet::OnClose()
{
    PressButton(IDCANCEL);
}

void CPropertySheet::PressButton(int nID)
{
    CWnd* pButton = GetDlgItem(nID);
    if (pButton && !pButton->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED), reinterpret_cast<LPARAM>(pButton));
}

BOOL CPropertySheet::OnHelpInfo(HELPINFO*)
{
    return FALSE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || !GetSafeHwnd())
        return FALSE;
    const bool bShift = pMsg->fKeyState & 0x04;
    const bool bCtrl = pMsg->fKeyState & 0x08;
    switch (pMsg->wParam) {
    case VK_RETURN: {
        CWnd* pFocus = pMsg->hwnd;
        if (pFocus && pFocus != this && IsPushButton(pFocus) && pFocus->GetParent()) {
            if (pFocus->IsWindowEnabled())
                pFocus->GetParent()->SendMessage(WM_COMMAND,
                                                 MAKEWPARAM(static_cast<WORD>(pFocus->GetDlgCtrlID()), BN_CLICKED),
                                                 reinterpret_cast<LPARAM>(pFocus));
        } else {
            PressButton(IDOK);
        }
        return TRUE;
    }
    case VK_ESCAPE:
        PressButton(IDCANCEL);
        return TRUE;
    case VK_TAB:
        if (!bCtrl || GetPageCount() == 0)
            return FALSE;
        SetActivePage((m_nActivePage + (bShift ? GetPageCount() - 1 : 1)) % GetPageCount());
        return TRUE;
    case VK_F1:
        if (bShift) {
            // What's This mode: the next click on a control asks for its help.
            QWhatsThis::enterWhatsThisMode();
            return TRUE;
        }
        if (pMsg->hwnd) {
            SendHelpFor(pMsg->hwnd);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
