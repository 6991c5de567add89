// The memo editor: the dialog on its own (label, field, limit, Delete), and the
// double-click of the calendar window that runs it on the memo store.
#include "tests/memo/memo_testing.h"
#include "tests/window/window_testing.h"

#include "tests/hive/hive_helpers.h"
#include "tests/support/ime_testing.h"

#include "memo/memodlg.h"
#include "platform/core/text.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/font.h"
#include "platform/core/hive.h"
#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// What a test's action gives back when it left the dialog open, so that the test
// fails instead of waiting for ever.
constexpr int kLeftOpen = 0x4B1D;

using DialogAction = std::function<void(CMemoDlg&)>;

// The editor now on screen, if any.
CMemoDlg* ShownMemoDlg()
{
    // A top-level widget can outlive its time on screen, so hidden ones are passed over: without
    // that test an editor that has already ended could be taken for one still open.
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (!pWidget->isVisible())
            continue;
        // The cast yields null for the calendar and other windows that are not editors, so the
        // search goes on past them. The first match is returned, which suffices as long as one
        // editor at a time is open.
        if (auto* pDlg = dynamic_cast<CMemoDlg*>(CWnd::FromWidget(pWidget)))
            return pDlg;
    }
    return nullptr;
}

// Acts on the editor once it is up and active (the window system activates a new
// window in its own time), then ends it with kLeftOpen if the action did not.
void ActOnEditorWhenShown(QObject* pGuard, bool* pbOpened, const DialogAction& act)
{
    // A zero timer fires only when an event loop turns, here the editor's own modal loop, so this
    // must be queued before the call that opens the editor. pGuard is the timer's context: when it
    // is destroyed before the loop ever ran, the pending action is dropped. The lambda copies the
    // pointer pbOpened, so the flag it points to must outlive the modal run too.
    QTimer::singleShot(0, pGuard, [=] {
        CMemoDlg* pDlg = ShownMemoDlg();
        ASSERT_NE(pDlg, nullptr) << "a modal run that is not the editor";
        *pbOpened = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(pDlg->GetWidget())) << "the editor never became active";
        act(*pDlg);
        // Queued only after act has returned, so an action may spin the event loop itself, as
        // qWaitFor does, without having its editor closed under it. If act has ended the dialog,
        // ShownMemoDlg normally finds nothing and this does nothing.
        QTimer::singleShot(0, pGuard, [] {
            if (CMemoDlg* pLeft = ShownMemoDlg())
                pLeft->EndDialog(kLeftOpen);
        });
    });
}

// Gives null for an ID the dialog does not have. ItemText has no such check and needs an item that
// exists.
QWidget* Item(CDialog& dlg, int nID)
{
    CWnd* pItem = dlg.GetDlgItem(nID);
    return pItem ? pItem->GetWidget() : nullptr;
}

// The window text is read as UTF-8, which is what fromStdString decodes, so the result can be
// compared with QStringLiteral values. Label texts come back with their mnemonic mark, as in
// "(&D)".
QString ItemText(CDialog& dlg, int nID)
{
    CString text;
    dlg.GetDlgItem(nID)->GetWindowText(text);
    return QString::fromStdString(text.str());
}

void Click(CDialog& dlg, int nID)
{
    QTest::mouseClick(Item(dlg, nID), Qt::LeftButton);
}

// Keys go where the user's keys go: to the focus widget of the active window.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt has no focus widget while none of the application's windows is active, which is why
    // callers wait for activation first.
    QWidget* pTarget = QApplication::focusWidget();
    ASSERT_NE(pTarget, nullptr);
    QTest::keyClick(pTarget, key, modifiers);
}

