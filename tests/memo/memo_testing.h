// Memo tests: month keys and day values written and read as they lie in the hive,
// without going through the memo store.
#pragma once

#include "platform/core/hive.h"
#include "platform/core/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The key of a month, spelled out as the stored layout has it: the segment "1996"
// is the same for every year.
inline std::string MemoKeyPath(int nMonth)
{
    return "Software\\Kivanta\\Memo\\1996\\" + std::to_string(nMonth);
}

// A value as it lies in the hive: its type and its bytes.
struct StoredValue {
    std::string name;
    DWORD type = REG_SZ;
    std::string data;

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
    friend void PrintTo(const StoredValue& v, std::ostream* os)
    {
        *os << '"' << v.name << "\" type " << v.type << " data";
        for (unsigned char ch : v.data)
            *os << ' ' << std::hex << static_cast<int>(ch) << std::dec;
    }
};

inline std::string Sz(const std::string& text)
{
    return text + '\0';
}

inline std::string Dword(DWORD dw)
{
    return std::string(reinterpret_cast<const char*>(&dw), sizeof dw);
}

inline void PutValues(int nMonth, const std::vector<StoredValue>& values)
{
    CRegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, MemoKeyPath(nMonth).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const StoredValue& v : values) {
        ASSERT_EQ(RegSetValueExA(key, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
    }
}

inline bool MonthKeyExists(int nMonth)
{
    CRegKeyHandle key;
    return RegOpenKeyExA(HKEY_CURRENT_USER, MemoKeyPath(nMonth).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
}

// Starts the hive of configHome afresh, for the next case of a table.
inline void EmptyHive(const std::string& configHome)
{
    HiveClose();
    std::error_code ec;
    std::filesystem::remove_all(configHome + "/Kivanta", ec);
    ASSERT_FALSE(ec) << ec.message();
}

// The value of a month key, or nothing when the key or the value is missing.
inline std::optional<StoredValue> GetValue(int nMonth, const std::string& name)
{
    CRegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, MemoKeyPath(nMonth).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD cb = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &cb) != ERROR_SUCCESS)
        return std::nullopt;
    std::string data(cb, '\0');
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &cb) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(cb);
    return StoredValue{name, type, data};
}

// Every value the memo store could have written in a month key: days 1 to 31 and
// the map.
inline std::vector<StoredValue> MemoValues(int nMonth)
{
    std::vector<StoredValue> values;
    for (int d = 1; d <= 31; ++d) {
        if (auto v = GetValue(nMonth, std::to_string(d)))
            values.push_back(*v);
    }
    if (auto v = GetValue(nMonth, "MapOfMemo"))
        values.push_back(*v);
    return values;
}

// Runs SQL on the hive file from a connection of the test's own.
inline void ExecOnHiveFile(sqlite3* db, const std::string& sql)
{
    char* pszError = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &pszError), SQLITE_OK)
        << sql << ": " << (pszError ? pszError : "");
    sqlite3_free(pszError);
}

inline std::string QueryOneOnHiveFile(sqlite3* db, const std::string& sql)
{
    std::string result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

// Damages the hive so that one value of a month key stays listed in the index of
// the values while its row is gone, as a hive file damaged on disk can be. The
// hive's start-up check (PRAGMA quick_check) does not compare indexes with their
// tables, so the hive opens as sound; every read of that one value then fails with
// "database disk image is malformed", while the key and the other values read as
// before.
//
// How: a spare table gets a copy of every value row but the damaged one, keeping
// the row ids, and the spare table and the table of values swap their root pages.
// Both trees stay well formed, which is all quick_check looks at.
inline void DamageValueRow(const std::string& hivePath, int nMonth, const std::string& name)
{
    HiveClose();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(hivePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* pszWhere = sqlite3_mprintf("path = %Q AND name = %Q", MemoKeyPath(nMonth).c_str(), name.c_str());
    const std::string where = pszWhere;
    sqlite3_free(pszWhere);
    ExecOnHiveFile(db, "CREATE TABLE spare (path TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, "
                       "type INTEGER NOT NULL, data BLOB NOT NULL)");
    ExecOnHiveFile(db, "INSERT INTO spare (rowid, path, name, type, data) "
                       "SELECT rowid, path, name, type, data FROM vals WHERE NOT (" + where + ")");
    const std::string valsRoot = QueryOneOnHiveFile(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'vals'");
    const std::string spareRoot = QueryOneOnHiveFile(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'spare'");
    const int nSchema = std::stoi(QueryOneOnHiveFile(db, "PRAGMA schema_version"));
    ASSERT_FALSE(valsRoot.empty());
    ASSERT_FALSE(spareRoot.empty());
    ExecOnHiveFile(db, "PRAGMA writable_schema = ON");
    ExecOnHiveFile(db, "BEGIN");
    ExecOnHiveFile(db, "UPDATE sqlite_schema SET rootpage = " + spareRoot + " WHERE name = 'vals'");
    ExecOnHiveFile(db, "UPDATE sqlite_schema SET rootpage = " + valsRoot + " WHERE name = 'spare'");
    ExecOnHiveFile(db, "PRAGMA schema_version = " + std::to_string(nSchema + 1));
    ExecOnHiveFile(db, "COMMIT");
    sqlite3_close(db);
    // The stand-in goes again: a hive holding a table that is not its own would be
    // taken for another program's file.
    ASSERT_EQ(sqlite3_open_v2(hivePath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ExecOnHiveFile(db, "DROP TABLE spare");
    sqlite3_close(db);

    // The damage is real and the start-up check passes it.
    ASSERT_EQ(sqlite3_open_v2(hivePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(QueryOneOnHiveFile(db, "PRAGMA quick_check"), "ok");
    EXPECT_NE(QueryOneOnHiveFile(db, "PRAGMA integrity_check"), "ok");
    sqlite3_close(db);
}
