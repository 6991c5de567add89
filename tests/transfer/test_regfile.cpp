// Reading and writing registry export files, without the hive.
#include "transfer/regfile.h"
#include "transfer/textcodec.h"
#include "tests/transfer/transfer_testing.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace transfertest;

namespace {

// Exercises the reader and writer of registry export files on byte strings in memory. Reading
// tests hand ParseRegFile a complete file and check either the keys and values it found or the
// line and message it stopped with. Writing tests build lists of CRegFileKey, call WriteRegFile
// and parse what it wrote, so reader and writer have to agree. Texts are held in UTF-8 with their
// final zero in data, whatever the encoding of the file.
std::string Dword(DWORD v)
{
    // Copies the number as it lies in memory, so on a little-endian machine 10 becomes 0A 00 00
    // 00, the byte order registry data has.
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

TEST(RegFileRead, TakesEveryFormOfTheRegistryEditor)
{
    // The same content in both encodings and both line ends.
    const std::string body =
        "\n"
        "; a comment\n"
        "[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\n"
        "@=\"既定\"\n"
        "\"Type\\\"Face\"=\"表示 c:\\\\memo\"\n"
        "\"Language\"=dword:0000000A\n"
        "\"Blob\"=hex:01,ff,\\\n"
        "  10\n"
        "\"Multi\"=hex(7):41,00,00,00,00,00\n"
        "\"Gone\"=-\n"
        "[-HKEY_CURRENT_USER\\Software\\Kivanta\\Old]\n";
    struct Case {
        const char* name;
        std::string bytes;
        RegFileFormat format;
    };
    std::string lf4 = Regedit4File("REGEDIT4\n" + body);
    // In a REGEDIT4 file hex(7) text is code page 932: "A", zero, zero.
    const std::string multi4 = "\"Multi\"=hex(7):41,00,00";
    // 32 is the length of the UTF-16 form being replaced. Searching after the conversion works
    // because this part is plain ASCII. In UTF-16 the six bytes are A and two zeros; in code page
    // 932 the same text takes three, and both have to be read as the same data.
    lf4.replace(lf4.find("\"Multi\"=hex(7):41,00,00,00,00,00"), 32, multi4);
    const Case cases[] = {
        {"Version 5.00, UTF-16LE, CRLF", Version5File("Windows Registry Editor Version 5.00\n" + body),
         RegFileFormat::Version5},
        {"REGEDIT4, code page 932, LF", lf4, RegFileFormat::Regedit4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRegFileParse parse = ParseRegFile(c.bytes);
        ASSERT_TRUE(parse.bOk) << parse.nErrorLine << ": " << parse.strError;
        EXPECT_EQ(parse.format, c.format);
        ASSERT_EQ(parse.keys.size(), 2u);
        const CRegFileKey& config = parse.keys[0];
        EXPECT_EQ(config.strRoot, "HKEY_CURRENT_USER");
        EXPECT_EQ(config.strPath, "Software\\Kivanta\\Config");
        EXPECT_EQ(config.nLine, 4);
        // Six includes Gone: a value set to - stays in the list with bDelete set instead of being
        // dropped by the parser.
        ASSERT_EQ(config.values.size(), 6u);
        EXPECT_EQ(config.values[0].strName, "");
        EXPECT_EQ(config.values[0].data, std::string("既定\0", 7));
        EXPECT_EQ(config.values[1].strName, "Type\"Face");
        EXPECT_EQ(config.values[1].dwType, REG_SZ);
        EXPECT_EQ(config.values[1].data, std::string("表示 c:\\memo") + '\0');
        EXPECT_EQ(config.values[2].dwType, REG_DWORD);
        EXPECT_EQ(config.values[2].data, Dword(10));
        EXPECT_EQ(config.values[3].dwType, REG_BINARY);
        // The third byte comes from the line after the backslash.
        EXPECT_EQ(config.values[3].data, std::string("\x01\xff\x10", 3));
        EXPECT_EQ(config.values[4].dwType, 7u);
        EXPECT_EQ(config.values[4].data, std::string("A\0\0", 3));
        EXPECT_TRUE(config.values[5].bDelete);
        EXPECT_TRUE(parse.keys[1].bDelete);
        EXPECT_EQ(parse.keys[1].strPath, "Software\\Kivanta\\Old");
    }
}

// A REGEDIT4 file saved by an editor as UTF-8 without a byte-order mark is read as
// UTF-8, never as code page 932 (会議 would become 莨夊ｭｰ); a code page 932 file
// stays one, and ASCII reads alike either way.
TEST(RegFileRead, AnUnmarkedUtf8FileIsReadAsUtf8)
{
    // Ends just behind the opening quote; the cases add the memo, the closing quote and the line
    // end.
    const std::string body = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta\\Memo\\1996\\4]\r\n\"1\"=\"";
    const struct {
        const char* name;
        std::string bytes;
        std::string memo;
        bool bUnmarkedUtf8;
    } cases[] = {
        {"UTF-8 without a mark", body + "会議\"\r\n", "会議", true},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + body + "会議\"\r\n", "会議", false},
        {"code page 932", Regedit4File(body + "会議\"\r\n"), "会議", false},
        {"code page 932, half-width kana", Regedit4File(body + "ﾃｽﾄ\"\r\n"), "ﾃｽﾄ", false},
        {"ASCII", body + "meeting\"\r\n", "meeting", false},
    };
    // Half-width kana is the delicate case: ﾃｽﾄ is C3 BD C4 in code page 932, and C3 BD is a
    // well-formed UTF-8 pair, but C4 followed by the closing quote is not, so the file as a whole
    // cannot be UTF-8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRegFileParse parse = ParseRegFile(c.bytes);
        ASSERT_TRUE(parse.bOk) << parse.nErrorLine << ": " << parse.strError;
        ASSERT_EQ(parse.keys.size(), 1u);
        ASSERT_EQ(parse.keys[0].values.size(), 1u);
        EXPECT_EQ(parse.keys[0].values[0].data, c.memo + '\0');
        // True for just one case: with a mark there is nothing to guess, and pure ASCII gives the
        // same text either way.
        EXPECT_EQ(parse.bUnmarkedUtf8, c.bUnmarkedUtf8);
    }
}

