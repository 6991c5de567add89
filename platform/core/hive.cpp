// The hive's connection: opening and checking the database, its schema and
// settings, the one connection and its cached statements, the call lock and the
// busy budget, checkpoint and close, the hold on writes at start, read snapshots
// and transactions. The registry calls (registry.cpp) run on what this file opens;
// the file's life on disk (folders, modes, setting aside) is hivefile.cpp. Only
// this file touches the connection's state (g_hive), under the call lock.
#include "platform/core/hive.h"

#include "platform/core/hivecall.h"
#include "platform/core/hivefile.h"
#include "platform/core/hiverepair.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using hivefile::HasWhatIsNoHive;
using hivefile::IsWriteProtected;
using hivefile::MakeFolders;
using hivefile::MoveAside;
using hivefile::PrepareFile;
using hivefile::ResolveFolder;
using hivefile::SetAsideWhatIsNoHive;

namespace {

constexpr const char* kStatementSql[kStatementCount] = {
    "SELECT 1 FROM keys WHERE path = ?1",
    "INSERT OR IGNORE INTO keys (path, class) VALUES (?1, ?2)",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SELECT type, data FROM vals WHERE path = ?1 AND name = ?2",
    // The root has no row of its own; any other key must exist before it holds values.
    "INSERT OR REPLACE INTO vals (path, name, type, data) SELECT ?1, ?2, ?3, ?4 "
    "WHERE ?1 = '' OR EXISTS (SELECT 1 FROM keys WHERE path = ?1)",
    "DELETE FROM vals WHERE path = ?1 AND name = ?2",
};

constexpr const char* kSchemaSql[] = {
    "CREATE TABLE IF NOT EXISTS keys (path TEXT PRIMARY KEY COLLATE NOCASE, "
    "class TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS vals (path TEXT NOT NULL COLLATE NOCASE REFERENCES keys(path), "
    "name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL, "
    "PRIMARY KEY (path, name))",
};

// No single call holds the window longer than this while another copy of the
// program holds the hive: the busy handler gives up once a call's budget is spent.
constexpr auto kCallBudget = std::chrono::milliseconds(450);

struct Hive {
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[kStatementCount] = {};
    bool readOnlyNextOpen = false;
    bool readingOnly = false;                        // opening moves and makes nothing
    bool openReadOnly = false;                       // the open connection cannot write
    int openErrno = 0;                               // what the last failed open met
    bool writesHeld = false;                         // what is stored could not be read at start
    std::chrono::steady_clock::time_point deadline;  // the running call's end of waiting
};

std::mutex g_mutex;
Hive g_hive;

// SQLite's busy handler: short sleeps until the call's budget is spent.
int WaitWhileBusy(void*, int attempt)
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= g_hive.deadline)
        return 0;
    const auto step = std::chrono::milliseconds(attempt < 4 ? 1 : attempt < 20 ? 5 : 20);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, g_hive.deadline - now));
    return 1;
}

} // namespace

LONG HiveErrorFromSqlite(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_FULL:
        return ERROR_CANTWRITE;
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
        // The file system's own reason: a full disk or a refused file.
        const int err = g_hive.db ? sqlite3_system_errno(g_hive.db) : g_hive.openErrno;
        return err ? hivefile::ErrorFromErrno(err) : ERROR_REGISTRY_IO_FAILED;
    }
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

namespace {

bool IsCorruption(int rc)
{
    return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT;
}

} // namespace

// Runs one statement of constant text to completion on db. When text is given, it
// receives the first column of the first row.
int HiveExecute(sqlite3* db, const char* sql, std::string* text)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        bool first = true;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (text && first) {
                const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                text->assign(column ? column : "");
            }
            first = false;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

