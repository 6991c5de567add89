// The hive file's life on disk: its folders and modes, what may not be opened at
// its place, and setting aside, under names that are kept, a damaged hive, a log
// SQLite would discard, and a link, folder or other non-file where the hive should
// be. The connection (hive.cpp) calls these under the hive's call lock.
#include "platform/core/hivefile.h"

#include "platform/core/hive.h"
#include "platform/core/hivecall.h"
#include "platform/core/walcheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hivefile {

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

namespace {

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

}  // namespace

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

namespace {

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

// The files set aside whose names the user has not been told yet.
std::vector<std::string> g_setAside;

// Whether no file of the hive's kit (the hive, its -wal and -shm) lies at base.
bool IsFreeBase(const std::string& base)
{
    for (const char* suffix : kHiveFiles) {
        if (Exists(base + suffix))
            return false;
    }
    return true;
}

// The first free one of registry.db.corrupt-YYYYMMDD-HHMMSS, then the same with
// -1, -2, ... behind it; empty when none of them is.
std::string FreeAsideBase(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 0; n < 10000; ++n) {
        const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (IsFreeBase(candidate))
            return candidate;
    }
    return std::string();
}

bool Lists(std::initializer_list<const char*> suffixes, const char* wanted)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](const char* suffix) { return std::strcmp(suffix, wanted) == 0; });
}

}  // namespace

bool MoveAside(const std::string& path, std::initializer_list<const char*> suffixes, std::string* pAside)
{
    // Join the base a damaged log of this open went to, unless a hive is kept there
    // already; otherwise take a free base.
    const std::string joined = pAside ? *pAside : std::string();
    const bool joining = !joined.empty() && !(Lists(suffixes, "") && Exists(path) && Exists(joined));
    const std::string aside = joining ? joined : FreeAsideBase(path);
    if (aside.empty())
        return false;
    // The kept files are told of once, by the base's own name: the log's name noted
    // before gives way to the hive's.
    if (joining && !g_setAside.empty() && g_setAside.back().rfind(aside, 0) == 0)
        g_setAside.pop_back();
    if (pAside)
        *pAside = aside;

    bool moved = true;
    bool noted = false;
    for (const char* suffix : suffixes) {
        const std::string from = path + suffix;
        const std::string to = aside + suffix;
        if (!Exists(from))
            continue;
        if (joining && *suffix && Exists(to)) {
            // The damaged log is kept there already; this one SQLite made while
            // checking the file, and it holds nothing.
            unlink(from.c_str());
            continue;
        }
        // A -wal left behind would be read into the new hive, so every move must
        // succeed; the others are still tried.
        if (RenameNoReplace(from, to) != 0) {
            moved = false;
            continue;
        }
        if (!noted)
            g_setAside.push_back(to);
        noted = true;
    }
    return moved;
}

namespace {

// The logs kept as copies whose names the user has not been told yet, and the
// identity (device, inode, size, time) of the last log kept: one copy of one log,
// however often the hive is opened again before SQLite has replayed it (an open
// that met a busy hive, say).
std::vector<std::string> g_keptLogs;
std::string g_keptLogIdentity;

// A link, a folder or another non-file at the hive's place or its -wal's or -shm's.
bool IsNoFile(const std::string& file)
{
    struct stat st {};
    return lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A log left by a copy of the program that died (no connection holds it now) whose
// frames SQLite will not all replay: a copy of it is kept, byte for byte, before
// SQLite opens the hive and drops them, and the user is told where.
void KeepLogThatLosesFrames(const std::string& path)
{
    const std::string wal = path + "-wal";
    if (IsHiveLogInUse(path + "-shm") || CheckHiveLog(wal) != HiveLogState::FramesLost)
        return;
    struct stat st {};
    if (lstat(wal.c_str(), &st) != 0)
        return;
    const std::string identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
                                 std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                                 std::to_string(st.st_mtim.tv_nsec);
    if (identity == g_keptLogIdentity)
        return;
    const std::string base = FreeAsideBase(path);
    if (!base.empty() && CopyFileExactly(wal, base + "-wal")) {
        g_keptLogs.push_back(base + "-wal");
        g_keptLogIdentity = identity;
    }
}

}  // namespace

bool SetAsideWhatIsNoHive(const std::string& path, std::string* pAside)
{
    if (IsNoFile(path)) {
        if (!MoveAside(path, {"", "-wal", "-shm"}))
            return false;
    }
    for (const char* sidecar : {"-wal", "-shm"}) {
        if (IsNoFile(path + sidecar) && !MoveAside(path, {sidecar}))
            return false;
    }
    // A log whose header SQLite does not accept is started afresh by SQLite, and
    // what it held is lost: it is moved aside whole. One that only loses frames
    // stays for SQLite to replay what it can, and a copy is kept.
    if (CheckHiveLog(path + "-wal") == HiveLogState::NoLog && !IsHiveLogInUse(path + "-shm") &&
        !MoveAside(path, {"-wal"}, pAside))
        return false;
    KeepLogThatLosesFrames(path);
    return true;
}

bool HasWhatIsNoHive(const std::string& path)
{
    KeepLogThatLosesFrames(path);
    return IsNoFile(path) || IsNoFile(path + "-wal") || IsNoFile(path + "-shm") ||
           (CheckHiveLog(path + "-wal") == HiveLogState::NoLog && !IsHiveLogInUse(path + "-shm"));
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

}  // namespace hivefile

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

std::vector<std::string> HiveTakeKeptLogs()
{
    try {
        CHiveCallLock lock;
        std::vector<std::string> files;
        files.swap(hivefile::g_keptLogs);
        return files;
    } catch (...) {
        return {};
    }
}

std::vector<std::string> HiveTakeSetAsideFiles()
{
    try {
        CHiveCallLock lock;
        std::vector<std::string> files;
        files.swap(hivefile::g_setAside);
        return files;
    } catch (...) {
        return {};
    }
}
