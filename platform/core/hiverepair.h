// The hive file's check when it is opened, and what is done with a hive whose
// damage is limited to some rows: it stays in use, so that everything readable is
// shown and each unreadable value is told when it is asked for, and a copy of the
// file as it was found is kept beside it before anything is written.
//
// The check is the full one (PRAGMA integrity_check), which every SQLite version
// from 3.40 on answers alike for damaged rows: a quick check sees index damage on
// some versions and not on others, and the same file must open the same way on
// every system.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

// Checks the hive file opened as db at path. SQLITE_OK when it is sound, or when
// its damage is limited to rows (entries of an index without their row, or the
// reverse); SQLITE_CORRUPT when it is damaged beyond that; otherwise the failure
// that kept the check from running. A hive with damaged rows that may be written
// (readOnly false) gets its copy kept first, once for each damage found: a
// registry.db.corrupt-YYYYMMDD-HHMMSS copy that shows the same damage means it
// is kept already. When no copy can be made, the hive counts as damaged (it is
// then set aside whole, and nothing is lost either way). Runs under the hive's
// call lock.
int HiveCheckOnOpen(sqlite3* db, const std::string& path, bool readOnly);

// The copies kept since the last call, by their names, so that the user is told of
// each once.
std::vector<std::string> HiveTakeKeptCopies();
