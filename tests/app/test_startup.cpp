// Start-up: the system check and the settings load.
#include "tests/support/testenv.h"

#include "app/calendarapp.h"
#include "platform/registry.h"

namespace {

class StartupTest : public HiveTest {};

TEST_F(StartupTest, InitInstanceReportsAnNtSystemAndLoadsTheSettings)
{
    {
        CRegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const DWORD memoTime = 12;
        ASSERT_EQ(RegSetValueExA(key, "MemoTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&memoTime), 4),
                  ERROR_SUCCESS);
    }
    theApp.m_bWindowsNT = FALSE;
    theApp.InitInstance();
    EXPECT_EQ(theApp.IsWindowsNT(), TRUE);
    EXPECT_EQ(theApp.m_nMemoTime, 12);
    EXPECT_STREQ(theApp.m_pszAppName, "Kivanta");
    EXPECT_EQ(AfxGetApp(), &theApp);
}

}  // namespace
