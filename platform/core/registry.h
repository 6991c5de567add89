// The per-user registry hive.
//
// HKEY_CURRENT_USER is one SQLite database per user,
// $XDG_CONFIG_HOME/Kivanta/registry.db (default ~/.config/Kivanta/registry.db),
// opened on the first call that needs it. Keys are rows of table `keys`, values rows
// of table `vals`; paths and names compare case-insensitively. Every call is atomic
// on its own and durable when it returns (WAL, synchronous=FULL); an open key holds
// no lock and no transaction, so two running copies share the hive and the last
// writer of a value wins.
//
// A hive file that is not a database, fails its check when it is first opened, or
// is not a hive (neither of the program's tables and something else, or one of them
// without a column the program uses; more indexes, columns and tables are kept and
// the hive used), is renamed aside as
// registry.db.corrupt-YYYYMMDD-HHMMSS (with its -wal and -shm files) and a new,
// empty hive starts; so is a link, a folder or another non-file at the hive's place,
// and a -wal that is no log (one that SQLite replays only in part is kept as a copy,
// HiveTakeKeptLogs()). A command that only reads moves nothing
// (HiveSetReadingOnly). The hive is never opened through a link, and a Kivanta
// folder that is a link is not used (ERROR_STOPPED_ON_SYMLINK). What was set aside
// is kept, and named by HiveTakeSetAsideFiles() (hive.h) so that the user is told.
// Reading never makes a hive: with none, reads find nothing.
//
// The calls never throw; they report failure through their LONG result,
// ERROR_SUCCESS (0) meaning success. A write that fails changes nothing stored:
// ERROR_BUSY when another program held the hive too long (see hive.h),
// ERROR_CANTWRITE when the disk is full, ERROR_ACCESS_DENIED when the hive may not
// be written, ERROR_NOT_READY while what is stored could not be read yet
// (HiveOpenAtStart).
#pragma once

#include "platform/core/windef.h"

#include <string>
#include <string_view>
#include <vector>

struct RegistryKey;
using HKEY = RegistryKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The root of the current user's hive. It is never closed.
extern const HKEY HKEY_CURRENT_USER;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Opens an existing key hKey\lpSubKey. ERROR_FILE_NOT_FOUND when it does not exist;
// *phkResult is then left untouched. No key is created.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// The hive's limits on key paths, as the registry has them: a key's name (one path
// component) of at most 255 characters, and at most 512 levels from the root.
constexpr std::size_t REG_MAX_KEY_NAME_CHARS = 255;
constexpr std::size_t REG_MAX_KEY_DEPTH = 512;

// True when the path below the root (components joined by '\') is within them.
bool RegIsKeyPathWithinLimits(std::string_view path);

// Opens hKey\lpSubKey, creating it and every missing parent (each with class
// lpClass, "" when null) first. *lpdwDisposition, when given, is
// REG_CREATED_NEW_KEY when the key itself was made by this call, else
// REG_OPENED_EXISTING_KEY. Fails (and returns no handle) when the hive cannot be
// written, and with ERROR_INVALID_PARAMETER when the path is beyond the limits above.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);

// Reads value lpValueName of hKey.
// - Absent value: ERROR_FILE_NOT_FOUND.
// - lpData null: *lpcbData receives the stored size in bytes (a REG_SZ counts its
//   terminating zero); ERROR_SUCCESS.
// - *lpcbData smaller than the stored size: ERROR_MORE_DATA, *lpcbData receives the
//   size needed, nothing is copied.
// - Otherwise the bytes are copied, *lpcbData receives their count, ERROR_SUCCESS.
// *lpType, when given, receives the stored type; the type never changes what is
// copied.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);

// Stores cbData bytes of lpData as value lpValueName of type dwType, replacing any
// earlier value. The call returns once the value is on disk; on failure (read-only
// or full hive) nothing already stored changes.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);

// Removes value lpValueName. ERROR_FILE_NOT_FOUND when it did not exist; the caller
// may ignore that.
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// A 32-bit value: only a value of exactly four bytes is one (its type is not
// examined); one of another size counts as absent, ERROR_FILE_NOT_FOUND, as does a
// missing one. *pdwValue changes only on success. Other failures as
// RegQueryValueExA gives them.
LONG RegReadDword(HKEY hKey, LPCSTR lpValueName, DWORD* pdwValue);

// Stores dwValue as REG_DWORD, four bytes little-endian; as RegSetValueExA.
LONG RegWriteDword(HKEY hKey, LPCSTR lpValueName, DWORD dwValue);

// Releases a handle returned by RegOpenKeyExA or RegCreateKeyExA.
LONG RegCloseKey(HKEY hKey);

// Closes a key handle when it goes out of scope.
class CRegKeyHandle {
public:
    CRegKeyHandle() = default;
    ~CRegKeyHandle() { Close(); }
    CRegKeyHandle(const CRegKeyHandle&) = delete;
    CRegKeyHandle& operator=(const CRegKeyHandle&) = delete;

    PHKEY operator&() { Close(); return &m_hKey; }
    operator HKEY() const { return m_hKey; }
    void Close()
    {
        if (m_hKey) {
            RegCloseKey(m_hKey);
            m_hKey = nullptr;
        }
    }

private:
    HKEY m_hKey = nullptr;
};

// Enumeration and removal of keys, for tools that copy a whole branch of the hive.

constexpr LONG ERROR_NO_MORE_ITEMS = 259;

// Names subkey dwIndex (0, 1, ...) of hKey: its last path component, in the order of
// names compared case-insensitively. *lpcchName: in, the size of lpName in bytes with
// room for the terminating zero; out, the length copied without it. ERROR_MORE_DATA
// (nothing copied, *lpcchName the length needed) when it does not fit;
// ERROR_NO_MORE_ITEMS past the last subkey. The class and the time arguments may be
// null and are not filled in.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, void* lpftLastWriteTime);

// Names value dwIndex of hKey, in the order of names compared case-insensitively
// (the unnamed value, "", first), with its type and data as RegQueryValueExA gives
// them. *lpcchValueName as for RegEnumKeyExA. lpData null with lpcbData set: the
// data size only. *lpcbData too small: ERROR_MORE_DATA, *lpcbData the size needed,
// *lpcchValueName the name's length, nothing copied. ERROR_NO_MORE_ITEMS past the
// last value.
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Removes hKey\lpSubKey with all its values and every key below it, as one
// transaction (or as part of the open hive transaction). lpSubKey null or empty:
// everything below hKey and its values go, the key itself stays.
// ERROR_FILE_NOT_FOUND when the key does not exist; the root itself cannot go.
LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);

// A key of a branch as RegReadBranch reads it: its full path below the root and its
// values, each with its type and stored bytes.
struct RegBranchValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};
struct RegBranchKey {
    std::string path;
    std::vector<RegBranchValue> values;
};

// Reads hKey\lpSubKey and every key below it, with all their values, in one pass
// over the hive (however deep or wide the branch): each key before the keys below
// it, the keys below a key and the values of a key in the order RegEnumKeyExA and
// RegEnumValueA give them. ERROR_FILE_NOT_FOUND when the key does not exist, or
// there is no hive (nothing is made). Inside a read snapshot (hive.h) the branch is
// one moment of a hive that others write.
LONG RegReadBranch(HKEY hKey, LPCSTR lpSubKey, std::vector<RegBranchKey>& out);
