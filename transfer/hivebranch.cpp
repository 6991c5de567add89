#include "transfer/hivebranch.h"

#include "app/calendarapp.h"
#include "platform/core/hive.h"

#include <algorithm>

namespace {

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

LONG ReadValues(HKEY hKey, std::vector<CRegFileValue>& out)
{
    std::string name(256, '\0');
    std::string data(256, '\0');
    for (DWORD index = 0;;) {
        DWORD cchName = static_cast<DWORD>(name.size());
        DWORD cbData = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG rc = RegEnumValueA(hKey, index, name.data(), &cchName, nullptr, &type,
                                      reinterpret_cast<LPBYTE>(data.data()), &cbData);
        if (rc == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (rc == ERROR_MORE_DATA) {
            // Grow what was too small and ask for the same value again.
            if (cbData > data.size())
                data.resize(cbData);
            else
                name.resize(std::max<std::size_t>(name.size() * 2, std::size_t(cchName) + 1));
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return rc;
        CRegFileValue value;
        value.strName.assign(name.data(), cchName);
        value.dwType = type;
        value.data.assign(data.data(), cbData);
        out.push_back(std::move(value));
        ++index;
    }
}

LONG ReadKey(const std::string& path, std::vector<CRegFileKey>& out)
{
    CRegKeyHandle key;
    if (const LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key); rc != ERROR_SUCCESS)
        return rc;
    CRegFileKey section;
    section.strPath = path;
    section.strRoot = "HKEY_CURRENT_USER";
    if (const LONG rc = ReadValues(key, section.values); rc != ERROR_SUCCESS)
        return rc;
    out.push_back(std::move(section));
    std::string name(256, '\0');
    for (DWORD index = 0;;) {
        DWORD cchName = static_cast<DWORD>(name.size());
        const LONG rc = RegEnumKeyExA(key, index, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (rc == ERROR_MORE_DATA) {
            name.resize(cchName + 1);
            continue;
        }
        if (rc != ERROR_SUCCESS)
            return rc;
        if (const LONG sub = ReadKey(path + '\\' + std::string(name.data(), cchName), out); sub != ERROR_SUCCESS)
            return sub;
        ++index;
    }
}

} // namespace

LONG ReadHiveBranch(const char* root, std::vector<CRegFileKey>& out)
{
    out.clear();
    // A transaction, never committed, so that the branch is read as one moment of it
    // even while a running window writes. A hive that cannot be locked for that (a
    // read-only file) is still read, call by call.
    CHiveTransaction snapshot;
    const LONG rc = ReadKey(root, out);
    if (rc == ERROR_FILE_NOT_FOUND && out.empty())
        return ERROR_SUCCESS;
    return rc;
}

CImportResult ImportRegFile(const CRegFileParse& parse, const char* root)
{
    CImportResult result;
    CHiveTransaction transaction;
    if (transaction.Status() != ERROR_SUCCESS) {
        result.lError = transaction.Status();
        result.strWhere = "the hive";
        return result;
    }
    auto fail = [&](LONG rc, std::string where) {
        result.lError = rc;
        result.strWhere = std::move(where);
        return result;
    };
    std::string keyClass = KIVANTA_KEY_CLASS;
    for (const CRegFileKey& section : parse.keys) {
        if (!IsCurrentUser(section.strRoot) || !IsPathWithin(section.strPath, root)) {
            result.skipped.push_back(&section);
            continue;
        }
        if (section.bDelete) {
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
            const LONG rc = RegSetValueExA(key, value.strName.c_str(), 0, value.dwType,
                                           reinterpret_cast<const BYTE*>(value.data.data()),
                                           static_cast<DWORD>(value.data.size()));
            if (rc != ERROR_SUCCESS)
                return fail(rc, where);
            ++result.nValuesWritten;
        }
    }
    if (const LONG rc = transaction.Commit(); rc != ERROR_SUCCESS)
        return fail(rc, "the hive");
    return result;
}
