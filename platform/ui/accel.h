// Accelerator tables and pop-up menus, looked up from the program's resources.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"

#include <memory>
#include <utility>
#include <vector>

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// An accelerator table of the resources: its name and its entries.
struct AfxAcceleratorResource {
    const char* pszName;
    const ACCEL* pEntries;
    size_t nEntries;
};
using HACCEL = const AfxAcceleratorResource*;

// Provided by the program's resources (res/menus.cpp).
extern const AfxAcceleratorResource g_afxAcceleratorTables[];
extern const size_t g_afxAcceleratorTableCount;

// The accelerator table of that name, or null.
HACCEL LoadAccelerators(LPCSTR lpTableName);

// When pMsg is a key press (WM_KEYDOWN or WM_SYSKEYDOWN) that an entry of hAccTable
// names, with exactly that entry's Shift, Ctrl and Alt, sends the entry's command to
// hWnd as WM_COMMAND (high word 1, as accelerators do) and returns TRUE; otherwise
// returns FALSE and sends nothing.
BOOL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* pMsg);

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

// One item of a menu resource: a command with its text ("&" marks the mnemonic,
// "\t" parts the shortcut shown on the right), a separator, or a pop-up whose items
// follow up to the matching end marker.
struct AfxMenuItem {
    UINT nFlags;      // MF_STRING, MF_SEPARATOR, MF_POPUP, or AFX_MENU_END
    UINT nID;
    const char* pszText;
};
constexpr UINT AFX_MENU_END = 0xFFFF;

struct AfxMenuResource {
    UINT nID;
    const AfxMenuItem* pItems;
    size_t nItems;
};

// Provided by the program's resources (res/menus.cpp).
extern const AfxMenuResource g_afxMenus[];
extern const size_t g_afxMenuCount;

class QMenu;

// A menu loaded from the resources: its pop-ups are built as Qt menus.
class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Loads menu nIDResource; FALSE when the resources have no such menu.
    BOOL LoadMenu(UINT nIDResource);
    // The nPos-th pop-up of the menu, or null. It belongs to this menu.
    CMenu* GetSubMenu(int nPos);
    // Shows this pop-up with its top-left corner at (x, y), screen coordinates, and
    // waits for the user. The chosen command is sent to pWnd as WM_COMMAND (high word
    // 0), after the menu has closed; with TPM_RETURNCMD it is returned instead. FALSE
    // (or 0) when nothing was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);
    BOOL DestroyMenu();

    // The menu's item texts and commands in order, separators as "-" and id 0.
    // What a test or the help reads of a menu without opening it.
    std::vector<std::pair<CString, UINT>> GetItems() const;
    // Inserts an item (MF_STRING with its command and text, or MF_SEPARATOR)
    // before the item at nPosition, counted in GetItems() (at the end when there
    // are fewer), for this showing of the menu. Only MF_BYPOSITION; FALSE for
    // another kind of place or item, or a menu that holds nothing.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    // Gives the command's item the check state nCheck (MF_BYCOMMAND with
    // MF_CHECKED or MF_UNCHECKED): the item is then shown as one that can be
    // checked, and assistive technologies hear its state. The state before
    // (MF_CHECKED or MF_UNCHECKED), or 0xFFFFFFFF when the menu has no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // MF_CHECKED when the command's item is checked, 0 when not, 0xFFFFFFFF when
    // the menu has no such item (nFlags: MF_BYCOMMAND).
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    // Shown menus open through this while set: a test answers for the user by
    // returning the chosen command (0 for none) from what it is given.
    using TrackHook = UINT (*)(CMenu* pMenu, int x, int y);
    static void SetTrackHookForTesting(TrackHook hook);

private:
    struct CInsertedItem {
        UINT nPosition;
        UINT nFlags;
        UINT nID;
        CString strText;
    };
    bool HasCommand(UINT nID) const;

    const AfxMenuItem* m_pFirst = nullptr;
    size_t m_nItems = 0;
    std::vector<std::unique_ptr<CMenu>> m_subMenus;
    std::vector<CInsertedItem> m_inserted;
    // The commands given a check state, and whether each is checked.
    std::vector<std::pair<UINT, bool>> m_checks;
};
