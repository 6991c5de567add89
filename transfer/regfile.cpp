/*
 * Turns registry export files into lists of keys and values, and such lists back into files.
 * Reading splits the raw bytes into lines, decodes them to UTF-8 one at a time, takes the format
 * from the header line and attaches each value to the key section before it. The first failure
 * ends the parse and is kept with its line number. Writing builds the whole file as UTF-8 text and
 * converts it to the target encoding at the end. Text values are UTF-8 in memory, so both
 * directions also convert the bytes inside their hex lists.
 */
#include "transfer/regfile.h"

#include "transfer/textcodec.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
// Counts the characters of a line, its closing backslash included but not the line break.
constexpr std::size_t kLineWidth = 80;

// Touches ASCII letters alone, independent of the locale, so the bytes of multi-byte UTF-8
// characters stay whole.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Characters beyond ASCII must match byte for byte, so their upper and lower case differ here.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Whether a file without a byte order mark reads as UTF-8: well-formed UTF-8 with
// at least one byte above ASCII. The reader decides so, and the writer keeps its
// code page 932 files from being read that way.
bool ReadsAsUnmarkedUtf8(std::string_view bytes)
{
    // Pure ASCII gives false: such a file is taken as code page 932 and needs no marking comment
    // when written.
    return IsUtf8(bytes) && std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Carriage returns are not blanks here; DecodeLine has already removed the one at the line's end.
std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimLeft(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Gives -1 for anything that is no hex digit, so callers must test the sign before using the
// result.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The file's raw lines, each without its line end, and the decoder for them.
struct RawLines {
    // The encoding of the file's bytes, found from its first bytes. It is separate from the format
    // the header line names, which CParser keeps in its result.
    RegFileFormat encoding = RegFileFormat::Regedit4;
    bool bUtf8 = false;
    bool bUnmarkedUtf8 = false;    // no byte-order mark, but UTF-8 with text beyond ASCII
    bool bUtf16BigEndian = false;  // starts with FE FF: no export of this or any registry editor
    // Views into the caller's bytes, which must stay alive as long as the parser runs.
    std::vector<std::string_view> lines;
};

RawLines SplitLines(std::string_view bytes)
{
    RawLines raw;
    // This is only noted here; Run refuses the file before it decodes any line.
    raw.bUtf16BigEndian = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
                          static_cast<unsigned char>(bytes[1]) == 0xFF;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        raw.encoding = RegFileFormat::Version5;
        bytes.remove_prefix(2);
        std::size_t start = 0;
        // Steps by whole 16-bit units. A bytewise search for 0A would also hit characters such as
        // U+010A, stored as 0A 01, and cut them in two. An odd last byte stays in the last line
        // for the decoder.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == '\n' && bytes[i + 1] == '\0') {
                raw.lines.push_back(bytes.substr(start, i - start));
                start = i + 2;
            }
        }
        raw.lines.push_back(bytes.substr(start));
        return raw;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        raw.bUtf8 = true;
        bytes.remove_prefix(3);
    } else if (ReadsAsUnmarkedUtf8(bytes)) {
        // Code page 932 text is almost never well-formed UTF-8 as well; an editor's
        // UTF-8 always is.
        raw.bUtf8 = true;
        raw.bUnmarkedUtf8 = true;
    }
    // A bytewise search works for both encodings left: neither UTF-8 nor code page 932 uses 0A
    // inside a multi-byte character.
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            raw.lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    raw.lines.push_back(bytes.substr(start));
    return raw;
}

bool DecodeLine(const RawLines& raw, std::string_view line, std::string& out)
{
    bool ok = false;
    if (raw.encoding == RegFileFormat::Version5) {
        ok = Utf16LeToUtf8(line, out);
    } else if (raw.bUtf8) {
        ok = IsUtf8(line);
        if (ok)
            out.assign(line);
    } else {
        ok = Cp932ToUtf8(line, out);
    }
    // The carriage return goes after decoding, because in UTF-16 it takes two bytes and as UTF-8
    // it is one.
    if (ok && !out.empty() && out.back() == '\r')
        out.pop_back();
    return ok;
}

// Goes through the lines once with a shared index that a multi-line value moves forward. The
// methods return false after recording a failure, and callers pass that on at once, so the first
// error is the one kept.
class CParser {
public:
    CParser(std::string_view bytes, CRegFileParse& result) : m_raw(SplitLines(bytes)), m_result(result) {}

