// The Font page in a running property sheet: what its lists open with, what it
// offers, how the sample and the description follow the user's choices, and what
// OK hands back.
#include "app/calendarapp.h"
#include "platform/ui/combobox.h"
#include "platform/ui/font.h"
#include "platform/ui/help.h"
#include "platform/ui/propsheet.h"
#include "platform/core/winapp.h"
#include "props/fontpage.h"
#include "tests/props/page_testing.h"
#include "res/resource.h"
#include "tests/support/ownerwnd.h"
#include "tests/support/ime_testing.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The page's members and controls as a test sees them.
class CTestFontPage : public CFontPage {
public:
    // The cast gives null when the page has no such control or it is not a combo box, and the
    // helpers below use the result unchecked. They may therefore be called only with the ID of a
    // combo box and while the sheet is up.
    CComboBox* Combo(int nID) const { return dynamic_cast<CComboBox*>(GetDlgItem(nID)); }
    std::string Text(int nID) const
    {
        CString text;
        // A missing control reads as an empty string, so an empty result alone does not prove that
        // the control is there.
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->GetWindowText(text);
        return text.str();
    }
    // CB_GETCURSEL answers -1 when nothing is selected. The tests start their own variable at -2,
    // so an action that never ran cannot pass for an empty selection.
    int CurSel(int nID) const { return static_cast<int>(Combo(nID)->SendMessage(CB_GETCURSEL)); }
    std::vector<std::string> Entries(int nID) const
    {
        // Entries are collected in list order, so a position in this vector is also the index that
        // CurSel returns and Pick expects.
        std::vector<std::string> entries;
        for (int i = 0; i < Combo(nID)->GetCount(); ++i) {
            CString text;
            Combo(nID)->GetLBText(i, text);
            entries.push_back(text.str());
        }
        return entries;
    }
    // Clicks entry nIndex of a list, as the user picks it.
    void Pick(int nID, int nIndex) const
    {
        auto* pList = Combo(nID)->GetWidget()->findChild<QListWidget*>();
        // A failed assertion leaves only this helper; the calling test goes on, and its later
        // expectations then see a page on which nothing was picked.
        ASSERT_LT(nIndex, pList->count());
        // An item outside the visible part of the list has its rectangle outside the viewport,
        // where a click would miss it, so it is scrolled into view before the rectangle is taken.
        pList->scrollToItem(pList->item(nIndex));
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(nIndex)).center());
    }
    void PickText(int nID, const std::string& text) const
    {
        const std::vector<std::string> entries = Entries(nID);
        // The text must equal an entry exactly, including its case. The distance from the start of
        // the vector is the index handed to Pick.
        const auto it = std::find(entries.begin(), entries.end(), text);
        ASSERT_NE(it, entries.end()) << text << " is not offered";
        Pick(nID, static_cast<int>(it - entries.begin()));
    }
    // Types into an edit field, one key per character.
    void Type(int nID, const QString& text) const
    {
        auto* pEdit = Combo(nID)->GetWidget()->findChild<QLineEdit*>();
        pEdit->setFocus();
        // Moves the cursor to the end and drops any selection, so the characters are appended to
        // what the field holds. A test that wants to replace the text calls ClearField first.
        pEdit->end(false);
        // The character travels as the event's text, so no key code is needed for it. An empty
        // string sends no events and leaves the field as it was.
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    void ClearField(int nID) const
    {
        auto* pEdit = Combo(nID)->GetWidget()->findChild<QLineEdit*>();
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClick(pEdit, Qt::Key_Backspace);
    }
    LONG SampleHeight() const
    {
        LOGFONT lf;
        // Gives 0 when there is no sample font or its description cannot be read. HeightOf is
        // negative for the sizes used here, so 0 never matches an expected height.
        return m_pSampleFont && m_pSampleFont->GetLogFont(&lf) ? lf.lfHeight : 0;
    }
};

// The pixel height CreatePointFont gives nPoints on the screen.
LONG HeightOf(int nPoints)
{
    // A point is 1/72 inch and the size counts in tenths, hence the 720; the fraction is dropped.
    // At 96 dots per inch 12 points give 96 * 120 / 720 = 16, so -16, and 7 points give 9.33, so
    // -9. The minus sign marks a character height rather than a cell height in a LOGFONT.
    return -static_cast<LONG>(AfxGetScreenDeviceCaps(LOGPIXELSY) * nPoints * 10 / 720);
}


