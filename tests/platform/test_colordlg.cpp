// Qt's colour dialog as the program runs it: in Japanese, and keeping nothing of
// its own in the user's configuration folder.
#include "tests/support/testenv.h"

#include "platform/ui/colordlg.h"
#include "platform/ui/look.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class ColorDialogTest : public HiveTest {
protected:
    void SetUp() override
    {
        HiveTest::SetUp();
        AfxInstallClassicLook();
    }

    // Runs the dialog; look sees it while it is open, then it is closed by OK.
    int Run(CColorDialog& dlg, const std::function<void(QColorDialog&)>& look)
    {
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            auto* pDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr) << "no colour dialog opened";
            look(*pDialog);
            pDialog->accept();
        });
        return dlg.DoModal();
    }

    std::vector<std::string> ConfigEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ConfigHome()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// Qt writes its custom colours to QtProject.conf when the dialog goes, unless told
// otherwise; the program keeps nothing outside its hive.
TEST_F(ColorDialogTest, LeavesNothingInTheConfigurationFolder)
{
    CColorDialog::GetSavedCustomColors()[3] = RGB(10, 20, 30);
    CColorDialog dlg(RGB(200, 100, 50), CC_RGBINIT | CC_FULLOPEN);
    EXPECT_EQ(Run(dlg,
                  [](QColorDialog& d) {
                      EXPECT_EQ(QColorDialog::customColor(3), QColor(10, 20, 30));
                      QColorDialog::setCustomColor(5, QColor(1, 2, 3));
                      d.setCurrentColor(QColor(1, 2, 3));
                  }),
              IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
    QCoreApplication::processEvents();
    for (const std::string& name : ConfigEntries())
        EXPECT_EQ(name, "Kivanta") << "only the hive's folder belongs there";
    // The custom colours live on for the run, in the program's own memory.
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[5], RGB(1, 2, 3));
    AfxResetCustomColorsForTesting();
}

// Every text of Qt's dialog is Qt's own, in its Japanese translation.
TEST_F(ColorDialogTest, SpeaksJapanese)
{
    const QString basic = QColorDialog::tr("&Basic colors");
    ASSERT_NE(basic, QStringLiteral("&Basic colors")) << "Qt's Japanese translations are not installed";
    CColorDialog dlg(0, 0);
    Run(dlg, [&](QColorDialog& d) {
        QStringList texts;
        for (const QLabel* pLabel : d.findChildren<QLabel*>())
            texts << pLabel->text();
        for (const QPushButton* pButton : d.findChildren<QPushButton*>())
            texts << pButton->text();
        EXPECT_TRUE(texts.contains(basic)) << texts.join(u'|').toStdString();
        for (const char* pszEnglish : {"&Basic colors", "&Custom colors", "&Pick Screen Color", "Cancel", "&Cancel"})
            EXPECT_FALSE(texts.contains(QString::fromUtf8(pszEnglish))) << pszEnglish;
    });
}

}  // namespace
