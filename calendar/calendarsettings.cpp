// The settings value: its defaults, and its load from and save to the Config key.
#include "calendar/calendarsettings.h"

#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>

namespace {

// A stored 32-bit value replaces *pValue; an absent one, or one not four bytes
// long, leaves it. Any other failure is noted in *plError, the first one kept.
template <typename T>
void ReadDword(HKEY hKey, const char* pszName, T* pValue, LONG* plError)
{
    DWORD dwValue = 0;
    const LONG rc = RegReadDword(hKey, pszName, &dwValue);
    if (rc == ERROR_SUCCESS)
        *pValue = static_cast<T>(dwValue);
    else if (rc != ERROR_FILE_NOT_FOUND && *plError == ERROR_SUCCESS)
        *plError = rc;
}

// Asks for the size first, then reads into a buffer of exactly that size. An
// absent value, or one of size 0, reads as the empty string; a failure to read
// one that is there is noted in *plError and leaves the string empty.
void ReadString(HKEY hKey, const char* pszName, CString* pString, LONG* plError)
{
    auto note = [plError](LONG rc) {
        if (*plError == ERROR_SUCCESS)
            *plError = rc;
    };
    DWORD cbData = 0;
    const LONG rcSize = RegQueryValueExA(hKey, pszName, nullptr, nullptr, nullptr, &cbData);
    if (rcSize != ERROR_SUCCESS || cbData == 0) {
        if (rcSize != ERROR_SUCCESS && rcSize != ERROR_FILE_NOT_FOUND)
            note(rcSize);
        pString->Empty();
        return;
    }
    if (cbData > static_cast<DWORD>(std::numeric_limits<int>::max())) {
        pString->Empty();
        return;
    }
    char* pBuffer = nullptr;
    try {
        pBuffer = pString->GetBuffer(static_cast<int>(cbData));
    } catch (const std::bad_alloc&) {
        pString->Empty();
        note(ERROR_OUTOFMEMORY);
        return;
    }
    if (const LONG rc = RegQueryValueExA(hKey, pszName, nullptr, nullptr, reinterpret_cast<LPBYTE>(pBuffer), &cbData);
        rc != ERROR_SUCCESS) {
        pString->ReleaseBuffer(0);
        note(rc);
        return;
    }
    pString->ReleaseBuffer(static_cast<int>(cbData));
    pString->ReleaseBuffer();  // the text ends at the stored zero
}

// The first failure among the writes of one SaveSettings (UI thread only).
LONG g_lSaveError = ERROR_SUCCESS;

void NoteSaveResult(LONG rc)
{
    if (g_lSaveError == ERROR_SUCCESS)
        g_lSaveError = rc;
}

void WriteDword(HKEY hKey, const char* pszName, DWORD dwValue)
{
    NoteSaveResult(RegWriteDword(hKey, pszName, dwValue));
}

void WriteString(HKEY hKey, const char* pszName, const CString& str)
{
    NoteSaveResult(RegSetValueExA(hKey, pszName, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(static_cast<const char*>(str)),
                                  static_cast<DWORD>(str.GetLength() + 1)));
}

}  // namespace

CCalendarSettings::CCalendarSettings()
{
    BuildRegularHoliday();
}

void CCalendarSettings::BuildRegularHoliday()
{
    DWORD w = 0;
    for (int k = 0; k < 7; ++k) {
        if (m_bDayOff[k] == 1)
            w |= DWORD(1) << k;
    }
    m_dwRegularHoliday = w | (w << 7) | (w << 14) | (w << 21) | (w << 28);
}

LONG CCalendarSettings::Load()
{
    CRegKeyHandle key;
    if (const LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, KEY_ALL_ACCESS, &key);
        rc != ERROR_SUCCESS)
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;

    LONG lError = ERROR_SUCCESS;
    ReadDword(key, "Language", &m_nLanguage, &lError);
    ReadDword(key, "DispToday", &m_nDispToday, &lError);
    ReadDword(key, "MemoTime", &m_nMemoTime, &lError);
    ReadDword(key, "Today'sFace", &m_nTodaysFace, &lError);

    DWORD dwPattern = 0;
    if (const LONG rc = RegReadDword(key, "RegularHoliday", &dwPattern); rc == ERROR_SUCCESS) {
        // Kept as stored, even when its upper copies disagree with bits 0 to 6.
        m_dwRegularHoliday = dwPattern;
        for (int k = 0; k < 7; ++k)
            m_bDayOff[k] = (dwPattern >> k) & 1;
    } else if (rc != ERROR_FILE_NOT_FOUND && lError == ERROR_SUCCESS) {
        lError = rc;
    }

    ReadString(key, "TypeFace", &m_strTypeFace, &lError);
    ReadString(key, "PointSize", &m_strPointSize, &lError);

    ReadDword(key, "BackColor", &m_crBackColor, &lError);
    ReadDword(key, "HolidayColor", &m_crHolidayColor, &lError);
    ReadDword(key, "TodayColor", &m_crTodayColor, &lError);
    ReadDword(key, "OrdinaryColor", &m_crOrdinaryColor, &lError);

    // Absent leaves the default, the law of each year; any stored value but 0
    // counts as the law.
    DWORD dwRules = static_cast<DWORD>(m_nHolidayRules);
    ReadDword(key, "HolidayRules", &dwRules, &lError);
    m_nHolidayRules = dwRules != 0 ? 1 : 0;
    // Absent: no almanac notes. Kept as stored; bits other than the three mean nothing.
    ReadDword(key, "Koyomi", &m_dwKoyomi, &lError);
    // Absent: western years. Kept as stored; any value but 0 is on.
    ReadDword(key, "JapaneseEra", &m_dwJapaneseEra, &lError);
    return lError;
}