    bool Run();

private:
    bool Fail(int line, std::string message)
    {
        m_result.bOk = false;
        m_result.nErrorLine = line;
        m_result.strError = std::move(message);
        return false;
    }
    // The index counts from 0 and the reported line from 1.
    bool Line(std::size_t index, std::string& out)
    {
        if (!DecodeLine(m_raw, m_raw.lines[index], out))
            return Fail(static_cast<int>(index + 1),
                        m_raw.encoding == RegFileFormat::Version5 ? "the line is not valid UTF-16LE text"
                        : m_raw.bUtf8 ? "the line is not valid UTF-8 text"
                                      : "the line holds bytes that code page 932 does not define");
        return true;
    }
    bool Section(std::string_view text, int line);
    bool Value(std::string_view text, std::size_t& index, int line);
    bool QuotedText(std::string_view& rest, std::string& out, int line);
    bool HexBytes(std::string text, std::size_t& index, int line, std::string& out);
    bool HexValue(std::string_view rest, std::size_t& index, int line, CRegFileValue& value);

    RawLines m_raw;
    CRegFileParse& m_result;
};

bool CParser::Run()
{
    m_result.bUnmarkedUtf8 = m_raw.bUnmarkedUtf8;
    if (m_raw.bUtf16BigEndian)
        return Fail(1, "the file is UTF-16 big-endian (it starts with FE FF), which is not a registry export: "
                       "exports are UTF-16 little-endian or code page 932");
    // Reused for every line; the views taken from it hold until the next line is decoded into it.
    std::string text;
    if (!Line(0, text))
        return false;
    const std::string_view header = Trim(text);
    // The header must match in case as well. It alone sets the format, so a Version 5.00 file
    // saved as UTF-8 is accepted, and its hex text is still read as UTF-16LE.
    if (header == kHeader5)
        m_result.format = RegFileFormat::Version5;
    else if (header == kHeader4)
        m_result.format = RegFileFormat::Regedit4;
    else
        return Fail(1, "not a registry export: the first line must be \"" + std::string(kHeader5) + "\" or \"" +
                           std::string(kHeader4) + "\"");
    // Value gets i by reference and leaves it on the last continuation line it used, so the loop
    // goes on after the whole value.
    for (std::size_t i = 1; i < m_raw.lines.size(); ++i) {
        if (!Line(i, text))
            return false;
        // Taken before i can move, so a value is recorded under the line it starts on.
        const int line = static_cast<int>(i + 1);
        const std::string_view trimmed = Trim(text);
        if (trimmed.empty() || trimmed.front() == ';')
            continue;
        if (trimmed.front() == '[') {
            if (!Section(trimmed, line))
                return false;
        } else if (trimmed.front() == '"' || trimmed.front() == '@') {
            if (!Value(trimmed, i, line))
                return false;
        } else {
            return Fail(line, "expected a [key], a value (\"name\"=... or @=...) or a ; comment");
        }
    }
    m_result.bOk = true;
    return true;
}

bool CParser::Section(std::string_view text, int line)
{
    // The shortest key line is [x], three characters.
    if (text.size() < 3 || text.back() != ']')
        return Fail(line, "a key line must end with ]");
    std::string_view inner = text.substr(1, text.size() - 2);
    // A name is text up to its first NUL in the hive, so a NUL would put the
    // values somewhere else than the file says.
    if (inner.find('\0') != std::string_view::npos)
        return Fail(line, "the key's path holds a NUL character");
    CRegFileKey key;
    key.nLine = line;
    // [-ROOT\path] asks for the key's deletion; the minus is no part of the root's name.
    if (!inner.empty() && inner.front() == '-') {
        key.bDelete = true;
        inner.remove_prefix(1);
    }
    // Without a backslash cut is npos, so the whole text becomes the root and the path stays
    // empty. The root is kept as written and not compared with the known ones here.
    const std::size_t cut = inner.find('\\');
    key.strRoot.assign(inner.substr(0, cut));
    if (key.strRoot.empty())
        return Fail(line, "the key has no root (such as HKEY_CURRENT_USER)");
    if (cut != std::string_view::npos) {
        const std::string_view path = inner.substr(cut + 1);
        if (path.empty() || path.back() == '\\' || path.find("\\\\") != std::string_view::npos)
            return Fail(line, "the key's path has an empty name in it");
        key.strPath.assign(path);
        if (!RegIsKeyPathWithinLimits(key.strPath))
            return Fail(line, "the key's path is beyond the registry's limits (names of at most " +
                                  std::to_string(REG_MAX_KEY_NAME_CHARS) + " characters, at most " +
                                  std::to_string(REG_MAX_KEY_DEPTH) + " levels)");
    }
    // The newest key is the one that Value adds to, so a key joins the list before its values are
    // read.
    m_result.keys.push_back(std::move(key));
    return true;
}

