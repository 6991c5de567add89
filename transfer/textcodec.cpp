/*
 * Converts text strictly between UTF-8, UTF-16LE and code page 932. The UTF-8 and UTF-16LE side is
 * done by hand: NextCodePoint checks and decodes one character, AppendUtf8 and AppendUnit write
 * one out. Code page 932 goes through iconv, wrapped in CIconv. Each converter builds its result
 * in a local string and moves it into out as its last step, so a failure leaves out as it was.
 */
#include "transfer/textcodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

// Decodes one code point at text[pos]; false when the sequence there is malformed.
bool NextCodePoint(std::string_view text, std::size_t& pos, char32_t& cp)
{
    // Read without a bounds check, so pos must be below text.size(). pos moves only on success; cp
    // may hold a partial value after a failure.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    int len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 to FF cannot start a sequence.
        return false;
    }
    if (pos + len > text.size())
        return false;
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach. F4
    // 90 80 80 gives 0x110000, past the last code point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    pos += len;
    return true;
}

// Does not check cp, so callers must pass a valid code point that is no surrogate. U+00E9 takes
// the two-byte branch and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first whatever the host's byte order: 0x3042 is written as 42 30.
void AppendUnit(std::string& out, std::uint16_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// One iconv conversion, open for the life of the object.
class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        // iconv_open reports failure as -1, not null. Convert tests for the same value, so an
        // encoding that iconv does not offer shows up as a failed conversion.
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // Converts all of in, appending to out; false on any sequence it cannot convert.
    bool Convert(std::string_view in, std::string& out)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        // Returns the descriptor to its initial state, since one object serves many calls and an
        // earlier one may have stopped halfway.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means that buffer is full: its content is already appended and src has
            // advanced, so the loop carries on. Any other error ends the conversion, with the part
            // converted so far left in out.
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        // A call without input makes iconv write whatever it still holds back, such as a closing
        // shift sequence.
        if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return false;
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

bool IsUtf8(std::string_view text)
{
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        if (!NextCodePoint(text, pos, cp))
            return false;
    }
    return true;
}

bool Utf8ToUtf16Le(std::string_view text, std::string& out)
{
    std::string result;
    // ASCII grows the most, from one byte to two, so this is enough for any text.
    result.reserve(text.size() * 2);
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        if (!NextCodePoint(text, pos, cp))
            return false;
        if (cp < 0x10000) {
            AppendUnit(result, static_cast<std::uint16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            AppendUnit(result, static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
            AppendUnit(result, static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
        }
    }
    out = std::move(result);
    return true;
}

bool Utf16LeToUtf8(std::string_view bytes, std::string& out)
{
    if (bytes.size() % 2)
        return false;
    auto unitAt = [&](std::size_t i) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::string result;
    result.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint16_t unit = unitAt(i);
        // A low surrogate here has no high one before it, because a proper pair is consumed whole
        // below.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 2 >= bytes.size())
                return false;
            const std::uint16_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // The reverse of the split in Utf8ToUtf16Le: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600.
            AppendUtf8(result, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(result, unit);
        }
    }
    out = std::move(result);
    return true;
}

bool Cp932ToUtf8(std::string_view bytes, std::string& out)
{
    CIconv decoder("UTF-8", "CP932");
    std::string result;
    if (!decoder.Convert(bytes, result))
        return false;
    out = std::move(result);
    return true;
}

bool Utf8ToCp932(std::string_view text, std::string& out, std::string* pBad)
{
    CIconv encoder("CP932", "UTF-8");
    CIconv decoder("UTF-8", "CP932");
    std::string result;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        if (!NextCodePoint(text, pos, cp)) {
            // There is no whole character to report, so pBad gets just the byte where the
            // malformed sequence starts.
            if (pBad)
                pBad->assign(text.substr(start, 1));
            return false;
        }
        const std::string_view ch = text.substr(start, pos - start);
        // ASCII, zero bytes included, is copied as it stands and never reaches iconv.
        if (cp < 0x80) {
            result += static_cast<char>(cp);
            continue;
        }
        // Character by character, each read back, so that a character code page 932
        // would turn into another one is refused rather than silently changed.
        std::string encoded;
        // Both strings must start empty for each character, because Convert appends.
        std::string back;
        if (!encoder.Convert(ch, encoded) || !decoder.Convert(encoded, back) || back != ch) {
            if (pBad)
                pBad->assign(ch);
            return false;
        }
        result += encoded;
    }
    out = std::move(result);
    return true;
}