// Code page 932 text whose bytes are well-formed UTF-8 as well (E3 81 82 E3 81 82
// is "ああ" in UTF-8, and three kanji in code page 932): the program's own REGEDIT4
// export still reads back as code page 932.
TEST(RegFileWrite, AnAnsiExportThatLooksLikeUtf8ReadsBackAsItWas)
{
    std::string text;
    // Turned into UTF-8 first because data holds UTF-8; the writer has to convert it back to those
    // six bytes.
    ASSERT_TRUE(Cp932ToUtf8("\xE3\x81\x82\xE3\x81\x82", text));
    std::vector<CRegFileKey> keys(1);
    keys[0].strRoot = "HKEY_CURRENT_USER";
    keys[0].strPath = "Software\\Kivanta\\Memo\\1996\\5";
    CRegFileValue value;
    value.strName = "5";
    value.dwType = REG_SZ;
    value.data = text + '\0';
    keys[0].values.push_back(value);
    std::string file;
    std::string error;
    ASSERT_TRUE(WriteRegFile(keys, RegFileFormat::Regedit4, file, error)) << error;
    // The six bytes alone would pass as UTF-8, so the file written has to contain something that
    // does not; otherwise the parser could take the memo for a different text.
    EXPECT_FALSE(IsUtf8(file));
    const CRegFileParse parse = ParseRegFile(file);
    ASSERT_TRUE(parse.bOk) << parse.nErrorLine << ": " << parse.strError;
    EXPECT_FALSE(parse.bUnmarkedUtf8);
    ASSERT_EQ(parse.keys.size(), 1u);
    ASSERT_EQ(parse.keys[0].values.size(), 1u);
    EXPECT_EQ(parse.keys[0].values[0].data, text + '\0');
}

TEST(RegFileRead, ABrokenFileNamesItsFirstBadLine)
{
    const std::string head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kivanta]\n";
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        const char* says;
    };
    // The less obvious cases: the path has a single backslash before a t, a dword of nine digits
    // exceeds 32 bits, and hex(1):41 is half of a UTF-16 unit.
    const Case cases[] = {
        {"no header", Version5File("[HKEY_CURRENT_USER\\Software\\Kivanta]\n"), 1, "first line"},
        {"closing quote missing", Version5File(head + "\"a\"=\"text\n"), 4, "closing quote"},
        {"unknown escape", Version5File(head + "\"a\"=\"c:\\temp\"\n"), 4, "backslash"},
        {"text after the string", Version5File(head + "\"a\"=\"x\" y\n"), 4, "after the closing quote"},
        {"dword too long", Version5File(head + "\"a\"=dword:123456789\n"), 4, "dword"},
        {"dword not hex", Version5File(head + "\"a\"=dword:0000000g\n"), 4, "hex digits"},
        {"bad hex byte on a continuation line", Version5File(head + "\"a\"=hex:01,02,\\\n  03,zz\n"), 5, "zz"},
        {"continuation past the end", Version5File(head + "\"a\"=hex:01,\\"), 4, "end of the file"},
        {"value before any key", Version5File("Windows Registry Editor Version 5.00\n\"a\"=dword:1\n"), 2,
         "before the first"},
        {"key without its bracket", Version5File(head + "[HKEY_CURRENT_USER\\Software\n"), 4, "]"},
        {"empty name in a key path", Version5File(head + "[HKEY_CURRENT_USER\\Software\\\\Kivanta]\n"), 4, "empty"},
        {"unknown value form", Version5File(head + "\"a\"=qword:1\n"), 4, "a value must be"},
        {"stray text", Version5File(head + "Language=1\n"), 4, "expected"},
        {"odd UTF-16 text in hex(1)", Version5File(head + "\"a\"=hex(1):41\n"), 4, "UTF-16LE"},
        {"bytes code page 932 does not define",
         std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kivanta]\r\n\"a\"=\"\x85\x40\"\r\n"), 4, "932"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRegFileParse parse = ParseRegFile(c.bytes);
        EXPECT_FALSE(parse.bOk);
        EXPECT_EQ(parse.nErrorLine, c.line);
        EXPECT_NE(parse.strError.find(c.says), std::string::npos) << parse.strError;
    }
}

