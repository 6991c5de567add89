// Fonts, their metrics, the device context's text calls, the user-interface font
// and the template face substitutes.
#include "platform/ui/font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The desktop's font as a test sets it, in place of the platform theme's.
std::unique_ptr<QFont> g_pDesktopFontOverride;

// The dialog templates' faces, as the classic Japanese system names them.
constexpr const char* TEMPLATE_FACE_GOTHIC = "ＭＳ ゴシック";
constexpr const char* TEMPLATE_FACE_PGOTHIC = "ＭＳ Ｐゴシック";

QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QString FaceNameOf(const LOGFONT& lf)
{
    return QString::fromUtf8(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE)));
}

// Qt names a family "Nimbus Sans [urw]" when two foundries share the name.
QString BareFamily(const QString& family)
{
    const qsizetype nBracket = family.indexOf(QStringLiteral(" ["));
    return nBracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(nBracket) : family;
}

// The family as the font database lists it, when face is that listed name.
QString ListedFamily(const QString& face)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        const QString bare = BareFamily(family);
        if (bare.compare(face, Qt::CaseInsensitive) == 0)
            return bare;
    }
    return QString();
}

// Every family name, in every language, of the installed fonts that give face as
// one of their family names (fontconfig compares without regard to case).
QStringList FontconfigFamilyNames(const QString& face)
{
    QStringList names;
    FcPattern* pPattern = FcPatternCreate();
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    const QByteArray utf8 = face.toUtf8();
    if (pPattern && pObjects &&
        FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()))) {
        if (FcFontSet* pFonts = FcFontList(nullptr, pPattern, pObjects)) {
            for (int i = 0; i < pFonts->nfont; ++i) {
                FcChar8* pName = nullptr;
                for (int k = 0; FcPatternGetString(pFonts->fonts[i], FC_FAMILY, k, &pName) == FcResultMatch; ++k)
                    names << QString::fromUtf8(reinterpret_cast<const char*>(pName));
            }
            FcFontSetDestroy(pFonts);
        }
    }
    if (pObjects)
        FcObjectSetDestroy(pObjects);
    if (pPattern)
        FcPatternDestroy(pPattern);
    return names;
}

// The listed family that draws face: the family it names, else the first installed
// substitute of a face that has substitutes (the templates' Japanese faces); empty
// when neither exists.
QString FamilyDrawing(const QString& face)
{
    const QString family = AfxInstalledFamilyName(face);
    if (!family.isEmpty())
        return family;
    const QStringList substitutes = QFont::substitutes(face);
    for (const QString& substitute : substitutes) {
        const QString listed = AfxInstalledFamilyName(substitute);
        if (!listed.isEmpty())
            return listed;
    }
    return QString();
}

bool IsInstalledFace(const QString& face)
{
    return !FamilyDrawing(face).isEmpty();
}

