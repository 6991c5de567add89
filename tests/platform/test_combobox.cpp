// The simple combo box: its messages, sorting, prefix selection, the limit of its
// edit field, what it tells its parent, and DDX_CBString.
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Make creates the combo box under this id. The data exchange test also uses the next id, 1022, as
// one that no control has.
constexpr UINT IDC_COMBO = 1021;

// A parent window that records the notifications of its children.
class CParentWnd : public CWnd {
public:
    CParentWnd()
    {
        CreateEx(0, AfxRegisterWndClass(0, IDC_ARROW, 0, 0), "Parent", WS_OVERLAPPED | WS_CAPTION, 50, 50, 300, 300,
                 nullptr, 0);
        ShowWindow(SW_SHOW);
    }
    // The window is destroyed here, while the object is still a CParentWnd, and not left to the
    // base class.
    ~CParentWnd() override { DestroyWindow(); }

    // (control id, notification code, the control) of each WM_COMMAND received.
    struct Note {
        UINT nID;
        WORD nCode;
        CWnd* pFrom;
    };
    std::vector<Note> m_notes;
    // What the combo box's selection and text were when each notification came.
    std::vector<std::pair<int, std::string>> m_seen;

protected:
    // Takes the id from the low word of wParam, the code from the high word and the sending
    // control from lParam. The control is asked for its selection and text inside the handler, so
    // m_seen holds what a real parent would read at that moment, not the state after the input has
    // settled. Both vectors grow by one per call, so an index means the same notification in each.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        auto* pFrom = reinterpret_cast<CWnd*>(lParam);
        m_notes.push_back({LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)), pFrom});
        CString text;
        pFrom->GetWindowText(text);
        m_seen.emplace_back(static_cast<int>(pFrom->SendMessage(CB_GETCURSEL)), text.str());
        return TRUE;
    }
};

// Holds one combo box in a recording parent. A test calls Make first, because the style differs
// from test to test and the helpers look inside the created widget.
class ComboBoxTest : public ::testing::Test {
protected:
    // Adds the common styles to the test's own and waits until the parent is on screen, since the
    // tests click in the list and look at visible parts.
    void Make(DWORD dwStyle)
    {
        ASSERT_TRUE(m_combo.Create(dwStyle | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 160, 200}, &m_parent, IDC_COMBO));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.GetWidget()));
    }
    // Looks up the Qt child that does the editing, so that keys can be sent to it directly. Valid
    // only after Make.
    QLineEdit* Edit() { return m_combo.GetWidget()->findChild<QLineEdit*>(); }
    QListWidget* List() { return m_combo.GetWidget()->findChild<QListWidget*>(); }
    // Types text into the edit field one character at a time, as keys would.
    void Type(const QString& text)
    {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, Edit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    std::string Text()
    {
        CString text;
        m_combo.GetWindowText(text);
        return text.str();
    }
    // Each text travels as a pointer in lParam. The index that comes back is ignored here; the
    // sorting test sends the message itself to check it.
    void Add(std::initializer_list<const char*> texts)
    {
        for (const char* psz : texts)
            m_combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
    }
    // Reads the list back through messages alone. Each buffer is one longer than the reported
    // length and filled with '#', so the check of its last character proves that the control wrote
    // the terminator: "72" reports 2, gets three bytes, and must answer 2 and leave '\0' in the
    // third.
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        const int nCount = static_cast<int>(m_combo.SendMessage(CB_GETCOUNT));
        for (int i = 0; i < nCount; ++i) {
            std::string buffer(static_cast<size_t>(m_combo.SendMessage(CB_GETLBTEXTLEN, i)) + 1, '#');
            EXPECT_EQ(m_combo.SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data())),
                      static_cast<LRESULT>(buffer.size() - 1));
            EXPECT_EQ(buffer.back(), '\0');
            buffer.pop_back();
            entries.push_back(buffer);
        }
        return entries;
    }

    // Declared before m_combo, so it is destroyed after it: the combo box goes while its parent
    // still exists.
    CParentWnd m_parent;
    CComboBox m_combo;
};

}  // namespace

