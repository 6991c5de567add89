// The hive file's life on disk, as the connection (hive.cpp) uses it: where it
// lives, its folders and modes, what may not be opened at its place, and setting a
// damaged file or a link aside under a name that is kept. Internal to the hive:
// application code includes hive.h, never this. Every function runs under the
// hive's call lock (hivecall.h).
#pragma once

#include "platform/core/windef.h"

#include <initializer_list>
#include <string>

namespace hivefile {

// The registry error for an errno of the file system: a refused file, a full disk,
// no memory, else an I/O failure.
LONG ErrorFromErrno(int err);

// Creates each missing folder of dir with mode 0700; the hive's own folder (the
// last) is brought to 0700 when it is the user's.
LONG MakeFolders(const std::string& dir);

// The hive folder with every link in the path to it resolved into *resolved, so that
// the hive is opened by a path without links. ERROR_FILE_NOT_FOUND when it does not
// exist, ERROR_STOPPED_ON_SYMLINK when the folder itself is a link.
LONG ResolveFolder(const std::string& folder, std::string* resolved);

// Makes the folders and the empty file at path, so that the file (and the -wal and
// -shm files SQLite derives from it) carry mode 0600; an existing file's modes are
// tightened instead.
LONG PrepareFile(const std::string& path);

// Whether the hive file's owner took the write permission away, or this user may
// not write it: it is then opened for reading only.
bool IsWriteProtected(const std::string& path);

// Renames the hive's files of the given suffixes ("" the hive itself, "-wal",
// "-shm") aside as registry.db.corrupt-YYYYMMDD-HHMMSS plus the same suffix,
// overwriting nothing, and notes the first name kept, for the user to be told. A
// link is moved as a link: its target is never touched. When *pAside names the base
// a damaged log went to in this open, the files join it there; *pAside receives the
// base used. False when a file could not be moved.
bool MoveAside(const std::string& path, std::initializer_list<const char*> suffixes, std::string* pAside = nullptr);

// Sets aside what lies at the hive's place and beside it that SQLite must not open:
// a link, a folder or another non-file where the hive or its -wal or -shm should be,
// and a log SQLite would discard (its header damaged) that no connection holds.
// *pAside receives the base a damaged log went to. False when one could not be
// moved. A log of which SQLite will replay only a part is not moved: a copy of it
// is kept (HiveTakeKeptLogs).
bool SetAsideWhatIsNoHive(const std::string& path, std::string* pAside);

// For an open that may move nothing (HiveSetReadingOnly): true when
// SetAsideWhatIsNoHive would move something. A log of which SQLite will replay
// only a part still has its copy kept: that moves nothing.
bool HasWhatIsNoHive(const std::string& path);

}  // namespace hivefile