TEST(RegFileWrite, Version5IsUtf16WithMarkCrlfAndWrappedHex)
{
    // strRoot is left as constructed, and the text expected below still says HKEY_CURRENT_USER.
    CRegFileKey key;
    key.strPath = "Software\\Kivanta\\Config";
    key.values.push_back({"", false, REG_SZ, std::string("\"引用\" c:\\x") + '\0', 0});
    key.values.push_back({"Language", false, REG_DWORD, Dword(0x1A), 0});
    key.values.push_back({"Blob", false, REG_BINARY, std::string(40, '\x5a'), 0});
    key.values.push_back({"Two lines", false, REG_SZ, std::string("a\nb\0", 4), 0});
    // Two bytes do not fill a dword, and writing 00000201 would bring back four, so the value is
    // expected as hex(4) with its real length.
    key.values.push_back({"Short", false, REG_DWORD, std::string("\x01\x02", 2), 0});
    std::string bytes;
    std::string error;
    ASSERT_TRUE(WriteRegFile({key}, RegFileFormat::Version5, bytes, error)) << error;
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text;
    ASSERT_TRUE(Utf16LeToUtf8(bytes.substr(2), text));
    // The name and the hex: prefix take 11 columns, 22 bytes with their commas 66 and the
    // backslash one, which is 78. The 18 bytes left of 40 go on the next line behind two spaces.
    const std::string blobLine1 = "\"Blob\"=hex:" + [] {
        std::string s;
        for (int i = 0; i < 22; ++i)
            s += "5a,";
        return s;
    }() + "\\";
    std::string blobLine2 = "  ";
    for (int i = 0; i < 18; ++i)
        blobLine2 += i ? ",5a" : "5a";
    EXPECT_EQ(blobLine1.size(), 78u);  // one more byte would pass 80 columns
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Kivanta\\Config]\r\n"
                    "@=\"\\\"引用\\\" c:\\\\x\"\r\n"
                    "\"Language\"=dword:0000001a\r\n" +
                        blobLine1 + "\r\n" + blobLine2 +
                        "\r\n"
                        // A line break in a text would break the file's lines: such a text goes as hex.
                        "\"Two lines\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
                        "\"Short\"=hex(4):01,02\r\n"
                        "\r\n");
    // What is written reads back as it was.
    const CRegFileParse parse = ParseRegFile(bytes);
    ASSERT_TRUE(parse.bOk) << parse.nErrorLine << ": " << parse.strError;
    ASSERT_EQ(parse.keys.size(), 1u);
    ASSERT_EQ(parse.keys[0].values.size(), key.values.size());
    for (std::size_t i = 0; i < key.values.size(); ++i) {
        EXPECT_EQ(parse.keys[0].values[i].strName, key.values[i].strName);
        EXPECT_EQ(parse.keys[0].values[i].dwType, key.values[i].dwType);
        EXPECT_EQ(parse.keys[0].values[i].data, key.values[i].data);
    }
}

TEST(RegFileWrite, Regedit4RefusesWhatCodePage932CannotHoldExactly)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"kanji and half-width katakana", "表計算ｶﾀｶﾅ〒", true},
        {"a kanji outside code page 932", "𠮷野家", false},
        {"an emoji", "誕生日🎂", false},
        // Code page 932 reads its wave dash back as the full-width tilde.
        {"the wave dash", "10時〜12時", false},
        {"the full-width tilde", "10時～12時", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegFileKey key;
        key.strPath = "Software\\Kivanta\\Memo\\1996\\5";
        key.values.push_back({"5", false, REG_SZ, c.text + '\0', 0});
        std::string bytes;
        std::string error;
        // What counts is whether the text returns unchanged, so a character that converts but
        // comes back as another is refused like one that has no code at all.
        EXPECT_EQ(WriteRegFile({key}, RegFileFormat::Regedit4, bytes, error), c.ok) << error;
        if (c.ok) {
            const CRegFileParse parse = ParseRegFile(bytes);
            ASSERT_TRUE(parse.bOk);
            EXPECT_EQ(parse.keys.at(0).values.at(0).data, c.text + '\0');
        } else {
            // The message names the value, in quotes, and the code page, so the user can find the
            // memo.
            EXPECT_NE(error.find("\"5\""), std::string::npos) << error;
            EXPECT_NE(error.find("932"), std::string::npos) << error;
        }
    }
}

} // namespace
