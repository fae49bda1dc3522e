// The path a report saves a workbook it names itself: unit names made into
// file names, and an existing file replaced only after "Ano".

#include "platform/port/ui/SaveTarget.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace port;

namespace {

TEST(SaveTarget, UnitNamesBecomeFileNamesInTheFolderTheyAreMeantFor)
{
    const struct {
        const char *name;
        const char *file;
    } cases[] = {
        {"Polesí Lhota", "Polesí Lhota"},       {"Hora/Údolí", "Hora_Údolí"}, {"C:Revír", "C_Revír"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"}, {"Žďár. ", "Žďár"},          {"..", "_"},
        {"", "_"},                                {"tab\there", "tab_here"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

// Names × an existing file × the answer: which path is written, and that
// the earlier file is kept unless the answer was "Ano".
TEST(SaveTarget, AnExistingFileIsReplacedOnlyAfterYesAndNoTakesAFreshName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    };
    touch(QStringLiteral("Soupis parcel.xlsx"));
    touch(QStringLiteral("Lhota.xlsx"));
    touch(QStringLiteral("Lhota (2).xlsx"));
    const struct {
        const char *name;
        std::optional<MsgButton> answer; // none: no question expected
        const char *written;
    } cases[] = {
        {"Nový.xlsx", std::nullopt, "Nový.xlsx"},
        {"Soupis parcel.xlsx", MsgButton::Yes, "Soupis parcel.xlsx"},
        {"Soupis parcel.xlsx", MsgButton::No, "Soupis parcel (2).xlsx"},
        {"Lhota.xlsx", MsgButton::No, "Lhota (3).xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost fake;
        if (c.answer)
            fake.answers.push_back(*c.answer);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        EXPECT_EQ(PathToSave(path), dir.filePath(QString::fromUtf8(c.written)));
        ASSERT_EQ(fake.calls.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(fake.calls[0].text, QStringLiteral("Soubor ") + QDir::toNativeSeparators(path) +
                                              QStringLiteral(" již existuje. Přepsat?"));
        }
    }
    // Nothing was replaced by asking.
    QFile kept(dir.filePath(QStringLiteral("Soupis parcel.xlsx")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}

// A unit's name too long for a file name is shortened by whole characters
// (two-byte letters, four-byte characters of a surrogate pair) so that the
// name with its extension, and with the number a fresh name adds, fits the
// system's 255 bytes: the file is made, under a name that begins as the
// unit's.
TEST(SaveTarget, LongNamesAreShortenedToFitAFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *what;
        QString name;
    } cases[] = {
        {"300 letters", QString(300, QChar(u'a'))},
        {"two-byte letters", QString(200, QChar(u'Ž'))},
        {"a blank where the cut falls", QString(249, QChar(u'a')) + QStringLiteral(" bbbbbbbbbb")},
        {"four-byte characters", QString::fromUtf8("\xF0\x9F\x8C\xB2").repeated(100)},
        {"odd bytes before four-byte characters",
         QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x8C\xB2").repeated(100)},
    };
    const QString extension = QStringLiteral(".xlsx");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString safe = SafeFileName(c.name, extension);
        EXPECT_LE((safe + extension).toUtf8().size(), kLongestFileName);
        EXPECT_GT((safe + extension).toUtf8().size(), kLongestFileName - 4);
        EXPECT_TRUE(c.name.startsWith(safe));
        EXPECT_FALSE(safe.endsWith(u' '));
        EXPECT_EQ(QString::fromUtf8(safe.toUtf8()), safe) << "no character cut in half";
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        const QString path = dir.filePath(safe + extension);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        file.close();
        // Kept apart from the first: the fresh name fits too.
        ScriptedHost fake;
        fake.answers.push_back(MsgButton::No);
        const QString fresh = PathToSave(path);
        EXPECT_TRUE(fresh.endsWith(QStringLiteral(" (2).xlsx"))) << fresh.toStdString();
        QFile second(fresh);
        EXPECT_TRUE(second.open(QIODevice::WriteOnly)) << second.errorString().toStdString();
    }
    // A short name stays whole, the extension aside or not.
    EXPECT_EQ(SafeFileName(QStringLiteral("Revír Sever"), extension), QStringLiteral("Revír Sever"));
}

// A workbook an office suite has open (its lock file beside it) is asked
// about as open in another program, naming the program and its user;
// "Ne" keeps it and takes a fresh name.
TEST(SaveTarget, AFileOpenInAnOfficeSuiteIsAskedAboutAsOpenElsewhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char *lockFile;
        QByteArray lock;
        const char *openedBy;
    } cases[] = {
        {".~lock.Lhota.xlsx#", "Jan Novák,jan,stanice,17.12.2026 10:00,file:///home/jan/.config/libreoffice/4;",
         "LibreOffice, uživatel Jan Novák"},
        {".~lock.Lhota.xlsx#", ",jan,stanice,17.12.2026 10:00,file:///home/jan/.config/libreoffice/4;",
         "LibreOffice, uživatel jan"},
        {"~$Lhota.xlsx", "", "tabulkový procesor"},
    };
    const QString path = dir.filePath(QStringLiteral("Lhota.xlsx"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lockFile);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        for (const auto &[name, bytes] : {std::pair{QStringLiteral("Lhota.xlsx"), QByteArray("earlier")},
                                          std::pair{QString::fromUtf8(c.lockFile), c.lock}}) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        EXPECT_EQ(OpenedBy(path), QString::fromUtf8(c.openedBy));
        ScriptedHost fake;
        fake.answers.push_back(MsgButton::No);
        EXPECT_EQ(PathToSave(path), dir.filePath(QStringLiteral("Lhota (2).xlsx")));
        ASSERT_EQ(fake.calls.size(), 1u);
        EXPECT_EQ(fake.calls[0].text, QStringLiteral("Soubor ") + QDir::toNativeSeparators(path) +
                                          QStringLiteral(" je otevřen v jiném programu (") +
                                          QString::fromUtf8(c.openedBy) + QStringLiteral("). Přepsat?"));
    }
    QFile::remove(dir.filePath(QStringLiteral("~$Lhota.xlsx")));
    EXPECT_EQ(OpenedBy(path), QString());
}

} // namespace