QFont QFontOf(const LOGFONT& lf)
{
    const QString face = FaceNameOf(lf);
    // A family named in another language than the database lists it in is drawn by
    // its listed name; any other face is left to Qt's matching and substitutions.
    const QString family = face.isEmpty() ? QString() : AfxInstalledFamilyName(face);
    QFont font(face.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                              : (family.isEmpty() ? face : family));
    font.setPixelSize(-lf.lfHeight);
    font.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= FW_DONTCARE ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Whole-pixel hinted advances and no kerning: a text's width is the sum of its
    // characters' widths, which the cell and pop-up arithmetic counts on.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Unsmoothed, as the classic system draws, at whole scales; smoothed where a
    // screen's scale is fractional (see AfxIsFractionalScale), where unsmoothed
    // strokes of one glyph come out one or two device pixels wide.
    font.setStyleStrategy(AfxScreensHaveFractionalScale() ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// A desktop font as a LOGFONT: its real family (not an alias such as "Sans Serif",
// so that the name can be found in the font list) and its pixel height.
LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT lf;
    int nPixels = font.pixelSize();
    if (nPixels <= 0)
        nPixels = qRound(font.pointSizeF() * AfxGetScreenDeviceCaps(LOGPIXELSY) / 72.0);
    lf.lfHeight = -std::max(1, nPixels);
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    const QByteArray face = QFontInfo(font).family().toUtf8();
    AfxCopyFaceName(lf.lfFaceName, face.constData(), static_cast<size_t>(face.size()));
    return lf;
}

// The proportional and the monospaced Japanese gothics, the first installed of each
// standing for the classic system's "ＭＳ Ｐゴシック" and "ＭＳ ゴシック".
using FaceList = std::array<const char*, 4>;
constexpr FaceList s_pgothics = {"IPAPGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};
constexpr FaceList s_gothics = {"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic"};

bool WritesJapanese(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

// The installed families that write Japanese as fontconfig knows them (":lang=ja"),
// in its order of preference for the generic family pszGeneric ("sans-serif",
// "monospace") in Japanese text, by the names the font database lists them under.
// Any Japanese font stands in for the gothics the program names, should none of
// them be installed (VL Gothic alone, Droid Sans Fallback, a Noto CJK of another
// name). Each comes with whether fontconfig calls it fixed-pitch.
struct JapaneseFamily {
    QString family;
    bool bDeclaredFixed;
};

std::vector<JapaneseFamily> FontconfigJapaneseFamilies(const char* pszGeneric)
{
    std::vector<JapaneseFamily> families;
    const QByteArray query = QByteArray(pszGeneric) + ":lang=ja";
    FcPattern* pPattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.constData()));
    if (!pPattern)
        return families;
    FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    if (FcFontSet* pFonts = FcFontSort(nullptr, pPattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < pFonts->nfont; ++i) {
            FcLangSet* pLangs = nullptr;
            FcChar8* pName = nullptr;
            if (FcPatternGetLangSet(pFonts->fonts[i], FC_LANG, 0, &pLangs) != FcResultMatch ||
                FcLangSetHasLang(pLangs, reinterpret_cast<const FcChar8*>("ja")) != FcLangEqual ||
                FcPatternGetString(pFonts->fonts[i], FC_FAMILY, 0, &pName) != FcResultMatch)
                continue;
            const QString family = AfxInstalledFamilyName(QString::fromUtf8(reinterpret_cast<const char*>(pName)));
            if (family.isEmpty() ||
                std::any_of(families.begin(), families.end(), [&](const auto& known) { return known.family == family; }))
                continue;
            // fontconfig reads the spacing off the glyphs' advances when it scans the
            // file: one width (mono, charcell), or half and full (dual).
            int nSpacing = FC_PROPORTIONAL;
            const bool bDeclaredFixed =
                FcPatternGetInteger(pFonts->fonts[i], FC_SPACING, 0, &nSpacing) == FcResultMatch && nSpacing >= FC_DUAL;
            families.push_back({family, bDeclaredFixed});
        }
        FcFontSetDestroy(pFonts);
    }
    FcPatternDestroy(pPattern);
    return families;
}

// Whether a family's own advances are those of a fixed-pitch font ('i' as wide as
// 'W'), measured: fontconfig's spacing property leaves out some (VL Gothic).
bool MeasuresFixedPitch(const QString& family)
{
    QFont font(family);
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

// Whether the family is one of the named gothics of the given list.
bool IsNamedIn(const FaceList& faces, const QString& family)
{
    return std::any_of(faces.begin(), faces.end(), [&family](const char* pszFace) {
        return AfxInstalledFamilyName(QString::fromUtf8(pszFace)) == family;
    });
}

// The Japanese families in fontconfig's order, those of the wanted pitch first. A
// family fontconfig calls fixed-pitch (the dual-width IPAGothic among them), and a
// gothic the program names, is taken at its word, so that a font the window does
// not use (a Noto CJK collection beside the IPA fonts) is not loaded just to
// measure it; the others are measured.
QStringList JapaneseFamiliesOfPitch(bool bFixed)
{
    std::vector<JapaneseFamily> found = FontconfigJapaneseFamilies(bFixed ? "monospace" : "sans-serif");
    const auto isFixed = [](const JapaneseFamily& entry) {
        if (entry.bDeclaredFixed || IsNamedIn(s_gothics, entry.family))
            return true;
        return !IsNamedIn(s_pgothics, entry.family) && MeasuresFixedPitch(entry.family);
    };
    std::stable_partition(found.begin(), found.end(),
                          [&](const JapaneseFamily& entry) { return isFixed(entry) == bFixed; });
    QStringList families;
    for (const JapaneseFamily& entry : found)
        families << entry.family;
    return families;
}

// The same, looked up once: the installed fonts do not change during a run.
const QStringList& JapaneseSansFamilies()
{
    static const QStringList s_families = JapaneseFamiliesOfPitch(false);
    return s_families;
}

const QStringList& JapaneseMonospaceFamilies()
{
    static const QStringList s_families = JapaneseFamiliesOfPitch(true);
    return s_families;
}

// A desktop font in the system's Japanese gothic unless the desktop names a family
// of its own that writes Japanese: its size, weight and style stay. A generic name
// such as "Sans Serif" counts for nothing, since fontconfig resolves it by the
// locale (to IPAGothic under ja_JP, to DejaVu Sans under C): the interface looks
// the same in every locale.
QFont InJapaneseFace(QFont font)
{
    const QString desktop = AfxInstalledFamilyName(font.family());
    if (!desktop.isEmpty() && WritesJapanese(desktop)) {
        font.setFamilies({desktop});
        return font;
    }
    for (const char* pszFamily : s_pgothics) {
        const QString family = AfxInstalledFamilyName(QString::fromUtf8(pszFamily));
        if (!family.isEmpty()) {
            font.setFamilies({family});
            return font;
        }
    }
    if (!JapaneseSansFamilies().isEmpty()) {
        font.setFamilies({JapaneseSansFamilies().first()});
        return font;
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty())
        font.setFamilies({BareFamily(japanese.first())});
    return font;
}

}  // namespace

const QStringList& AfxJapaneseFamilies(bool bFixedPitch)
{
    return bFixedPitch ? JapaneseMonospaceFamilies() : JapaneseSansFamilies();
}

// ---------------------------------------------------------------------------
// CFont

CFont::~CFont()
{
    DeleteObject();
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    if (m_hObject || !lpszFaceName || nPointSize <= 0)
        return FALSE;
    const long long dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : AfxGetScreenDeviceCaps(LOGPIXELSY);
    const long long nPixels = dpi * nPointSize / 720;
    if (nPixels < 1 || nPixels > 0x7FFF)
        return FALSE;
    LOGFONT lf;
    lf.lfHeight = -static_cast<LONG>(nPixels);
    lf.lfCharSet = DEFAULT_CHARSET;
    AfxCopyFaceName(lf.lfFaceName, lpszFaceName, std::strlen(lpszFaceName));
    if (lf.lfFaceName[0] == '\0' || !IsInstalledFace(FaceNameOf(lf)))
        return FALSE;
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (m_hObject || !lpLogFont || lpLogFont->lfHeight >= 0)
        return FALSE;
    m_logFont = *lpLogFont;
    AfxCopyFaceName(m_logFont.lfFaceName, lpLogFont->lfFaceName, strnlen(lpLogFont->lfFaceName, LF_FACESIZE));
    m_font = QFontOf(m_logFont);
    m_hObject = this;
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!m_hObject || !pLogFont)
        return 0;
    *pLogFont = m_logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject()
{
    if (m_bStock)
        return TRUE;
    if (!CGdiObject::DeleteObject())
        return FALSE;
    m_logFont = LOGFONT{};
    m_font = QFont();
    return TRUE;
}

TEXTMETRIC AfxTextMetricsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QFontInfo info(font);
    TEXTMETRIC tm;
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    const int nEm = font.pixelSize() > 0 ? font.pixelSize() : info.pixelSize();
    tm.tmInternalLeading = std::max(0, tm.tmHeight - nEm);
    tm.tmExternalLeading = std::max(0, metrics.leading());
    tm.tmAveCharWidth = metrics.averageCharWidth();
    const bool bJapanese = QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese);
    // The classic Japanese fonts declare the half-width cell, half the em, as their
    // average (IPAGothic and IPAPGothic do too). Others (VL PGothic, Droid Sans
    // Fallback, Noto CJK) average over all their glyphs, most of them full-width,
    // and declare nearly the em: they report the half-width cell as well, so that
    // widths reckoned in average characters come out as with the classic fonts.
    if (bJapanese && nEm > 0 && tm.tmAveCharWidth > (nEm + 1) / 2)
        tm.tmAveCharWidth = (nEm + 1) / 2;
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = info.weight();
    if (metrics.horizontalAdvance(QLatin1Char('i')) != metrics.horizontalAdvance(QLatin1Char('W')))
        tm.tmPitchAndFamily |= TMPF_FIXED_PITCH;
    if (QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()))
        tm.tmPitchAndFamily |= TMPF_VECTOR | TMPF_TRUETYPE;
    tm.tmCharSet = bJapanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    return tm;
}