// Types text one character at a time, as committed characters arrive from the
// keyboard or an input method. (QTest::keyClicks takes Latin-1 only.)
void Type(const QString& text)
{
    // The target is looked up once, so the whole text goes to one field even if the focus moves
    // meanwhile. The loop sends UTF-16 units: a character outside the basic plane would arrive as
    // two halves, so test texts keep to characters of one unit.
    QWidget* pTarget = QApplication::focusWidget();
    ASSERT_NE(pTarget, nullptr);
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, pTarget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Message boxes answered by the test instead of the user: what each said, its
// type, and the answer given (by its number, from 0).
class AnsweredBoxes {
public:
    // The text and type are recorded before the answer is asked for, so the first box has number 0
    // and the callback can already see its text. Without an argument each box is answered with OK.
    explicit AnsweredBoxes(std::function<int(int)> answer = [](int) { return IDOK; })
    {
        AfxSetMessageBoxHookForTesting([this, answer](LPCSTR text, LPCSTR, UINT type) {
            texts.emplace_back(text);
            types.push_back(type);
            return answer(static_cast<int>(texts.size()) - 1);
        });
    }
    // The hook holds this object's address, so it is taken down before the vectors go. An empty
    // hook is set, not the one that was there before, so a second instance does not restore the
    // first when it ends.
    ~AnsweredBoxes() { AfxSetMessageBoxHookForTesting({}); }
    // A copy would not be the object the hook records into, and its destructor would take the hook
    // away from the original.
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    std::vector<std::string> texts;
    std::vector<UINT> types;
};

// Runs the editor in two ways: RunEditor calls DoModal on a dialog the test has filled itself,
// while DoubleClickAt and DoubleClickDay go through the calendar window and the stored memos. Both
// queue the test's action first, because the call that opens the editor does not return until the
// editor has ended.
class MemoEditorTest : public CalendarWindowTest {
protected:
    static void SetUpTestSuite() { AfxInstallFontSubstitutions(); }

    // The calendar as the program has it: the main window, active, in normal mode
    // (bHolidayMode FALSE) or switched to holiday-setting mode by its command.
    void OpenCalendar(BOOL bHolidayMode)
    {
        // The window is made active before the mode command, so a test starts from the state a
        // user would have. Tests that expect an editor pass TRUE, since a double-click in normal
        // mode opens none.
        Open();
        QWidget* pWidget = m_pWnd->GetWidget();
        pWidget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pWidget));
        if (bHolidayMode)
            Command(ID_HOLIDAY_MODE);
    }

    // A high word of 0 and no control handle make this look like a menu command. The tests rely on
    // the mode having changed when the call returns.
    void Command(UINT nID) { m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0); }

    static QPoint CentreOf(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Double-clicks a client point of the calendar as the user does; act runs on the
    // editor if it opens. TRUE when it opened.
    bool DoubleClickAt(QPoint pt, const DialogAction& act = [](CMemoDlg& dlg) { dlg.EndDialog(IDCANCEL); })
    {
        // The editor's modal loop runs inside the mouse calls below, so bOpened has its final
        // value when they return. If no editor opens, guard is destroyed on return and takes the
        // queued action with it, so that it cannot strike an editor of a later double-click.
        bool bOpened = false;
        QObject guard;
        ActOnEditorWhenShown(&guard, &bOpened, act);
        QTest::mouseDClick(m_pWnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, pt);
        QTest::mouseRelease(m_pWnd->GetWidget(), Qt::LeftButton, Qt::NoModifier, pt);
        return bOpened;
    }

    bool DoubleClickDay(int nDay, const DialogAction& act = [](CMemoDlg& dlg) { dlg.EndDialog(IDCANCEL); })
    {
        return DoubleClickAt(CentreOf(DayCell(nDay)), act);
    }

    // Runs an editor made here, as the window would, without the calendar.
    static int RunEditor(CMemoDlg& dlg, const DialogAction& act)
    {
        // bOpened is only there because the helper needs a flag; the outcome is read from
        // DoModal's result. An action that leaves the dialog open gives kLeftOpen, which equals
        // neither IDOK nor IDCANCEL, so a test comparing the result fails.
        bool bOpened = false;
        QObject guard;
        ActOnEditorWhenShown(&guard, &bOpened, act);
        return dlg.DoModal();
    }
};

// ---------------------------------------------------------------------------
// The dialog

