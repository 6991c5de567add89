// Fonts: the point-size rule, which faces CreatePointFont accepts, the metrics of
// the Japanese gothics (IPAGothic, IPAPGothic from fonts-ipafont-gothic), the
// user-interface font and the template face substitutes.
#include "platform/ui/gdi.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GdiFont, PointFontHeightIsMinusDpiTimesTenthsOver720)
{
    ASSERT_EQ(AfxGetScreenDeviceCaps(LOGPIXELSY), 96) << "the tests run on the offscreen platform";
    const std::pair<int, LONG> cases[] = {{90, -12}, {100, -13}, {105, -14}, {120, -16}, {75, -10}, {8, -1}};
    for (const auto& [nTenths, lfHeight] : cases) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(nTenths, "IPAGothic")) << nTenths;
        LOGFONT lf;
        ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
        EXPECT_EQ(lf.lfHeight, lfHeight) << nTenths;
        EXPECT_STREQ(lf.lfFaceName, "IPAGothic");
        EXPECT_EQ(font.GetQFont().pixelSize(), -lfHeight);
    }
}

TEST(GdiFont, PointFontFailsForFacesNotInstalledAndSizesBelowOnePixel)
{
    struct Case {
        const char* name;
        int nTenths;
        const char* pszFace;
        bool bMade;
    };
    const Case cases[] = {
        {"installed", 90, "IPAPGothic", true},
        {"other case", 90, "ipagothic", true},
        {"not installed", 90, "Kivanta No Such Face", false},
        {"empty face", 90, "", false},
        {"zero size", 0, "IPAGothic", false},
        {"negative size", -90, "IPAGothic", false},
        {"below one pixel", 7, "IPAGothic", false},
    };
    for (const Case& c : cases) {
        CFont font;
        EXPECT_EQ(font.CreatePointFont(c.nTenths, c.pszFace) != FALSE, c.bMade) << c.name;
        EXPECT_EQ(font.GetSafeHandle() != nullptr, c.bMade) << c.name;
    }
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "IPAGothic"));
    EXPECT_FALSE(font.CreatePointFont(90, "IPAGothic"));
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_TRUE(font.CreatePointFont(90, "IPAGothic"));
}

TEST(GdiFont, TemplateFacesAreDrawnInTheInstalledGothics)
{
    ASSERT_TRUE(AfxInstallFontSubstitutions());
    const std::pair<const char*, const char*> cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    for (const auto& [pszTemplate, pszFamily] : cases) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, pszTemplate)) << pszTemplate;
        EXPECT_EQ(QFontInfo(font.GetQFont()).family(), QString::fromUtf8(pszFamily));
    }
}

// Each list of Japanese families puts those of its pitch first, as their own
// advances give it; fontconfig's word for a fixed-pitch face spares loading it.
TEST(GdiFont, JapaneseFamiliesComeWithThoseOfTheAskedPitchFirst)
{
    const auto measuresFixed = [](const QString& family) {
        QFont font(family);
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
    };
    const QString gothic = AfxInstalledFamilyName(QStringLiteral("IPAGothic"));
    const QString pgothic = AfxInstalledFamilyName(QStringLiteral("IPAPGothic"));
    for (const bool bFixed : {true, false}) {
        SCOPED_TRACE(bFixed ? "monospace" : "sans-serif");
        const QStringList families = AfxJapaneseFamilies(bFixed);
        ASSERT_TRUE(families.contains(gothic) && families.contains(pgothic)) << families.join(", ").toStdString();
        EXPECT_EQ(families.first(), bFixed ? gothic : pgothic);
        bool bOtherPitch = false;
        for (const QString& family : families) {
            const bool bOfPitch = measuresFixed(family) == bFixed;
            EXPECT_FALSE(bOfPitch && bOtherPitch) << family.toStdString() << " comes after a family of the other pitch";
            bOtherPitch = bOtherPitch || !bOfPitch;
        }
    }
}

