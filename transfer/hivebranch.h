// Copies between the hive and registry export files: a branch of the hive read as
// key sections, and an export merged into the hive as one transaction.
#pragma once

#include "transfer/regfile.h"

#include <string>
#include <vector>

// Where everything the program keeps lives, below HKEY_CURRENT_USER.
inline constexpr const char* KIVANTA_ROOT_KEY = "Software\\Kivanta";

// Reads the key root and every key below it, each with all its values, in one
// consistent snapshot that holds no writer back, in one pass however deep or wide
// the branch: each key before the keys below it, names in the hive's order.
// ERROR_SUCCESS with out empty when root or the hive does not exist (no hive is
// made); otherwise the registry failure.
LONG ReadHiveBranch(const char* root, std::vector<CRegFileKey>& out);

struct CImportResult {
    LONG lError = ERROR_SUCCESS;   // the registry failure that stopped the import
    std::string strWhere;          // which key or value it failed on
    int nKeysWritten = 0;          // key sections created or opened
    int nValuesWritten = 0;
    int nValuesDeleted = 0;        // "name"=- of values that existed
    int nKeysDeleted = 0;          // [-KEY] of keys that existed
    std::vector<const CRegFileKey*> skipped;  // sections outside root, not imported
};

// Merges the sections of a parsed export that lie within root (below
// HKEY_CURRENT_USER) into the hive, all in one transaction: on any failure nothing
// of it is stored. Sections elsewhere are listed in skipped and left alone, as are
// the values of a [-KEY] section. parse must be bOk.
CImportResult ImportRegFile(const CRegFileParse& parse, const char* root);
