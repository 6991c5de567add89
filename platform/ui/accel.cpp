/*
 * Matches key presses to accelerator tables and shows pop-up menus, both read from the program's
 * constant resource arrays. A CMenu holds a pointer and a length into a flat item array, and
 * GetSubMenu cuts one pop-up out of it as another CMenu. Insertions and check marks are kept
 * beside the array; GetItems merges the insertions in when the list is asked for. TrackPopupMenu
 * builds a QMenu from that list, or asks the test hook, and then returns the chosen command or
 * posts it to the owner window.
 */
#include "platform/ui/accel.h"

#include "platform/ui/accessibledata.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

CMenu::TrackHook g_trackHook = nullptr;

// The items of one pop-up, from its first item to the end marker that closes it.
size_t PopupLength(const AfxMenuItem* pFirst, size_t nAvailable)
{
    int depth = 0;
    for (size_t i = 0; i < nAvailable; ++i) {
        // The end marker must be tested first: 0xFFFF contains the MF_POPUP bit too and would
        // otherwise count as another opening. For item, pop-up, item, end, end the depth rises to
        // 1 at the pop-up and falls to 0 at the first marker, so the second gives 4.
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
    // WM_SYSKEYDOWN counts as Alt even when the key state lacks the flag.
    const bool bAlt = pMsg->message == WM_SYSKEYDOWN || (pMsg->fKeyState & FALT);
    for (size_t i = 0; i < hAccTable->nEntries; ++i) {
        const ACCEL& a = hAccTable->pEntries[i];
        if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam)
            continue;
        // All three modifiers must agree: an entry with fVirt 0x09 (FVIRTKEY and FCONTROL) takes
        // Ctrl with its key, but not Ctrl+Shift.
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
            // Each call makes a new object, so insertions and check marks belong to the pointer
            // they were made through. It stays valid until this menu is destroyed or loads
            // another.
            auto pSub = std::make_unique<CMenu>();
            pSub->m_pFirst = m_pFirst + i + 1;
            pSub->m_nItems = nLength;
            m_subMenus.push_back(std::move(pSub));
            return m_subMenus.back().get();
        }
        // Steps onto the pop-up's end marker, which the loop's own increment then passes: a pop-up
        // at 0 with three plain items has its marker at 4, and 0 + 3 + 1 is 4. Pop-ups nested
        // inside are thus not counted.
        i += nLength + 1;
    }
    return nullptr;
}

std::vector<std::pair<CString, UINT>> CMenu::GetItems() const
{
    std::vector<std::pair<CString, UINT>> items;
    // The resource's items, then those inserted, each at its place.
    auto insertAll = [&] {
        for (const CInsertedItem& item : m_inserted) {
            // Positions count the list with earlier insertions already in it: of two items both
            // inserted at 1, the second ends up at 1 and the first at 2.
            const size_t nAt = std::min<size_t>(item.nPosition, items.size());
            const bool bSeparator = item.nFlags & MF_SEPARATOR;
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(nAt),
                         {bSeparator ? CString("-") : item.strText, bSeparator ? 0u : item.nID});
        }
    };
    for (size_t i = 0; i < m_nItems; ++i) {
        const AfxMenuItem& item = m_pFirst[i];
        if (item.nFlags == AFX_MENU_END)
            continue;
        if (item.nFlags & MF_SEPARATOR)
            items.emplace_back(CString("-"), 0u);
        else
            items.emplace_back(CString(item.pszText ? item.pszText : ""), item.nID);
        // A pop-up is listed as one item; its contents are left out.
        if (item.nFlags & MF_POPUP)
            i += PopupLength(m_pFirst + i + 1, m_nItems - i - 1) + 1;
    }
    insertAll();
    return items;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    if (!m_pFirst || !(nFlags & MF_BYPOSITION) || (nFlags & MF_POPUP))
        return FALSE;
    const bool bSeparator = nFlags & MF_SEPARATOR;
    if (!bSeparator && !lpszNewItem)
        return FALSE;
    m_inserted.push_back({nPosition, nFlags & ~MF_BYPOSITION, bSeparator ? 0u : static_cast<UINT>(nIDNewItem),
                          CString(bSeparator ? "" : lpszNewItem)});
    return TRUE;
}

bool CMenu::HasCommand(UINT nID) const
{
    for (const auto& [text, id] : GetItems()) {
        if (id == nID && id != 0)
            return true;
    }
    return false;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    if ((nCheck & MF_BYPOSITION) || !HasCommand(nIDCheckItem))
        return 0xFFFFFFFF;
    const bool bChecked = (nCheck & MF_CHECKED) != 0;
    for (auto& [id, bState] : m_checks) {
        if (id == nIDCheckItem) {
            const UINT nBefore = bState ? MF_CHECKED : MF_UNCHECKED;
            bState = bChecked;
            return nBefore;
        }
    }
    // A command is recorded even when unchecked, since having an entry is what makes
    // TrackPopupMenu show it as checkable.
    m_checks.emplace_back(nIDCheckItem, bChecked);
    return MF_UNCHECKED;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    if ((nFlags & MF_BYPOSITION) || !HasCommand(nID))
        return 0xFFFFFFFF;
    for (const auto& [id, bState] : m_checks) {
        if (id == nID)
            return bState ? MF_CHECKED : MF_UNCHECKED;
    }
    return MF_UNCHECKED;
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
        // The hook replaces only the showing; its answer takes the same path below as a user's
        // choice.
        nChosen = g_trackHook(this, x, y);
    } else {
        QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
        // Read by assistive technologies as the menu is, before its items exist.
        AfxMakeMenuAccessible(&menu);
        for (const auto& [text, id] : GetItems()) {
            if (id == 0 && text == "-") {
                menu.addSeparator();
                continue;
            }
            // Qt shows what follows a tab as the item's shortcut, and takes "&" as the
            // mnemonic, as the menu texts are written.
            QAction* pAction = menu.addAction(QString::fromStdString(text.str()));
            pAction->setData(id);
            for (const auto& [nCheckID, bChecked] : m_checks) {
                if (nCheckID == id) {
                    pAction->setCheckable(true);
                    pAction->setChecked(bChecked);
                }
            }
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
    // Read before the reset, as the result tells whether a menu was loaded. The resource array is
    // not owned and is just let go; the sub-menus are deleted, so pointers from GetSubMenu end
    // here.
    const bool bHad = m_pFirst != nullptr;
    m_subMenus.clear();
    m_inserted.clear();
    m_checks.clear();
    m_pFirst = nullptr;
    m_nItems = 0;
    return bHad;
}

void CMenu::SetTrackHookForTesting(TrackHook hook)
{
    g_trackHook = hook;
}
