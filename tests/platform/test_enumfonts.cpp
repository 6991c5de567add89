// Font enumeration: which families are reported, once each, with which character
// set and font type, and the callback's power to stop it.
#include "platform/ui/font.h"
#include "platform/ui/paintdc.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One callback's report, copied out of the structures it was handed so that the tests can examine
// it after the enumeration has ended.
struct Reported {
    std::string face;
    std::string fullName;
    BYTE charSet;
    BYTE pitchAndFamily;
    int nFontType;
};

struct Collector {
    std::vector<Reported> faces;
    size_t nStopAfter = 0;  // 0: never stop
};

// Recovers the Collector whose address travels in lParam, so the callback needs no global state.
// The caller must pass a live Collector through that argument.
int Collect(ENUMLOGFONT* pElf, NEWTEXTMETRIC* pNtm, int nFontType, LPARAM lParam)
{
    auto* pCollector = reinterpret_cast<Collector*>(lParam);
    pCollector->faces.push_back({pElf->elfLogFont.lfFaceName, pElf->elfFullName, pElf->elfLogFont.lfCharSet,
                                 pNtm->tmPitchAndFamily, nFontType});
    // The size is compared after the push, so it is at least 1 here: nStopAfter = 1 answers 0 on
    // the first report, while nStopAfter = 0 is not matched and the enumeration goes on.
    return pCollector->faces.size() == pCollector->nStopAfter ? 0 : 1;
}

std::vector<Reported> EnumerateAll(LPCSTR lpszFamily = nullptr)
{
    Collector collector;
    CClientDC dc(nullptr);
    EnumFontFamilies(&dc, lpszFamily, Collect, reinterpret_cast<LPARAM>(&collector));
    return collector.faces;
}

// Returns the first match, or null when the face was not reported. The pointer leads into the
// caller's vector, so it holds just as long as that vector lives unchanged.
const Reported* Find(const std::vector<Reported>& faces, const std::string& face)
{
    for (const Reported& r : faces) {
        if (r.face == face)
            return &r;
    }
    return nullptr;
}

using WS = QFontDatabase::WritingSystem;

}  // namespace

// The Japanese gothics come from fonts-ipafont-gothic, which the setup installs.
TEST(EnumFontFamilies, ReportsTheJapaneseGothicsOnceAsShiftJisTrueType)
{
    const std::vector<Reported> faces = EnumerateAll();
    struct Row {
        const char* face;
        BYTE fixedBit;  // TMPF_FIXED_PITCH means variable pitch
    } rows[] = {{"IPAGothic", 0}, {"IPAPGothic", TMPF_FIXED_PITCH}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.face);
        // Counted separately because Find stops at the first match and would hide a duplicate.
        int nCount = 0;
        for (const Reported& r : faces)
            nCount += r.face == row.face ? 1 : 0;
        EXPECT_EQ(nCount, 1);
        const Reported* pFace = Find(faces, row.face);
        ASSERT_NE(pFace, nullptr);
        EXPECT_EQ(pFace->charSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(pFace->nFontType, TRUETYPE_FONTTYPE);
        // The mask drops the remaining bits of the byte, so the font's family class does not
        // influence the comparison.
        EXPECT_EQ(pFace->pitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH),
                  TMPF_VECTOR | TMPF_TRUETYPE | row.fixedBit);
        EXPECT_EQ(pFace->fullName, row.face) << "the regular face stands for its family";
    }
}

// Checks both directions: each report has a bare, unrepeated name, and each family that
// AfxSelectFontFamilies picks has a report.
TEST(EnumFontFamilies, ReportsEveryInstalledFamilyByItsBareNameOnce)
{
    const std::vector<Reported> faces = EnumerateAll();
    std::vector<std::string> seen;
    for (const Reported& r : faces) {
        EXPECT_EQ(r.face.find('['), std::string::npos) << r.face;
        // Counted before the name is added to seen, otherwise each face would find itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), r.face), 0) << r.face << " reported twice";
        seen.push_back(r.face);
        EXPECT_TRUE(r.charSet == ANSI_CHARSET || r.charSet == SHIFTJIS_CHARSET) << r.face;
    }
    for (const AfxEnumeratedFamily& family : AfxSelectFontFamilies(AfxInstalledFontFamilies()))
        EXPECT_NE(Find(faces, family.name.toStdString()), nullptr) << family.name.toStdString();
}

TEST(EnumFontFamilies, CallbackAnsweringZeroStopsTheEnumeration)
{
    Collector collector;
    collector.nStopAfter = 1;
    CClientDC dc(nullptr);
    // With a single family, stopping after the first report would look the same as running to the
    // end.
    ASSERT_GT(EnumerateAll().size(), 1u);
    // The enumeration hands back the callback's last answer, hence 0.
    EXPECT_EQ(EnumFontFamilies(&dc, nullptr, Collect, reinterpret_cast<LPARAM>(&collector)), 0);
    EXPECT_EQ(collector.faces.size(), 1u);
}

TEST(EnumFontFamilies, NamedFamilyReportsItsStylesOnly)
{
    // The lower-case request shows that the lookup ignores case, while the reports below still
    // carry the family's own spelling.
    const std::vector<Reported> faces = EnumerateAll("ipagothic");
    // One report is expected per style, unlike the enumeration without a name, which gives one per
    // family.
    ASSERT_EQ(faces.size(), static_cast<size_t>(QFontDatabase::styles("IPAGothic").size()));
    for (const Reported& r : faces)
        EXPECT_EQ(r.face, "IPAGothic");
    EXPECT_TRUE(EnumerateAll("No Such Family").empty());
}

TEST(AfxSelectFontFamilies, MergesFoundriesFiltersWritingSystemsAndTypes)
{
    // "Gothic [a]" has Latin and false, "Gothic [b]" has Japanese and true: merged, Japanese
    // decides the character set and a single true is enough for TRUETYPE_FONTTYPE. Symbol and
    // Arabic families without Latin or Japanese drop out.
    const std::vector<AfxFontFamilyEntry> entries = {
        {"Nimbus Sans [urw]", {WS::Latin, WS::Greek}, true},
        {"Nimbus Sans [foundry2]", {WS::Latin}, false},
        {"Symbolic", {WS::Symbol}, true},
        {"Arabic Only", {WS::Arabic}, true},
        {"Fixed", {WS::Latin}, false},
        {"Gothic [a]", {WS::Latin}, false},
        {"Gothic [b]", {WS::Japanese}, true},
        {"Mincho", {WS::Japanese}, false},
    };
    struct Expected {
        const char* name;
        BYTE charSet;
        int nFontType;
    } expected[] = {
        {"Nimbus Sans", ANSI_CHARSET, TRUETYPE_FONTTYPE},
        {"Fixed", ANSI_CHARSET, RASTER_FONTTYPE},
        {"Gothic", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE},
        {"Mincho", SHIFTJIS_CHARSET, RASTER_FONTTYPE},
    };
    const std::vector<AfxEnumeratedFamily> families = AfxSelectFontFamilies(entries);
    // Must stop the test on a mismatch, since the loop indexes expected by the position in
    // families.
    ASSERT_EQ(families.size(), std::size(expected));
    for (size_t i = 0; i < families.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(families[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(families[i].charSet, expected[i].charSet);
        EXPECT_EQ(families[i].nFontType, expected[i].nFontType);
    }
    // The foundry is cut from name but kept in qtName.
    EXPECT_EQ(families[0].qtName, QStringLiteral("Nimbus Sans [urw]"));
}
