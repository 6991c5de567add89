// The hive file's life: where it lives, opening and checking it, its modes, setting
// a damaged file aside, the one connection and its cached statements, the call
// lock, checkpoint and close, and transactions. The registry calls
// (registry.cpp) run on what this file opens. It stays one file because every part
// reads and changes the one connection's state (g_hive) under the call lock, which
// nothing outside this file may touch.
#include "platform/core/hive.h"

#include "platform/core/hivecall.h"
#include "platform/core/hiverepair.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
    bool openReadOnly = false;                       // the open connection cannot write
    int openErrno = 0;                               // what the last failed open met
    bool writesHeld = false;                         // what is stored could not be read at start
    std::vector<std::string> setAside;               // kept files the user has not been told of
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

LONG ErrorFromErrno(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_CANTWRITE;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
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
        return err ? ErrorFromErrno(err) : ERROR_REGISTRY_IO_FAILED;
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

// The columns every hive's tables have, in order.
constexpr struct {
    const char* table;
    const char* columns;
} kTables[] = {{"keys", "path,class"}, {"vals", "path,name,type,data"}};

// Which tables the file holds, found by reading alone: no write lock is needed to
// learn that the schema is there. A file holding anything but our two tables (and
// SQLite's own objects) belongs to another program.
int ReadSchema(sqlite3* db, Schema* schema)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &stmt, nullptr);
    int ours = 0;
    bool foreign = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        rc = SQLITE_OK;
        if (!type || !name)
            continue;
        if (sqlite3_strnicmp(name, "sqlite_", 7) == 0)
            continue; // an automatic index or SQLite's statistics
        bool known = false;
        for (const auto& table : kTables)
            known = known || (std::strcmp(type, "table") == 0 && sqlite3_stricmp(name, table.table) == 0);
        if (known)
            ++ours;
        else
            foreign = true;
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        return rc;

    for (const auto& table : kTables) {
        if (foreign)
            break;
        stmt = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT count(*), coalesce(group_concat(name, ','), '') FROM "
                                "(SELECT name FROM pragma_table_info(?1) ORDER BY cid)",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, table.table, -1, SQLITE_STATIC);
            rc = sqlite3_step(stmt);
        }
        if (rc == SQLITE_ROW) {
            const auto* columns = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            // A missing table has no columns; a present one must have exactly ours.
            foreign = sqlite3_column_int(stmt, 0) != 0 && (!columns || sqlite3_stricmp(columns, table.columns) != 0);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            return rc;
    }
    *schema = foreign ? Schema::Foreign : ours == 2 ? Schema::Ours : Schema::Missing;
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
        rc = HiveCheckOnOpen(db, path, readOnly);  // damaged rows: kept, and the hive used
        if (rc == SQLITE_OK)
            rc = ReadSchema(db, &schema);
        if (rc == SQLITE_OK && schema == Schema::Foreign)
            rc = SQLITE_NOTADB;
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

// Creates each missing folder of dir with mode 0700; the hive's own folder (the
// last) is brought to 0700 when it is the user's.
LONG MakeFolders(const std::string& dir)
{
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/')
            continue;
        const std::string prefix = dir.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) == 0) {
            chmod(prefix.c_str(), 0700); // mode exactly, whatever the umask
            continue;
        }
        struct stat st {};
        if (errno == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (pos == dir.size() && st.st_uid == geteuid() && (st.st_mode & 07777) != 0700)
                chmod(prefix.c_str(), 0700);
            continue;
        }
        return ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

// The hive's files are the user's alone: no bit for group or others, and the -wal
// and -shm files writable by their owner (a -shm left read-only by a read-only
// hive would refuse every call once the hive is writable again). Files of another
// user are left alone.
void TightenModes(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        struct stat st {};
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        const mode_t mode = st.st_mode & 07777;
        const mode_t wanted = *suffix ? 0600 : (mode & 0600);
        if (mode != wanted)
            chmod(file.c_str(), wanted);
    }
}

// A hive file whose owner took the write permission away (or that this user may
// not write) is opened for reading only.
bool IsWriteProtected(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    if (st.st_uid == geteuid())
        return (st.st_mode & S_IWUSR) == 0;
    return access(path.c_str(), W_OK) != 0;
}

// Makes the folders and the empty file, so that the file (and the -wal and -shm
// files SQLite derives from it) carry mode 0600.
LONG PrepareFile(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const LONG rc = MakeFolders(path.substr(0, slash));
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        fchmod(fd, 0600);
        close(fd);
        return ERROR_SUCCESS;
    }
    if (errno != EEXIST)
        return ErrorFromErrno(errno);
    TightenModes(path);
    return ERROR_SUCCESS;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames from to to unless to exists; errno EEXIST when it does.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: a hard link refuses an existing name too.
    if (link(from.c_str(), to.c_str()) != 0)
        return -1;
    return unlink(from.c_str());
}

constexpr const char* kHiveFiles[] = {"", "-wal", "-shm"};

