// Where the hive lives, its connection's life, transactions, and the seams that let
// tests give each run its own hive.
//
// No hive call waits longer than about half a second for another copy of the
// program that holds the hive's write lock: the call then fails with ERROR_BUSY.
// Reading never needs that lock.
#pragma once

#include "platform/core/windef.h"

#include <string>

// The hive file in use: $XDG_CONFIG_HOME/Kivanta/registry.db, or
// ~/.config/Kivanta/registry.db when XDG_CONFIG_HOME is unset, empty or relative.
std::string HiveDefaultPath();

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
LONG HiveBeginTransaction();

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
    CHiveTransaction() : m_begun(HiveBeginTransaction()) {}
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
