// Memo tests: month keys and day values written and read as they lie in the hive,
// without going through the memo store.
#pragma once

#include "platform/core/hive.h"
#include "platform/core/registry.h"
#include "tests/hive/hive_helpers.h"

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

// Damages the hive so that one value of a month key cannot be read while the key and
// its other values read as before (hivetest::DamageRow).
inline void DamageValueRow(const std::string& hivePath, int nMonth, const std::string& name)
{
    HiveClose();
    ASSERT_TRUE(hivetest::DamageRow(hivePath, MemoKeyPath(nMonth), name));
}
