// The registry calls on the hive's tables.
//
// A key handle is only the key's path, so it holds nothing open and survives
// HiveClose(). Every call runs under the hive's call lock (hivecall.h) on the
// connection hive.cpp keeps; each write is its own transaction, durable when the
// call returns.
#include "platform/core/registry.h"

#include "platform/core/hive.h"
#include "platform/core/hivecall.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RegistryKey {
    std::string path; // full path below the root, components joined by '\'
};

namespace {

// Never dereferenced: the root is recognised by its address, so it works even
// before static constructors have run.
RegistryKey g_rootKey;

} // namespace

const HKEY HKEY_CURRENT_USER = &g_rootKey;

namespace {

std::string_view KeyPath(HKEY hKey)
{
    return hKey == HKEY_CURRENT_USER ? std::string_view() : std::string_view(hKey->path);
}

// parent\sub with empty components (doubled, leading or trailing backslashes) dropped.
std::string JoinPath(std::string_view parent, LPCSTR sub)
{
    std::string path(parent);
    std::string_view rest = sub ? std::string_view(sub) : std::string_view();
    while (!rest.empty()) {
        const std::size_t cut = rest.find('\\');
        const std::string_view part = rest.substr(0, cut);
        if (!part.empty()) {
            if (!path.empty())
                path += '\\';
            path += part;
        }
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    return path;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

const char* ValueName(LPCSTR name)
{
    return name ? name : "";
}

enum class Access { Read, Write };

// The frame every registry call on the hive runs in, so that none can leave a step
// out: a null handle refused, then arguments the call cannot use (bArgsValid false),
// before anything opens the hive; the call lock (one call at a time, with a budget of
// its own); before a write, a hive opened read-only reopened once its file may be
// written again; then the call's body; and an exception from it (an allocation that
// failed) given back as ERROR_OUTOFMEMORY, never thrown across the layer.
template <typename Body>
LONG RegCall(HKEY hKey, bool bArgsValid, Access access, Body&& body) noexcept
{
    if (!hKey)
        return ERROR_INVALID_HANDLE;
    if (!bArgsValid)
        return ERROR_INVALID_PARAMETER;
    try {
        CHiveCallLock lock;
        if (access == Access::Write)
            HiveReopenIfWritableAgain();
        return body();
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

// The same frame for a call that runs one of the cached statements: the body gets
// it prepared on the open hive, and it is reset when the body returns.
template <typename Body>
LONG RegCallWith(HKEY hKey, bool bArgsValid, Access access, HiveStatement id, Body&& body) noexcept
{
    return RegCall(hKey, bArgsValid, access, [&]() -> LONG {
        sqlite3_stmt* stmt = nullptr;
        if (const LONG err = HivePrepared(id, &stmt); err != ERROR_SUCCESS)
            return err;
        CStatementUse use(stmt);
        return body(stmt);
    });
}

} // namespace

bool RegIsKeyPathWithinLimits(std::string_view path)
{
    std::size_t levels = 1;
    std::size_t chars = 0;  // of the present name, counted as characters, not bytes
    for (const char c : path) {
        if (c == '\\') {
            ++levels;
            chars = 0;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++chars;
        if (chars > REG_MAX_KEY_NAME_CHARS)
            return false;
    }
    return levels <= REG_MAX_KEY_DEPTH;
}

namespace {

// Whether the key at path exists: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (also when
// there is no hive at all), or what kept the hive from answering. The root exists
// whenever the hive does. A read: it never creates the hive.
LONG FindKeyLocked(const std::string& path)
{
    if (path.empty())
        return HiveEnsureOpen(false);
    sqlite3_stmt* stmt = nullptr;
    if (const LONG err = HivePrepared(kSelectKey, &stmt); err != ERROR_SUCCESS)
        return err;
    CStatementUse use(stmt);
    BindText(stmt, 1, path);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return ERROR_FILE_NOT_FOUND;
    return rc == SQLITE_ROW ? ERROR_SUCCESS : HiveErrorFromSqlite(rc);
}

LONG CreateKeyLocked(const std::string& path, const char* keyClass, bool* created)
{
    if (!RegIsKeyPathWithinLimits(path))
        return ERROR_INVALID_PARAMETER;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    LONG err = HivePrepared(kBegin, &begin);
    if (err == ERROR_SUCCESS)
        err = HivePrepared(kInsertKey, &insert);
    if (err == ERROR_SUCCESS)
        err = HivePrepared(kCommit, &commit);
    if (err == ERROR_SUCCESS)
        err = HivePrepared(kRollback, &rollback);
    if (err != ERROR_SUCCESS)
        return err;

    // Inside a caller's transaction the rows join it; otherwise they are one of their own.
    const bool own = sqlite3_get_autocommit(HiveConnection()) != 0;
    int rc = own ? HiveStepOnce(begin) : SQLITE_DONE;
    if (rc != SQLITE_DONE)
        return HiveErrorFromSqlite(rc);
    // The key itself first, then each parent up to the first one that exists: the
    // program makes a key's parents with it, so one that exists has them, and a
    // key 512 levels deep costs one row or two instead of a walk from the root.
    // Only the key's own row decides the disposition.
    std::size_t end = path.size();
    for (bool self = true; rc == SQLITE_DONE; self = false) {
        sqlite3_bind_text(insert, 1, path.data(), static_cast<int>(end), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, keyClass, -1, SQLITE_STATIC);
        rc = HiveStepOnce(insert);
        if (rc != SQLITE_DONE)
            break;
        const bool made = sqlite3_changes(HiveConnection()) > 0;
        if (self)
            *created = made;
        end = made ? path.rfind('\\', end - 1) : std::string::npos;
        if (end == std::string::npos || end == 0)
            break;
    }
    if (rc == SQLITE_DONE && own)
        rc = HiveStepOnce(commit);
    if (rc != SQLITE_DONE) {
        if (own && !sqlite3_get_autocommit(HiveConnection()))
            HiveStepOnce(rollback);
        return HiveErrorFromSqlite(rc);
    }
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    return RegCall(hKey, phkResult != nullptr, Access::Read, [&]() -> LONG {
        std::string path = JoinPath(KeyPath(hKey), lpSubKey);
        if (path.empty()) {
            *phkResult = HKEY_CURRENT_USER;
            return ERROR_SUCCESS;
        }
        auto key = std::make_unique<RegistryKey>();
        if (const LONG err = FindKeyLocked(path); err != ERROR_SUCCESS)
            return err;
        key->path = std::move(path);
        *phkResult = key.release();
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition)
{
    return RegCall(hKey, phkResult != nullptr, Access::Write, [&]() -> LONG {
        std::string path = JoinPath(KeyPath(hKey), lpSubKey);
        if (path.empty()) {
            *phkResult = HKEY_CURRENT_USER;
            if (lpdwDisposition)
                *lpdwDisposition = REG_OPENED_EXISTING_KEY;
            return ERROR_SUCCESS;
        }
        auto key = std::make_unique<RegistryKey>();
        bool created = false;
        if (const LONG err = CreateKeyLocked(path, lpClass ? lpClass : "", &created); err != ERROR_SUCCESS)
            return err;
        key->path = std::move(path);
        *phkResult = key.release();
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData)
{
    return RegCallWith(hKey, !lpData || lpcbData, Access::Read, kSelectValue, [&](sqlite3_stmt* stmt) -> LONG {
        BindText(stmt, 1, KeyPath(hKey));
        sqlite3_bind_text(stmt, 2, ValueName(lpValueName), -1, SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW)
            return HiveErrorFromSqlite(rc);
        const auto type = static_cast<DWORD>(sqlite3_column_int64(stmt, 0));
        const void* data = sqlite3_column_blob(stmt, 1);
        const auto size = static_cast<DWORD>(sqlite3_column_bytes(stmt, 1));
        if (lpType)
            *lpType = type;
        if (!lpData) {
            if (lpcbData)
                *lpcbData = size;
            return ERROR_SUCCESS;
        }
        if (*lpcbData < size) {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size)
            std::memcpy(lpData, data, size);
        *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData)
{
    return RegCallWith(hKey, lpData || !cbData, Access::Write, kSetValue, [&](sqlite3_stmt* stmt) -> LONG {
        BindText(stmt, 1, KeyPath(hKey));
        sqlite3_bind_text(stmt, 2, ValueName(lpValueName), -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 3, dwType);
        // data is NOT NULL: an empty value is an empty blob, not a null pointer.
        if (cbData)
            sqlite3_bind_blob64(stmt, 4, lpData, cbData, SQLITE_STATIC);
        else
            sqlite3_bind_zeroblob(stmt, 4, 0);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            return HiveErrorFromSqlite(rc);
        return sqlite3_changes(HiveConnection()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    return RegCallWith(hKey, true, Access::Write, kDeleteValue, [&](sqlite3_stmt* stmt) -> LONG {
        BindText(stmt, 1, KeyPath(hKey));
        sqlite3_bind_text(stmt, 2, ValueName(lpValueName), -1, SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            return HiveErrorFromSqlite(rc);
        return sqlite3_changes(HiveConnection()) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegCloseKey(HKEY hKey)
{
    if (!hKey)
        return ERROR_INVALID_HANDLE;
    if (hKey != HKEY_CURRENT_USER)
        delete hKey;
    return ERROR_SUCCESS;
}

// Enumeration and removal of keys. These run rarely (whole-branch copies), so their
// statements are prepared for each call instead of being cached.
namespace {

class FinalizeOnExit {
public:
    explicit FinalizeOnExit(sqlite3_stmt*& stmt) : m_stmt(stmt) {}
    ~FinalizeOnExit() { sqlite3_finalize(m_stmt); }
    FinalizeOnExit(const FinalizeOnExit&) = delete;
    FinalizeOnExit& operator=(const FinalizeOnExit&) = delete;

private:
    sqlite3_stmt*& m_stmt;
};

// Copies name into a caller's buffer of *lpcch bytes, as the enumerations do.
LONG CopyName(std::string_view name, LPSTR lpName, LPDWORD lpcch)
{
    if (*lpcch <= name.size()) {
        *lpcch = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpName, name.data(), name.size());
    lpName[name.size()] = '\0';
    *lpcch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Binds the bounds that select every key strictly below path: the keys whose path
// starts with path + '\' sort between that and path + ']' (the next character).
void BindBelow(sqlite3_stmt* stmt, int first, const std::string& below, const std::string& above)
{
    BindText(stmt, first, below);
    BindText(stmt, first + 1, above);
}

} // namespace

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, void* lpftLastWriteTime)
{
    return RegCall(hKey, lpName && lpcchName, Access::Read, [&]() -> LONG {
        const std::string path(KeyPath(hKey));
        const std::string below = path + '\\';
        const std::string above = path + ']';
        sqlite3_stmt* stmt = nullptr;
        const char* sql = path.empty()
                              ? "SELECT path FROM keys WHERE instr(path, '\\') = 0 "
                                "ORDER BY path LIMIT 1 OFFSET ?1"
                              : "SELECT path FROM keys WHERE path > ?2 AND path < ?3 "
                                "AND instr(substr(path, length(?2) + 1), '\\') = 0 "
                                "ORDER BY path LIMIT 1 OFFSET ?1";
        if (const LONG err = HivePrepareOnce(sql, &stmt, false); err != ERROR_SUCCESS)
            return err == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : err;  // no hive: no keys
        FinalizeOnExit done(stmt);
        sqlite3_bind_int64(stmt, 1, dwIndex);
        if (!path.empty())
            BindBelow(stmt, 2, below, above);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return ERROR_NO_MORE_ITEMS;
        if (rc != SQLITE_ROW)
            return HiveErrorFromSqlite(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string_view child(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        return CopyName(path.empty() ? child : child.substr(below.size()), lpName, lpcchName);
    });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return RegCall(hKey, lpValueName && lpcchValueName && (!lpData || lpcbData), Access::Read, [&]() -> LONG {
        sqlite3_stmt* stmt = nullptr;
        if (const LONG err = HivePrepareOnce("SELECT name, type, data FROM vals WHERE path = ?1 "
                                         "ORDER BY name LIMIT 1 OFFSET ?2",
                                         &stmt, false);
            err != ERROR_SUCCESS)
            return err == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : err;  // no hive: no values
        FinalizeOnExit done(stmt);
        BindText(stmt, 1, KeyPath(hKey));
        sqlite3_bind_int64(stmt, 2, dwIndex);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return ERROR_NO_MORE_ITEMS;
        if (rc != SQLITE_ROW)
            return HiveErrorFromSqlite(rc);
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string_view nameView(name ? name : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const auto type = static_cast<DWORD>(sqlite3_column_int64(stmt, 1));
        const void* data = sqlite3_column_blob(stmt, 2);
        const auto size = static_cast<DWORD>(sqlite3_column_bytes(stmt, 2));
        if (lpData && *lpcbData < size) {
            *lpcbData = size;
            if (*lpcchValueName <= nameView.size())
                *lpcchValueName = static_cast<DWORD>(nameView.size());
            return ERROR_MORE_DATA;
        }
        if (const LONG err = CopyName(nameView, lpValueName, lpcchValueName); err != ERROR_SUCCESS)
            return err;
        if (lpType)
            *lpType = type;
        if (lpData && size)
            std::memcpy(lpData, data, size);
        if (lpcbData)
            *lpcbData = size;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey)
{
    return RegCall(hKey, true, Access::Write, [&]() -> LONG {
        const std::string path = JoinPath(KeyPath(hKey), lpSubKey);
        const bool keepKey = !lpSubKey || !*lpSubKey;
        if (path.empty() && !keepKey)
            return ERROR_ACCESS_DENIED;
        const std::string below = path + '\\';
        const std::string above = path + ']';
        if (const LONG err = FindKeyLocked(path); err != ERROR_SUCCESS)
            return err;
        if (const LONG err = HiveEnsureOpen(true); err != ERROR_SUCCESS)
            return err;
        // Inside a caller's transaction the removal joins it; otherwise it is one of its own.
        const bool own = sqlite3_get_autocommit(HiveConnection()) != 0;
        int rc = own ? HiveExecute(HiveConnection(), "BEGIN IMMEDIATE") : SQLITE_OK;
        const char* const branch[] = {
            "DELETE FROM vals WHERE (path > ?1 AND path < ?2) OR path = ?3",
            "DELETE FROM keys WHERE (path > ?1 AND path < ?2) OR (?4 = 0 AND path = ?3)",
        };
        const char* const everything[] = {"DELETE FROM vals", "DELETE FROM keys"};
        const char* const* sql = path.empty() ? everything : branch;
        for (int i = 0; i < 2; ++i) {
            const char* text = sql[i];
            if (rc != SQLITE_OK)
                break;
            sqlite3_stmt* stmt = nullptr;
            if (const LONG err = HivePrepareOnce(text, &stmt, true); err != ERROR_SUCCESS) {
                rc = SQLITE_ERROR;
                break;
            }
            FinalizeOnExit done(stmt);
            if (!path.empty()) {
                BindBelow(stmt, 1, below, above);
                BindText(stmt, 3, path);
                sqlite3_bind_int(stmt, 4, keepKey ? 1 : 0);
            }
            rc = sqlite3_step(stmt);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK && own)
            rc = HiveExecute(HiveConnection(), "COMMIT");
        if (rc != SQLITE_OK) {
            if (own && !sqlite3_get_autocommit(HiveConnection()))
                HiveExecute(HiveConnection(), "ROLLBACK");
            return HiveErrorFromSqlite(rc);
        }
        return ERROR_SUCCESS;
    });
}

LONG RegReadDword(HKEY hKey, LPCSTR lpValueName, DWORD* pdwValue)
{
    DWORD dwValue = 0;
    DWORD cbData = sizeof(dwValue);
    const LONG rc =
        RegQueryValueExA(hKey, lpValueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(&dwValue), &cbData);
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && cbData != sizeof(dwValue)))
        return ERROR_FILE_NOT_FOUND;
    if (rc == ERROR_SUCCESS)
        *pdwValue = dwValue;
    return rc;
}

LONG RegWriteDword(HKEY hKey, LPCSTR lpValueName, DWORD dwValue)
{
    return RegSetValueExA(hKey, lpValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

namespace {

// The order of a branch's keys: component by component, names compared as the
// hive compares them (ASCII letters without case), a key before the keys below
// it. Mapping the separator below every other character gives that order by
// comparing whole paths.
bool KeyPathBefore(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto rank = [](char c) -> unsigned {
            if (c == '\\')
                return 0;
            const auto u = static_cast<unsigned char>(c);
            return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
        };
        const unsigned x = rank(a[i]);
        const unsigned y = rank(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

} // namespace

LONG RegReadBranch(HKEY hKey, LPCSTR lpSubKey, std::vector<RegBranchKey>& out)
{
    out.clear();
    return RegCall(hKey, true, Access::Read, [&]() -> LONG {
        const std::string path = JoinPath(KeyPath(hKey), lpSubKey);
        const std::string below = path + '\\';
        const std::string above = path + ']';
        std::vector<RegBranchKey> keys;
        if (const LONG err = FindKeyLocked(path); err != ERROR_SUCCESS)
            return err;
        keys.push_back(RegBranchKey{path, {}});

        // Every key below, in one statement, then put in the branch's order.
        sqlite3_stmt* stmt = nullptr;
        const char* keySql = path.empty() ? "SELECT path FROM keys WHERE ?1 = ?1 AND ?2 = ?2"
                                          : "SELECT path FROM keys WHERE path > ?1 AND path < ?2";
        if (const LONG err = HivePrepareOnce(keySql, &stmt, false); err != ERROR_SUCCESS)
            return err;
        int rc = SQLITE_OK;
        {
            FinalizeOnExit done(stmt);
            BindBelow(stmt, 1, below, above);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                keys.push_back(RegBranchKey{ColumnText(stmt, 0), {}});
        }
        if (rc != SQLITE_DONE)
            return HiveErrorFromSqlite(rc);
        std::sort(keys.begin() + 1, keys.end(),
                  [](const RegBranchKey& a, const RegBranchKey& b) { return KeyPathBefore(a.path, b.path); });
        std::unordered_map<std::string, std::size_t> index;
        index.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            index.emplace(FoldCase(keys[i].path), i);

        // Every value of the branch, in one statement, in each key's order of names.
        const char* valueSql = path.empty()
                                   ? "SELECT path, name, type, data FROM vals WHERE ?1 = ?1 AND ?2 = ?2 AND ?3 = ?3 "
                                     "ORDER BY path, name"
                                   : "SELECT path, name, type, data FROM vals "
                                     "WHERE (path > ?1 AND path < ?2) OR path = ?3 ORDER BY path, name";
        if (const LONG err = HivePrepareOnce(valueSql, &stmt, false); err != ERROR_SUCCESS)
            return err;
        FinalizeOnExit done(stmt);
        BindBelow(stmt, 1, below, above);
        BindText(stmt, 3, path);
        std::string lastPath;
        std::size_t lastKey = keys.size();
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const std::string folded = FoldCase(ColumnText(stmt, 0));
            if (lastKey == keys.size() || folded != lastPath) {
                const auto found = index.find(folded);
                // A value whose key has no row of its own belongs to no key: it is
                // not part of the branch.
                lastKey = found == index.end() ? keys.size() : found->second;
                lastPath = folded;
                if (lastKey == keys.size())
                    continue;
            }
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 3));
            keys[lastKey].values.push_back(
                RegBranchValue{ColumnText(stmt, 1), static_cast<DWORD>(sqlite3_column_int64(stmt, 2)),
                               std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 3)))});
        }
        if (rc != SQLITE_DONE)
            return HiveErrorFromSqlite(rc);
        out = std::move(keys);
        return ERROR_SUCCESS;
    });
}
