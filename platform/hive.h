// Where the hive lives, and the seam that lets tests give each run its own.
#pragma once

#include <string>

// The hive file in use: $XDG_CONFIG_HOME/Kivanta/registry.db, or
// ~/.config/Kivanta/registry.db when XDG_CONFIG_HOME is unset or empty.
std::string HiveDefaultPath();

// Closes the hive connection; the next registry call opens the hive again from the
// location the environment names then. Key handles still open stay valid as names
// and reopen the hive when used.
void HiveClose();

// Opens the hive read-only on its next open, as when its file may not be written.
// Used by tests; run-time code never calls it.
void HiveSetReadOnlyForTesting(bool readOnly);

// For tests only: caps the open hive at its present size, so that a write needing
// more room fails as on a full disk, until HiveClose(). False when it cannot.
bool HiveCapSizeForTesting();