// ---------------------------------------------------------------------------
// Font enumeration

namespace {

template <size_t N>
void CopyUtf8(char (&dest)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    AfxCopyFaceName(dest, bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool IsRegularStyle(const QString& qtName, const QString& style)
{
    return !QFontDatabase::italic(qtName, style) && QFontDatabase::weight(qtName, style) == QFont::Normal;
}

// The style that stands for a family when one face per family is reported.
QString RegularStyleOf(const QString& qtName)
{
    const QStringList styles = QFontDatabase::styles(qtName);
    for (const QString& style : styles) {
        if (IsRegularStyle(qtName, style))
            return style;
    }
    for (const QString& style : styles) {
        if (!QFontDatabase::italic(qtName, style))
            return style;
    }
    return styles.isEmpty() ? QStringLiteral("Regular") : styles.first();
}

// Describes one face of a reported family, as the callback receives it.
void DescribeFace(const AfxEnumeratedFamily& family, const QString& style, int nDpi, ENUMLOGFONT* pElf,
                  NEWTEXTMETRIC* pNtm)
{
    int nPoints = 12;
    if (family.nFontType != TRUETYPE_FONTTYPE) {
        const QList<int> sizes = QFontDatabase::pointSizes(family.qtName, style);
        if (!sizes.isEmpty() && sizes.first() > 0)
            nPoints = sizes.first();
    }
    const int nPixels = std::max(1, (nDpi * nPoints + 36) / 72);
    const bool bItalic = QFontDatabase::italic(family.qtName, style);
    const int nWeight = QFontDatabase::weight(family.qtName, style);

    LOGFONT& lf = pElf->elfLogFont;
    lf.lfHeight = -nPixels;
    lf.lfWeight = nWeight > 0 ? nWeight : FW_NORMAL;
    lf.lfItalic = bItalic ? 1 : 0;
    lf.lfCharSet = family.charSet;
    CopyUtf8(lf.lfFaceName, family.name);

    TEXTMETRIC tm = AfxTextMetricsOf(QFontOf(lf));
    tm.tmPitchAndFamily &= ~(TMPF_VECTOR | TMPF_TRUETYPE);
    if (family.nFontType == TRUETYPE_FONTTYPE)
        tm.tmPitchAndFamily |= TMPF_VECTOR | TMPF_TRUETYPE;
    tm.tmCharSet = family.charSet;
    lf.lfPitchAndFamily = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH;

    static_cast<TEXTMETRIC&>(*pNtm) = tm;
    pNtm->ntmFlags = (bItalic ? NTM_ITALIC : 0) | (lf.lfWeight >= FW_BOLD ? NTM_BOLD : 0);
    if (pNtm->ntmFlags == 0)
        pNtm->ntmFlags = NTM_REGULAR;
    pNtm->ntmSizeEM = static_cast<UINT>(nPixels);

    CopyUtf8(pElf->elfStyle, style);
    CopyUtf8(pElf->elfFullName, IsRegularStyle(family.qtName, style) ? family.name : family.name + u' ' + style);
}

}  // namespace

std::vector<AfxEnumeratedFamily> AfxSelectFontFamilies(const std::vector<AfxFontFamilyEntry>& entries)
{
    struct Group {
        AfxEnumeratedFamily family;
        bool bJapanese = false;
        bool bLatin = false;
        bool bOutline = false;
    };
    std::vector<Group> groups;
    for (const AfxFontFamilyEntry& entry : entries) {
        const QString bare = BareFamily(entry.name);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.family.name == bare; });
        if (it == groups.end()) {
            groups.push_back(Group{AfxEnumeratedFamily{bare, entry.name}});
            it = groups.end() - 1;
        }
        it->bJapanese = it->bJapanese || entry.writingSystems.contains(QFontDatabase::Japanese);
        it->bLatin = it->bLatin || entry.writingSystems.contains(QFontDatabase::Latin);
        it->bOutline = it->bOutline || entry.bSmoothlyScalable;
    }
    std::vector<AfxEnumeratedFamily> families;
    for (Group& group : groups) {
        if (!group.bJapanese && !group.bLatin)
            continue;
        group.family.charSet = group.bJapanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
        group.family.nFontType = group.bOutline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        families.push_back(group.family);
    }
    return families;
}