namespace {

enum class Schema { Ours, Missing, Foreign };

// The columns the program reads and writes in its two tables.
constexpr struct {
    const char* table;
    const char* columns[4];
} kTables[] = {{"keys", {"path", "class"}}, {"vals", {"path", "name", "type", "data"}}};

// Whether the file is a hive, found by reading alone: no write lock is needed to
// learn that the schema is there. Each of the program's tables that is there must
// have the columns it uses; what else the file holds (an index, a column or a
// table of a later version) is left as it is. A file with neither table and
// nothing else is a hive still to be made; one with neither table but something
// else is another program's database.
int ReadSchema(sqlite3* db, Schema* schema)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                -1, &stmt, nullptr);
    int objects = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        objects = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        return rc;

    int present = 0;
    bool lacking = false;
    for (const auto& table : kTables) {
        stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_bind_text(stmt, 1, table.table, -1, SQLITE_STATIC);
        bool found[4] = {};
        bool any = false;
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            any = true;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            for (int i = 0; i < 4 && table.columns[i]; ++i)
                found[i] = found[i] || (name && sqlite3_stricmp(name, table.columns[i]) == 0);
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            return rc;
        if (!any)
            continue;
        ++present;
        for (int i = 0; i < 4 && table.columns[i]; ++i)
            lacking = lacking || !found[i];
    }
    if (lacking || (present == 0 && objects > 0))
        *schema = Schema::Foreign;
    else
        *schema = present == 2 ? Schema::Ours : Schema::Missing;
    return SQLITE_OK;
}

// Puts the file in WAL mode. The switch needs the file to itself for a moment, and
// SQLite reports a competing connection as busy at once, without its busy handler:
// it is retried within the call's budget like any other wait, and its answer (the
// mode now in force) checked.
int SwitchToWal(sqlite3* db)
{
    // A hive already in WAL mode needs no switch, and asking for one would wait
    // for a writer.
    std::string current;
    if (HiveExecute(db, "PRAGMA journal_mode", &current) == SQLITE_OK && sqlite3_stricmp(current.c_str(), "wal") == 0)
        return SQLITE_OK;
    for (int attempt = 0;; ++attempt) {
        std::string mode;
        const int rc = HiveExecute(db, "PRAGMA journal_mode=WAL", &mode);
        if (rc == SQLITE_OK && sqlite3_stricmp(mode.c_str(), "wal") == 0)
            return SQLITE_OK;
        // The mode left unchanged is a switch that could not take place yet.
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED)
            return rc;
        if (!WaitWhileBusy(nullptr, attempt))
            return SQLITE_BUSY;
    }
}

