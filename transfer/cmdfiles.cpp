/*
 * Reads whole files up to a byte limit and replaces files in one step, refusing any output that
 * would land on the hive or its companion files. A read works out its limit again after each
 * chunk, since the first two bytes decide it. A write first asks IsHiveFile, which compares
 * existing files by identity and files still to be made by folder and name. Both report a failure
 * as one line on the caller's stream and return false; no state is kept between calls.
 */
#include "transfer/cmdfiles.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

QString FileName(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

// Inode numbers are unique only within one device, so both parts are needed.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

// The identity of the file path leads to, through every link.
std::optional<FileId> IdOf(const std::string& path)
{
    struct stat st {};
    // Any failure of stat gives nullopt, a dangling link included, so no value does not prove that
    // the name is unused.
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "a/b" gives "a", "/x" gives "/" rather than an empty string, and a bare "x" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write to path lands: path with its own links followed, as far as they
// lead (a dangling link names the file the write would make).
std::string WriteTarget(std::string path)
{
    // The bound ends a loop of links, which would otherwise be followed for ever.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        // readlink adds no terminating zero, so the string below is built from the returned
        // length.
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            break;
        const std::string next(target, static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "../c" in "/a/b/l" becomes
        // "/a/b/../c". The ".." may stay, because IsHiveFile compares folders by identity.
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

constexpr const char* kHiveSuffixes[] = {"", "-wal", "-shm"};

} // namespace

std::string ByteCount(std::size_t nBytes)
{
    constexpr std::size_t kMB = 1024 * 1024;
    if (nBytes < kMB)
        return std::to_string(nBytes) + " bytes";
    if (nBytes % kMB == 0)
        return std::to_string(nBytes / kMB) + " MB";
    char text[32];
    // Rounding can reach the next whole number: one byte short of 2 MB prints as "2.0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(nBytes) / kMB);
    return text;
}

std::size_t ReadLimitFor(const std::string& data, std::size_t nLimit)
{
    // Where char is signed, a byte of 0xFF would be negative and never equal 0xFF without the
    // cast.
    const bool utf16 = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
                       static_cast<unsigned char>(data[1]) == 0xFE;
    return utf16 ? 2 * nLimit : nLimit;
}

bool ReadWholeFile(const std::string& path, std::size_t nLimit, std::string& data, std::ostream& err,
                   const char* what)
{
    QFile file(FileName(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        err << "kivanta: cannot read " << path << ": " << file.errorString().toStdString() << "\n";
        return false;
    }
    data.clear();
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const qint64 got = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got < 0) {
            err << "kivanta: cannot read " << path << ": " << file.errorString().toStdString() << "\n";
            return false;
        }
        if (got == 0)
            break;
        data.append(chunk.data(), static_cast<std::size_t>(got));
        // The limit is known once the first two bytes are.
        if (const std::size_t limit = ReadLimitFor(data, nLimit); data.size() > limit) {
            data.clear();
            err << "kivanta: " << path << " holds more than " << ByteCount(limit)
                << ", too large for " << what << "\n";
            return false;
        }
    }
    return true;
}

bool IsHiveFile(const std::string& path, const std::string& hivePath)
{
    const std::optional<FileId> target = IdOf(path);
    for (const char* suffix : kHiveSuffixes) {
        // Without the test of target, two missing files would compare equal as nullopt and count
        // as the hive.
        if (target && IdOf(hivePath + suffix) == target)
            return true;
    }
    // A name the hive's folder gives to the hive's files, made there now.
    const std::string landing = WriteTarget(path);
    const std::optional<FileId> folder = IdOf(FolderOf(landing));
    if (!folder || IdOf(FolderOf(hivePath)) != folder)
        return false;
    for (const char* suffix : kHiveSuffixes) {
        if (NameOf(landing) == NameOf(hivePath) + suffix)
            return true;
    }
    return false;
}

bool WriteWholeFile(const std::string& path, const std::string& data, const std::string& hivePath,
                    std::ostream& err)
{
    if (IsHiveFile(path, hivePath)) {
        err << "kivanta: " << path << " is the hive " << hivePath
            << " or one of its files; writing there would destroy it. Nothing was written.\n";
        return false;
    }
    // Asked before the commit, which creates the file and would make the answer always true.
    const bool exists = IdOf(path).has_value();
    QSaveFile file(FileName(path));
    bool ok = file.open(QIODevice::WriteOnly);
    // An export holds the memos: only its owner may read a new one, as the hive.
    if (ok && !exists)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QSaveFile writes to a temporary file, and commit puts it in place of path. A short write or
    // a failed commit returns before that, and the earlier file stays.
    if (!ok || file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size()) ||
        !file.commit()) {
        err << "kivanta: cannot write " << path << ": " << file.errorString().toStdString() << "\n";
        return false;
    }
    return true;
}