// What an action gives back when it failed to close the sheet.

class FontPageTest : public HiveTest {
protected:
    // Runs once, before the first test of the suite, so the substitutions are in place before any
    // page opens.
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }
    void SetUp() override
    {
        HiveTest::SetUp();
        // The main window pointer belongs to the global application object. It is kept here and
        // put back in TearDown, before m_owner is destroyed with the fixture; otherwise the
        // application would go on pointing at a window that no longer exists.
        m_pSaved = theApp.m_pMainWnd;
        theApp.m_pMainWnd = &m_owner;
    }
    void TearDown() override
    {
        theApp.m_pMainWnd = m_pSaved;
        HiveTest::TearDown();
    }

    // Runs a sheet holding only the page; act runs once the sheet is up, then OK
    // closes it (unless act closed it already). Returns what DoModal returns.
    int RunSheet(std::function<void(CPropertySheet&)> act)
    {
        return RunPageInSheet(m_page, [&](CPropertySheet& sheet) {
            act(sheet);
            // The handle is null once act has closed the sheet, and then there is nothing left to
            // send OK to. If an assertion ends act early, the sheet is still closed here, so the
            // modal loop ends.
            if (sheet.GetSafeHwnd())
                sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    }

    // The faces the page should offer, in the list's order.
    static std::vector<std::string> ExpectedFaces()
    {
        std::vector<QString> names;
        for (const AfxEnumeratedFamily& family : AfxSelectFontFamilies(AfxInstalledFontFamilies()))
            names.push_back(family.name);
        // Sorting is done on the QString names, before the conversion to bytes, so that case is
        // ignored for letters beyond ASCII too. The stable sort leaves names that differ only in
        // case in the order they were enumerated.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        std::vector<std::string> faces;
        for (const QString& name : names)
            faces.push_back(name.toStdString());
        return faces;
    }

    COwnerWnd m_owner{RECT{60, 60, 60 + 400, 60 + 300}};
    // One page object serves every sheet a test runs, and OK writes into its members. Tests that
    // loop over rows therefore set the face and the size again for each row.
    CTestFontPage m_page;

private:
    CWnd* m_pSaved = nullptr;
};

}  // namespace

// Only the entry that is the stored size exactly is selected; any other text stays
// as stored, so that OK without a change hands back what came in.
TEST_F(FontPageTest, StoredSizeSelectsOnlyTheEntryItMatchesExactly)
{
    // The unselected values include near misses: "7" begins "72", "1" begins "10", and "100"
    // begins with "10", so a match by prefix would select something for them. "12" is the fifth
    // entry, index 4, and "72" the sixteenth, index 15.
    struct Row {
        const char* stored;
        int cursel;
        const char* handedBack;
    } rows[] = {{"7", -1, "7"},     {"1", -1, "1"}, {"5", -1, "5"}, {"100", -1, "100"}, {"12", 4, "12"},
                {"72", 15, "72"}, {"", -1, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        m_page.m_strPointSize = row.stored;
        m_page.m_strTypeFace = "IPAGothic";
        int nCurSel = -2;
        std::vector<std::string> sizes;
        EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                      nCurSel = m_page.CurSel(IDC_POINT_SIZE);
                      sizes = m_page.Entries(IDC_POINT_SIZE);
                  }),
                  IDOK);
        EXPECT_EQ(nCurSel, row.cursel);
        EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                                   "26", "28", "36", "48", "72"}));
        // Sizes such as "1" and "100" come back unbound: OK alone does not force the text into the
        // range of 6 to 96. That happens when a pick rebuilds the sample.
        EXPECT_EQ(m_page.m_strPointSize, row.handedBack);
        EXPECT_EQ(m_page.m_strTypeFace, "IPAGothic");
    }
}

