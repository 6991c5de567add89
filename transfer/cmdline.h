// The command line: import and export of the hive, and the iCalendar export. It
// needs no display and never opens a window.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments ask for the command line (the first one starts with
// "--", or is -h); otherwise the calendar window starts, and Qt's own options
// (-session, -platform, ...) reach it as before.
bool IsKivantaCommandLine(int argc, char** argv);

// Runs one command: args without the program name. Messages go to out (results)
// and err (problems). Returns the exit status: 0 done, 1 failed, 2 bad usage.
int RunKivantaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The process's entry to the command line, from main().
int RunKivantaCommandLine(int argc, char** argv);

// For tests only: the import's size limit for a file of one byte a character (a
// UTF-16 file may hold twice as much), which the export also keeps to; 0 restores
// the program's own (64 MB).
void KivantaSetImportLimitForTesting(std::size_t nBytes);
