// What every benchmark stands on: a hive of its own in a fresh temporary
// XDG_CONFIG_HOME, removed again at the end.
#pragma once

#include "platform/core/hive.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchHive {
public:
    BenchHive()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivanta-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        HiveClose();
    }
    ~BenchHive()
    {
        HiveClose();
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
    }
    BenchHive(const BenchHive&) = delete;
    BenchHive& operator=(const BenchHive&) = delete;

private:
    std::string m_folder;
};
