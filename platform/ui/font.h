// Fonts: LOGFONT and TEXTMETRIC, CFont, the enumeration of installed families,
// the system's user-interface font and the substitutes for the dialog templates'
// Japanese faces.
//
// Face names are UTF-8. A font is a QFont sized in pixels and rendered as the
// classic system renders its fonts: fully hinted (whole-pixel advances), without
// antialiasing and without kerning, so that text lands on the same pixels every
// time and its width is the sum of its characters' widths.
#pragma once

#include "platform/ui/gdi.h"

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

constexpr int LF_FACESIZE = 32;

// Weights.
constexpr LONG FW_DONTCARE = 0;  // drawn as FW_NORMAL
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;

// Bits of TEXTMETRIC::tmPitchAndFamily. TMPF_FIXED_PITCH is SET for a
// variable-pitch font, as the classic system has it.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE TMPF_DEVICE = 0x08;

// Pitches of LOGFONT::lfPitchAndFamily (low two bits).
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;

// Font types EnumFontFamilies reports.
constexpr int RASTER_FONTTYPE = 0x0001;
constexpr int DEVICE_FONTTYPE = 0x0002;
constexpr int TRUETYPE_FONTTYPE = 0x0004;

// Bits of NEWTEXTMETRIC::ntmFlags.
constexpr DWORD NTM_ITALIC = 0x00000001;
constexpr DWORD NTM_BOLD = 0x00000020;
constexpr DWORD NTM_REGULAR = 0x00000040;

constexpr int LF_FULLFACESIZE = 64;

// SystemParametersInfoA actions.
constexpr UINT SPI_GETICONTITLELOGFONT = 31;
constexpr UINT SPI_GETNONCLIENTMETRICS = 41;

// A font's description. lfHeight < 0 is the character height (the em) in pixels;
// lfFaceName is UTF-8, at most 31 bytes and a terminating zero.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONT;

// Copies a UTF-8 text of nLength bytes into a fixed field (a face name), cut at a
// character boundary so that the field holds whole characters and its terminating
// zero.
template <size_t N>
void AfxCopyFaceName(char (&dest)[N], const char* psz, size_t nLength)
{
    size_t n = std::min<size_t>(nLength, N - 1);
    while (n > 0 && n < nLength && (static_cast<unsigned char>(psz[n]) & 0xC0) == 0x80)
        --n;
    std::memset(dest, 0, sizeof(dest));
    std::memcpy(dest, psz, n);
}
static_assert(sizeof(LOGFONT) == 60, "callers pass sizeof(LOGFONT) as the classic 60");

// What the window manager's fonts and sizes are; callers set cbSize to its size,
// 340 bytes.
struct NONCLIENTMETRICSA {
    UINT cbSize = 0;
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340, "callers set cbSize to the classic 340");

// A font's measurements in pixels, as CDC::GetTextMetrics reports them.
struct TEXTMETRIC {
    LONG tmHeight = 0;           // tmAscent + tmDescent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;  // tmHeight minus the em, at least 0
    LONG tmExternalLeading = 0;  // the font's leading (line gap), at least 0
    LONG tmAveCharWidth = 0;     // the font's own average width (see CFont)
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmPitchAndFamily = 0;   // TMPF_ bits; the family nibble is 0
    BYTE tmCharSet = 0;          // SHIFTJIS_CHARSET for a Japanese face, else ANSI_CHARSET
};

// A font family as EnumFontFamilies reports it: the LOGFONT of one face (its face
// name, character set, pitch, weight and italic, and a height in pixels), the
// face's full name (the family and style, UTF-8) and its style name ("Regular",
// "Bold" ...), each cut at a character boundary with a terminating zero.
struct ENUMLOGFONT {
    LOGFONT elfLogFont;
    char elfFullName[LF_FULLFACESIZE] = {};
    char elfStyle[LF_FACESIZE] = {};
};

// The metrics of a reported face: those of TEXTMETRIC, measured at the height of
// its ENUMLOGFONT, and the NTM_ flags of its style and its em in pixels.
struct NEWTEXTMETRIC : TEXTMETRIC {
    DWORD ntmFlags = 0;
    UINT ntmSizeEM = 0;
};

// The callback of EnumFontFamilies: one call per reported face, with the font type
// (RASTER_FONTTYPE or TRUETYPE_FONTTYPE) and the caller's lParam. Returning 0 ends
// the enumeration; any other value goes on.
using FONTENUMPROC = int (*)(ENUMLOGFONT* lpelf, NEWTEXTMETRIC* lpntm, int nFontType, LPARAM lParam);

