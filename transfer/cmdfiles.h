// The files the command line reads and writes, and what it asks of the system
// around them: reads bounded by the bytes that arrive, exports made for the user
// alone, an output that is never the hive itself, and the windows that run on the
// hive.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// Reads path whole, at most nLimit bytes, counting what arrives (a device or a pipe
// has no size to ask for beforehand). When its first two bytes are FF FE (UTF-16LE,
// two bytes a character) the limit doubles. False, with the reason on err, when it
// cannot be read or holds more (what names the kind of file it is too large for).
bool ReadWholeFile(const std::string& path, std::size_t nLimit, std::string& data, std::ostream& err,
                   const char* what = "a registry export of Kivanta");

// A size for the user: "64 MB", "83.6 MB", "512 bytes".
std::string ByteCount(std::size_t nBytes);

// The limit ReadWholeFile applies to data of this first two bytes.
std::size_t ReadLimitFor(const std::string& data, std::size_t nLimit);

// Writes path whole or not at all: a failed write leaves an earlier file as it was.
// A file it makes is the user's alone (mode 0600, as the hive); one that exists
// keeps its mode. Refuses, naming it, a path that is the hive file at hivePath or
// its -wal or -shm (IsHiveFile).
bool WriteWholeFile(const std::string& path, const std::string& data, const std::string& hivePath,
                    std::ostream& err);

// True when writing path would write the hive at hivePath or its -wal or -shm file:
// the same file by identity (device and inode, whatever links or ".." lead to it),
// or a file of one of those names to be made in the hive's folder.
bool IsHiveFile(const std::string& path, const std::string& hivePath);

