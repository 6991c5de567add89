// Stored font sizes no size list offers: the window builds its font no larger than
// 96 points and no larger than lets the calendar fit the desktop, and leaves the
// stored text alone.
#include "tests/window/window_testing.h"

#include "platform/core/registry.h"

#include <optional>
#include <string>

namespace {

// Writes each size as text straight into the registry, loads the settings from there, opens a
// window and measures the result. The order matters: the value must be stored before LoadSettings,
// and the settings must be loaded before Open builds the font. The last check reads the registry
// again, so a size that loading or opening had written back would show up.
class FontLimitTest : public CalendarWindowTest {};

// Reads the registry and not the settings object, since only the stored text is in question. A key
// or value that cannot be read gives nullopt, which equals no string and so fails the comparison.
std::optional<std::string> StoredPointSize()
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char buf[64] = {};
    DWORD cb = sizeof(buf);
    if (RegQueryValueExA(key, "PointSize", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &cb) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(buf);
}

}  // namespace

TEST_F(FontLimitTest, WindowFitsTheDesktopWhateverSizeIsStored)
{
    const RECT desktop{0, 0, 1024, 768};
    for (const char* pszStored : {"12", "72", "96", "120", "2000", "20000", "2147483647"}) {
        SCOPED_TRACE(pszStored);
        {
            CRegKeyHandle key;
            ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &key, nullptr),
                      ERROR_SUCCESS);
            // The length counts the closing zero: "2000" is stored as 5 bytes.
            ASSERT_EQ(RegSetValueExA(key, "PointSize", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszStored),
                                     static_cast<DWORD>(std::strlen(pszStored) + 1)),
                      ERROR_SUCCESS);
        }
        ResetSettingsToDefaults();
        App().LoadSettings();
        App().m_strTypeFace = "IPAGothic";
        Open();

        RECT rc{};
        m_pWnd->GetWindowRect(&rc);
        EXPECT_LE(rc.right - rc.left, desktop.right - desktop.left);
        EXPECT_LE(rc.bottom - rc.top, desktop.bottom - desktop.top);
        CString strBuilt;
        m_pWnd->GetPointSize(strBuilt);
        const int nBuilt = std::atoi(strBuilt);
        EXPECT_GE(nBuilt, 1);
        EXPECT_LE(nBuilt, 96);
        // Only 12 must come out exactly. 72 and 96 are within the limit of 96 but may still be
        // reduced to fit the desktop.
        if (std::atoi(pszStored) <= 12) {
            EXPECT_EQ(nBuilt, std::atoi(pszStored)) << "a size that fits is built as it is";
        }
        EXPECT_EQ(StoredPointSize(), std::string(pszStored)) << "the stored text stays as stored";
    }
}
