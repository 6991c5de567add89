// Settings: defaults, their round trip through the Config key, and stored values
// that are odd but must be taken as they stand.
#include "tests/support/testenv.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class SettingsTest : public HiveTest {
protected:
    CCalendarSettings& App() { return TestSettings(); }

    void Store(const char* name, DWORD type, const void* data, DWORD size)
    {
        CRegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    void StoreDword(const char* name, DWORD value) { Store(name, REG_DWORD, &value, 4); }

    // The raw stored value: type and bytes; type REG_NONE and no bytes when absent.
    std::pair<DWORD, std::vector<BYTE>> Stored(const char* name)
    {
        CRegKeyHandle key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return {REG_NONE, {}};
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return {REG_NONE, {}};
        std::vector<BYTE> bytes(size);
        RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size);
        return {type, bytes};
    }

    static std::vector<BYTE> Dword(DWORD v)
    {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        return bytes;
    }
    static std::vector<BYTE> Sz(const char* s) { return std::vector<BYTE>(s, s + std::strlen(s) + 1); }
};

TEST_F(SettingsTest, FirstRunKeepsTheDefaultsAndWritesNothing)
{
    App().Load();
    EXPECT_EQ(App().m_nMemoTime, 5);
    EXPECT_EQ(App().m_nDispToday, 0);
    EXPECT_EQ(App().m_nTodaysFace, 0);
    EXPECT_EQ(App().m_nLanguage, 0);
    const BOOL dayOff[7] = {1, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(App().m_bDayOff[k], dayOff[k]) << k;
    EXPECT_EQ(App().m_dwRegularHoliday, 0x183060C1u);
    EXPECT_STREQ(App().m_strTypeFace, "");
    EXPECT_STREQ(App().m_strPointSize, "");
    EXPECT_EQ(App().m_crBackColor, 0x00FFFFFFu);
    EXPECT_EQ(App().m_crHolidayColor, 0x000000FFu);
    EXPECT_EQ(App().m_crTodayColor, 0x0000FF00u);
    EXPECT_EQ(App().m_crOrdinaryColor, 0x00000000u);

    CRegKeyHandle key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsTest, AnEmptyConfigKeyKeepsTheDefaults)
{
    // The key can exist without settings: the window position lives below it.
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kivanta\\Config\\Position", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    App().m_strTypeFace = "IPAGothic";
    App().Load();
    EXPECT_EQ(App().m_nMemoTime, 5);
    EXPECT_EQ(App().m_dwRegularHoliday, 0x183060C1u);
    EXPECT_STREQ(App().m_strTypeFace, "");  // an absent string reads as empty
}

TEST_F(SettingsTest, AllElevenSettingsRoundTripWithTheirStoredTypes)
{
    App().m_nLanguage = 1;
    App().m_nDispToday = 1;
    App().m_nMemoTime = 17;
    App().m_nTodaysFace = 1;
    const BOOL dayOff[7] = {0, 1, 0, 1, 0, 0, 0};  // Monday and Wednesday
    for (int k = 0; k < 7; ++k)
        App().m_bDayOff[k] = dayOff[k];
    App().m_strTypeFace = "IPAゴシック";
    App().m_strPointSize = "12";
    App().m_crBackColor = 0x00C0FFEE;
    App().m_crHolidayColor = 0x00123456;
    App().m_crTodayColor = 0x00ABCDEF;
    App().m_crOrdinaryColor = 0x00010203;
    App().Save();

    const DWORD pattern = 0x0A | (0x0A << 7) | (0x0A << 14) | (0x0A << 21) | (DWORD(0x0A) << 28);
    const std::vector<std::pair<const char*, std::pair<DWORD, std::vector<BYTE>>>> expected = {
        {"Language", {REG_DWORD, Dword(1)}},
        {"DispToday", {REG_DWORD, Dword(1)}},
        {"MemoTime", {REG_DWORD, Dword(17)}},
        {"Today'sFace", {REG_DWORD, Dword(1)}},
        {"RegularHoliday", {REG_DWORD, Dword(pattern)}},
        {"TypeFace", {REG_SZ, Sz("IPAゴシック")}},
        {"PointSize", {REG_SZ, Sz("12")}},
        {"BackColor", {REG_DWORD, Dword(0x00C0FFEE)}},
        {"HolidayColor", {REG_DWORD, Dword(0x00123456)}},
        {"TodayColor", {REG_DWORD, Dword(0x00ABCDEF)}},
        {"OrdinaryColor", {REG_DWORD, Dword(0x00010203)}},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Stored(name), value) << name;

    ResetSettingsToDefaults();
    App().Load();
    EXPECT_EQ(App().m_nLanguage, 1);
    EXPECT_EQ(App().m_nDispToday, 1);
    EXPECT_EQ(App().m_nMemoTime, 17);
    EXPECT_EQ(App().m_nTodaysFace, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(App().m_bDayOff[k], dayOff[k]) << k;
    EXPECT_EQ(App().m_dwRegularHoliday, pattern);
    EXPECT_STREQ(App().m_strTypeFace, "IPAゴシック");
    EXPECT_STREQ(App().m_strPointSize, "12");
    EXPECT_EQ(App().m_crBackColor, 0x00C0FFEEu);
    EXPECT_EQ(App().m_crHolidayColor, 0x00123456u);
    EXPECT_EQ(App().m_crTodayColor, 0x00ABCDEFu);
    EXPECT_EQ(App().m_crOrdinaryColor, 0x00010203u);
}

TEST_F(SettingsTest, SaveWritesEveryValueEvenWhenUnchanged)
{
    App().Save();
    for (const char* name : {"Language", "DispToday", "MemoTime", "Today'sFace", "RegularHoliday", "TypeFace",
                             "PointSize", "BackColor", "HolidayColor", "TodayColor", "OrdinaryColor"})
        EXPECT_NE(Stored(name).first, REG_NONE) << name;
    EXPECT_EQ(Stored("TypeFace").second, Sz(""));  // an empty string keeps its terminating zero
}

// A save whose one write fails (here the disk is full for a long face name) stores
// nothing, the values written before it included, and says why; both saves alike.
TEST_F(SettingsTest, ASaveThatFailsHalfwayStoresNothing)
{
    for (const bool bChanges : {false, true}) {
        SCOPED_TRACE(bChanges ? "SaveChanges" : "Save");
        App() = CCalendarSettings{};
        ASSERT_EQ(App().Save(), ERROR_SUCCESS);
        const CCalendarSettings base = App();
        ASSERT_TRUE(HiveCapSizeForTesting());
        App().m_nLanguage = 1;                                   // written before the face
        App().m_strTypeFace = CString(std::string(512 * 1024, 'F').c_str());
        const LONG rc = bChanges ? App().SaveChanges(base) : App().Save();
        EXPECT_NE(rc, ERROR_SUCCESS);
        HiveClose();
        EXPECT_EQ(Stored("Language").second, Dword(0));
        EXPECT_EQ(Stored("TypeFace").second, Sz(""));
    }
}

TEST_F(SettingsTest, OddStoredValuesAreUsedAsTheyStand)
{
    StoreDword("MemoTime", 0);
    StoreDword("Language", 5);
    StoreDword("Today'sFace", 0xFFFFFFFF);
    StoreDword("BackColor", 0xFFFFFFFF);
    // Upper copies that disagree with bits 0 to 6 (Sunday and Saturday there,
    // Monday in the second copy).
    StoreDword("RegularHoliday", 0x41 | (0x02 << 7));
    Store("TypeFace", REG_SZ, "", 0);          // size 0: absent
    Store("PointSize", REG_SZ, "\0", 1);       // just the zero
    Store("DispToday", REG_SZ, "12345678", 9); // longer than four bytes: not a number
    Store("HolidayColor", REG_SZ, "abc", 4);   // four bytes: read whatever its type
    App().m_strTypeFace = "left over";
    App().m_strPointSize = "left over";

    App().Load();
    EXPECT_EQ(App().m_nMemoTime, 0);
    EXPECT_EQ(App().m_nLanguage, 5);
    EXPECT_EQ(App().m_nTodaysFace, -1);
    EXPECT_EQ(App().m_crBackColor, 0xFFFFFFFFu);
    EXPECT_EQ(App().m_dwRegularHoliday, 0x41u | (0x02u << 7));
    const BOOL dayOff[7] = {1, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(App().m_bDayOff[k], dayOff[k]) << k;
    EXPECT_STREQ(App().m_strTypeFace, "");
    EXPECT_STREQ(App().m_strPointSize, "");
    EXPECT_EQ(App().m_nDispToday, 0);
    EXPECT_EQ(App().m_crHolidayColor, DWORD('a') | DWORD('b') << 8 | DWORD('c') << 16);

    App().Save();  // the regular pattern of the flags replaces the odd one
    EXPECT_EQ(Stored("RegularHoliday").second, Dword(0x183060C1));
}

TEST_F(SettingsTest, NoWeeklyDaysOffAndFlagsOtherThanOne)
{
    StoreDword("RegularHoliday", 0);
    App().Load();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(App().m_bDayOff[k], 0) << k;
    EXPECT_EQ(App().m_dwRegularHoliday, 0u);

    App().m_bDayOff[0] = 2;  // only a flag of exactly 1 is a day off
    App().m_bDayOff[3] = 1;
    App().BuildRegularHoliday();
    EXPECT_EQ(App().m_dwRegularHoliday, 0x81020408u);  // Wednesday, its fifth copy in bit 31
}

TEST_F(SettingsTest, HolidayRulesDefaultToTheLawAndTravelWithTheOthers)
{
    App().Load();
    EXPECT_EQ(App().m_nHolidayRules, 1);  // first run: the law of each year

    App().m_nHolidayRules = 0;
    App().Save();
    EXPECT_EQ(Stored("HolidayRules"), std::make_pair(DWORD(REG_DWORD), Dword(0)));
    ResetSettingsToDefaults();
    App().Load();
    EXPECT_EQ(App().m_nHolidayRules, 0);

    struct Case {
        DWORD stored;
        int loaded;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 1}, Case{0xFFFFFFFF, 1}}) {
        StoreDword("HolidayRules", c.stored);
        ResetSettingsToDefaults();
        App().Load();
        EXPECT_EQ(App().m_nHolidayRules, c.loaded) << c.stored;
    }
    // A value other than 0 counts as 1 and is stored as 1.
    App().Save();
    EXPECT_EQ(Stored("HolidayRules").second, Dword(1));

    // Unreadable as a number: the setting keeps its value.
    Store("HolidayRules", REG_SZ, "12345678", 9);
    App().m_nHolidayRules = 0;
    App().Load();
    EXPECT_EQ(App().m_nHolidayRules, 0);
}

// Koyomi: absent means no notes; stored bits, even unknown ones, come back as they
// are, and a save writes them unchanged.
TEST_F(SettingsTest, KoyomiIsAbsentAsNoNotesAndTravelsAsStored)
{
    App().Load();
    EXPECT_EQ(App().m_dwKoyomi, 0u);
    App().Save();
    EXPECT_EQ(Stored("Koyomi"), std::make_pair(DWORD(REG_DWORD), Dword(0)));

    for (DWORD stored : {DWORD(1), DWORD(2), DWORD(4), DWORD(7), DWORD(0x8000000F)}) {
        StoreDword("Koyomi", stored);
        ResetSettingsToDefaults();
        App().Load();
        EXPECT_EQ(App().m_dwKoyomi, stored);
        App().Save();
        EXPECT_EQ(Stored("Koyomi").second, Dword(stored));
    }
    // Unreadable as a number: the setting keeps its value.
    Store("Koyomi", REG_SZ, "12345678", 9);
    App().m_dwKoyomi = 5;
    App().Load();
    EXPECT_EQ(App().m_dwKoyomi, 5u);
}

// JapaneseEra: absent means western years; a stored value comes back as it is, and
// a save writes it unchanged.
TEST_F(SettingsTest, JapaneseEraIsAbsentAsOffAndTravelsAsStored)
{
    App().Load();
    EXPECT_EQ(App().m_dwJapaneseEra, 0u);
    App().Save();
    EXPECT_EQ(Stored("JapaneseEra"), std::make_pair(DWORD(REG_DWORD), Dword(0)));

    for (DWORD stored : {DWORD(1), DWORD(0), DWORD(0x80000001)}) {
        StoreDword("JapaneseEra", stored);
        ResetSettingsToDefaults();
        App().Load();
        EXPECT_EQ(App().m_dwJapaneseEra, stored);
        App().Save();
        EXPECT_EQ(Stored("JapaneseEra").second, Dword(stored));
    }
    Store("JapaneseEra", REG_SZ, "1", 2);
    App().m_dwJapaneseEra = 1;
    App().Load();
    EXPECT_EQ(App().m_dwJapaneseEra, 1u);
}

}  // namespace