// A font. Its metrics (CDC::GetTextMetrics) are measured on the real font:
// - tmAveCharWidth is QFontMetrics::averageCharWidth, the width the font itself
//   declares as its average (the OS/2 table's xAvgCharWidth for outline fonts), as
//   the classic system reports it. For the dual-width Japanese gothics (IPAGothic)
//   that is the half-width cell, half the em, which the calendar's cell arithmetic
//   expects; an average over all glyphs would be pulled towards the full-width
//   kanji. A font that writes Japanese and declares more than half its em (rounded
//   up), as fonts whose average is taken over all glyphs do, reports that half.
// - TMPF_FIXED_PITCH is set when 'i' and 'W' advance differently (a variable-pitch
//   font). The font's own advances decide, not fontconfig's spacing property, which
//   calls dual-width fonts such as IPAGothic proportional.
// - TMPF_VECTOR | TMPF_TRUETYPE are set for outline (smoothly scalable) fonts,
//   neither for bitmap fonts.
class CFont : public CGdiObject {
public:
    CFont() = default;
    ~CFont() override;

    // A font of nPointSize tenths of a point of the face lpszFaceName (cut to 31
    // bytes at a character boundary), weight FW_DONTCARE, DEFAULT_CHARSET, height
    // -(LOGPIXELSY * nPointSize / 720) pixels for pDC, or the screen when pDC is
    // nullptr. FALSE, the object holding nothing, when it already holds a font, when
    // the face is not an installed family (by any of the family's names, in any
    // language, compared without regard to case; a face with installed substitutes,
    // such as the dialog templates' Japanese faces after AfxInstallFontSubstitutions,
    // counts as installed) or when the height is not
    // from 1 to 32767 pixels.
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
    // A font as *lpLogFont describes it: its height (which must be negative), face,
    // weight, italic, underline and strike-out; the other fields are kept but not
    // used. Any face is accepted: one that is not installed, or an empty one, is
    // drawn in the closest installed face (an empty one in the user-interface face),
    // as the classic font mapper does. FALSE when it already holds a font,
    // lpLogFont is nullptr or lfHeight is not negative.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // The LOGFONT the font was created from (CreatePointFont fills it in as
    // described). Returns sizeof(LOGFONT), or 0 (nothing written) when the object
    // holds no font.
    int GetLogFont(LOGFONT* pLogFont) const;

    // The QFont that draws this font, for widgets that show text in it; a default
    // QFont when the object holds no font.
    const QFont& GetQFont() const { return m_font; }

    BOOL DeleteObject() override;
    UINT GetObjectType() const override { return OBJ_FONT; }

private:
    LOGFONT m_logFont;
    QFont m_font;
};

// The metrics of font as a device context reports them for it (see CFont).
TEXTMETRIC AfxTextMetricsOf(const QFont& font);

// Reports installed fonts to lpEnumFontFamProc. With lpszFamily null, one face per
// font family: QFontDatabase::families() with a foundry suffix (" [urw]") taken off
// and each bare name reported once, in the database's order, in its regular style.
// With lpszFamily, every style of the family it names by any of its names
// (AfxInstalledFamilyName), or, for a face that is no family but has installed
// substitutes (the templates' Japanese faces), of its first installed substitute;
// reported by the name the list above gives the family.
// A family counts as SHIFTJIS_CHARSET when it supports the Japanese writing
// system, else as ANSI_CHARSET when it supports Latin; a family that supports
// neither is not reported. Outline (smoothly scalable) families are
// TRUETYPE_FONTTYPE with TMPF_VECTOR | TMPF_TRUETYPE in tmPitchAndFamily; bitmap
// families are RASTER_FONTTYPE with neither bit. Heights are for pDC (the screen
// when nullptr): 12 points for outline fonts, a bitmap font's first size.
// Returns the last value the callback returned, 1 when nothing was reported.
int EnumFontFamilies(CDC* pDC, LPCSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam);

