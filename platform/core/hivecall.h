// The hive's connection as the registry calls use it. hive.cpp opens, checks and
// keeps the one connection; registry.cpp runs the Reg* calls on it. Application
// code includes registry.h and hive.h, never this.
#pragma once

#include "platform/core/windef.h"

#include <sqlite3.h>

#include <mutex>
#include <string>

// The statements every registry call may need, prepared once per connection.
enum HiveStatement {
    kSelectKey,
    kInsertKey,
    kBegin,
    kCommit,
    kRollback,
    kSelectValue,
    kSetValue,
    kDeleteValue,
    kStatementCount
};

// The mutex every hive entry point holds, and the start of a call's time budget
// (the busy handler stops waiting for another copy once it is spent).
std::mutex& HiveCallMutex();
void HiveStartCallBudget();

// Held by each registry and hive entry point for the whole call: one call at a time,
// each with a budget of its own.
class CHiveCallLock {
public:
    CHiveCallLock() : m_lock(HiveCallMutex()) { HiveStartCallBudget(); }
    CHiveCallLock(const CHiveCallLock&) = delete;
    CHiveCallLock& operator=(const CHiveCallLock&) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

// Resets a cached statement when the call that stepped it returns.
class CStatementUse {
public:
    explicit CStatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~CStatementUse() { sqlite3_reset(m_stmt); }
    CStatementUse(const CStatementUse&) = delete;
    CStatementUse& operator=(const CStatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

// The following run under a CHiveCallLock.

// The open connection, or nullptr while the hive is closed. Valid after
// HivePrepared or HivePrepareOnce succeeded.
sqlite3* HiveConnection();

// Opens the hive when it is not open. A read (forWrite false) never makes it: with no
// hive file it fails with ERROR_FILE_NOT_FOUND, nothing being stored. While writes
// are held (HiveOpenAtStart) every write, and every read before the hive opened
// again, fails with ERROR_NOT_READY.
LONG HiveEnsureOpen(bool forWrite);

// The cached statement id on the open hive, opening the hive first when needed
// (kSelectKey and kSelectValue as reads, the others as writes).
LONG HivePrepared(HiveStatement id, sqlite3_stmt** out);

// Prepares sql on the open hive for one use (the caller finalizes it), opening the
// hive first when needed, for a read or a write.
LONG HivePrepareOnce(const char* sql, sqlite3_stmt** out, bool forWrite);

// Runs a cached statement that returns no rows, and resets it.
int HiveStepOnce(sqlite3_stmt* stmt);

// Runs one statement of constant text to completion on db. When text is given, it
// receives the first column of the first row.
int HiveExecute(sqlite3* db, const char* sql, std::string* text = nullptr);

// The registry error for an SQLite result code, with the file system's own reason
// for I/O failures (a full disk, a refused file).
LONG HiveErrorFromSqlite(int rc);

// Before a write: a hive opened read-only because its file was write-protected is
// opened again once the file may be written, so that restoring the mode is enough.
void HiveReopenIfWritableAgain();