namespace {

bool SameDaysOff(const CCalendarSettings& a, const CCalendarSettings& b)
{
    return std::equal(std::begin(a.m_bDayOff), std::end(a.m_bDayOff), std::begin(b.m_bDayOff));
}

}  // namespace

bool CCalendarSettings::SameStoredSettings(const CCalendarSettings& o) const
{
    return m_nLanguage == o.m_nLanguage && m_nDispToday == o.m_nDispToday && m_nMemoTime == o.m_nMemoTime &&
           m_nTodaysFace == o.m_nTodaysFace && SameDaysOff(*this, o) && m_dwRegularHoliday == o.m_dwRegularHoliday &&
           m_strTypeFace.str() == o.m_strTypeFace.str() && m_strPointSize.str() == o.m_strPointSize.str() &&
           m_crBackColor == o.m_crBackColor && m_crHolidayColor == o.m_crHolidayColor &&
           m_crTodayColor == o.m_crTodayColor && m_crOrdinaryColor == o.m_crOrdinaryColor &&
           m_nHolidayRules == o.m_nHolidayRules && m_dwKoyomi == o.m_dwKoyomi &&
           m_dwJapaneseEra == o.m_dwJapaneseEra;
}

LONG CCalendarSettings::Save()
{
    return Write(nullptr);
}

LONG CCalendarSettings::SaveChanges(const CCalendarSettings& base)
{
    return Write(&base);
}

LONG CCalendarSettings::Write(const CCalendarSettings* pBase)
{
    BuildRegularHoliday();
    // Every setting, or with a base only those that differ from it; the face and the
    // size make one font: either changed, both are stored.
    const bool all = pBase == nullptr;
    const CCalendarSettings& base = all ? *this : *pBase;
    const bool font = m_strTypeFace.str() != base.m_strTypeFace.str() || m_strPointSize.str() != base.m_strPointSize.str();
    const struct {
        const char* name;
        bool changed;
        DWORD value;
        const CString* pText;  // a string setting, or null for a DWORD
    } values[] = {
        {"Language", m_nLanguage != base.m_nLanguage, static_cast<DWORD>(m_nLanguage), nullptr},
        {"DispToday", m_nDispToday != base.m_nDispToday, static_cast<DWORD>(m_nDispToday), nullptr},
        {"MemoTime", m_nMemoTime != base.m_nMemoTime, static_cast<DWORD>(m_nMemoTime), nullptr},
        {"Today'sFace", m_nTodaysFace != base.m_nTodaysFace, static_cast<DWORD>(m_nTodaysFace), nullptr},
        {"RegularHoliday", !SameDaysOff(*this, base), m_dwRegularHoliday, nullptr},
        {"TypeFace", font, 0, &m_strTypeFace},
        {"PointSize", font, 0, &m_strPointSize},
        {"BackColor", m_crBackColor != base.m_crBackColor, m_crBackColor, nullptr},
        {"HolidayColor", m_crHolidayColor != base.m_crHolidayColor, m_crHolidayColor, nullptr},
        {"OrdinaryColor", m_crOrdinaryColor != base.m_crOrdinaryColor, m_crOrdinaryColor, nullptr},
        {"TodayColor", m_crTodayColor != base.m_crTodayColor, m_crTodayColor, nullptr},
        {"HolidayRules", (m_nHolidayRules != 0) != (base.m_nHolidayRules != 0), m_nHolidayRules != 0 ? 1u : 0u,
         nullptr},
        {"Koyomi", m_dwKoyomi != base.m_dwKoyomi, m_dwKoyomi, nullptr},
        {"JapaneseEra", m_dwJapaneseEra != base.m_dwJapaneseEra, m_dwJapaneseEra, nullptr},
    };
    if (!all && std::none_of(std::begin(values), std::end(values), [](const auto& v) { return v.changed; }))
        return ERROR_SUCCESS;
    // All of them or none: a save that fails halfway leaves the stored settings as
    // they were.
    CHiveTransaction transaction;
    g_lSaveError = transaction.Status();
    CRegKeyHandle key;
    if (g_lSaveError == ERROR_SUCCESS)
        g_lSaveError = RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (g_lSaveError != ERROR_SUCCESS)
        return g_lSaveError;
    for (const auto& v : values) {
        if (!all && !v.changed)
            continue;
        if (v.pText)
            WriteString(key, v.name, *v.pText);
        else
            WriteDword(key, v.name, v.value);
    }
    // A write that failed leaves the transaction to be rolled back whole.
    if (g_lSaveError == ERROR_SUCCESS)
        NoteSaveResult(transaction.Commit());
    return g_lSaveError;
}