int Configure(sqlite3* db, Schema schema)
{
    int rc = SwitchToWal(db);
    if (rc == SQLITE_OK)
        rc = HiveExecute(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK || schema == Schema::Ours)
        return rc;
    // Only a hive without its tables takes the write lock here; another copy may
    // have made them meanwhile, which IF NOT EXISTS allows.
    rc = HiveExecute(db, "BEGIN IMMEDIATE");
    for (const char* sql : kSchemaSql) {
        if (rc == SQLITE_OK)
            rc = HiveExecute(db, sql);
    }
    if (rc == SQLITE_OK)
        rc = HiveExecute(db, "COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
        HiveExecute(db, "ROLLBACK");
    return rc;
}

// Opens and checks the hive file at path. SQLITE_OK with *out set, or the failure;
// IsCorruption() of it when the file is no sound database or not a hive of ours.
int OpenChecked(const std::string& path, bool readOnly, sqlite3** out)
{
    sqlite3* db = nullptr;
    // Never through a link: the path is resolved already, so a link found now was
    // put there since.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    Schema schema = Schema::Missing;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, WaitWhileBusy, nullptr);
        // Until the file has passed its check, closing must not checkpoint into it
        // or drop its -wal: a damaged hive is kept exactly as found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Damaged rows: a copy is kept (not by a command that only reads), and the
        // hive used.
        rc = HiveCheckOnOpen(db, path, readOnly || g_hive.readingOnly);
        if (rc == SQLITE_OK)
            rc = ReadSchema(db, &schema);
        if (rc == SQLITE_OK && schema == Schema::Foreign)
            rc = SQLITE_NOTADB;
        // A command that only reads makes no tables: without them there is no hive.
        if (rc == SQLITE_OK && schema == Schema::Missing && g_hive.readingOnly)
            rc = SQLITE_EMPTY;
    }
    if (rc == SQLITE_OK && !readOnly)
        rc = Configure(db, schema);
    if (rc != SQLITE_OK) {
        g_hive.openErrno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        return rc;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // What an earlier run left in the log goes into the file now, without waiting
    // for anyone.
    if (!readOnly)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    *out = db;
    return SQLITE_OK;
}

// Closes the connection. A writable hive has its log checkpointed into the file
// first, without waiting for another copy that writes; the last connection to
// close then also removes the log, so that registry.db alone holds everything once
// the program has ended.
void CloseLocked()
{
    for (sqlite3_stmt*& stmt : g_hive.statements) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (g_hive.db && !g_hive.openReadOnly && sqlite3_get_autocommit(g_hive.db))
        sqlite3_wal_checkpoint_v2(g_hive.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close_v2(g_hive.db);
    g_hive.db = nullptr;
    g_hive.openReadOnly = false;
}

// Opens the hive. A read (create false) makes nothing: with no hive file it returns
// ERROR_FILE_NOT_FOUND.
LONG OpenLocked(bool create)
{
    const std::string path = HiveDefaultPath();
    const std::string folder = path.substr(0, path.rfind('/'));
    bool readOnly = g_hive.readOnlyNextOpen;
    std::string real;
    std::string aside;  // where a damaged log went, so that a damaged hive joins it
    LONG rc = ResolveFolder(folder, &real);
    if (rc == ERROR_FILE_NOT_FOUND && create && readOnly)
        return ERROR_ACCESS_DENIED;  // a hive that may not be written is not made either
    if (rc == ERROR_FILE_NOT_FOUND && create && !readOnly) {
        rc = MakeFolders(folder);
        if (rc == ERROR_SUCCESS)
            rc = ResolveFolder(folder, &real);
    }
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::string hive = real + path.substr(path.rfind('/'));
    const bool moveNothing = g_hive.readingOnly;
    if (moveNothing && HasWhatIsNoHive(hive))
        return ERROR_REGISTRY_CORRUPT;
    if (!readOnly && !moveNothing) {
        MakeFolders(folder);  // its mode, when it is the user's
        if (!SetAsideWhatIsNoHive(hive, &aside))
            return ERROR_REGISTRY_IO_FAILED;
    }
    struct stat st {};
    if (lstat(hive.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return hivefile::ErrorFromErrno(errno);
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        if (readOnly)
            return ERROR_ACCESS_DENIED;
    } else if (!S_ISREG(st.st_mode)) {
        return S_ISLNK(st.st_mode) ? ERROR_STOPPED_ON_SYMLINK : ERROR_REGISTRY_IO_FAILED;
    }
    if (!readOnly && !moveNothing) {
        if (const LONG made = PrepareFile(hive); made != ERROR_SUCCESS)
            return made;
    }
    readOnly = readOnly || IsWriteProtected(hive);
    sqlite3* db = nullptr;
    int result = OpenChecked(hive, readOnly, &db);
    if (result == SQLITE_EMPTY)
        return ERROR_FILE_NOT_FOUND;
    if (IsCorruption(result) && moveNothing)
        return ERROR_REGISTRY_CORRUPT;
    if (IsCorruption(result) && !readOnly) {
        if (!MoveAside(hive, {"", "-wal", "-shm"}, &aside))
            return ERROR_REGISTRY_IO_FAILED;
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        if (const LONG made = PrepareFile(hive); made != ERROR_SUCCESS)
            return made;
        result = OpenChecked(hive, readOnly, &db);
    }
    if (result == SQLITE_CANTOPEN_SYMLINK)
        return ERROR_STOPPED_ON_SYMLINK;
    if (result != SQLITE_OK)
        return HiveErrorFromSqlite(result);
    g_hive.db = db;
    g_hive.openReadOnly = readOnly;
    return ERROR_SUCCESS;
}

} // namespace

// Before a write: a hive opened read-only because its file was write-protected is
// opened again once the file may be written, so that restoring the mode is enough.
void HiveReopenIfWritableAgain()
{
    if (g_hive.db && g_hive.openReadOnly && !g_hive.readOnlyNextOpen && sqlite3_get_autocommit(g_hive.db) &&
        !IsWriteProtected(HiveDefaultPath()))
        CloseLocked();
}

LONG HiveEnsureOpen(bool forWrite)
{
    if (g_hive.writesHeld && (forWrite || !g_hive.db))
        return ERROR_NOT_READY;
    return g_hive.db ? ERROR_SUCCESS : OpenLocked(forWrite);
}

// The cached statement id on the open hive, opening the hive first when needed.
LONG HivePrepared(HiveStatement id, sqlite3_stmt** out)
{
    if (const LONG rc = HiveEnsureOpen(id != kSelectKey && id != kSelectValue); rc != ERROR_SUCCESS)
        return rc;
    sqlite3_stmt*& stmt = g_hive.statements[id];
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(g_hive.db, kStatementSql[id], -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                          nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            return HiveErrorFromSqlite(rc);
        }
    }
    *out = stmt;
    return ERROR_SUCCESS;
}

std::mutex& HiveCallMutex()
{
    return g_mutex;
}

void HiveStartCallBudget()
{
    g_hive.deadline = std::chrono::steady_clock::now() + kCallBudget;
}

sqlite3* HiveConnection()
{
    return g_hive.db;
}

int HiveStepOnce(sqlite3_stmt* stmt)
{
    CStatementUse use(stmt);
    return sqlite3_step(stmt);
}

// Prepares sql on the open hive, opening it first when needed.
LONG HivePrepareOnce(const char* sql, sqlite3_stmt** out, bool forWrite)
{
    if (const LONG rc = HiveEnsureOpen(forWrite); rc != ERROR_SUCCESS)
        return rc;
    const int rc = sqlite3_prepare_v2(g_hive.db, sql, -1, out, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(*out);
        *out = nullptr;
        return HiveErrorFromSqlite(rc);
    }
    return ERROR_SUCCESS;
}

void HiveClose()
{
    try {
        CHiveCallLock lock;
        CloseLocked();
        g_hive.writesHeld = false;
    } catch (...) {
    }
}

void HiveSetReadingOnly(bool readingOnly)
{
    try {
        CHiveCallLock lock;
        g_hive.readingOnly = readingOnly;
    } catch (...) {
    }
}

void HiveSetReadOnlyForTesting(bool readOnly)
{
    try {
        CHiveCallLock lock;
        g_hive.readOnlyNextOpen = readOnly;
    } catch (...) {
    }
}

bool HiveIsReadOnly()
{
    try {
        CHiveCallLock lock;
        HiveReopenIfWritableAgain();
        if (HiveEnsureOpen(false) != ERROR_SUCCESS)
            return false;
        return g_hive.openReadOnly;
    } catch (...) {
        return false;
    }
}

bool HiveCapSizeForTesting()
{
    try {
        CHiveCallLock lock;
        if (HiveEnsureOpen(true) != ERROR_SUCCESS)
            return false;
        // The cap cannot go below the present size, so 1 means "as it is now".
        return HiveExecute(g_hive.db, "PRAGMA max_page_count = 1") == SQLITE_OK;
    } catch (...) {
        return false;
    }
}

LONG HiveOpenAtStart()
{
    try {
        CHiveCallLock lock;
        g_hive.writesHeld = false;
        const LONG rc = HiveEnsureOpen(false);
        if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND)
            return ERROR_SUCCESS;
        g_hive.writesHeld = true;
        return rc;
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

bool HiveWritesHeld()
{
    try {
        CHiveCallLock lock;
        return g_hive.writesHeld;
    } catch (...) {
        return false;
    }
}

LONG HiveRetryRead()
{
    try {
        CHiveCallLock lock;
        if (!g_hive.writesHeld || g_hive.db)
            return ERROR_SUCCESS;
        const LONG rc = OpenLocked(false);
        return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

void HiveReleaseWrites()
{
    try {
        CHiveCallLock lock;
        g_hive.writesHeld = false;
    } catch (...) {
    }
}

LONG HiveBeginReadSnapshot()
{
    try {
        CHiveCallLock lock;
        if (const LONG err = HiveEnsureOpen(false); err != ERROR_SUCCESS)
            return err;
        if (!sqlite3_get_autocommit(g_hive.db))
            return ERROR_INVALID_FUNCTION;
        // A deferred transaction takes its snapshot at its first read, and no lock
        // that a writer would wait for.
        int rc = HiveExecute(g_hive.db, "BEGIN DEFERRED");
        if (rc == SQLITE_OK)
            rc = HiveExecute(g_hive.db, "SELECT count(*) FROM sqlite_master");
        if (rc == SQLITE_OK)
            return ERROR_SUCCESS;
        if (!sqlite3_get_autocommit(g_hive.db))
            HiveExecute(g_hive.db, "ROLLBACK");
        return HiveErrorFromSqlite(rc);
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

void HiveEndReadSnapshot()
{
    try {
        CHiveCallLock lock;
        if (g_hive.db && !sqlite3_get_autocommit(g_hive.db))
            HiveExecute(g_hive.db, "ROLLBACK");
    } catch (...) {
    }
}

LONG HiveBeginTransaction(HiveWait wait)
{
    try {
        CHiveCallLock lock;
        if (wait == HiveWait::Never)
            g_hive.deadline = std::chrono::steady_clock::now();
        sqlite3_stmt* begin = nullptr;
        HiveReopenIfWritableAgain();
        if (const LONG err = HivePrepared(kBegin, &begin); err != ERROR_SUCCESS)
            return err;
        if (!sqlite3_get_autocommit(g_hive.db))
            return ERROR_INVALID_FUNCTION;
        const int rc = HiveStepOnce(begin);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : HiveErrorFromSqlite(rc);
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

LONG HiveCommitTransaction()
{
    try {
        CHiveCallLock lock;
        if (!g_hive.db || sqlite3_get_autocommit(g_hive.db))
            return ERROR_INVALID_FUNCTION;
        sqlite3_stmt* commit = nullptr;
        sqlite3_stmt* rollback = nullptr;
        LONG err = HivePrepared(kCommit, &commit);
        if (err == ERROR_SUCCESS)
            err = HivePrepared(kRollback, &rollback);
        int rc = err == ERROR_SUCCESS ? HiveStepOnce(commit) : SQLITE_ERROR;
        if (rc == SQLITE_DONE)
            return ERROR_SUCCESS;
        // A commit that could not finish (busy, full) leaves the transaction open:
        // end it, so that nothing half-done stays and the next call starts clean.
        if (!sqlite3_get_autocommit(g_hive.db)) {
            if (rollback)
                HiveStepOnce(rollback);
            else
                HiveExecute(g_hive.db, "ROLLBACK");
        }
        return err != ERROR_SUCCESS ? err : HiveErrorFromSqlite(rc);
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

void HiveRollbackTransaction()
{
    try {
        CHiveCallLock lock;
        if (g_hive.db && !sqlite3_get_autocommit(g_hive.db))
            HiveExecute(g_hive.db, "ROLLBACK");
    } catch (...) {
    }
}