// A stored face of no installed family (a font removed for a while, a hive from
// another machine) is the user's still: it stays in the field, nothing is selected,
// and OK hands it back.
TEST_F(FontPageTest, UnknownFaceStaysAsStoredAndOnlyFilteredFacesAreOffered)
{
    const std::vector<std::string> expected = ExpectedFaces();
    // An empty expectation would let an empty list pass the comparison below.
    ASSERT_FALSE(expected.empty());
    m_page.m_strTypeFace = "No Such Face";
    m_page.m_strPointSize = "12";
    std::vector<std::string> faces;
    int nCurSel = -2;
    std::string field;
    EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                  faces = m_page.Entries(IDC_FACE_NAME);
                  nCurSel = m_page.CurSel(IDC_FACE_NAME);
                  field = m_page.Text(IDC_FACE_NAME);
              }),
              IDOK);
    EXPECT_EQ(faces, expected);
    EXPECT_EQ(nCurSel, -1);
    EXPECT_EQ(field, "No Such Face");
    EXPECT_EQ(m_page.m_strTypeFace, "No Such Face");
}

// The font list names each family once, in the current locale's language; a face
// stored by another of the family's names, or by the template face that stands for
// it, selects that family's entry and is handed back as stored. A pick stores the
// name picked.
TEST_F(FontPageTest, StoredFaceSelectsItsFamilyByAnyNameAndIsKeptUnlessAnotherIsPicked)
{
    // The names expected in the list are looked up instead of written out, because the list shows
    // a family under the name of the current locale.
    const std::string gothic = AfxInstalledFamilyName(QStringLiteral("IPAGothic")).toStdString();
    const std::string pgothic = AfxInstalledFamilyName(QStringLiteral("IPAPGothic")).toStdString();
    ASSERT_FALSE(gothic.empty());
    // Each row pairs a stored spelling with the entry it must select. "ipagothic" shows that case
    // is ignored.
    const std::pair<const char*, std::string> rows[] = {
        {"IPAGothic", gothic},     {"IPAゴシック", gothic},  {"ipagothic", gothic},
        {"ＭＳ ゴシック", gothic}, {"ＭＳ Ｐゴシック", pgothic}, {"DejaVu Serif", "DejaVu Serif"},
    };
    for (const auto& [pszStored, entry] : rows) {
        SCOPED_TRACE(pszStored);
        m_page.m_strTypeFace = pszStored;
        m_page.m_strPointSize = "12";
        std::string selected, field;
        std::vector<std::string> faces;
        LONG nSampleHeight = 0;
        EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                      const int nSel = m_page.CurSel(IDC_FACE_NAME);
                      faces = m_page.Entries(IDC_FACE_NAME);
                      // Without the test, an index of -1 would turn into a huge size_t and read
                      // far outside the vector. With nothing selected, the string stays empty and
                      // fails the comparison afterwards.
                      if (nSel >= 0)
                          selected = faces[static_cast<size_t>(nSel)];
                      field = m_page.Text(IDC_FACE_NAME);
                      nSampleHeight = m_page.SampleHeight();
                  }),
                  IDOK);
        EXPECT_EQ(selected, entry);
        EXPECT_EQ(std::count(faces.begin(), faces.end(), entry), 1) << "each family once";
        // The field and the selection may differ in spelling: with "ipagothic" stored, the
        // family's entry is selected while the field still reads "ipagothic".
        EXPECT_EQ(field, pszStored);
        EXPECT_EQ(nSampleHeight, HeightOf(12)) << "the sample is drawn in the family";
        EXPECT_EQ(m_page.m_strTypeFace, pszStored);
    }

    // Starts from an alias of one family and picks the other. The member must then hold the name
    // as listed, with nothing left of the alias.
    m_page.m_strTypeFace = "IPAゴシック";
    EXPECT_EQ(RunSheet([&](CPropertySheet&) { m_page.PickText(IDC_FACE_NAME, pgothic); }), IDOK);
    EXPECT_EQ(m_page.m_strTypeFace, pgothic);
}

