// Where the hive lives, its connection's life, transactions, and the seams that let
// tests give each run its own hive.
//
// No hive call waits longer than about half a second for another copy of the
// program that holds the hive's write lock: the call then fails with ERROR_BUSY.
// Reading never needs that lock.
#pragma once

#include "platform/core/windef.h"

#include <string>
#include <vector>

// The hive file in use: $XDG_CONFIG_HOME/Kivanta/registry.db, or
// ~/.config/Kivanta/registry.db when XDG_CONFIG_HOME is unset, empty or relative.
std::string HiveDefaultPath();

// Opens the hive as the program starts, before it reads anything. ERROR_SUCCESS when
// what is stored can be read, or when there is no hive yet (nothing is stored). Any
// other result is why it cannot be read now (busy, a full disk, a folder that is a
// link, an I/O failure): from then on every registry call fails with ERROR_NOT_READY,
// so that the defaults the program runs with never replace what is stored, until
// HiveRetryRead() has opened the hive and the program, having read and shown what it
// holds, calls HiveReleaseWrites(). HiveClose() ends the hold too.
LONG HiveOpenAtStart();

// True while the hold of HiveOpenAtStart() lasts.
bool HiveWritesHeld();

// While writes are held: tries to open the hive again. ERROR_SUCCESS when it opened
// (reads work again; writes stay held until HiveReleaseWrites()), or why not.
LONG HiveRetryRead();

// Ends the hold: what is stored has been read and shown.
void HiveReleaseWrites();

// The files set aside since the last call (a damaged hive, a link, folder or other
// non-file at the hive's place, a log that is no log), by the names they are kept
// under, so that the user is told of each once.
std::vector<std::string> HiveTakeSetAsideFiles();

// The copies kept since the last call of a log left by a copy of the program that
// died, of which SQLite could replay only a part (a frame that fails before the
// end): changes of that session may be missing from the hive, and the copy, kept
// byte for byte before the hive was opened, holds what the log held. By the names
// they are kept under (registry.db.corrupt-YYYYMMDD-HHMMSS-wal), so that the user
// is told of each once.
std::vector<std::string> HiveTakeKeptLogs();

// For commands that only read: while set, opening the hive moves, renames and
// makes nothing. Where the window would set something aside (a damaged file,
// another program's database, a link, folder or other non-file at the hive's place,
// a log SQLite would discard), the open fails with ERROR_REGISTRY_CORRUPT and
// leaves it to the window; a file without the hive's tables reads as no hive
// (ERROR_FILE_NOT_FOUND). A log that loses frames still has its copy kept.
void HiveSetReadingOnly(bool readingOnly);

// Checkpoints the log into the hive file (without waiting for another copy that
// writes) and closes the connection; the last connection to close also removes the
// log, so that registry.db alone holds everything. The program calls it at exit
// (opening checkpoints too, for a log left by a copy that died). The next
// registry call opens the hive again from the location the environment names then.
// Key handles still open stay valid as names and reopen the hive when used.
void HiveClose();

// True when the hive could only be opened for reading: its file is write-protected
// (mode without the owner's write bit, or not this user's to write). Every write
// then fails with ERROR_ACCESS_DENIED, while reads go on; the next write after the
// mode is restored opens the hive for writing again. Opens the hive when needed.
bool HiveIsReadOnly();

// Opens the hive read-only on its next open, as when its file may not be written.
// Used by tests; run-time code never calls it.
void HiveSetReadOnlyForTesting(bool readOnly);

// For tests only: caps the open hive at its present size, so that a write needing
// more room fails as on a full disk, until HiveClose(). False when it cannot.
bool HiveCapSizeForTesting();

// Groups the registry calls that follow, up to HiveCommitTransaction(), into one
// transaction: the others see all of them or none, and a failure of any leaves what
// was stored before. Takes the hive's write lock at once (waiting as long as any
// write would), so that a read-modify-write inside cannot lose another copy's
// change. One transaction at a time; registry calls made inside it join it.
// ERROR_SUCCESS, or the failure that kept it from starting (nothing is then open).
// HiveWait::Never gives up at once when another program holds the hive, for writes
// that nobody waits for (the window's place).
enum class HiveWait { Briefly, Never };
LONG HiveBeginTransaction(HiveWait wait = HiveWait::Briefly);

// Makes the open transaction's writes durable. On failure everything written since
// HiveBeginTransaction() is undone and the failure returned; no transaction is then
// open either way.
LONG HiveCommitTransaction();

// Undoes everything written since HiveBeginTransaction(). Harmless when none is open.
void HiveRollbackTransaction();

// One transaction for a scope: begun by the constructor, rolled back by the
// destructor unless Commit() succeeded first.
class CHiveTransaction {
public:
    explicit CHiveTransaction(HiveWait wait = HiveWait::Briefly) : m_begun(HiveBeginTransaction(wait)) {}
    ~CHiveTransaction()
    {
        if (m_begun == ERROR_SUCCESS && !m_done)
            HiveRollbackTransaction();
    }
    CHiveTransaction(const CHiveTransaction&) = delete;
    CHiveTransaction& operator=(const CHiveTransaction&) = delete;

    // ERROR_SUCCESS when the transaction is open.
    LONG Status() const { return m_begun; }

    // Commits; the failure of the begin or of the commit otherwise.
    LONG Commit()
    {
        if (m_begun != ERROR_SUCCESS || m_done)
            return m_begun != ERROR_SUCCESS ? m_begun : ERROR_INVALID_FUNCTION;
        m_done = true;
        return HiveCommitTransaction();
    }

private:
    LONG m_begun;
    bool m_done = false;
};

// Starts a read snapshot: the registry reads that follow, up to HiveEndReadSnapshot(),
// see the hive as it was at one moment, while other copies go on writing. It takes
// no write lock and nobody waits for it. ERROR_FILE_NOT_FOUND when there is no hive
// (nothing is then made); otherwise ERROR_SUCCESS or the failure. No write may be
// made inside it.
LONG HiveBeginReadSnapshot();

// Ends the read snapshot. Harmless when none is open.
void HiveEndReadSnapshot();

// A read snapshot for a scope.
class CHiveReadSnapshot {
public:
    CHiveReadSnapshot() : m_begun(HiveBeginReadSnapshot()) {}
    ~CHiveReadSnapshot()
    {
        if (m_begun == ERROR_SUCCESS)
            HiveEndReadSnapshot();
    }
    CHiveReadSnapshot(const CHiveReadSnapshot&) = delete;
    CHiveReadSnapshot& operator=(const CHiveReadSnapshot&) = delete;

    LONG Status() const { return m_begun; }

private:
    LONG m_begun;
};
