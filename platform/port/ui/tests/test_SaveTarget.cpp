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

} // namespace