// Calls the enumeration callback directly, without a sheet. Of the character sets tried, the
// Shift-JIS and ANSI faces are kept whether raster, TrueType or device, so the font type does not
// decide. A leading @ marks a vertical face, which is skipped even with an accepted character set.
TEST_F(FontPageTest, FaceCollectionSkipsVerticalFacesAndOtherCharacterSets)
{
    struct Row {
        const char* face;
        BYTE charSet;
        int nFontType;
        bool bKept;
    } rows[] = {
        {"IPAGothic", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, true},
        {"@IPAGothic", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, false},
        {"Fixed", ANSI_CHARSET, RASTER_FONTTYPE, true},
        {"Printer Gothic", ANSI_CHARSET, DEVICE_FONTTYPE, true},
        {"Symbol", 2, TRUETYPE_FONTTYPE, false},           // SYMBOL_CHARSET
        {"Arabic Transparent", 178, TRUETYPE_FONTTYPE, false},  // ARABIC_CHARSET
        {"Default", DEFAULT_CHARSET, TRUETYPE_FONTTYPE, false},
    };
    std::vector<CString> names;
    for (const Row& row : rows) {
        ENUMLOGFONT elf;
        std::snprintf(elf.elfLogFont.lfFaceName, LF_FACESIZE, "%s", row.face);
        elf.elfLogFont.lfCharSet = row.charSet;
        NEWTEXTMETRIC ntm;
        // The last argument carries the vector that collects the names. The result must be 1 for
        // skipped faces too, since a font enumeration stops as soon as its callback returns 0.
        EXPECT_EQ(CFontPage::AddFaceName(&elf, &ntm, row.nFontType, reinterpret_cast<LPARAM>(&names)), 1) << row.face;
    }
    std::vector<CString> expected;
    for (const Row& row : rows) {
        if (row.bKept)
            expected.emplace_back(row.face);
    }
    // The comparison covers order as well: the kept faces must stand in the order they were passed
    // in.
    EXPECT_EQ(names, expected);
}

TEST_F(FontPageTest, DescriptionFollowsTheChosenFace)
{
    m_page.m_strTypeFace = "IPAPGothic";
    m_page.m_strPointSize = "12";
    // Control texts can be read only while the sheet is up, so the action copies them out and the
    // comparisons follow after it has closed.
    std::string atOpen, afterPick;
    EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                  atOpen = m_page.Text(IDC_FONT_TYPE);
                  m_page.PickText(IDC_FACE_NAME, "IPAGothic");
                  afterPick = m_page.Text(IDC_FONT_TYPE);
              }),
              IDOK);
    EXPECT_EQ(atOpen, "A propotional TrueType font.");
    EXPECT_EQ(afterPick, "A fixed pitch TrueType font.");
    EXPECT_EQ(m_page.m_strTypeFace, "IPAGothic");
}

TEST_F(FontPageTest, DescriptionStringByTheLowFourBitsOfPitchAndFamily)
{
    // In this Windows flag set, TMPF_FIXED_PITCH being set means a variable pitch, which is why
    // the rows with it expect the proportional strings. Only four combinations have a description:
    // no bits, pitch alone, vector with TrueType, and those two with pitch. The other combinations
    // listed give 0. 0x36 is cut to 0x06 and so counts as fixed TrueType.
    struct Row {
        BYTE bits;
        UINT id;
    } rows[] = {
        {0x00, IDS_FIXED_RASTER},
        {TMPF_FIXED_PITCH, IDS_PROPORTIONAL_RASTER},
        {TMPF_VECTOR | TMPF_TRUETYPE, IDS_FIXED_TRUETYPE},
        {TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE, IDS_PROPORTIONAL_TRUETYPE},
        {0x30 | TMPF_VECTOR | TMPF_TRUETYPE, IDS_FIXED_TRUETYPE},  // the family nibble plays no part
        {TMPF_VECTOR, 0},
        {TMPF_FIXED_PITCH | TMPF_VECTOR, 0},
        {TMPF_TRUETYPE, 0},
        {TMPF_DEVICE, 0},
        {TMPF_DEVICE | TMPF_VECTOR | TMPF_TRUETYPE, 0},
        {0x0F, 0},
    };
    // A BYTE would be printed as a character, so it is widened to make a failure show the number.
    for (const Row& row : rows)
        EXPECT_EQ(CFontPage::FontTypeStringId(row.bits), row.id) << static_cast<int>(row.bits);
    const std::vector<std::pair<UINT, const char*>> texts = {
        {IDS_FIXED_RASTER, "A fixed pitch raster font."},
        {IDS_PROPORTIONAL_RASTER, "A propotional raster font."},
        {IDS_FIXED_TRUETYPE, "A fixed pitch TrueType font."},
        {IDS_PROPORTIONAL_TRUETYPE, "A propotional TrueType font."},
    };
    // Checks the other half of the path: each ID must load from the resources, and with exactly
    // this text.
    for (const auto& [nID, pszText] : texts) {
        CString text;
        EXPECT_TRUE(text.LoadString(nID));
        EXPECT_EQ(text, pszText);
    }
}