TEST_F(MemoEditorTest, TemplateGivesCaptionFocusAndTabOrder)
{
    // The item list below starts and ends with the yearly field. Focus is checked before each Tab,
    // so the first check proves the initial focus and the sixth proves that Tab wraps round from
    // Delete.
    CMemoDlg dlg;
    dlg.m_strMemo = "予定";
    const int nResult = RunEditor(dlg, [](CMemoDlg& d) {
        EXPECT_EQ(d.GetWidget()->windowTitle(), QStringLiteral("１行ﾒﾓの入力"));
        auto* pDefault = qobject_cast<QPushButton*>(Item(d, IDOK));
        ASSERT_NE(pDefault, nullptr);
        EXPECT_EQ(pDefault->text(), QStringLiteral("OK"));
        EXPECT_EQ(ItemText(d, IDCANCEL), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_EQ(ItemText(d, IDC_MEMO_DELETE), QStringLiteral("削除(&D)"));
        // The yearly memo's field first, the dated memo's next, then the buttons in
        // the template's order, and round again.
        for (int nID : {IDC_MEMO_EDIT, IDC_MEMO_DATED_EDIT, IDOK, IDCANCEL, IDC_MEMO_DELETE, IDC_MEMO_EDIT}) {
            EXPECT_EQ(QApplication::focusWidget(), Item(d, nID)) << "item " << nID;
            PressKey(Qt::Key_Tab);
        }
        PressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

// Two date strings go in: the short m_strDate is shown beside the yearly label, while
// m_strFullDate becomes the front of the dated label, "2026/12/24" followed by the wording of the
// chosen language.
TEST_F(MemoEditorTest, TwoFieldsEachUnderItsLabelTheDialogOneRowTaller)
{
    for (BOOL bEnglish : {FALSE, TRUE}) {
        SCOPED_TRACE(bEnglish ? "English" : "Japanese");
        CMemoDlg dlg;
        dlg.m_strMemo = "誕生日";
        dlg.m_strDate = "12/24";
        dlg.m_strDatedMemo = "15:00 歯医者";
        dlg.m_strFullDate = "2026/12/24";
        dlg.m_bEnglish = bEnglish;
        RunEditor(dlg, [&](CMemoDlg& d) {
            EXPECT_EQ(ItemText(d, IDC_MEMO_YEARLY_LABEL),
                      bEnglish ? QStringLiteral("Every year (&Y)") : QStringLiteral("毎年(&Y)"));
            EXPECT_EQ(ItemText(d, IDC_MEMO_DATED_LABEL), bEnglish ? QStringLiteral("2026/12/24 This date only (&O)")
                                                                  : QStringLiteral("2026/12/24 この日だけ(&O)"));
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), QStringLiteral("誕生日"));
            EXPECT_EQ(ItemText(d, IDC_MEMO_DATED_EDIT), QStringLiteral("15:00 歯医者"));
            // Each label sits above its field; the second row lies below the first,
            // the buttons below both.
            const QRect yearlyLabel = Item(d, IDC_MEMO_YEARLY_LABEL)->geometry();
            // The items' positions are all relative to their parent, so they compare directly.
            // QRect::bottom() is the last row inside the rectangle, so the strict comparisons
            // below let two items touch but not overlap.
            const QRect yearly = Item(d, IDC_MEMO_EDIT)->geometry();
            const QRect datedLabel = Item(d, IDC_MEMO_DATED_LABEL)->geometry();
            const QRect dated = Item(d, IDC_MEMO_DATED_EDIT)->geometry();
            const QRect ok = Item(d, IDOK)->geometry();
            EXPECT_LT(yearlyLabel.bottom(), yearly.top());
            EXPECT_LT(yearly.bottom(), datedLabel.top());
            EXPECT_LT(datedLabel.bottom(), dated.top());
            EXPECT_LT(dated.bottom(), ok.top());
            EXPECT_EQ(dated.left(), yearly.left());
            EXPECT_EQ(dated.size(), yearly.size());
            EXPECT_EQ(Item(d, IDC_MEMO_DATE)->geometry().top(), yearlyLabel.top()) << "the date stays beside it";
            // The mnemonics reach the fields.
            PressKey(Qt::Key_O, Qt::AltModifier);
            // The order of the two keys matters: the focus starts in the yearly field, so Alt+O
            // has to move it away before Alt+Y can be seen to bring it back.
            EXPECT_EQ(QApplication::focusWidget(), Item(d, IDC_MEMO_DATED_EDIT));
            PressKey(Qt::Key_Y, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), Item(d, IDC_MEMO_EDIT));
            PressKey(Qt::Key_Escape);
        });
    }
}

// Six characters repeated seven times make 42, or 84 bytes at two bytes each. The field must stop
// at 64 bytes, which is 32 characters: five whole repeats and the first two characters of the
// sixth. The yearly memo is not touched and must come back unchanged.
TEST_F(MemoEditorTest, TheDatedFieldHasTheSameLimitAndOkHandsBackBoth)
{
    CMemoDlg dlg;
    dlg.m_strMemo = "毎年";
    const int nResult = RunEditor(dlg, [&](CMemoDlg& d) {
        PressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Item(d, IDC_MEMO_DATED_EDIT));
        Type(QStringLiteral("日本語の予定").repeated(7));
        EXPECT_EQ(ItemText(d, IDC_MEMO_DATED_EDIT), QStringLiteral("日本語の予定").repeated(7).left(32));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strMemo, "毎年");
    EXPECT_EQ(QString::fromStdString(dlg.m_strDatedMemo.str()), QStringLiteral("日本語の予定").repeated(7).left(32));
}

struct FieldCase {
    const char* name;
    QString memo;
    bool bDeleteEnabled;
};

// The limit holds for input, not for a memo that is already there: 80 letters are shown whole
// although only 64 could be typed. Two spaces count as a memo, so Delete is enabled for them. A
// null QString equals an empty one, so the first case needs no special handling.
TEST_F(MemoEditorTest, FieldShowsTheMemoWholeAndDeleteNeedsOne)
{
    const FieldCase cases[] = {
        {"no memo: empty field, Delete disabled", QString(), false},
        {"a memo: shown, Delete enabled", QStringLiteral("歯医者 15:00"), true},
        {"a memo longer than the limit is shown whole", QString(80, u'x'), true},
        {"spaces are a memo", QStringLiteral("  "), true},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoDlg dlg;
        dlg.m_strMemo = c.memo.toStdString();
        dlg.m_strDate = "6/9";
        RunEditor(dlg, [&](CMemoDlg& d) {
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), c.memo);
            EXPECT_EQ(ItemText(d, IDC_MEMO_DATE), QStringLiteral("6/9"));
            EXPECT_EQ(d.GetDlgItem(IDC_MEMO_DELETE)->IsWindowEnabled(), c.bDeleteEnabled);
            EXPECT_EQ(QApplication::focusWidget(), Item(d, IDC_MEMO_EDIT));
            PressKey(Qt::Key_Escape);
        });
    }
}

// The type action takes no dialog: it looks up the focus widget when it runs, so it must be called
// from within the editor's action, with the field focused.
struct TypingCase {
    const char* name;
    std::function<void()> type;
    QString expected;
};

