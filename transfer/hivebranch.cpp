/*
 * Carries registry sections between the hive and the form that the export file code uses.
 * ReadHiveBranch takes a snapshot, reads a branch in one call and moves it into sections;
 * ImportRegFile goes the other way, applying parsed sections in file order inside one transaction.
 * A missing hive or key is an empty result when reading, and deleting what is not there is no
 * failure. Both return registry codes and print nothing, which leaves the messages to the caller.
 */
#include "transfer/hivebranch.h"

#include "calendar/calendarsettings.h"
#include "platform/core/hive.h"

#include <algorithm>

namespace {

// Registry root names ignore case, so "hkey_current_user" matches. Only ASCII letters are folded,
// whatever the locale. The short form HKCU differs in length and does not match.
bool IsCurrentUser(const std::string& root)
{
    static constexpr std::string_view kName = "HKEY_CURRENT_USER";
    if (root.size() != kName.size())
        return false;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const char c = (root[i] >= 'a' && root[i] <= 'z') ? static_cast<char>(root[i] - 'a' + 'A') : root[i];
        if (c != kName[i])
            return false;
    }
    return true;
}

} // namespace

LONG ReadHiveBranch(const char* root, std::vector<CRegFileKey>& out)
{
    out.clear();
    // One moment of the hive even while a running window writes, without holding
    // back its writes: a read snapshot takes no write lock. No hive is nothing to
    // read, and none is made.
    CHiveReadSnapshot snapshot;
    if (snapshot.Status() == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (snapshot.Status() != ERROR_SUCCESS)
        return snapshot.Status();
    // The whole branch in one pass, however deep or wide.
    std::vector<RegBranchKey> keys;
    const LONG rc = RegReadBranch(HKEY_CURRENT_USER, root, keys);
    // The hive exists but has no such key: the same empty success as no hive at all.
    if (rc == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS)
        return rc;
    out.reserve(keys.size());
    // Names and data are moved out of the entries, not copied, so keys must not be read after this
    // loop.
    for (RegBranchKey& key : keys) {
        CRegFileKey section;
        section.strPath = std::move(key.path);
        section.strRoot = "HKEY_CURRENT_USER";
        section.values.reserve(key.values.size());
        for (RegBranchValue& stored : key.values) {
            CRegFileValue value;
            value.strName = std::move(stored.name);
            value.dwType = stored.type;
            value.data = std::move(stored.data);
            section.values.push_back(std::move(value));
        }
        out.push_back(std::move(section));
    }
    return ERROR_SUCCESS;
}

CImportResult ImportRegFile(const CRegFileParse& parse, const char* root)
{
    CImportResult result;
    CHiveTransaction transaction;
    // Nothing is applied without a transaction; without it, a failure halfway would leave part of
    // the file in the hive.
    if (transaction.Status() != ERROR_SUCCESS) {
        result.lError = transaction.Status();
        result.strWhere = "the hive";
        return result;
    }
    // Leaves the function without Commit. The counts made so far stay in the result, so they mean
    // something only when lError is ERROR_SUCCESS.
    auto fail = [&](LONG rc, std::string where) {
        result.lError = rc;
        result.strWhere = std::move(where);
        return result;
    };
    // A string of its own because RegCreateKeyExA takes the class as a writable char pointer.
    std::string keyClass = KIVANTA_KEY_CLASS;
    for (const CRegFileKey& section : parse.keys) {
        if (!IsCurrentUser(section.strRoot) || !IsPathWithin(section.strPath, root)) {
            // Points into parse, which must outlive the result.
            result.skipped.push_back(&section);
            continue;
        }
        if (section.bDelete) {
            // Sections apply in file order, so a [-KEY] followed by a [KEY] empties the key and
            // fills it afresh. A key that is already gone is neither counted nor a failure.
            const LONG rc = RegDeleteTreeA(HKEY_CURRENT_USER, section.strPath.c_str());
            if (rc == ERROR_SUCCESS)
                ++result.nKeysDeleted;
            else if (rc != ERROR_FILE_NOT_FOUND)
                return fail(rc, "key " + section.strPath);
            continue;
        }
        CRegKeyHandle key;
        if (const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, section.strPath.c_str(), 0, keyClass.data(),
                                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            rc != ERROR_SUCCESS)
            return fail(rc, "key " + section.strPath);
        // Counts keys that already existed as well, and sections without values.
        ++result.nKeysWritten;
        for (const CRegFileValue& value : section.values) {
            const std::string where = "value \"" + value.strName + "\" of key " + section.strPath;
            if (value.bDelete) {
                const LONG rc = RegDeleteValueA(key, value.strName.c_str());
                if (rc == ERROR_SUCCESS)
                    ++result.nValuesDeleted;
                else if (rc != ERROR_FILE_NOT_FOUND)
                    return fail(rc, where);
                continue;
            }
            // Type and bytes go in as parsed; an existing value of that name is replaced, and
            // values the file does not name stay.
            const LONG rc = RegSetValueExA(key, value.strName.c_str(), 0, value.dwType,
                                           reinterpret_cast<const BYTE*>(value.data.data()),
                                           static_cast<DWORD>(value.data.size()));
            if (rc != ERROR_SUCCESS)
                return fail(rc, where);
            ++result.nValuesWritten;
        }
    }
    // Only this makes the changes last, so its failure is reported like that of any section.
    if (const LONG rc = transaction.Commit(); rc != ERROR_SUCCESS)
        return fail(rc, "the hive");
    return result;
}
