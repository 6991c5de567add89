#include "platform/core/windowslot.h"

#include "platform/core/hive.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More copies than this on one hive all open at the last one's place.
constexpr int kMaxSlots = 64;

// The folder, made with every missing folder above it (mode 0700, as the hive's).
// False when it is not a folder of its own (a link, a file) or cannot be made.
bool FolderReady(const std::string& folder)
{
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENOENT)
        return false;
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/')
            continue;
        const std::string prefix = folder.substr(0, pos);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int CHiveWindowSlot::Take()
{
    Release();
    const std::string hive = HiveDefaultPath();
    const std::string folder = hive.substr(0, hive.rfind('/'));
    if (!FolderReady(folder))
        return 0;
    const int fd = open((folder + "/running.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    // Locks of the open file itself (not of the process), so that two windows of
    // one process tell each other apart too; the lowest free byte is the slot.
    for (int slot = 0; slot < kMaxSlots; ++slot) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = slot;
        lock.l_len = 1;
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            m_fd = fd;
            return slot;
        }
        if (errno != EAGAIN && errno != EACCES) {
            close(fd);
            return 0;
        }
    }
    close(fd);
    return kMaxSlots - 1;
}

void CHiveWindowSlot::Release()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool IsHiveWindowRunning()
{
    const std::string hive = HiveDefaultPath();
    const int fd = open((hive.substr(0, hive.rfind('/')) + "/running.lock").c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = kMaxSlots;
    const bool bHeld = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return bHeld;
}