TEST_F(ComboBoxTest, SortedListOrdersWithoutRegardToCaseAndAnswersTheIndex)
{
    Make(CBS_SIMPLE | CBS_SORT);
    struct Row {
        const char* text;
        LRESULT index;
    } rows[] = {{"mincho", 0}, {"Gothic", 0}, {"arial", 0}, {"Zapf", 3}, {"IPAGothic", 2}, {"gothic", 2}};
    // The expected index depends on what was added before. With arial, Gothic, mincho and Zapf in
    // the list, IPAGothic goes in at 2; then gothic, equal to Gothic but for case, goes in after
    // it, also at 2.
    for (const Row& row : rows)
        EXPECT_EQ(m_combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text)), row.index) << row.text;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"arial", "Gothic", "gothic", "IPAGothic", "mincho", "Zapf"}));
    // Six entries have the indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(m_combo.SendMessage(CB_GETLBTEXTLEN, 6), CB_ERR);
    EXPECT_TRUE(m_parent.m_notes.empty()) << "the program's own changes tell the parent nothing";
}

TEST_F(ComboBoxTest, UnsortedListKeepsTheOrderOfAddingAndShowsItsScrollBar)
{
    Make(CBS_SIMPLE | CBS_DISABLENOSCROLL);
    // Sorted as text these would be 10, 72, 8, so the order of adding cannot be mistaken for a
    // sorted one.
    Add({"8", "72", "10"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"8", "72", "10"}));
    EXPECT_TRUE(List()->verticalScrollBar()->isVisible()) << "shown although three entries need no scrolling";
}

TEST_F(ComboBoxTest, SelectingCopiesTheEntryIntoTheEditField)
{
    Make(CBS_SIMPLE);
    Add({"8", "9", "72", "7", "IPAGothic"});
    EXPECT_EQ(m_combo.SendMessage(CB_GETCURSEL), CB_ERR) << "nothing is selected at first";

    // The rows run in order on the same control, and each starts from the selection and text the
    // one before left. The search begins after the start index and wraps: from 3, "7" passes 4, 0
    // and 1 and stops at "72" in 2. The no-match row expects entry 4 only because the row before
    // selected it. The last two rows clear the selection but leave "8" in the field, and answer
    // CB_ERR even when -1 was asked for.
    struct Row {
        const char* what;
        UINT message;
        int start;
        const char* arg;  // lParam text, or nullptr
        LRESULT result;
        int cursel;
        const char* text;
    } rows[] = {
        {"set 1", CB_SETCURSEL, 1, nullptr, 1, 1, "9"},
        {"prefix 7 from the start", CB_SELECTSTRING, -1, "7", 2, 2, "72"},
        {"prefix 7 after 2", CB_SELECTSTRING, 2, "7", 3, 3, "7"},
        {"prefix 7 after 3 wraps round", CB_SELECTSTRING, 3, "7", 2, 2, "72"},
        {"case-insensitive prefix", CB_SELECTSTRING, -1, "ipag", 4, 4, "IPAGothic"},
        {"no match leaves everything", CB_SELECTSTRING, -1, "5", CB_ERR, 4, "IPAGothic"},
        {"empty prefix matches the first", CB_SELECTSTRING, -1, "", 0, 0, "8"},
        {"set out of range clears", CB_SETCURSEL, 5, nullptr, CB_ERR, CB_ERR, "8"},
        {"set -1 clears", CB_SETCURSEL, -1, nullptr, CB_ERR, CB_ERR, "8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(m_combo.SendMessage(row.message, static_cast<WPARAM>(row.start), reinterpret_cast<LPARAM>(row.arg)),
                  row.result);
        EXPECT_EQ(m_combo.SendMessage(CB_GETCURSEL), row.cursel);
        EXPECT_EQ(Text(), row.text);
    }
    // The last row left nothing selected, so a selection made by the search would show in the next
    // check.
    EXPECT_EQ(m_combo.SendMessage(CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("IPA")), 4);
    EXPECT_EQ(m_combo.SendMessage(CB_GETCURSEL), CB_ERR) << "finding selects nothing";
    EXPECT_TRUE(m_parent.m_notes.empty());
}