// A font names its family once per language, and the font list gives only the
// current locale's name: a face stored under one locale is found under any other,
// by each of its names, and a template's face draws the same family in every one.
TEST(GdiFont, AFamilyIsFoundByAnyOfItsNames)
{
    ASSERT_TRUE(AfxInstallFontSubstitutions());
    const QString gothic = AfxInstalledFamilyName(QStringLiteral("IPAGothic"));
    const QString pgothic = AfxInstalledFamilyName(QStringLiteral("IPAPGothic"));
    ASSERT_FALSE(gothic.isEmpty());
    ASSERT_FALSE(pgothic.isEmpty());
    ASSERT_TRUE(QFontDatabase::families().contains(gothic)) << "the name is the one the font list gives";
    const std::pair<const char*, QString> cases[] = {
        {"IPAGothic", gothic},
        {"IPAゴシック", gothic},
        {"ipaゴシック", gothic},
        {"ＭＳ ゴシック", gothic},
        {"IPAPGothic", pgothic},
        {"IPA Pゴシック", pgothic},
        {"ＭＳ Ｐゴシック", pgothic},
        {"DejaVu Serif", QStringLiteral("DejaVu Serif")},
    };
    for (const auto& [pszFace, family] : cases) {
        SCOPED_TRACE(pszFace);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, pszFace));
        EXPECT_EQ(QFontInfo(font.GetQFont()).family(), family);
        LOGFONT lf;
        ASSERT_TRUE(font.GetLogFont(&lf));
        EXPECT_STREQ(lf.lfFaceName, pszFace) << "the font keeps the name it was asked for";
    }
    EXPECT_EQ(AfxInstalledFamilyName(QString::fromUtf8("IPA Pゴシック")), pgothic);
    for (const char* pszNone : {"", "Sans Serif", "ＭＳ ゴシック", "Kivanta No Such Face"})
        EXPECT_TRUE(AfxInstalledFamilyName(QString::fromUtf8(pszNone)).isEmpty())
            << pszNone << ": a generic name or a substituted face is no family";
}

// Cell widths rest on these: IPAGothic is the fixed-pitch gothic (flag clear) whose
// average width is the half-width cell, IPAPGothic the proportional one.
TEST(GdiFont, TextMetricsOfTheJapaneseGothics)
{
    struct Case {
        const char* pszFace;
        int nTenths;
        bool bVariablePitch;
    };
    const Case cases[] = {
        {"IPAGothic", 90, false},
        {"IPAGothic", 120, false},
        {"IPAPGothic", 90, true},
        {"IPAPGothic", 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszFace) + " " + std::to_string(c.nTenths));
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.nTenths, c.pszFace));
        CDC dc;
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.bVariablePitch);
        EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), TMPF_VECTOR | TMPF_TRUETYPE);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        const LONG em = c.nTenths * 96 / 720;
        EXPECT_EQ(dc.GetTextExtent("日", 3).cx, em);
        if (!c.bVariablePitch) {
            EXPECT_EQ(2 * tm.tmAveCharWidth, em);
            EXPECT_EQ(dc.GetTextExtent("1234", 4).cx, 4 * tm.tmAveCharWidth);
        }
    }
}

TEST(GdiFont, UserInterfaceFontFromBothSystemQueries)
{
    LOGFONT lfIcon;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(LOGFONT) - 1, &lfIcon, 0));
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(LOGFONT), &lfIcon, 0));
    EXPECT_LT(lfIcon.lfHeight, 0);
    EXPECT_NE(lfIcon.lfFaceName[0], '\0');

    NONCLIENTMETRICSA ncm;
    ncm.cbSize = sizeof(ncm) - 4;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    ncm.cbSize = sizeof(ncm);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0));
    EXPECT_EQ(std::memcmp(&ncm.lfSmCaptionFont, &lfIcon, sizeof(LOGFONT)), 0);

    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lfIcon));
    EXPECT_EQ(font.GetQFont().pixelSize(), -lfIcon.lfHeight);
}