TEST_F(FontPageTest, ChoosingASizeRebuildsTheSampleAndLeavesTheDescription)
{
    m_page.m_strTypeFace = "IPAGothic";
    m_page.m_strPointSize = "12";
    LONG nAtOpen = 0, nAfterPick = 0;
    std::string description;
    // Both flags start at the opposite of what is expected, so the test fails if the action never
    // reaches them.
    BOOL bModifiedBefore = TRUE, bModifiedAfter = FALSE;
    const CFont* pSampleShows = nullptr;
    EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                  nAtOpen = m_page.SampleHeight();
                  bModifiedBefore = m_page.IsModified();
                  // The face does not change here, so a rewritten description would read the same
                  // as before. The marker text makes any rewrite visible.
                  m_page.GetDlgItem(IDC_FONT_TYPE)->SetWindowText("untouched");
                  m_page.PickText(IDC_POINT_SIZE, "72");
                  nAfterPick = m_page.SampleHeight();
                  description = m_page.Text(IDC_FONT_TYPE);
                  bModifiedAfter = m_page.IsModified();
                  pSampleShows = m_page.GetDlgItem(IDC_SAMPLE)->GetFont();
              }),
              IDOK);
    EXPECT_EQ(nAtOpen, HeightOf(12));
    EXPECT_EQ(nAfterPick, HeightOf(72));
    EXPECT_EQ(description, "untouched");
    EXPECT_FALSE(bModifiedBefore);
    EXPECT_TRUE(bModifiedAfter);
    // The control must show the font that the page holds after the pick, not the one it opened
    // with. Only the pointers are compared.
    EXPECT_EQ(pSampleShows, m_page.m_pSampleFont);
    EXPECT_EQ(m_page.m_strPointSize, "72");
}

TEST_F(FontPageTest, TypingMarksModifiedWithoutTouchingTheSampleAndOkStoresTheText)
{
    m_page.m_strTypeFace = "IPAGothic";
    m_page.m_strPointSize = "12";
    const CFont* pBefore = nullptr;
    const CFont* pAfter = nullptr;
    LONG nHeight = 0;
    BOOL bModified = FALSE;
    EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                  pBefore = m_page.m_pSampleFont;
                  m_page.ClearField(IDC_POINT_SIZE);
                  // 99 lies above the upper bound of 96 but is kept as typed, because no pick
                  // follows to rebuild the sample and bind the text.
                  m_page.Type(IDC_POINT_SIZE, QStringLiteral("99"));
                  bModified = m_page.IsModified();
                  pAfter = m_page.m_pSampleFont;
                  nHeight = m_page.SampleHeight();
              }),
              IDOK);
    EXPECT_TRUE(bModified);
    EXPECT_EQ(pAfter, pBefore);
    // The height is checked beside the pointer, since the same font object could have been
    // refilled with another size.
    EXPECT_EQ(nHeight, HeightOf(12));
    EXPECT_EQ(m_page.m_strPointSize, "99");
}

// A name or size committed whole by an input method over the field's selected
// text keeps what fits in the field's bytes, and OK hands that back.
TEST_F(FontPageTest, AnInputMethodCommitKeepsWhatFitsInTheFontFields)
{
    const QString face = QStringLiteral("游ゴシック体").repeated(3);  // 36 bytes
    // The limits count bytes of a double-byte character set: 32 for the face, which is 16 of the
    // 18 characters, and 2 for the size, which the first full-width digit fills by itself.
    const struct {
        const char* name;
        int nID;
        QString commit;
        std::string face, size;
    } rows[] = {
        {"a face of 36 bytes keeps its first 32", IDC_FACE_NAME, face, face.left(16).toStdString(), "12"},
        {"full-width digits: one of the size's two bytes each", IDC_POINT_SIZE, QStringLiteral("１２"), "IPAGothic",
         "１"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_page.m_strTypeFace = "IPAGothic";
        m_page.m_strPointSize = "12";
        BeepCounter beeps;
        EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                      auto* pEdit = m_page.Combo(row.nID)->GetWidget()->findChild<QLineEdit*>();
                      pEdit->setFocus();
                      // The commit replaces the selection, so the old text no longer takes up
                      // room. Left in place, "12" would already fill the size field.
                      pEdit->selectAll();
                      SendCommit(pEdit, row.commit);
                  }),
                  IDOK);
        // Each row's commit is too long, and the cut must sound once, not once per lost character.
        // The counter is created anew for each row.
        EXPECT_EQ(beeps.Count(), 1);
        EXPECT_EQ(m_page.m_strTypeFace, row.face);
        EXPECT_EQ(m_page.m_strPointSize, row.size);
    }
}

