// Whether the arguments ask for the command line. Apart from the rest of the
// command line, because the window program decides it before loading that.
#include "transfer/cmdline.h"

#include <string_view>

bool IsKivantaCommandLine(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return false;
    const std::string_view first = argv[1];
    return first.starts_with("--") || first == "-h";
}
