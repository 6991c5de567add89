// The memo store.
#include "memo/memostore.h"

#include "app/calendarapp.h"

#include <limits>
#include <new>
#include <vector>

namespace {

constexpr const char* MEMO_ROOT_KEY = "Software\\Kivanta\\Memo\\1996";
constexpr const char* MEMO_MAP_VALUE = "MapOfMemo";

}  // namespace

MemoReadResult ReadMemoText(HKEY hKey, UINT nDay, CString& strText)
{
    CString strName;
    strName.Format("%d", static_cast<int>(nDay & 0xFFFF));
    DWORD cbData = 0;
    const LONG rc = RegQueryValueExA(hKey, strName, nullptr, nullptr, nullptr, &cbData);
    if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && cbData == 0))
        return MemoReadResult::Absent;
    if (rc != ERROR_SUCCESS)
        return MemoReadResult::Failed;
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(cbData) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return MemoReadResult::Failed;
    }
    if (RegQueryValueExA(hKey, strName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &cbData) !=
        ERROR_SUCCESS)
        return MemoReadResult::Failed;
    strText = buffer.data();
    return MemoReadResult::Read;
}

CString MemoMonthKey(int nMonth)
{
    CString strKey;
    strKey.Format("%s\\%d", MEMO_ROOT_KEY, nMonth);
    return strKey;
}

DWORD ReadMemoMap(HKEY hKey)
{
    DWORD dwMap = 0;
    DWORD cbData = sizeof(dwMap);
    if (RegQueryValueExA(hKey, MEMO_MAP_VALUE, nullptr, nullptr, reinterpret_cast<LPBYTE>(&dwMap), &cbData) !=
        ERROR_SUCCESS)
        return 0;
    return dwMap;
}

BOOL CMemoEdit::Begin(int nMonth, UINT nDay, CString& strText)
{
    m_nDay = nDay & 0xFFFF;
    if (m_nDay < 1 || m_nDay > 31)
        return FALSE;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, MemoMonthKey(nMonth), 0, const_cast<LPSTR>(KIVANTA_KEY_CLASS),
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    CString strStored;
    switch (ReadMemoText(m_key, m_nDay, strStored)) {
    case MemoReadResult::Read:
        strText = strStored;
        return TRUE;
    case MemoReadResult::Absent:
        strText.Empty();
        return TRUE;
    case MemoReadResult::Failed:
    default:
        m_key.Close();
        return FALSE;
    }
}

DWORD CMemoEdit::Commit(const CString& strText)
{
    CString strName;
    strName.Format("%d", static_cast<int>(m_nDay));
    if (!strText.IsEmpty())
        RegSetValueExA(m_key, strName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<const char*>(strText)),
                       static_cast<DWORD>(strText.GetLength() + 1));
    else
        RegDeleteValueA(m_key, strName);

    // The hive's own map, re-read now, with this day's bit changed: another copy of
    // the program may have changed other days meanwhile.
    DWORD dwMap = ReadMemoMap(m_key);
    const DWORD dwBit = DWORD(1) << (m_nDay - 1);
    if (!strText.IsEmpty())
        dwMap |= dwBit;
    else
        dwMap &= ~dwBit;
    RegSetValueExA(m_key, MEMO_MAP_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwMap), sizeof(dwMap));
    return dwMap;
}
