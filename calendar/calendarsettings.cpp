// The settings value: its defaults, and its load from and save to the Config key.
#include "calendar/calendarsettings.h"

#include "platform/core/hive.h"
#include "platform/core/registry.h"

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
    return lError;
}

LONG CCalendarSettings::Save()
{
    // All of them or none: a save that fails halfway leaves the stored settings
    // as they were.
    CHiveTransaction transaction;
    g_lSaveError = transaction.Status();
    CRegKeyHandle key;
    if (g_lSaveError == ERROR_SUCCESS)
        g_lSaveError = RegCreateKeyExA(HKEY_CURRENT_USER, KIVANTA_CONFIG_KEY, 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (g_lSaveError != ERROR_SUCCESS) {
        BuildRegularHoliday();
        return g_lSaveError;
    }

    WriteDword(key, "Language", static_cast<DWORD>(m_nLanguage));
    WriteDword(key, "DispToday", static_cast<DWORD>(m_nDispToday));
    WriteDword(key, "MemoTime", static_cast<DWORD>(m_nMemoTime));
    WriteDword(key, "Today'sFace", static_cast<DWORD>(m_nTodaysFace));

    BuildRegularHoliday();
    WriteDword(key, "RegularHoliday", m_dwRegularHoliday);

    WriteString(key, "TypeFace", m_strTypeFace);
    WriteString(key, "PointSize", m_strPointSize);

    WriteDword(key, "BackColor", m_crBackColor);
    WriteDword(key, "HolidayColor", m_crHolidayColor);
    WriteDword(key, "OrdinaryColor", m_crOrdinaryColor);
    WriteDword(key, "TodayColor", m_crTodayColor);
    WriteDword(key, "HolidayRules", m_nHolidayRules != 0 ? 1 : 0);
    WriteDword(key, "Koyomi", m_dwKoyomi);

    NoteSaveResult(transaction.Commit());
    return g_lSaveError;
}
