#include "platform/core/walcheck.h"

#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;

std::uint32_t BigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// SQLite's log checksum: pairs of 32-bit words, in the byte order the log's magic
// number names, added into the running pair (s1, s2).
void Checksum(bool bigEndian, const unsigned char* data, std::size_t size, std::uint32_t& s1, std::uint32_t& s2)
{
    auto word = [&](std::size_t at) {
        const unsigned char* p = data + at;
        return bigEndian ? BigEndian(p)
                         : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    };
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        s1 += word(at) + s2;
        s2 += word(at + 4) + s1;
    }
}

bool ReadExactly(int fd, unsigned char* buffer, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

class CLogFile {
public:
    explicit CLogFile(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
    ~CLogFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

HiveLogState CheckHiveLog(const std::string& path)
{
    CLogFile file(path);
    struct stat st {};
    if (file.Fd() < 0 || fstat(file.Fd(), &st) != 0 || st.st_size == 0)
        return HiveLogState::Sound;
    unsigned char header[kHeaderBytes];
    if (!ReadExactly(file.Fd(), header, sizeof header))
        return HiveLogState::NoLog;
    const std::uint32_t magic = BigEndian(header);
    const std::uint32_t pageSize = BigEndian(header + 8);
    if ((magic & 0xFFFFFFFE) != 0x377F0682 || BigEndian(header + 4) != 3007000 || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return HiveLogState::NoLog;
    const bool bigEndian = (magic & 1) != 0;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    Checksum(bigEndian, header, 24, s1, s2);
    if (s1 != BigEndian(header + 24) || s2 != BigEndian(header + 28))
        return HiveLogState::NoLog;

    // Frames as SQLite replays them, to the first whose salts or checksum fail.
    std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
    const auto frames = (static_cast<std::uint64_t>(st.st_size) - kHeaderBytes) / frame.size();
    std::uint64_t replayed = 0;
    for (; replayed < frames; ++replayed) {
        if (!ReadExactly(file.Fd(), frame.data(), frame.size()))
            return HiveLogState::FramesLost;  // the file shrank or failed while read
        if (BigEndian(&frame[0]) == 0 || BigEndian(&frame[8]) != BigEndian(header + 16) ||
            BigEndian(&frame[12]) != BigEndian(header + 20))
            break;
        std::uint32_t f1 = s1;
        std::uint32_t f2 = s2;
        Checksum(bigEndian, frame.data(), 8, f1, f2);
        Checksum(bigEndian, frame.data() + kFrameHeaderBytes, pageSize, f1, f2);
        if (f1 != BigEndian(&frame[16]) || f2 != BigEndian(&frame[20]))
            break;
        s1 = f1;
        s2 = f2;
    }
    // A commit frame of this log's own salts after the first that fails ended a
    // transaction written after it, which is dropped with it. Frames of no commit
    // there belong to a transaction that never ended: nothing stored is lost.
    for (std::uint64_t later = replayed + 1; later < frames; ++later) {
        const off_t at = static_cast<off_t>(kHeaderBytes + later * frame.size());
        unsigned char head[16];
        if (pread(file.Fd(), head, sizeof head, at) != static_cast<ssize_t>(sizeof head))
            return HiveLogState::FramesLost;
        if (BigEndian(head + 4) != 0 && BigEndian(head + 8) == BigEndian(header + 16) &&
            BigEndian(head + 12) == BigEndian(header + 20))
            return HiveLogState::FramesLost;
    }
    return HiveLogState::Sound;
}

bool CopyFileExactly(const std::string& from, const std::string& to)
{
    CLogFile source(from);
    if (source.Fd() < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0)
        return false;
    bool ok = fchmod(out, 0600) == 0;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = read(source.Fd(), buffer.data(), buffer.size());
        if (n == 0)
            break;
        ok = n > 0;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    if (!ok)
        unlink(to.c_str());
    return ok;
}

bool IsHiveLogInUse(const std::string& path)
{
    CLogFile file(path);
    if (file.Fd() < 0)
        return false;
    // Every connection with the log open holds a read lock on this byte of the
    // -shm file as long as it lives (SQLite's "dead man switch"); the system drops
    // it when its process ends, however it ends.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128;
    lock.l_len = 1;
    return fcntl(file.Fd(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