// Renames the hive's files of the given suffixes ("" the hive itself, "-wal",
// "-shm") aside under registry.db.corrupt-YYYYMMDD-HHMMSS plus the same suffix,
// overwriting nothing, and notes the first kept name for the user. A link is moved
// as a link: its target is never touched.
// When *pAside names a base already chosen in this open (a damaged log kept just
// before), the files join it there; *pAside receives the base used.
bool MoveAside(const std::string& path, std::initializer_list<const char*> suffixes, std::string* pAside = nullptr)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = -1; n < 10000; ++n) {
        if (n < 0 && (!pAside || pAside->empty()))
            continue;
        const std::string aside = n < 0 ? *pAside : n == 0 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : suffixes)
            taken = taken || (Exists(path + suffix) && Exists(aside + suffix) && (n >= 0 || !*suffix));
        for (const char* suffix : kHiveFiles)
            taken = taken || (n >= 0 && Exists(aside + suffix));
        if (taken)
            continue;
        if (n < 0 && !g_hive.setAside.empty() && g_hive.setAside.back().rfind(aside, 0) == 0)
            g_hive.setAside.pop_back();  // told once, by the base's own name
        if (pAside)
            *pAside = aside;
        bool moved = true;
        bool first = true;
        for (const char* suffix : suffixes) {
            if (!Exists(path + suffix))
                continue;
            if (n < 0 && *suffix && Exists(aside + suffix)) {
                // The damaged log is kept there already; this one SQLite made while
                // checking the file, and it holds nothing.
                unlink((path + suffix).c_str());
                continue;
            }
            if (RenameNoReplace(path + suffix, aside + suffix) != 0) {
                // A -wal left behind would be read into the new hive, so every move
                // must succeed.
                moved = false;
                continue;
            }
            if (first)
                g_hive.setAside.push_back(aside + suffix);
            first = false;
        }
        return moved;
    }
    return false;
}

// A log whose header SQLite would not accept (it then starts the log afresh, and
// what the file held is lost). An empty log is a sound one.
bool IsDamagedLog(const std::string& wal)
{
    const int fd = open(wal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    unsigned char header[32];
    const ssize_t got = read(fd, header, sizeof header);
    struct stat st {};
    const bool empty = fstat(fd, &st) == 0 && st.st_size == 0;
    close(fd);
    if (empty)
        return false;
    if (got != static_cast<ssize_t>(sizeof header))
        return true;
    auto be32 = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    const std::uint32_t magic = be32(0);
    if ((magic & 0xFFFFFFFE) != 0x377F0682 || be32(4) != 3007000)
        return true;
    // The header's checksum, over its first 24 bytes in the byte order the magic
    // number names (big-endian when its lowest bit is set).
    const bool bigEndian = (magic & 1) != 0;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    for (int at = 0; at < 24; at += 8) {
        auto word = [&](int w) {
            return bigEndian ? be32(w)
                             : (std::uint32_t(header[w + 3]) << 24) | (std::uint32_t(header[w + 2]) << 16) |
                                   (std::uint32_t(header[w + 1]) << 8) | std::uint32_t(header[w]);
        };
        s1 += word(at) + s2;
        s2 += word(at + 4) + s1;
    }
    return s1 != be32(24) || s2 != be32(28);
}

// What lies at the hive's place and beside it that SQLite must not open: a link, a
// folder or another non-file where the hive or its -wal or -shm should be, and a
// log SQLite would discard. Each is set aside and kept. False when one could not be
// moved.
bool SetAsideWhatIsNoHive(const std::string& path, std::string* pAside)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (!MoveAside(path, {"", "-wal", "-shm"}))
            return false;
    }
    for (const char* sidecar : {"-wal", "-shm"}) {
        const std::string file = path + sidecar;
        if (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !MoveAside(path, {sidecar}))
            return false;
    }
    if (IsDamagedLog(path + "-wal") && !MoveAside(path, {"-wal"}, pAside))
        return false;
    return true;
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

// The hive's folder with every link in the path to it resolved, so that the hive
// is opened by a path without links. The folder itself must be no link.
LONG ResolveFolder(const std::string& folder, std::string* resolved)
{
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno);
    if (S_ISLNK(st.st_mode))
        return ERROR_STOPPED_ON_SYMLINK;
    if (!S_ISDIR(st.st_mode))
        return ERROR_REGISTRY_IO_FAILED;
    char* real = realpath(folder.c_str(), nullptr);
    if (!real)
        return ErrorFromErrno(errno);
    resolved->assign(real);
    std::free(real);
    return ERROR_SUCCESS;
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
    if (!readOnly) {
        MakeFolders(folder);  // its mode, when it is the user's
        if (!SetAsideWhatIsNoHive(hive, &aside))
            return ERROR_REGISTRY_IO_FAILED;
    }
    struct stat st {};
    if (lstat(hive.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return ErrorFromErrno(errno);
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        if (readOnly)
            return ERROR_ACCESS_DENIED;
    } else if (!S_ISREG(st.st_mode)) {
        return S_ISLNK(st.st_mode) ? ERROR_STOPPED_ON_SYMLINK : ERROR_REGISTRY_IO_FAILED;
    }
    if (!readOnly) {
        if (const LONG made = PrepareFile(hive); made != ERROR_SUCCESS)
            return made;
        readOnly = IsWriteProtected(hive);
    }
    sqlite3* db = nullptr;
    int result = OpenChecked(hive, readOnly, &db);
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

std::string HiveDefaultPath()
{
    std::string base;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        if (const char* home = std::getenv("HOME"); home && *home) {
            base = home;
        } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
            base = pw->pw_dir;
        }
        base += "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Kivanta/registry.db";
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

std::vector<std::string> HiveTakeSetAsideFiles()
{
    try {
        CHiveCallLock lock;
        std::vector<std::string> files;
        files.swap(g_hive.setAside);
        return files;
    } catch (...) {
        return {};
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