// One family of the font database, as the enumeration sees it.
struct AfxFontFamilyEntry {
    QString name;                                          // as Qt names it, foundry and all
    QList<QFontDatabase::WritingSystem> writingSystems;
    bool bSmoothlyScalable = false;
};
// A family as the enumeration reports it.
struct AfxEnumeratedFamily {
    QString name;           // the bare name
    QString qtName;         // the first database name it came from
    BYTE charSet = 0;       // SHIFTJIS_CHARSET or ANSI_CHARSET
    int nFontType = 0;      // TRUETYPE_FONTTYPE or RASTER_FONTTYPE
};
// The families EnumFontFamilies reports for the database entries, in their order:
// entries of one bare name become one family (their writing systems together;
// outline when any of them is), families without Japanese or Latin are left out.
std::vector<AfxEnumeratedFamily> AfxSelectFontFamilies(const std::vector<AfxFontFamilyEntry>& entries);
// The installed families, from QFontDatabase::families().
std::vector<AfxFontFamilyEntry> AfxInstalledFontFamilies();

// The installed family that face names, by any of its names in any language, as
// QFontDatabase::families() lists it in this locale (foundry suffix off): a font
// gives its family a name per language ("IPAGothic", "IPAゴシック"), fontconfig knows
// them all, and the database lists only the current locale's. Empty when no
// installed family has that name (a generic name such as "Sans Serif" is none).
// Compared without regard to case.
QString AfxInstalledFamilyName(const QString& face);

// The installed families that write Japanese, in fontconfig's order of preference
// for a monospace (bFixedPitch) or a sans-serif face, those of that pitch first; a
// family is fixed-pitch when 'i' is as wide as 'W'. Any of them stands in for the
// classic gothics when none of the named ones is installed. Looked up once a run.
const QStringList& AfxJapaneseFamilies(bool bFixedPitch);

// Says once on standard error, when no installed font writes Japanese (fontconfig
// knows none for ":lang=ja"), that Japanese text shows as empty boxes and which
// package to install. TRUE, saying nothing, when a Japanese font is installed.
BOOL AfxCheckJapaneseFont();

// The user-interface font of this Japanese system, the same in every locale: the
// desktop's font (QFontDatabase::GeneralFont) at its size, in the family it names
// when that is an installed family with Japanese glyphs, else in a Japanese gothic,
// as the desktop fonts of most Linux desktops have none and a generic name is
// resolved by the locale. The gothic is the first installed of the proportional
// gothics that stand for "ＭＳ Ｐゴシック" (IPAPGothic, Noto Sans CJK JP, VL PGothic,
// TakaoPGothic), else the installed family that writes Japanese which fontconfig
// prefers for sans-serif Japanese text (":lang=ja"), a proportional one before a
// fixed-pitch one (by their own advances); the desktop's face stays only
// when no such family is installed. As a LOGFONT: lfHeight the
// negative pixel height at the screen's LOGPIXELSY, FW_ weight, DEFAULT_CHARSET,
// the real family name as the font list reports it.
LOGFONT AfxInterfaceLogFont();

// Makes AfxInterfaceLogFont take *pFont as the desktop's font until called again;
// nullptr restores the platform theme's. A seam for tests only (a desktop's font
// size, as GNOME, KDE or qt6ct set it); AfxInstallClassicLook then puts it in force
// for Qt's own windows.
void AfxSetDesktopFontForTesting(const QFont* pFont);

// SPI_GETICONTITLELOGFONT (uiParam sizeof(LOGFONT), pvParam a LOGFONT*) and
// SPI_GETNONCLIENTMETRICS (uiParam and cbSize sizeof(NONCLIENTMETRICSA), pvParam a
// NONCLIENTMETRICSA*). Both fonts are AfxInterfaceLogFont(); in the non-client
// metrics it is every font except lfCaptionFont, which is the desktop's title font
// (QFontDatabase::TitleFont) in the same way, and the sizes are the classic ones (borders 1,
// scroll bars 16, captions 18, small captions 12 by 15, menus 18). FALSE, nothing
// written, for another action, a null pvParam or a size that does not match.
// fWinIni is not used.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// Maps the dialog templates' faces "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" (QFont substitutions)
// to the installed Japanese gothics: the first to IPAGothic, the monospaced Noto,
// VL Gothic, TakaoGothic, then the proportional ones; the second to IPAPGothic,
// Noto Sans CJK JP, VL PGothic, TakaoPGothic, then the monospaced ones; then every
// other installed family that writes Japanese (":lang=ja"), in fontconfig's order
// for monospace or sans-serif Japanese text, those of the face's pitch first; each only
// to those families that are installed, in that order, by the names the font
// database lists them under, so that the faces draw the same fonts in every locale. Safe to call again (the
// mappings are replaced). FALSE when some face found no installed substitute.
BOOL AfxInstallFontSubstitutions();