TEST_F(ComboBoxTest, WindowTextIsTheEditField)
{
    Make(CBS_SIMPLE);
    m_combo.SetWindowText("ＭＳ ゴシック");
    EXPECT_EQ(Edit()->text(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(Text(), "ＭＳ ゴシック");
    EXPECT_TRUE(m_parent.m_notes.empty());
}

TEST_F(ComboBoxTest, PickingInTheListTellsSelEndOkWithTheEntryInTheField)
{
    Make(CBS_SIMPLE);
    Add({"8", "9", "10", "11"});
    QListWidget* pList = List();
    // The click goes to the viewport because visualItemRect answers in the viewport's coordinates.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(2)).center());
    m_combo.SetFocus();
    QTest::keyClick(Edit(), Qt::Key_Down);
    QTest::keyClick(Edit(), Qt::Key_Up);
    QTest::keyClick(Edit(), Qt::Key_Up);
    QTest::keyClick(Edit(), Qt::Key_Up);
    QTest::keyClick(Edit(), Qt::Key_Up);  // already at the top: nothing changes

    // Six inputs give five notifications: the click selects 2, Down 3, three Ups 2, 1 and 0, and
    // the last Up cannot move. The texts show that the field already holds the new entry when the
    // parent is told.
    const std::vector<std::pair<int, std::string>> expected = {{2, "10"}, {3, "11"}, {2, "10"}, {1, "9"}, {0, "8"}};
    EXPECT_EQ(m_parent.m_seen, expected);
    for (const auto& note : m_parent.m_notes) {
        EXPECT_EQ(note.nID, IDC_COMBO);
        EXPECT_EQ(note.nCode, CBN_SELENDOK);
        EXPECT_EQ(note.pFrom, &m_combo);
    }
}

TEST_F(ComboBoxTest, TypingTellsEditChangeAndClearsTheSelection)
{
    Make(CBS_SIMPLE);
    Add({"8", "9"});
    m_combo.SendMessage(CB_SETCURSEL, 1);
    m_combo.SetFocus();
    // Puts the cursor behind the selected entry's "9" with nothing marked, so that the typed
    // character is appended and gives "99" instead of replacing the text.
    Edit()->end(false);
    Type(QStringLiteral("9"));
    ASSERT_EQ(m_parent.m_notes.size(), 1u);
    EXPECT_EQ(m_parent.m_notes[0].nCode, CBN_EDITCHANGE);
    // The selection is already gone when the parent hears of the edit, so a handler that reads
    // both never sees entry 1 beside the text "99".
    EXPECT_EQ(m_parent.m_seen[0], (std::pair<int, std::string>{CB_ERR, "99"}));
}

TEST_F(ComboBoxTest, LimitCountsAnsiLengthAndLeavesTheProgramsTextAlone)
{
    Make(CBS_SIMPLE);
    struct Row {
        int limit;
        const char* typed;
        const char* kept;
    } rows[] = {
        {2, "123", "12"},
        {2, "日本", "日"},      // a kanji counts 2
        {2, "ｶﾅｶ", "ｶﾅ"},       // half-width katakana counts 1
        {0, "12345", "12345"},  // no limit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Empties the field so that each row types into the whole limit. With limit 2, 日 uses it
        // up and 本 is refused, while two half-width katakana fit and the third does not.
        m_combo.SetWindowText("");
        EXPECT_EQ(m_combo.SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(row.limit)), TRUE);
        m_combo.SetFocus();
        Type(QString::fromUtf8(row.typed));
        EXPECT_EQ(Text(), row.kept);
    }
    // The last row switched the limit off, so it is set again before a program text of three
    // characters is tried against it.
    m_combo.SendMessage(CB_LIMITTEXT, 2);
    m_combo.SetWindowText("100");
    EXPECT_EQ(Text(), "100") << "text from the program is not cut";
}

TEST_F(ComboBoxTest, DataExchangeLoadsByPrefixOrIntoTheFieldAndSavesTheField)
{
    Make(CBS_SIMPLE);
    Add({"8", "72", "7"});
    struct Row {
        const char* value;
        int cursel;
        const char* text;
    } rows[] = {{"7", 1, "72"}, {"5", CB_ERR, "5"}, {"100", CB_ERR, "100"}, {"", 0, "8"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // Clears the selection left by the row before, so that the index checked below can only
        // come from this load.
        m_combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        CString value(row.value);
        // FALSE loads the control from the value, TRUE saves the control into it. A load takes the
        // first entry that begins with the value: "7" selects "72" at 1, although "7" itself
        // stands at 2. Without a match the value goes into the field and nothing is selected. The
        // empty value matches the first entry.
        CDataExchange load(&m_parent, FALSE);
        DDX_CBString(&load, IDC_COMBO, value);
        EXPECT_FALSE(load.HasFailed());
        EXPECT_EQ(m_combo.SendMessage(CB_GETCURSEL), row.cursel);
        EXPECT_EQ(Text(), row.text);
    }
    m_combo.SetWindowText("99");
    CString saved;
    CDataExchange save(&m_parent, TRUE);
    DDX_CBString(&save, IDC_COMBO, saved);
    EXPECT_EQ(saved, "99");

    // No control has this id, so the exchange must report failure and leave the variable with the
    // "99" saved before.
    CDataExchange missing(&m_parent, TRUE);
    DDX_CBString(&missing, IDC_COMBO + 1, saved);
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(saved, "99");
}