std::vector<AfxFontFamilyEntry> AfxInstalledFontFamilies()
{
    std::vector<AfxFontFamilyEntry> entries;
    const QStringList names = QFontDatabase::families();
    for (const QString& name : names)
        entries.push_back({name, QFontDatabase::writingSystems(name), QFontDatabase::isSmoothlyScalable(name)});
    return entries;
}

int EnumFontFamilies(CDC* pDC, LPCSTR lpszFamily, FONTENUMPROC lpEnumFontFamProc, LPARAM lParam)
{
    if (!lpEnumFontFamProc)
        return 0;
    const int nDpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : AfxGetScreenDeviceCaps(LOGPIXELSY);
    const QString wanted = lpszFamily ? FamilyDrawing(QString::fromUtf8(lpszFamily)) : QString();
    int nResult = 1;
    for (const AfxEnumeratedFamily& family : AfxSelectFontFamilies(AfxInstalledFontFamilies())) {
        QStringList styles;
        if (!lpszFamily)
            styles << RegularStyleOf(family.qtName);
        else if (!wanted.isEmpty() && family.name.compare(wanted, Qt::CaseInsensitive) == 0)
            styles = QFontDatabase::styles(family.qtName);
        for (const QString& style : styles) {
            ENUMLOGFONT elf;
            NEWTEXTMETRIC ntm;
            DescribeFace(family, style, nDpi, &elf, &ntm);
            nResult = lpEnumFontFamProc(&elf, &ntm, family.nFontType, lParam);
            if (nResult == 0)
                return 0;
        }
    }
    return nResult;
}

