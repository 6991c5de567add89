// Small helpers shared by the hive tests: registry calls made the way the program
// makes them, and direct access to the hive file.
#pragma once

#include "platform/core/registry.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hivetest {

inline char kClass[] = "Application Per-User Data";
inline constexpr char kConfig[] = "Software\\Kivanta\\Config";

// A file's permission bits; 0 when it does not exist.
inline unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// HKEY_CURRENT_USER\path opened as the program opens a key it may have to make;
// nullptr when that fails.
inline HKEY CreateKey(const char* path, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, kClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

inline LONG SetDword(HKEY key, const std::string& name, DWORD value)
{
    return RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A 32-bit value read into a 4-byte buffer, as the program reads one.
inline LONG GetDword(HKEY key, const std::string& name, DWORD* value)
{
    DWORD size = sizeof *value;
    return RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
}

inline LONG SetString(HKEY key, const std::string& name, const std::string& text)
{
    return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// A string read in two steps, size first, as the program reads one.
inline LONG GetString(HKEY key, const std::string& name, std::string* text)
{
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::vector<char> buffer(size);
    rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (rc == ERROR_SUCCESS)
        text->assign(buffer.data(), size ? size - 1 : 0);
    return rc;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The first column of every row sql returns, read from the hive file with SQLite
// itself rather than through the registry calls. {"<error>"} when it cannot run.
inline std::vector<std::string> QueryFile(const std::string& dbPath, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.emplace_back(text ? text : "");
        }
        if (rc != SQLITE_DONE)
            rows.assign(1, "<error>");
    } else {
        rows.assign(1, "<error>");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// One statement on the hive file from a connection of the test's own; false when
// it fails.
inline bool ExecFile(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The hive's full check of the file at dbPath, as SQLite words it ("ok" when sound).
inline std::string IntegrityOf(const std::string& dbPath)
{
    std::string report;
    for (const std::string& line : QueryFile(dbPath, "PRAGMA integrity_check"))
        report += (report.empty() ? "" : "\n") + line;
    return report;
}

// Damages the closed hive at dbPath so that the value name of key keyPath stays
// listed in the index of the values while its row is gone, as a file damaged on disk
// can be: every read of that value fails with "database disk image is malformed",
// while the key and the other values read as before. Every SQLite version's full
// check (integrity_check) reports it; some versions' quick check does too.
//
// How: a spare table gets a copy of every value row but the damaged one, keeping
// the row ids, and the spare table and the table of values swap their root pages.
// Both trees stay well formed: the damage lies between the table and its index.
// False when a step failed.
inline bool DamageRow(const std::string& dbPath, const std::string& keyPath, const std::string& name)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* where = sqlite3_mprintf("path = %Q AND name = %Q", keyPath.c_str(), name.c_str());
    auto one = [&](const char* sql) {
        std::string text;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return text;
    };
    done = done && ExecFile(db, "CREATE TABLE spare (path TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE "
                                "NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL)") &&
           ExecFile(db, std::string("INSERT INTO spare (rowid, path, name, type, data) SELECT rowid, path, name, "
                                    "type, data FROM vals WHERE NOT (") + where + ")");
    sqlite3_free(where);
    const std::string valsRoot = one("SELECT rootpage FROM sqlite_schema WHERE name = 'vals'");
    const std::string spareRoot = one("SELECT rootpage FROM sqlite_schema WHERE name = 'spare'");
    const std::string schema = one("PRAGMA schema_version");
    done = done && !valsRoot.empty() && !spareRoot.empty() && !schema.empty() &&
           ExecFile(db, "PRAGMA writable_schema = ON") && ExecFile(db, "BEGIN") &&
           ExecFile(db, "UPDATE sqlite_schema SET rootpage = " + spareRoot + " WHERE name = 'vals'") &&
           ExecFile(db, "UPDATE sqlite_schema SET rootpage = " + valsRoot + " WHERE name = 'spare'") &&
           ExecFile(db, "PRAGMA schema_version = " + std::to_string(std::stoi(schema) + 1)) &&
           ExecFile(db, "COMMIT");
    sqlite3_close(db);
    // The stand-in goes again: a hive holding a table that is not its own would be
    // taken for another program's file.
    db = nullptr;
    done = done && sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
           ExecFile(db, "DROP TABLE spare");
    sqlite3_close(db);
    return done && IntegrityOf(dbPath) != "ok";
}

// A second connection to the hive file, as another copy of the program has it.
class OtherCopy {
public:
    explicit OtherCopy(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~OtherCopy()
    {
        if (m_db)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Takes the write lock and keeps it until Release() or the end of the object.
    bool HoldWriteLock() { return m_db && sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void Release() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// Another program holding a hive in rollback-journal mode, so that not even a
// read gets through while it holds it.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        m_held = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveHolder()
    {
        Release();
        sqlite3_close(m_db);
    }
    bool Held() const { return m_held; }
    void Release()
    {
        if (m_held)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// Runs copy(0) and copy(1) in two child processes let go at the same moment, as two
// copies of the program started together, and waits for both. Each child ends with
// what its function returns (0: all went as it should). The exit statuses, in
// order; -1 for a child that could not be made or did not end normally.
inline std::vector<int> RunTwoCopiesAtOnce(const std::function<int(int copy)>& copy)
{
    std::vector<int> statuses(2, -1);
    int start[2];
    if (pipe(start) != 0)
        return statuses;
    pid_t copies[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
        copies[c] = fork();
        if (copies[c] == 0) {
            close(start[1]);
            char byte;
            // Both wait for the end of the pipe, which the parent gives them at once.
            if (read(start[0], &byte, 1) != 0)
                _exit(3);
            _exit(copy(c));
        }
    }
    close(start[0]);
    close(start[1]);
    for (int c = 0; c < 2; ++c) {
        int status = 0;
        if (copies[c] > 0 && waitpid(copies[c], &status, 0) == copies[c] && WIFEXITED(status))
            statuses[c] = WEXITSTATUS(status);
    }
    return statuses;
}

} // namespace hivetest
