#include "platform/ui/accel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <strings.h>

namespace {

CMenu::TrackHook g_trackHook = nullptr;

// The items of one pop-up, from its first item to the end marker that closes it.
size_t PopupLength(const AfxMenuItem* pFirst, size_t nAvailable)
{
    int depth = 0;
    for (size_t i = 0; i < nAvailable; ++i) {
        if (pFirst[i].nFlags == AFX_MENU_END) {
            if (depth == 0)
                return i;
            --depth;
        } else if (pFirst[i].nFlags & MF_POPUP) {
            ++depth;
        }
    }
    return nAvailable;
}

}  // namespace

HACCEL LoadAccelerators(LPCSTR lpTableName)
{
    if (!lpTableName)
        return nullptr;
    for (size_t i = 0; i < g_afxAcceleratorTableCount; ++i) {
        if (strcasecmp(g_afxAcceleratorTables[i].pszName, lpTableName) == 0)
            return &g_afxAcceleratorTables[i];
    }
    return nullptr;
}

BOOL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* pMsg)
{
    if (!hWnd || !hAccTable || !pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    const bool bShift = pMsg->fKeyState & FSHIFT;
    const bool bCtrl = pMsg->fKeyState & FCONTROL;
    const bool bAlt = pMsg->message == WM_SYSKEYDOWN || (pMsg->fKeyState & FALT);
    for (size_t i = 0; i < hAccTable->nEntries; ++i) {
        const ACCEL& a = hAccTable->pEntries[i];
        if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam)
            continue;
        if (bool(a.fVirt & FSHIFT) != bShift || bool(a.fVirt & FCONTROL) != bCtrl || bool(a.fVirt & FALT) != bAlt)
            continue;
        hWnd->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    DestroyMenu();
    for (size_t i = 0; i < g_afxMenuCount; ++i) {
        if (g_afxMenus[i].nID == nIDResource) {
            m_pFirst = g_afxMenus[i].pItems;
            m_nItems = g_afxMenus[i].nItems;
            return TRUE;
        }
    }
    return FALSE;
}

CMenu* CMenu::GetSubMenu(int nPos)
{
    if (!m_pFirst || nPos < 0)
        return nullptr;
    int nPopup = 0;
    for (size_t i = 0; i < m_nItems; ++i) {
        const AfxMenuItem& item = m_pFirst[i];
        if (!(item.nFlags & MF_POPUP) || item.nFlags == AFX_MENU_END)
            continue;
        const size_t nLength = PopupLength(m_pFirst + i + 1, m_nItems - i - 1);
        if (nPopup++ == nPos) {
            auto pSub = std::make_unique<CMenu>();
            pSub->m_pFirst = m_pFirst + i + 1;
            pSub->m_nItems = nLength;
            m_subMenus.push_back(std::move(pSub));
            return m_subMenus.back().get();
        }
        i += nLength + 1;
    }
    return nullptr;
}

std::vector<std::pair<CString, UINT>> CMenu::GetItems() const
{
    std::vector<std::pair<CString, UINT>> items;
    for (size_t i = 0; i < m_nItems; ++i) {
        const AfxMenuItem& item = m_pFirst[i];
        if (item.nFlags == AFX_MENU_END)
            continue;
        if (item.nFlags & MF_SEPARATOR)
            items.emplace_back(CString("-"), 0u);
        else
            items.emplace_back(CString(item.pszText ? item.pszText : ""), item.nID);
        if (item.nFlags & MF_POPUP)
            i += PopupLength(m_pFirst + i + 1, m_nItems - i - 1) + 1;
    }
    return items;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT*)
{
    if (!m_pFirst)
        return FALSE;
    // The owner may go while the menu is open (the session ending, say); it is
    // then not told of a choice.
    QPointer<QWidget> pOwnerWidget = pWnd ? pWnd->GetWidget() : nullptr;
    UINT nChosen = 0;
    if (g_trackHook) {
        nChosen = g_trackHook(this, x, y);
    } else {
        QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
        for (const auto& [text, id] : GetItems()) {
            if (id == 0 && text == "-") {
                menu.addSeparator();
                continue;
            }
            // Qt shows what follows a tab as the item's shortcut, and takes "&" as the
            // mnemonic, as the menu texts are written.
            QAction* pAction = menu.addAction(QString::fromStdString(text.str()));
            pAction->setData(id);
        }
        if (QAction* pChosen = menu.exec(QPoint(x, y)))
            nChosen = pChosen->data().toUInt();
    }
    if (nChosen == 0)
        return FALSE;
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(nChosen);
    // As the system does, the command arrives once the menu has gone.
    if (pWnd && pOwnerWidget && CWnd::FromWidget(pOwnerWidget) == pWnd)
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nChosen), 0), 0);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    const bool bHad = m_pFirst != nullptr;
    m_subMenus.clear();
    m_pFirst = nullptr;
    m_nItems = 0;
    return bHad;
}

void CMenu::SetTrackHookForTesting(TrackHook hook)
{
    g_trackHook = hook;
}
