// The properties sheet on a calendar window: running the Properties command with
// a test's actions inside the sheet, and reading what was stored.
#pragma once

#include "tests/props/page_testing.h"
#include "tests/window/window_testing.h"

#include "platform/core/registry.h"
#include "props/calendarsheet.h"
#include "res/resource.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>


// The properties sheet now shown, or nullptr.
inline CCalendarSheet* ShownSheet()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (!pWidget->isVisible())
            continue;
        if (auto* pSheet = dynamic_cast<CCalendarSheet*>(CWnd::FromWidget(pWidget)); pSheet && pSheet->GetWidget() == pWidget)
            return pSheet;
    }
    return nullptr;
}

// Runs start (the Properties command, or a way to it); act runs inside the sheet
// once it is up. A sheet that act leaves open is closed without applying.
inline void RunProperties(const std::function<void()>& start, const std::function<void(CCalendarSheet&)>& act)
{
    QObject guard;
    bool bSeen = false;
    QTimer::singleShot(0, &guard, [&] {
        CCalendarSheet* pSheet = ShownSheet();
        ASSERT_NE(pSheet, nullptr) << "no sheet opened";
        EXPECT_TRUE(QTest::qWaitForWindowActive(pSheet->GetWidget()));
        bSeen = true;
        act(*pSheet);
        QTimer::singleShot(0, &guard, [] {
            if (CCalendarSheet* pStill = ShownSheet())
                pStill->EndDialog(kLeftOpen);
        });
    });
    start();
    EXPECT_TRUE(bSeen);
}

inline QWidget* ItemOf(CWnd& wnd, int nID)
{
    CWnd* pItem = wnd.GetDlgItem(nID);
    return pItem ? pItem->GetWidget() : nullptr;
}

inline void ClickItem(CWnd& wnd, int nID)
{
    QWidget* pWidget = ItemOf(wnd, nID);
    ASSERT_NE(pWidget, nullptr) << nID;
    QTest::mouseClick(pWidget, Qt::LeftButton);
}

// A DWORD value of a key of the hive, or nothing.
inline std::optional<DWORD> StoredDword(const char* pszKey, const char* pszName)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, pszKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD dw = 0;
    DWORD cb = sizeof(dw);
    if (RegQueryValueExA(key, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&dw), &cb) != ERROR_SUCCESS)
        return std::nullopt;
    return dw;
}

// A string value of the Config key, or nothing.
inline std::optional<std::string> StoredString(const char* pszName)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char buf[256] = {};
    DWORD cb = sizeof(buf);
    if (RegQueryValueExA(key, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &cb) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(buf);
}

inline void DeleteStored(const char* pszName)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
        RegDeleteValueA(key, pszName);
}

// The settings that travel through the sheet, for comparing before and after.
struct SheetSettings {
    std::vector<BOOL> dayOff;
    int nLanguage, nTodaysFace, nDispToday;
    std::string face, size;
    COLORREF back, holiday, today, ordinary;
    bool operator==(const SheetSettings&) const = default;
};

inline SheetSettings CurrentSettings()
{
    const CCalendarApp& a = *GetCalendarApp();
    return SheetSettings{std::vector<BOOL>(a.m_bDayOff, a.m_bDayOff + 7), a.m_nLanguage, a.m_nTodaysFace,
                         a.m_nDispToday, a.m_strTypeFace.str(), a.m_strPointSize.str(), a.m_crBackColor,
                         a.m_crHolidayColor, a.m_crTodayColor, a.m_crOrdinaryColor};
}
