#include "app/cmdlineload.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

using CommandLineMain = int (*)(int, char**);

// The folder of the running program itself, whatever name or link started it.
std::string ProgramDir()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The first place that holds the module, or an empty string.
std::string FindModule(const std::string& strDir)
{
    for (const std::string& candidate :
         {strDir + "/" + KIVANTA_CMDLINE_MODULE,
          strDir + "/" + KIVANTA_CMDLINE_INSTALLED_DIR + "/" + KIVANTA_CMDLINE_MODULE}) {
        if (access(candidate.c_str(), R_OK) == 0)
            return candidate;
    }
    return std::string();
}

}  // namespace

int RunCommandLineModule(int argc, char** argv)
{
    const std::string dir = ProgramDir();
    const std::string module = dir.empty() ? std::string() : FindModule(dir);
    if (module.empty()) {
        std::fprintf(stderr, "kivanta: the command line is not installed (%s not found beside the program or in %s)\n",
                     KIVANTA_CMDLINE_MODULE, KIVANTA_CMDLINE_INSTALLED_DIR);
        return 1;
    }
    // Loaded for good: the command's own objects live until the process ends.
    void* pModule = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pModule) {
        std::fprintf(stderr, "kivanta: the command line cannot be loaded: %s\n", dlerror());
        return 1;
    }
    auto pMain = reinterpret_cast<CommandLineMain>(dlsym(pModule, "KivantaCommandLineMain"));
    if (!pMain) {
        std::fprintf(stderr, "kivanta: %s is not the command line of this program\n", module.c_str());
        return 1;
    }
    return pMain(argc, argv);
}