// ---------------------------------------------------------------------------
// Text of a device context

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    if (nCount < 0 || (!lpszString && nCount > 0))
        return FALSE;
    DrawCall painter(*this);
    if (!painter)
        return FALSE;
    const QString text = QString::fromUtf8(lpszString, nCount);
    const QFontMetrics metrics(m_state.font);
    const int nWidth = metrics.horizontalAdvance(text);
    int left = x;
    switch (m_state.nTextAlign & TA_CENTER) {
    case TA_CENTER:
        left = x - nWidth / 2;
        break;
    case TA_RIGHT:
        left = x - nWidth;
        break;
    default:
        break;
    }
    int baseline = y + metrics.ascent();
    switch (m_state.nTextAlign & TA_BASELINE) {
    case TA_BASELINE:
        baseline = y;
        break;
    case TA_BOTTOM:
        baseline = y - metrics.descent();
        break;
    default:
        break;
    }
    if (m_state.nBkMode == OPAQUE && nWidth > 0)
        painter->fillRect(QRect(left, baseline - metrics.ascent(), nWidth, metrics.ascent() + metrics.descent()),
                          ToQColor(m_state.crBk));
    QFont font = m_state.font;
    // Smoothed on a device of fractional scale whatever the font says (a font made
    // for another screen), unsmoothed on any other.
    if (painter->device() && AfxIsFractionalScale(painter->device()->devicePixelRatioF())) {
        font.setStyleStrategy(QFont::PreferAntialias);
        painter->setRenderHint(QPainter::TextAntialiasing);
    }
    painter->setFont(font);
    painter->setPen(ToQColor(m_state.crText));
    painter->drawText(QPoint(left, baseline), text);
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    *lpMetrics = AfxTextMetricsOf(m_state.font);
    return TRUE;
}

SIZE CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    if (nCount < 0 || (!lpszString && nCount > 0))
        return SIZE{};
    const QFontMetrics metrics(m_state.font);
    return SIZE{metrics.horizontalAdvance(QString::fromUtf8(lpszString, nCount)), metrics.ascent() + metrics.descent()};
}

