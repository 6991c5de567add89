// Where the help file is found: beside the program in the build tree, under
// share/kivanta when installed, and nowhere else.
#include "platform/core/helppath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(HelpFileLookup, BesideTheProgramFirstThenItsShareFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("usr/bin");
    const QString installed = root.filePath("usr/share/kivanta/Kivanta.hlp");
    QDir().mkpath(bin);
    EXPECT_EQ(AfxFindHelpFile("Kivanta.hlp", bin), QString());

    Touch(installed);
    EXPECT_EQ(AfxFindHelpFile("Kivanta.hlp", bin), QDir::cleanPath(installed));
    // A directory part of the name never leads elsewhere.
    EXPECT_EQ(AfxFindHelpFile("../../etc/Kivanta.hlp", bin), QDir::cleanPath(installed));

    Touch(bin + "/Kivanta.hlp");
    EXPECT_EQ(AfxFindHelpFile("Kivanta.hlp", bin), QDir::cleanPath(bin + "/Kivanta.hlp"));
}

TEST(HelpFileLookup, NeverTheCurrentFolder)
{
    QTemporaryDir cwd;
    QTemporaryDir bin;
    ASSERT_TRUE(cwd.isValid() && bin.isValid());
    Touch(cwd.filePath("Kivanta.hlp"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    EXPECT_EQ(AfxFindHelpFile("Kivanta.hlp", bin.path()), QString());
    EXPECT_EQ(AfxFindHelpFile("Kivanta.hlp", QString()), QString());
    QDir::setCurrent(before);
}

} // namespace
