// The hive's check at open, and the copy kept of a hive whose damage is limited to
// rows (see hiverepair.h).
#include "platform/core/hiverepair.h"

#include "platform/core/hivecall.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> g_kept;  // copies the user has not been told of

// What integrity_check says of one row, or of an index's entries for rows: the
// table's tree is sound and every row that can be read reads as stored.
bool IsRowDamage(const char* text)
{
    static constexpr const char* kRowMessages[] = {
        " missing from index ",     // row N missing from index I
        "wrong # of entries in index ",
        "non-unique entry in index ",
        "NULL value in ",
    };
    for (const char* message : kRowMessages) {
        if (std::strstr(text, message))
            return true;
    }
    return false;
}

// Runs the full check on db. *pReport receives its findings, one a line, empty when
// the file is sound; *pRowsOnly whether each concerns rows alone.
int Check(sqlite3* db, std::string* pReport, bool* pRowsOnly)
{
    pReport->clear();
    *pRowsOnly = true;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text || std::strcmp(text, "ok") == 0)
            continue;
        *pRowsOnly = *pRowsOnly && IsRowDamage(text);
        *pReport += text;
        *pReport += '\n';
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// True when a file kept beside the hive (registry.db.corrupt-...) shows the very
// damage report given: this damage has its copy already.
bool KeptAlready(const std::string& path, const std::string& report)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".corrupt-";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (found || name.compare(0, prefix.size(), prefix) != 0 || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos || name.find("-journal") != std::string::npos)
            continue;
        const std::string kept = folder + "/" + name;
        struct stat st {};
        if (lstat(kept.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        sqlite3* copy = nullptr;
        if (sqlite3_open_v2(kept.c_str(), &copy, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
            std::string keptReport;
            bool rowsOnly = false;
            found = Check(copy, &keptReport, &rowsOnly) == SQLITE_OK && keptReport == report;
        }
        sqlite3_close_v2(copy);
    }
    closedir(dir);
    return found;
}

// A name beside the hive, registry.db.corrupt-YYYYMMDD-HHMMSS (with -N when taken),
// made as an empty file of mode 0600 so that nothing else takes it. Empty when none
// could be made.
std::string MakeCopyFile(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 0; n < 10000; ++n) {
        const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (Exists(name + "-wal") || Exists(name + "-shm") || Exists(name + "-journal"))
            continue;
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600);
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

// Copies what db holds now, page by page as it lies in the file (the damage too,
// and what its log adds), into a new file beside the hive. The copy keeps no log
// of its own, so that it opens anywhere on its own.
bool KeepCopy(sqlite3* db, const std::string& path, std::string* pCopy)
{
    const std::string name = MakeCopyFile(path);
    if (name.empty())
        return false;
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_OK;
        if (rc == SQLITE_DONE)
            rc = finished;
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(copy);
    if (rc != SQLITE_OK) {
        unlink(name.c_str());
        unlink((name + "-journal").c_str());
        return false;
    }
    *pCopy = name;
    return true;
}

}  // namespace

int HiveCheckOnOpen(sqlite3* db, const std::string& path, bool readOnly)
{
    std::string report;
    bool rowsOnly = false;
    if (const int rc = Check(db, &report, &rowsOnly); rc != SQLITE_OK)
        return rc;
    if (report.empty())
        return SQLITE_OK;
    if (!rowsOnly)
        return SQLITE_CORRUPT;
    // Nothing is written through a read-only connection: the copy waits for the
    // first open that may write.
    if (readOnly || KeptAlready(path, report))
        return SQLITE_OK;
    std::string copy;
    if (!KeepCopy(db, path, &copy))
        return SQLITE_CORRUPT;
    g_kept.push_back(copy);
    return SQLITE_OK;
}

std::vector<std::string> HiveTakeKeptCopies()
{
    try {
        CHiveCallLock lock;
        std::vector<std::string> copies;
        copies.swap(g_kept);
        return copies;
    } catch (...) {
        return {};
    }
}