TEST_F(FontPageTest, SizeTextIsBoundToSixAndNinetySixWhenTheSampleIsRebuilt)
{
    // A negative number wraps to 16 bits without a sign: -5 becomes 65536 - 5 = 65531, which is
    // above 96 and bound to it. "7" is kept although the list does not offer it, so the bounds
    // decide and not the entries.
    struct Row {
        const char* typed;
        int nPoints;
        const char* field;
    } rows[] = {
        {"-5", 96, "96"},  // read as 65531
        {"99", 96, "96"},
        {"5", 6, "6"},
        {"x", 6, "6"},     // not a number: the smallest size
        {"", 6, "6"},
        {"7", 7, "7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        m_page.m_strTypeFace = "IPAPGothic";
        m_page.m_strPointSize = "12";
        LONG nHeight = 0;
        std::string field;
        EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                      m_page.ClearField(IDC_POINT_SIZE);
                      m_page.Type(IDC_POINT_SIZE, QString::fromUtf8(row.typed));
                      // The pick of another face makes the page read the size text, bind it,
                      // rebuild the sample and write the bound number back into the field. The
                      // page opens with IPAPGothic so that this pick is a real change.
                      m_page.PickText(IDC_FACE_NAME, "IPAGothic");
                      nHeight = m_page.SampleHeight();
                      field = m_page.Text(IDC_POINT_SIZE);
                  }),
                  IDOK);
        EXPECT_EQ(nHeight, HeightOf(row.nPoints));
        EXPECT_EQ(field, row.field);
        EXPECT_EQ(m_page.m_strPointSize, row.field);
    }
}

TEST_F(FontPageTest, ContextHelpShowsTheControlsTopic)
{
    QFile file(QString::fromStdString(ConfigHome()) + "/Kivanta.hlp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[66557]\nフォント名\n[66558]\nサイズ\n[66548]\nサンプル\n");
    // Closing flushes the topics to disk before the help code reads them.
    file.close();
    AfxSetHelpFolderForTesting(ConfigHome().c_str());
    std::vector<DWORD> shown;
    AfxSetHelpPopupObserverForTesting([&](DWORD dwContextId, const CString&) { shown.push_back(dwContextId); });
    RunSheet([&](CPropertySheet&) {
        for (int nID : {IDC_FACE_NAME, IDC_POINT_SIZE, IDC_SAMPLE}) {
            // The request is built by hand and sent to the page, naming the control in question by
            // both its ID and its window.
            HELPINFO info;
            info.iCtrlId = nID;
            info.hItemHandle = m_page.GetDlgItem(nID);
            m_page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
    });
    // The observer and the help folder outlive the test, and the observer refers to the local
    // vector, so both are reset before the function ends.
    AfxSetHelpPopupObserverForTesting({});
    AfxSetHelpFolderForTesting(nullptr);
    EXPECT_EQ(shown, (std::vector<DWORD>{66557, 66558, 66548}));
}

// Both lists show whole rows only, as the lists of simple combo boxes do.
TEST_F(FontPageTest, BothListsShowWholeRows)
{
    m_page.m_strTypeFace = "IPAGothic";
    m_page.m_strPointSize = "12";
    EXPECT_EQ(RunSheet([&](CPropertySheet&) {
                  for (int nID : {IDC_FACE_NAME, IDC_POINT_SIZE}) {
                      SCOPED_TRACE(nID);
                      auto* pList = m_page.Combo(nID)->GetWidget()->findChild<QListWidget*>();
                      ASSERT_NE(pList, nullptr);
                      // The row height is measured on row 0, which must exist for the remainder
                      // below to mean anything.
                      ASSERT_GT(pList->count(), 0);
                      // The frame takes its width at top and bottom, and what is left must be a
                      // multiple of the row height. With a frame of 1 and rows of 16, a height of
                      // 130 leaves 128, which is 8 whole rows.
                      EXPECT_EQ((pList->height() - 2 * pList->frameWidth()) % pList->sizeHintForRow(0), 0);
                  }
              }),
              IDOK);
}