// Reads "text" with \\ and \" escapes from the start of rest, leaving rest after it.
bool CParser::QuotedText(std::string_view& rest, std::string& out, int line)
{
    out.clear();
    // Starts at 1 because rest must begin with the opening quote. Callers check that character
    // first.
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            // Just two escapes exist: "C:\\x" reads as C:\x, while "C:\x" is an error rather than
            // a guess.
            if (i + 1 >= rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"'))
                return Fail(line, "a backslash in quotes must be written \\\\ (or \\\" for a quote)");
            // Stepping over the escaped character here keeps an escaped quote from ending the
            // text.
            out += rest[++i];
        } else {
            out += c;
        }
    }
    return Fail(line, "the closing quote is missing");
}

// Reads a comma-separated list of hex bytes, joining continuation lines (a
// backslash at the end of a line).
bool CParser::HexBytes(std::string text, std::size_t& index, int line, std::string& out)
{
    std::string list;
    for (;;) {
        // Trimming takes off the indent of a continuation line and any blanks after its backslash.
        std::string_view part = Trim(text);
        const bool more = !part.empty() && part.back() == '\\';
        if (more)
            part.remove_suffix(1);
        list += part;
        if (!more)
            break;
        if (index + 1 >= m_raw.lines.size())
            return Fail(line, "the value continues past the end of the file");
        // Moves the caller's index as well, so Run will not read this line again as a statement of
        // its own.
        ++index;
        if (!Line(index, text))
            return false;
    }
    out.clear();
    std::string_view rest = list;
    // An empty list skips the loop and gives a value of no bytes, which is valid.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view token = Trim(rest.substr(0, comma));
        const bool last = comma == std::string_view::npos;
        if (token.empty()) {
            // One comma may close the list, as when a line was wrapped after it.
            if (last)
                break;
            // Names the last line joined, as the place of a token within the joined text is not
            // tracked.
            return Fail(static_cast<int>(index + 1), "an empty byte in a hex list");
        }
        const int hi = HexDigit(token[0]);
        // A single digit is accepted: for "a" lo is 0 just to pass the check below, and the byte
        // becomes 0A.
        const int lo = token.size() == 2 ? HexDigit(token[1]) : 0;
        if (token.size() > 2 || hi < 0 || lo < 0)
        {
            std::string message = "\"";
            message.append(token);
            message += "\" is not a hex byte";
            return Fail(static_cast<int>(index + 1), std::move(message));
        }
        out += static_cast<char>(token.size() == 2 ? hi * 16 + lo : hi);
        if (last)
            break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}

// The rest of a hex: or hex(N): value, after "hex".
bool CParser::HexValue(std::string_view rest, std::size_t& index, int line, CRegFileValue& value)
{
    // A plain hex: stands for REG_BINARY; a number in parentheses replaces it.
    DWORD type = REG_BINARY;
    if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        // With no closing parenthesis the digits come out empty, and the same check refuses both
        // cases. At most 8 digits keep the number within 32 bits.
        const std::string_view digits = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
        if (close == std::string_view::npos || digits.empty() || digits.size() > 8)
            return Fail(line, "hex(N): needs a type number in hex");
        type = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0)
                return Fail(line, "hex(N): needs a type number in hex");
            // The number is hexadecimal: hex(7) is type 7, but hex(10) is type 16.
            type = type * 16 + static_cast<DWORD>(d);
        }
        rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != ':')
        return Fail(line, "expected : after hex");
    std::string bytes;
    if (!HexBytes(std::string(rest.substr(1)), index, line, bytes))
        return false;
    value.dwType = type;
    // Text types are held in the file's encoding; the hive holds UTF-8.
    if (type != 1 && type != 2 && type != 7) {
        value.data = std::move(bytes);
        return true;
    }
    // Chosen by the header's format, not by the encoding of the file. The terminating zero is
    // converted like any character: 41,00,00,00 in a Version 5.00 file becomes "A" and one zero
    // byte.
    const bool ok = m_result.format == RegFileFormat::Version5 ? Utf16LeToUtf8(bytes, value.data)
                                                               : Cp932ToUtf8(bytes, value.data);
    if (!ok)
        return Fail(line, m_result.format == RegFileFormat::Version5
                              ? "the value's text is not valid UTF-16LE"
                              : "the value's text holds bytes that code page 932 does not define");
    return true;
}

