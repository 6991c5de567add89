// The hive's write-ahead log (registry.db-wal) as SQLite will replay it when the
// hive is opened: SQLite reads frames from the start while their checksums hold
// and stops at the first that fails, so every frame after a damaged one, however
// sound, is dropped with it.
#pragma once

#include <string>

enum class HiveLogState {
    Sound,       // no log, an empty one, or one SQLite replays to its end
    NoLog,       // a header SQLite does not accept: it starts the log afresh
    FramesLost,  // a frame fails before the end, and frames of this log follow it
};

// Reads the log at path (never through a link) and tells what SQLite will make of
// it. A frame that fails as the log's very last one, or one followed only by frames
// of an earlier use of the file (other salts), loses nothing: those frames never
// made a commit that was durable, or were checkpointed already.
HiveLogState CheckHiveLog(const std::string& path);

// Copies the file at from to to, byte for byte, making to (mode 0600, never over
// an existing file or through a link) and syncing it to disk. False, leaving no
// partial copy, when it cannot.
bool CopyFileExactly(const std::string& from, const std::string& to);

// True when a connection (of this or another process) has the hive's -shm file at
// path open: the log beside it is then in use, not one left by a program that died,
// and may be changing while it is read.
bool IsHiveLogInUse(const std::string& path);