// The limit counts bytes in the Japanese ANSI encoding, not characters or UTF-8 bytes: a kanji
// takes two, an ASCII letter or a half-width katakana one. So 32 kanji fit, but 64 half-width
// katakana, which would need three bytes each in UTF-8.
TEST_F(MemoEditorTest, TypingStopsAtSixtyFourBytes)
{
    const QString kanji = QStringLiteral("日本語の予定");
    const TypingCase cases[] = {
        {"64 ASCII letters", [] { QTest::keyClicks(QApplication::focusWidget(), QString(70, u'a')); },
         QString(64, u'a')},
        {"32 kanji, two bytes each", [&] { Type(kanji.repeated(7)); }, kanji.repeated(7).left(32)},
        {"a kanji that would need the 64th and a 65th byte does not fit",
         [] {
             // After 63 letters one byte is left. The kanji needs two and is refused whole, not
             // cut; "b" then takes the 64th byte and "c" finds no room. A refused character
             // therefore does not close the field to a shorter one.
             QTest::keyClicks(QApplication::focusWidget(), QString(63, u'a'));
             Type(QStringLiteral("字"));
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bc"));
         },
         QString(63, u'a') + u'b'},
        {"half-width katakana take one byte", [] { Type(QString(70, QChar(0xFF71))); }, QString(64, QChar(0xFF71))},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoDlg dlg;
        const int nResult = RunEditor(dlg, [&](CMemoDlg& d) {
            c.type();
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), c.expected);
            PressKey(Qt::Key_Return);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(QString::fromStdString(dlg.m_strMemo.str()), c.expected);
    }
}

// Converted text arrives from an input method whole, after the conversion took the
// selected old memo away: it keeps what fits in 64 bytes, beeps, and OK stores it.
TEST_F(MemoEditorTest, AnInputMethodCommitPastTheLimitKeepsWhatFitsAndOkStoresIt)
{
    const QString sentence = QStringLiteral("来週の月曜日に本社の第三会議室で来年度の予算についての打ち合わせがあります");
    // Guards the test's premise: 37 characters of two bytes each exceed the limit of 64. A
    // shortened sentence would fit, and nothing would be cut.
    ASSERT_EQ(AfxAnsiLength(sentence), 74);
    const struct {
        const char* name;
        std::vector<StoredValue> before;
        std::function<void(QWidget*)> input;
        QString stored;
    } cases[] = {
        {"a sentence over the selected memo keeps its first 32 characters",
         {{"5", REG_SZ, Sz("歯医者 15:00")}},
         [&](QWidget* pField) {
             // The preedit comes first because it removes the selected memo. Were those 12 bytes
             // still counted when the sentence arrives, only 52 would be left, room for 26
             // characters instead of the 32 expected.
             SendPreedit(pField, QStringLiteral("らいしゅうの"));
             SendCommit(pField, sentence);
         },
         sentence.left(32)},
        {"60 bytes typed, then かきくけこ: かき fits", {},
         [](QWidget* pField) {
             // 60 bytes leave room for four: two kana fit exactly and the third would make 66. The
             // commit is cut between characters, not refused as a whole.
             QTest::keyClicks(pField, QString(60, u'a'));
             SendCommit(pField, QStringLiteral("かきくけこ"));
         },
         QString(60, u'a') + QStringLiteral("かき")},
    };
    OpenCalendar(TRUE);
    Show(2026, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyHive(ConfigHome());
        if (!c.before.empty())
            PutValues(3, c.before);
        // The hive was replaced without the window's knowledge, so its memo map is read again;
        // otherwise it could still hold marks of the case before.
        m_pWnd->LoadMemoMap();
        BeepCounter beeps;
        EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
            QWidget* pField = Item(d, IDC_MEMO_EDIT);
            // An active window may not yet have its focus in the field, and input sent too early
            // would miss it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == pField; }));
            c.input(pField);
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), c.stored);
            PressKey(Qt::Key_Return);
        }));
        // One beep for the whole commit, however many characters were dropped. In the second case
        // it also shows that the 60 letters typed before it made no sound.
        EXPECT_EQ(beeps.Count(), 1);
        // Bit 0 of the map stands for day 1, so day 5 is 1 << 4. MemoValues lists the days first
        // and the map last, and the expected vector must keep that order.
        EXPECT_EQ(MemoValues(3), (std::vector<StoredValue>{{"5", REG_SZ, Sz(c.stored.toStdString())},
                                                           {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}));
    }
}

// Where neither memo exists the button is disabled and is not clicked; the fields are empty
// anyway, so the same checks after it hold for all four cases. OK then has to hand back two empty
// strings.
TEST_F(MemoEditorTest, DeleteEmptiesBothFieldsAndNeedsEitherMemo)
{
    const struct {
        const char* name;
        const char* yearly;
        const char* dated;
        bool bEnabled;
    } cases[] = {
        {"neither memo", "", "", false},
        {"a yearly memo", "誕生日", "", true},
        {"a dated memo", "", "歯医者", true},
        {"both", "誕生日", "歯医者", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoDlg dlg;
        dlg.m_strMemo = c.yearly;
        dlg.m_strDatedMemo = c.dated;
        const int nResult = RunEditor(dlg, [&](CMemoDlg& d) {
            EXPECT_EQ(d.GetDlgItem(IDC_MEMO_DELETE)->IsWindowEnabled(), c.bEnabled);
            if (c.bEnabled)
                Click(d, IDC_MEMO_DELETE);
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), QString());
            EXPECT_EQ(ItemText(d, IDC_MEMO_DATED_EDIT), QString());
            Click(d, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_strMemo, "");
        EXPECT_EQ(dlg.m_strDatedMemo, "");
    }
}

// The deletion lives only in the fields until OK: the dialog's strings keep both memos when it
// ends with Cancel. Delete stays enabled after it has emptied the fields, so its state does not
// follow the current text.
TEST_F(MemoEditorTest, DeleteEmptiesTheFieldAndKeepsTheDialogOpen)
{
    for (bool bByKey : {false, true}) {
        SCOPED_TRACE(bByKey ? "Alt+D" : "click");
        CMemoDlg dlg;
        dlg.m_strMemo = "予定";
        dlg.m_strDatedMemo = "その日";
        const int nResult = RunEditor(dlg, [&](CMemoDlg& d) {
            if (bByKey) {
                // A mnemonic presses its button the way a click looks: pressed,
                // then released from the event loop.
                PressKey(Qt::Key_D, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return ItemText(d, IDC_MEMO_EDIT).isEmpty(); }));
            } else {
                Click(d, IDC_MEMO_DELETE);
            }
            EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), QString());
            EXPECT_NE(d.GetSafeHwnd(), nullptr) << "the dialog stays open";
            EXPECT_TRUE(d.GetDlgItem(IDC_MEMO_DELETE)->IsWindowEnabled());
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(dlg.m_strMemo, "予定") << "Cancel discards the deletion";
        EXPECT_EQ(dlg.m_strDatedMemo, "その日");
    }
}

