// The command line lives in a module beside the program (kivanta-cmdline.so), so
// that the window's start loads none of it.
#pragma once

// The file name of the module, and where it lies from the program's folder:
// beside it in the build tree, in ../lib/kivanta/modules installed.
inline constexpr const char* KIVANTA_CMDLINE_MODULE = "kivanta-cmdline.so";
inline constexpr const char* KIVANTA_CMDLINE_INSTALLED_DIR = "../lib/kivanta/modules";

// Loads the module and runs the command that argv asks for; returns its exit
// status. A module that cannot be found or loaded is told on stderr, with status 1.
int RunCommandLineModule(int argc, char** argv);
