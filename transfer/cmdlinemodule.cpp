// The command line as a module of its own, loaded by the program only when it runs
// one (app/cmdlineload.cpp): the window's start then neither maps nor relocates
// libical and the rest of the command line.
#include "transfer/cmdline.h"

extern "C" __attribute__((visibility("default"))) int KivantaCommandLineMain(int argc, char** argv)
{
    return RunKivantaCommandLine(argc, argv);
}