// ---------------------------------------------------------------------------
// The double-click

struct DateCase {
    int nMonth;
    int nDay;
    const char* pszLabel;
};

// Each month is shown before the double-click because the cell of a day depends on the month on
// screen. The label is copied out while the editor is open and compared afterwards; it would stay
// empty if no editor had opened.
TEST_F(MemoEditorTest, LabelIsMonthSlashDayWithoutZerosOrYear)
{
    const DateCase cases[] = {{1, 1, "1/1"}, {3, 5, "3/5"}, {10, 31, "10/31"}, {12, 25, "12/25"}};
    OpenCalendar(TRUE);
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        Show(2026, c.nMonth);
        QString label;
        EXPECT_TRUE(DoubleClickDay(c.nDay, [&](CMemoDlg& d) {
            label = ItemText(d, IDC_MEMO_DATE);
            d.EndDialog(IDCANCEL);
        }));
        EXPECT_EQ(label, QString::fromUtf8(c.pszLabel));
    }
}

// One way of closing the editor for 5 March. An empty before means that the month has no key at
// all, which is not the same as a key without values.
struct CloseCase {
    const char* name;
    std::vector<StoredValue> before;  // of March; no key when empty
    QString shown;                    // what the field shows when the editor opens
    DialogAction act;
    std::vector<StoredValue> after;   // March's memo values afterwards
    DWORD dwMemoMap;                  // the window's map afterwards
};

TEST_F(MemoEditorTest, ClosingTheEditorStoresOrKeepsTheMemo)
{
    // Marks days 5 and 10 (0x210) but stores a text for day 5 only. The mark of day 10 is a
    // witness: removing the memo of day 5 must leave 0x200, not 0.
    const std::vector<StoredValue> kMemo = {{"5", REG_SZ, Sz("予定")},
                                            {"MapOfMemo", REG_DWORD, Dword((1u << 4) | (1u << 9))}};
    // 80 bytes exceed the editor's own limit of 64, and 40000 exceed the 32767 characters a
    // QLineEdit takes by default. Either limit, if applied while the memo is loaded, would shorten
    // it, and OK would then store the shortened text.
    const std::string kLong(80, 'L');
    const std::string kHuge(40000, 'H');
    const CloseCase cases[] = {
        {"Delete then OK removes the memo and its mark", kMemo, QStringLiteral("予定"),
         [](CMemoDlg& d) {
             Click(d, IDC_MEMO_DELETE);
             Click(d, IDOK);
         },
         {{"MapOfMemo", REG_DWORD, Dword(1u << 9)}}, 1u << 9},
        {"Delete then Cancel keeps it", kMemo, QStringLiteral("予定"),
         [](CMemoDlg& d) {
             Click(d, IDC_MEMO_DELETE);
             Click(d, IDCANCEL);
         },
         kMemo, (1u << 4) | (1u << 9)},
        {"Escape keeps a changed text out", kMemo, QStringLiteral("予定"),
         [](CMemoDlg& d) {
             d.GetDlgItem(IDC_MEMO_EDIT)->SetWindowText("別");
             PressKey(Qt::Key_Escape);
         },
         kMemo, (1u << 4) | (1u << 9)},
        {"the close box is Cancel", kMemo, QStringLiteral("予定"), [](CMemoDlg& d) { d.GetWidget()->close(); },
         kMemo, (1u << 4) | (1u << 9)},
        {"typed text and Enter store a memo and mark the day", {}, QString(),
         [](CMemoDlg&) {
             QTest::keyClicks(QApplication::focusWidget(), "lunch");
             PressKey(Qt::Key_Return);
         },
         {{"5", REG_SZ, Sz("lunch")}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 1u << 4},
        {"spaces only are stored and marked", {}, QString(),
         [](CMemoDlg& d) {
             QTest::keyClicks(QApplication::focusWidget(), "   ");
             Click(d, IDOK);
         },
         {{"5", REG_SZ, Sz("   ")}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 1u << 4},
        {"OK with the field empty on a day without memo writes a zero map", {}, QString(),
         [](CMemoDlg& d) { Click(d, IDOK); }, {{"MapOfMemo", REG_DWORD, Dword(0)}}, 0},
        {"Cancel in a month without key leaves an empty key", {}, QString(),
         [](CMemoDlg& d) { Click(d, IDCANCEL); }, {}, 0},
        {"OK keeps a longer stored memo whole", {{"5", REG_SZ, Sz(kLong)}}, QString::fromStdString(kLong),
         [](CMemoDlg& d) { Click(d, IDOK); },
         {{"5", REG_SZ, Sz(kLong)}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 1u << 4},
        {"OK keeps a memo longer than an edit field's usual limit whole", {{"5", REG_SZ, Sz(kHuge)}},
         QString::fromStdString(kHuge), [](CMemoDlg& d) { Click(d, IDOK); },
         {{"5", REG_SZ, Sz(kHuge)}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}}, 1u << 4},
    };
    OpenCalendar(TRUE);
    Show(2026, 3);
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyHive(ConfigHome());
        if (!c.before.empty())
            PutValues(3, c.before);
        m_pWnd->LoadMemoMap();
        QString shown;
        EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
            shown = ItemText(d, IDC_MEMO_EDIT);
            c.act(d);
        }));
        EXPECT_EQ(shown, c.shown);
        // This holds for Cancel as well: opening the editor already creates the month key. In the
        // case that starts without a key and is cancelled, the key exists but holds no values.
        EXPECT_TRUE(MonthKeyExists(3));
        EXPECT_EQ(MemoValues(3), c.after);
        EXPECT_EQ(m_pWnd->m_dwMemoMap, c.dwMemoMap);
        EXPECT_TRUE(m_pWnd->GetWidget()->isEnabled()) << "the calendar is enabled again";
    }
}