bool CParser::Value(std::string_view text, std::size_t& index, int line)
{
    // Also guards keys.back() below, which needs at least one key.
    if (m_result.keys.empty())
        return Fail(line, "a value before the first [key]");
    CRegFileValue value;
    value.nLine = line;
    std::string_view rest = text;
    // The @ stands for the key's default value, whose name stays empty.
    if (rest.front() == '@') {
        rest.remove_prefix(1);
    } else if (!QuotedText(rest, value.strName, line)) {
        return false;
    } else if (value.strName.find('\0') != std::string::npos) {
        // A quoted text cannot write a NUL as an escape, but the decoded line may contain one.
        return Fail(line, "the value's name holds a NUL character");
    }
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '=')
        return Fail(line, "expected = after the value's name");
    rest = Trim(rest.substr(1));
    // An unquoted minus deletes the value; "-" in quotes is ordinary text and goes to the next
    // branch.
    if (rest == "-") {
        value.bDelete = true;
    } else if (!rest.empty() && rest.front() == '"') {
        std::string body;
        if (!QuotedText(rest, body, line))
            return false;
        if (!Trim(rest).empty())
            return Fail(line, "text after the closing quote");
        value.dwType = REG_SZ;
        value.data = body;
        // The quoted form leaves out the terminating zero that the stored REG_SZ has, so it is
        // added; "" becomes a single zero byte.
        value.data += '\0';
    } else if (StartsNoCase(rest, "dword:")) {
        // Skips the 6 characters of "dword:". The digits are hex, so dword:10 is 16, and 8 of them
        // just fill 32 bits.
        const std::string_view digits = rest.substr(6);
        if (digits.empty() || digits.size() > 8)
            return Fail(line, "dword: takes 1 to 8 hex digits");
        DWORD v = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0)
                return Fail(line, "dword: takes hex digits only");
            v = v * 16 + static_cast<DWORD>(d);
        }
        value.dwType = REG_DWORD;
        // Stored lowest byte first whatever the machine's byte order: dword:12345678 gives 78 56
        // 34 12.
        for (int i = 0; i < 4; ++i)
            value.data += static_cast<char>((v >> (8 * i)) & 0xFF);
    } else if (StartsNoCase(rest, "hex")) {
        if (!HexValue(rest.substr(3), index, line, value))
            return false;
    } else {
        return Fail(line, "a value must be \"text\", dword:, hex:, hex(N): or -");
    }
    // Reached once the whole value has parsed, so a failed one does not end up in the key.
    m_result.keys.back().values.push_back(std::move(value));
    return true;
}

// --- writing ---

std::string Escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// A REG_SZ that the quoted form carries exactly: one terminating zero and no other,
// no line break.
bool IsPlainText(const std::string& data)
{
    if (data.empty() || data.back() != '\0')
        return false;
    const std::string_view body(data.data(), data.size() - 1);
    // The length 3 is given because the set begins with a NUL, at which a plain C string would
    // end.
    return body.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos && IsUtf8(body);
}

// Appends "prefix" and the bytes as a hex list, wrapped with continuation lines so
// that no line is wider than the registry editor's 80 columns.
void AppendHex(std::string& out, const std::string& prefix, std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string line = prefix;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const bool last = i + 1 == bytes.size();
        // Room for the byte, its comma and, should the next one not fit, the backslash.
        if (line.size() + (last ? 2 : 4) > kLineWidth) {
            out += line + "\\\r\n";
            // The indent of two blanks counts towards the width and is trimmed when read.
            line = "  ";
        }
        line += digits[b >> 4];
        line += digits[b & 15];
        if (!last)
            line += ',';
    }
    out += line + "\r\n";
}

// Appends keys in UTF-8 and checks each text against the target encoding on the way, so that an
// error can name the key or value. The error string belongs to the caller and must outlive the
// writer.
class CWriter {
public:
    CWriter(RegFileFormat format, std::string& error) : m_format(format), m_error(error) {}

    // Checks that text can be written in the file's encoding; the caller names it.
    bool Writable(std::string_view text, const std::string& what)
    {
        if (!IsUtf8(text)) {
            m_error = what + " holds text that is not UTF-8";
            return false;
        }
        // The converted text is thrown away; the conversion is run to find out whether it works
        // and which character stops it.
        if (m_format == RegFileFormat::Regedit4) {
            std::string ansi;
            std::string bad;
            if (!Utf8ToCp932(text, ansi, &bad)) {
                m_error = what + " holds \"" + bad +
                          "\", which code page 932 cannot hold; write a Version 5.00 export (without --ansi)";
                return false;
            }
        }
        return true;
    }