// ---------------------------------------------------------------------------
// System fonts

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT)
{
    if (!pvParam)
        return FALSE;
    switch (uiAction) {
    case SPI_GETICONTITLELOGFONT:
        if (uiParam != sizeof(LOGFONT))
            return FALSE;
        *static_cast<LOGFONT*>(pvParam) = AfxInterfaceLogFont();
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* pMetrics = static_cast<NONCLIENTMETRICSA*>(pvParam);
        if (uiParam != sizeof(NONCLIENTMETRICSA) || pMetrics->cbSize != sizeof(NONCLIENTMETRICSA))
            return FALSE;
        const LOGFONT lfGeneral = AfxInterfaceLogFont();
        pMetrics->iBorderWidth = 1;
        pMetrics->iScrollWidth = 16;
        pMetrics->iScrollHeight = 16;
        pMetrics->iCaptionWidth = 18;
        pMetrics->iCaptionHeight = 18;
        pMetrics->lfCaptionFont = LogFontOf(InJapaneseFace(QFontDatabase::systemFont(QFontDatabase::TitleFont)));
        pMetrics->iSmCaptionWidth = 12;
        pMetrics->iSmCaptionHeight = 15;
        pMetrics->lfSmCaptionFont = lfGeneral;
        pMetrics->iMenuWidth = 18;
        pMetrics->iMenuHeight = 18;
        pMetrics->lfMenuFont = lfGeneral;
        pMetrics->lfStatusFont = lfGeneral;
        pMetrics->lfMessageFont = lfGeneral;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

QString AfxInstalledFamilyName(const QString& face)
{
    if (face.isEmpty())
        return QString();
    // The installed fonts do not change during a run (the font database, read once,
    // would not follow them either), so each name is looked up once; every font made
    // asks.
    static QHash<QString, QString> s_families;
    const QString key = face.toCaseFolded();
    if (const auto it = s_families.constFind(key); it != s_families.constEnd())
        return it.value();
    QString family;
    // Only a name some font gives its family counts: the font list also holds the
    // generic names ("Sans Serif", "Monospace"), which no font has.
    const QStringList names = FontconfigFamilyNames(face);
    if (!names.isEmpty()) {
        family = ListedFamily(face);
        for (qsizetype i = 0; family.isEmpty() && i < names.size(); ++i)
            family = ListedFamily(names[i]);
    }
    s_families.insert(key, family);
    return family;
}

LOGFONT AfxInterfaceLogFont()
{
    return LogFontOf(InJapaneseFace(g_pDesktopFontOverride ? *g_pDesktopFontOverride
                                                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
}

void AfxSetDesktopFontForTesting(const QFont* pFont)
{
    g_pDesktopFontOverride = pFont ? std::make_unique<QFont>(*pFont) : nullptr;
}

BOOL AfxCheckJapaneseFont()
{
    if (!JapaneseSansFamilies().isEmpty() || !QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        return TRUE;
    static bool s_bSaid = false;
    if (!s_bSaid) {
        s_bSaid = true;
        std::fputs("kivanta: no Japanese font is installed, so Japanese text shows as empty boxes; "
                   "install the package fonts-ipafont-gothic (sudo apt install fonts-ipafont-gothic)\n",
                   stderr);
        std::fflush(stderr);
    }
    return FALSE;
}

BOOL AfxInstallFontSubstitutions()
{
    struct Mapping {
        const char* pszFace;
        const FaceList& first;   // the gothics of the same pitch, preferred
        const FaceList& second;  // the others, should none of those be installed
        const QStringList* pOthersFirst;   // any Japanese font, fontconfig's choice for the pitch
        const QStringList* pOthersSecond;
    };
    const Mapping mappings[] = {
        {TEMPLATE_FACE_GOTHIC, s_gothics, s_pgothics, &JapaneseMonospaceFamilies(), &JapaneseSansFamilies()},
        {TEMPLATE_FACE_PGOTHIC, s_pgothics, s_gothics, &JapaneseSansFamilies(), &JapaneseMonospaceFamilies()},
    };
    BOOL bAll = TRUE;
    for (const Mapping& mapping : mappings) {
        QStringList installed;
        for (const FaceList* pList : {&mapping.first, &mapping.second}) {
            for (const char* pszFamily : *pList) {
                // By the name the font database lists it under in this locale.
                const QString family = AfxInstalledFamilyName(QString::fromUtf8(pszFamily));
                if (!family.isEmpty())
                    installed << family;
            }
        }
        // Then any other Japanese font, those of the same pitch first.
        for (const QStringList* pOthers : {mapping.pOthersFirst, mapping.pOthersSecond}) {
            for (const QString& family : *pOthers) {
                if (!installed.contains(family))
                    installed << family;
            }
        }
        const QString face = QString::fromUtf8(mapping.pszFace);
        QFont::removeSubstitutions(face);
        if (installed.isEmpty())
            bAll = FALSE;
        else
            QFont::insertSubstitutions(face, installed);
    }
    return bAll;
}
