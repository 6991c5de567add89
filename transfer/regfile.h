// Registry export files (.reg), as the registry editor of the classic desktop reads
// and writes them: "Windows Registry Editor Version 5.00" in UTF-16LE with a
// byte-order mark, or "REGEDIT4" in code page 932.
//
// In memory every name and text is UTF-8 and every value's data is exactly what the
// hive stores (REG_SZ: UTF-8 text and one zero byte; REG_DWORD: 4 bytes
// little-endian), so that a file read and written again, or a hive written and read
// again, keeps each value and its type.
#pragma once

#include "platform/core/registry.h"
#include "platform/core/windef.h"

#include <string>
#include <string_view>
#include <vector>

enum class RegFileFormat {
    Version5,  // UTF-16LE with byte-order mark, CRLF
    Regedit4,  // code page 932, CRLF
};

struct CRegFileValue {
    std::string strName;  // "" for the key's unnamed value (written @)
    bool bDelete = false; // "name"=-
    DWORD dwType = REG_NONE;
    std::string data;     // as the hive stores it
    int nLine = 0;        // where it was read; 0 when it was not read from a file
};

struct CRegFileKey {
    std::string strPath;  // below HKEY_CURRENT_USER, e.g. Software\Kivanta\Config
    std::string strRoot;  // the root named in the file, e.g. HKEY_CURRENT_USER
    bool bDelete = false; // [-KEY]
    int nLine = 0;
    std::vector<CRegFileValue> values;
};

struct CRegFileParse {
    bool bOk = false;
    int nErrorLine = 0;     // the line of the first error, when !bOk
    std::string strError;   // what is wrong there
    RegFileFormat format = RegFileFormat::Version5;
    // A REGEDIT4 file without a byte-order mark whose text is UTF-8 holding
    // characters beyond ASCII (as editors save it): read as UTF-8, not as code page
    // 932, and to be told so.
    bool bUnmarkedUtf8 = false;
    std::vector<CRegFileKey> keys;  // every key section of the file, in order
};

// Reads a whole export. Any syntax error (or text that its encoding does not
// define) makes the result !bOk with the line named; the keys read so far are then
// not to be used. A file of single-byte text is UTF-8 when it starts with the UTF-8
// byte-order mark, or when all of it is well-formed UTF-8 and it holds bytes beyond
// ASCII (bUnmarkedUtf8); else code page 932. Bytes given in hex (hex(1):, hex(2):,
// hex(7):) stay in the format's own encoding, code page 932 for REGEDIT4.
CRegFileParse ParseRegFile(std::string_view bytes);

// True when path (below HKEY_CURRENT_USER) is prefix itself or lies below it,
// comparing names as the hive does (ASCII letters without case).
bool IsPathWithin(std::string_view path, std::string_view prefix);

// Writes keys (none with bDelete) as an export of the given format, each key's
// values before the keys below it as listed. False, with strError naming the key or
// value, when a name or text cannot be written in that format exactly (code page 932
// lacks a character, or the hive holds text that is not UTF-8).
bool WriteRegFile(const std::vector<CRegFileKey>& keys, RegFileFormat format, std::string& out,
                  std::string& strError);