// The yearly memo is kept under the month alone and so returns every year; the dated one belongs
// to a single year. Emptying the first and entering the second in one OK shows that they are
// stored apart: the month key is left with a zero map, while the dated text is read back through
// ReadDatedMemo.
TEST_F(MemoEditorTest, OkStoresBothMemosOfTheDateAndEitherGivesTheAsterisk)
{
    PutValues(3, {{"5", REG_SZ, Sz("毎年")}, {"MapOfMemo", REG_DWORD, Dword(1u << 4)}});
    OpenCalendar(TRUE);
    Show(2026, 3);
    QString label;
    QString shownDated;
    EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
        label = ItemText(d, IDC_MEMO_DATED_LABEL);
        shownDated = ItemText(d, IDC_MEMO_DATED_EDIT);
        d.GetDlgItem(IDC_MEMO_EDIT)->SetWindowText("");
        d.GetDlgItem(IDC_MEMO_DATED_EDIT)->SetWindowText("15:00 歯医者");
        Click(d, IDOK);
    }));
    EXPECT_EQ(label, QStringLiteral("2026/3/5 この日だけ(&O)"));
    EXPECT_EQ(shownDated, QString());
    EXPECT_EQ(MemoValues(3), (std::vector<StoredValue>{{"MapOfMemo", REG_DWORD, Dword(0)}}));
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0u);
    // The two kinds have separate maps, and MemoMarks gives a mark for a day that is in either.
    // Here the yearly map is 0 and the schedule map 1 << 4, so the mark can come only from the
    // dated memo.
    EXPECT_EQ(m_pWnd->m_dwScheduleMap, 1u << 4);
    EXPECT_EQ(m_pWnd->MemoMarks(), 1u << 4) << "the dated memo alone marks the day";
    CString text;
    EXPECT_TRUE(m_pWnd->ReadDatedMemo(text, 5));
    EXPECT_EQ(text.str(), "15:00 歯医者");

    // The same day of the next year has no dated memo; the editor shows it empty.
    Show(2027, 3);
    // The marks are loaded again for the new year. The month key is the same one as in 2026, so a
    // dated memo wrongly kept under the month would show up here.
    m_pWnd->LoadMemoMap();
    EXPECT_EQ(m_pWnd->MemoMarks(), 0u);
    EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
        shownDated = ItemText(d, IDC_MEMO_DATED_EDIT);
        EXPECT_EQ(ItemText(d, IDC_MEMO_EDIT), QString());
        EXPECT_FALSE(d.GetDlgItem(IDC_MEMO_DELETE)->IsWindowEnabled());
        Click(d, IDCANCEL);
    }));
    EXPECT_EQ(shownDated, QString());

    // Back in 2026, Delete and OK remove the dated memo and the asterisk.
    Show(2026, 3);
    m_pWnd->LoadMemoMap();
    EXPECT_EQ(m_pWnd->MemoMarks(), 1u << 4);
    EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
        EXPECT_EQ(ItemText(d, IDC_MEMO_DATED_EDIT), QStringLiteral("15:00 歯医者"));
        Click(d, IDC_MEMO_DELETE);
        Click(d, IDOK);
    }));
    EXPECT_EQ(m_pWnd->MemoMarks(), 0u);
    EXPECT_FALSE(m_pWnd->ReadDatedMemo(text, 5));
}