    // The root written is HKEY_CURRENT_USER for each key; key.strRoot is not looked at. When a
    // value fails, out already holds the part before it, so the caller must discard the text.
    bool Key(const CRegFileKey& key, std::string& out)
    {
        const std::string where = "key " + key.strPath;
        if (!Writable(key.strPath, where))
            return false;
        out += "[" + std::string(kCurrentUser) + "\\" + key.strPath + "]\r\n";
        for (const CRegFileValue& value : key.values) {
            if (!Value(value, where, out))
                return false;
        }
        out += "\r\n";
        return true;
    }

private:
    // Tries the readable forms first and falls back to a hex list, which can hold any type and
    // length.
    bool Value(const CRegFileValue& value, const std::string& where, std::string& out)
    {
        const std::string what = "value \"" + value.strName + "\" of " + where;
        if (!Writable(value.strName, what))
            return false;
        const std::string name = value.strName.empty() ? "@" : "\"" + Escaped(value.strName) + "\"";
        if (value.dwType == REG_SZ && IsPlainText(value.data)) {
            // Leaves off the terminating zero, which the reader adds again.
            const std::string_view body(value.data.data(), value.data.size() - 1);
            if (!Writable(body, what))
                return false;
            out += name + "=\"" + Escaped(body) + "\"\r\n";
            return true;
        }
        // A REG_DWORD of any other size cannot be written as dword: without changing it, so it
        // becomes a hex list with its type number.
        if (value.dwType == REG_DWORD && value.data.size() == 4) {
            DWORD v = 0;
            // Starts at the highest byte, the last one stored: 78 56 34 12 becomes 12345678.
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(v));
            out += name + "=dword:" + buffer + "\r\n";
            return true;
        }
        std::string bytes = value.data;
        const DWORD type = value.dwType;
        // These are the types that HexValue converts on reading; the two lists must stay the same,
        // or a value would not come back as it was.
        if (type == 1 || type == 2 || type == 7) {
            if (!Writable(value.data, what))
                return false;
            // The results of the conversions are not tested because Writable has just accepted the
            // same text for this format.
            if (m_format == RegFileFormat::Version5)
                Utf8ToUtf16Le(value.data, bytes);
            else
                Utf8ToCp932(value.data, bytes);
        }
        char prefix[32];
        if (type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "=hex:");
        else
            std::snprintf(prefix, sizeof prefix, "=hex(%x):", static_cast<unsigned>(type));
        AppendHex(out, name + prefix, bytes);
        return true;
    }

    RegFileFormat m_format;
    std::string& m_error;
};

} // namespace

CRegFileParse ParseRegFile(std::string_view bytes)
{
    CRegFileParse result;
    CParser parser(bytes, result);
    // The outcome is already in result.bOk. After a failure the keys read up to then remain in
    // result.
    parser.Run();
    return result;
}

bool IsPathWithin(std::string_view path, std::string_view prefix)
{
    if (!StartsNoCase(path, prefix))
        return false;
    // The character after the prefix must end a name: Software\App lies within Software, SoftwareX
    // does not. It is read only when path is longer, since StartsNoCase has ruled out a shorter
    // one.
    return path.size() == prefix.size() || path[prefix.size()] == '\\';
}

bool WriteRegFile(const std::vector<CRegFileKey>& keys, RegFileFormat format, std::string& out,
                  std::string& strError)
{
    CWriter writer(format, strError);
    // Built in a local string, so a key that fails leaves the caller's out unchanged.
    std::string text(format == RegFileFormat::Version5 ? kHeader5 : kHeader4);
    text += "\r\n\r\n";
    for (const CRegFileKey& key : keys) {
        if (!writer.Key(key, text))
            return false;
    }
    if (format == RegFileFormat::Version5) {
        std::string utf16;
        if (!Utf8ToUtf16Le(text, utf16)) {
            strError = "the export holds text that is not UTF-8";
            return false;
        }
        // The byte-order mark goes on after the conversion, as raw bytes. SplitLines depends on it
        // to recognize UTF-16.
        out.assign("\xFF\xFE");
        out += utf16;
    } else if (!Utf8ToCp932(text, out)) {
        strError = "the export holds text that code page 932 cannot hold";
        return false;
    } else if (ReadsAsUnmarkedUtf8(out)) {
        // Code page 932 bytes that happen to be well-formed UTF-8 would be read
        // back as UTF-8: a comment of half-width katakana, which UTF-8 never is,
        // keeps the file what it is.
        out.insert(kHeader4.size() + 2, "; \xBA\xB0\xC4\xDE\xCD\xDF\xB0\xBC\xDE 932\r\n");
    }
    return true;
}
