// Helpers of the import and export tests: files in the encodings of the registry
// editor, the command line run in-process, and the whole hive as rows to compare.
#pragma once

#include "tests/hive/hive_helpers.h"
#include "tests/support/testenv.h"

#include "platform/core/hive.h"
#include "transfer/cmdline.h"
#include "transfer/textcodec.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace transfertest {

// A hive test that runs the command line on files in its own folder, and may move
// on to an empty hive of a second folder, as on another computer.
class CommandTest : public HiveTest {
protected:
    std::string File(const char* name) const { return ConfigHome() + "/" + name; }

    // Starts an empty hive in the folder named, below the test's own.
    void SwitchToEmptyHive(const char* folder)
    {
        HiveClose();
        const std::string home = ConfigHome() + "/" + folder;
        std::filesystem::create_directories(home);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        m_otherHive = home + "/Kivanta/registry.db";
    }
    // The hive SwitchToEmptyHive started (empty before it).
    const std::string& OtherHive() const { return m_otherHive; }
    // The hive in use: the other one once started, else the test's own.
    std::string Hive() const { return m_otherHive.empty() ? HivePath() : m_otherHive; }

private:
    std::string m_otherHive;
};

// text (UTF-8, lines ended by \n) as the registry editor of Version 5.00 writes a
// file: byte-order mark, UTF-16LE, CRLF.
inline std::string Version5File(const std::string& text)
{
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string utf16;
    Utf8ToUtf16Le(crlf, utf16);
    return "\xFF\xFE" + utf16;
}

// text as a REGEDIT4 file in code page 932, lines ended as given.
inline std::string Regedit4File(const std::string& text)
{
    std::string ansi;
    Utf8ToCp932(text, ansi);
    return ansi;
}

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandRun RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.status = RunKivantaCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Every key with its class and every value with its type and data, read from the
// hive file itself.
inline std::vector<std::string> HiveRows(const std::string& dbPath)
{
    std::vector<std::string> rows = hivetest::QueryFile(
        dbPath, "SELECT 'key ' || path || ' class=' || class FROM keys ORDER BY path");
    for (std::string& row : hivetest::QueryFile(dbPath, "SELECT 'val ' || path || ' | ' || name || ' | ' || type || "
                                                        "' | ' || hex(data) FROM vals ORDER BY path, name"))
        rows.push_back(std::move(row));
    return rows;
}

} // namespace transfertest