// The language is set before the window opens. The dated label takes its year and month from the
// month shown and its day from the cell that was clicked.
TEST_F(MemoEditorTest, TheLabelsFollowTheLanguageOfTheNames)
{
    App().m_nLanguage = LANGUAGE_ENGLISH;
    OpenCalendar(TRUE);
    Show(2026, 12);
    QString yearly;
    QString dated;
    EXPECT_TRUE(DoubleClickDay(24, [&](CMemoDlg& d) {
        yearly = ItemText(d, IDC_MEMO_YEARLY_LABEL);
        dated = ItemText(d, IDC_MEMO_DATED_LABEL);
        Click(d, IDCANCEL);
    }));
    EXPECT_EQ(yearly, QStringLiteral("Every year (&Y)"));
    EXPECT_EQ(dated, QStringLiteral("2026/12/24 This date only (&O)"));
}

TEST_F(MemoEditorTest, DoubleClickOpensTheEditorOnlyOnADayInHolidaySettingMode)
{
    OpenCalendar(FALSE);
    // December 2026 starts on a Tuesday and ends on a Thursday.
    ASSERT_EQ(m_pWnd->m_month.m_nFirstWeekday, 2);
    EXPECT_FALSE(DoubleClickDay(10)) << "normal mode only reads memos";
    EXPECT_FALSE(MonthKeyExists(12)) << "and touches no key";

    Command(ID_HOLIDAY_MODE);
    // Row 0 holds the weekday names, and the 1st stands in row 1, column 2. The 31st comes 30
    // cells later: 2 + 30 = 32, four full weeks and column 4, so it stands in row 5, column 4.
    // Cell(1, 1) and Cell(5, 5) are therefore the blanks right before and after the month.
    const struct {
        const char* name;
        QPoint pt;
    } nowhere[] = {
        {"the weekday names", CentreOf(Cell(0, 3))},
        {"a blank cell before the 1st", CentreOf(Cell(1, 1))},
        {"a blank cell after the 31st", CentreOf(Cell(5, 5))},
        {"the heading", CentreOf(m_pWnd->m_layout.rectTitle)},
    };
    for (const auto& c : nowhere) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DoubleClickAt(c.pt));
    }
    // Checked after all the misses together: a double-click that opens no editor must not create
    // the month key either.
    EXPECT_FALSE(MonthKeyExists(12));

    bool bOwnerDisabled = false;
    // The owner's state is read inside the action because the window is disabled only while the
    // editor runs.
    EXPECT_TRUE(DoubleClickDay(10, [&](CMemoDlg& d) {
        bOwnerDisabled = !m_pWnd->IsWindowEnabled();
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_TRUE(bOwnerDisabled) << "the main window owns the editor and waits for it";
    EXPECT_TRUE(MonthKeyExists(12));
}

TEST_F(MemoEditorTest, EditorStaysClosedWhenTheMemoCannotBeReadOrTheKeyMade)
{
    // 0x18 has bits 3 and 4 set, for days 4 and 5. Only the value of day 5 is damaged, so day 4
    // proves that one unreadable memo does not lock the rest of the month.
    PutValues(3, {{"4", REG_SZ, Sz("four")}, {"5", REG_SZ, Sz("five")}, {"MapOfMemo", REG_DWORD, Dword(0x18)}});
    DamageValueRow(HivePath(), 3, "5");
    OpenCalendar(TRUE);
    Show(2026, 3);
    m_pWnd->LoadMemoMap();
    AnsweredBoxes boxes;
    EXPECT_FALSE(DoubleClickDay(5)) << "an unreadable memo is not offered as an empty one";
    ASSERT_EQ(boxes.texts.size(), 1u) << "and the user is told";
    EXPECT_THAT(boxes.texts[0], testing::HasSubstr("ﾒﾓを開けませんでした"));
    EXPECT_THAT(boxes.texts[0], testing::HasSubstr("読み書きに失敗しました"));
    EXPECT_EQ(m_pWnd->m_dwMemoMap, 0x18u);
    QString shown;
    EXPECT_TRUE(DoubleClickDay(4, [&](CMemoDlg& d) {
        shown = ItemText(d, IDC_MEMO_EDIT);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(shown, QStringLiteral("four"));

    // A hive that cannot be written makes no month key, and says why no editor opens.
    HiveClose();
    // June has no key yet, so opening the editor would have to write one, and the read-only hive
    // refuses. The boxes are counted on from the first failure, hence two in all.
    HiveSetReadOnlyForTesting(true);
    Show(2026, 6);
    EXPECT_FALSE(DoubleClickDay(1));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_THAT(boxes.texts[1], testing::HasSubstr("ﾒﾓを開けませんでした"));
    EXPECT_THAT(boxes.texts[1], testing::HasSubstr("権限がありません"));
}

// The store's writes failing at OK: busy, full, not permitted.
struct FailedOkCase {
    // fail and mend work as a pair around one write. mend must undo fail completely, because the
    // next case empties and fills the same hive again.
    const char* name;
    const char* reason;                              // part of the message's why
    std::function<void(const std::string&)> fail;   // makes the next write fail; given the hive's path
    std::function<void(const std::string&)> mend;   // lets it succeed again
    std::string text;                                // what the user enters
};

TEST_F(MemoEditorTest, OkThatCannotStoreSaysWhyKeepsTheStoredMemoAndOffersTheTextAgain)
{
    const std::vector<StoredValue> kMemo = {{"5", REG_SZ, Sz("old")},
                                            {"MapOfMemo", REG_DWORD, Dword((1u << 4) | (1u << 9))}};
    // Declared outside the table because one lambda creates the other copy and another destroys
    // it; its lock has to last from fail to mend.
    std::optional<hivetest::OtherCopy> other;
    const FailedOkCase cases[] = {
        {"another copy holds the hive", "使用中",
         [&](const std::string& path) {
             other.emplace(path);
             ASSERT_TRUE(other->HoldWriteLock());
         },
         [&](const std::string&) { other.reset(); }, "new"},
        {"the disk is full", "ﾃﾞｨｽｸがいっぱい", [](const std::string&) { ASSERT_TRUE(HiveCapSizeForTesting()); },
         [](const std::string&) { HiveClose(); }, std::string(20000, 'F')},
        {"the hive was made read-only", "権限がありません",
         [](const std::string& path) {
             HiveClose();
             // The hive is closed before the mode changes because permissions are checked when a
             // file is opened: a handle already open for writing would go on working.
             ASSERT_EQ(chmod(path.c_str(), 0400), 0);
         },
         [](const std::string& path) { ASSERT_EQ(chmod(path.c_str(), 0600), 0); }, "new"},
    };
    OpenCalendar(TRUE);
    Show(2026, 3);
    for (const FailedOkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyHive(ConfigHome());
        PutValues(3, kMemo);
        m_pWnd->LoadMemoMap();
        const QString typed = QString::fromStdString(c.text);

        // First OK fails: one message, the hive and the window as they were; the
        // user chooses Retry and finds the text again, this time to store it.
        QObject guard;
        bool bReopened = false;
        QString shownAgain;
        std::vector<StoredValue> storedAtMessage;
        DWORD dwMapAtMessage = 0;
        // Hive and map are read while the failure still lasts, so they show what the failed OK
        // left behind. The action for the reopened editor is queued before IDRETRY is returned,
        // since the retry opens it at once. The cause is mended only in that editor, just before
        // the second OK.
        AnsweredBoxes boxes([&](int) {
            storedAtMessage = MemoValues(3);
            dwMapAtMessage = m_pWnd->m_dwMemoMap;
            ActOnEditorWhenShown(&guard, &bReopened, [&](CMemoDlg& d) {
                shownAgain = ItemText(d, IDC_MEMO_EDIT);
                c.mend(HivePath());
                Click(d, IDOK);
            });
            return IDRETRY;
        });
        EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
            // The failure is set up only once the editor is open, so that it strikes the write at
            // OK and not the reading or the key creation that come before the editor.
            d.GetDlgItem(IDC_MEMO_EDIT)->SetWindowText(c.text.c_str());
            c.fail(HivePath());
            Click(d, IDOK);
        }));
        // One box in all: the second OK, after the mending, must succeed without a message.
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr("ﾒﾓを保存できませんでした"));
        EXPECT_THAT(boxes.texts[0], testing::HasSubstr(c.reason));
        EXPECT_EQ(boxes.types[0] & MB_TYPEMASK, MB_RETRYCANCEL);
        EXPECT_EQ(storedAtMessage, kMemo);
        EXPECT_EQ(dwMapAtMessage, (1u << 4) | (1u << 9)) << "no mark for a memo that is not stored";
        EXPECT_TRUE(bReopened);
        EXPECT_EQ(shownAgain, typed);
        // kMemo[1] is the map. Day 5 was marked from the start, so storing its new text leaves the
        // map at 0x210.
        EXPECT_EQ(MemoValues(3), (std::vector<StoredValue>{{"5", REG_SZ, Sz(c.text)}, kMemo[1]}));
        EXPECT_EQ(m_pWnd->m_dwMemoMap, (1u << 4) | (1u << 9));

        // Cancel in the message lets the text go and leaves everything stored as it was.
        const std::vector<StoredValue> kOtherDay = {{"MapOfMemo", REG_DWORD, Dword(1u << 9)}};
        // This time day 5 starts without memo or mark, so a bit 4 set too early would show: after
        // Cancel the map must still be 1 << 9 alone.
        EmptyHive(ConfigHome());
        PutValues(3, kOtherDay);
        m_pWnd->LoadMemoMap();
        AnsweredBoxes cancelled([](int) { return IDCANCEL; });
        EXPECT_TRUE(DoubleClickDay(5, [&](CMemoDlg& d) {
            d.GetDlgItem(IDC_MEMO_EDIT)->SetWindowText(c.text.c_str());
            c.fail(HivePath());
            Click(d, IDOK);
        }));
        EXPECT_EQ(cancelled.texts.size(), 1u);
        // The cause is removed and the hive closed before the check, so that the values are read
        // from a hive opened afresh and not through the connection on which the write failed.
        c.mend(HivePath());
        HiveClose();
        EXPECT_EQ(MemoValues(3), kOtherDay);
        EXPECT_EQ(m_pWnd->m_dwMemoMap, 1u << 9);
        // After Cancel the editor must not come back, unlike after Retry.
        EXPECT_EQ(ShownMemoDlg(), nullptr);
    }
}

}  // namespace