// The desktop's font of a Linux desktop (DejaVu Sans here) has no Japanese glyphs,
// so 年, 月 and the weekday names would come from another font than the digits: the
// interface font is the proportional Japanese gothic at the desktop font's size.
TEST(GdiFont, TheInterfaceFontIsAJapaneseGothicAtTheDesktopsSize)
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    ASSERT_FALSE(QFontDatabase::writingSystems(QFontInfo(desktop).family()).contains(QFontDatabase::Japanese))
        << "this check needs a desktop font without Japanese, as Debian's default is";
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAPGothic")));

    LOGFONT lf;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(LOGFONT), &lf, 0));
    EXPECT_STREQ(lf.lfFaceName, "IPAPGothic");
    const int nDesktopPixels = desktop.pixelSize() > 0
                                   ? desktop.pixelSize()
                                   : qRound(desktop.pointSizeF() * AfxGetScreenDeviceCaps(LOGPIXELSY) / 72.0);
    EXPECT_EQ(-lf.lfHeight, nDesktopPixels);

    // The face names a real family of the font list, so that the Font page finds
    // the calendar's fallback font there, and it writes Japanese.
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    EXPECT_EQ(QFontInfo(font.GetQFont()).family(), QStringLiteral("IPAPGothic"));
    const QFontMetrics metrics(font.GetQFont());
    for (const char32_t ch : {U'年', U'月', U'日', U'土'})
        EXPECT_TRUE(metrics.inFontUcs4(ch)) << static_cast<unsigned>(ch);

    NONCLIENTMETRICSA ncm;
    ncm.cbSize = sizeof(ncm);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    for (const LOGFONT* p : {&ncm.lfSmCaptionFont, &ncm.lfCaptionFont, &ncm.lfMenuFont, &ncm.lfMessageFont})
        EXPECT_TRUE(QFontDatabase::writingSystems(QString::fromUtf8(p->lfFaceName)).contains(QFontDatabase::Japanese))
            << p->lfFaceName;
}

TEST(GdiFont, FontIndirectTakesAnyFaceButNeedsACharacterHeight)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    CFont font;
    EXPECT_TRUE(font.CreateFontIndirect(&lf)) << "an empty face is the user-interface face";
    EXPECT_FALSE(font.CreateFontIndirect(&lf)) << "already holds a font";

    for (LONG lfHeight : {0L, 12L}) {
        lf.lfHeight = lfHeight;
        CFont other;
        EXPECT_FALSE(other.CreateFontIndirect(&lf)) << lfHeight;
    }
}

// A face that fills all 32 bytes with no terminator is cut to whole characters.
TEST(GdiFont, FaceNameIsCutAtACharacterBoundary)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    const char* const pszHiragana = "あいうえおかきくけこさ";  // 3 bytes each
    std::memcpy(lf.lfFaceName, pszHiragana, LF_FACESIZE);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    LOGFONT lfOut;
    ASSERT_TRUE(font.GetLogFont(&lfOut));
    EXPECT_EQ(std::string(lfOut.lfFaceName), std::string(pszHiragana, 30));
}

}  // namespace

namespace {

// The colours of an image other than the two it was drawn in.
int SmoothedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255) && image.pixel(x, y) != qRgb(0, 0, 0);
    return n;
}

}  // namespace

// At a whole scale text and filled shapes keep the classic unsmoothed look: black
// and white only. At a fractional one, where unsmoothed strokes come out one or two
// device pixels wide, both are drawn smooth at the device's pixels.
TEST(GdiFont, TextAndShapesAreSmoothedAtFractionalScalesOnly)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "IPAPGothic"));
    const POINT arrow[3] = {{16, 2}, {22, 10}, {16, 18}};
    for (double dScale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(dScale);
        QImage image(qRound(60 * dScale), qRound(20 * dScale), QImage::Format_RGB32);
        image.setDevicePixelRatio(dScale);
        for (const bool bText : {true, false}) {
            image.fill(qRgb(255, 255, 255));
            CDC dc;
            ASSERT_TRUE(dc.BeginPaintOn(&image));
            if (bText) {
                dc.SelectObject(&font);
                dc.SetBkMode(TRANSPARENT);
                dc.TextOut(2, 2, "2425", 4);
            } else {
                dc.SelectStockObject(BLACK_BRUSH);
                dc.Polygon(arrow, 3);
            }
            dc.EndPaint();
            EXPECT_EQ(SmoothedPixels(image) > 0, AfxIsFractionalScale(dScale) != FALSE) << (bText ? "text" : "arrow");
        }
    }
}
