// The save in one piece at the step the window's dialog cannot reach: the
// rename over the target (a folder of that name refuses it), and the
// replacement of an existing file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <system_error>
#include <vector>

#include "save_file.h"

namespace {

const std::vector<std::uint8_t> kBytes{'n', 'e', 'w', 0, 0x80};

TEST(SaveFileInOnePiece, RenameFailureNamesTheReasonAndLeavesNoTemporaryFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("target")));
    const std::string target = folder.filePath(QStringLiteral("target")).toStdString();

    EXPECT_EQ(SaveFileInOnePiece(target, kBytes), std::generic_category().message(EISDIR));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("target")});
}

TEST(SaveFileInOnePiece, ReplacesAnExistingFileWhole) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("old.wav"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a longer old content");
    }
    EXPECT_EQ(SaveFileInOnePiece(target.toStdString(), kBytes), std::nullopt);
    QFile made(target);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray(reinterpret_cast<const char*>(kBytes.data()),
                                         static_cast<qsizetype>(kBytes.size())));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("old.wav")});
}

}  // namespace
