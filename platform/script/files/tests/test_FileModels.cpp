/*
 * Checks three kinds of object: an entity that loads itself when given a file name, a model that
 * keeps folder and file name together, and a reader of version data. The entity and the model run
 * on the object-model fixture, the version reader without it. Each test drives one object through
 * a series of setters, so later expectations depend on the state left by earlier calls.
 */
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/script/files/FileVersion.h"
#include "platform/script/files/e_FileModels.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pluvo;

namespace {

class FileModels : public test::ObjectModelTest {};

// Loads by a rule the test sets: succeed, fail or raise.
class TLoadingEntity : public TFileBasedEntity {
public:
    enum class Outcome { Load, Fail, Raise } outcome = Outcome::Load;
    QStringList loaded;
    bool LoadFromFile(const QString &fileName) override
    {
        // Noted before the outcome is applied, so the list holds failed and raising attempts too,
        // in call order.
        loaded << fileName;
        if (outcome == Outcome::Raise)
            throw std::runtime_error("poškozený soubor");
        return outcome == Outcome::Load;
    }
};

} // namespace

TEST_F(FileModels, FileBasedEntityTellsWhyNothingWasLoaded)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("data.txt"));
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    TLoadingEntity e;
    e.SetFileName(QString());
    EXPECT_EQ(e.Error(), TFileBasedEntity::NoFileName);
    // Neither an empty name nor a missing file may reach LoadFromFile; the empty list below proves
    // it for both calls.
    e.SetFileName(dir.filePath(QStringLiteral("chybi.txt")));
    EXPECT_EQ(e.Error(), TFileBasedEntity::FileMissing);
    EXPECT_TRUE(e.loaded.isEmpty());
    e.SetFileName(present);
    EXPECT_EQ(e.Error(), TFileBasedEntity::NoError);
    EXPECT_EQ(e.loaded, QStringList{present});
    e.outcome = TLoadingEntity::Outcome::Fail;
    // The name is the same as before, yet the error must change, so setting an equal name has to
    // load again.
    e.SetFileName(present);
    EXPECT_EQ(e.Error(), TFileBasedEntity::LoadFailed);
    e.outcome = TLoadingEntity::Outcome::Raise;
    // The exception must end inside SetFileName and be reported like a plain failure; the name
    // stays set afterwards.
    e.SetFileName(present);
    EXPECT_EQ(e.Error(), TFileBasedEntity::LoadFailed);
    EXPECT_EQ(e.GetFileName(), present);
}

TEST_F(FileModels, FileModelKeepsItsNameWhenItsFolderChanges)
{
    TFilePathModel m;
    m.SetFileName(QStringLiteral("C:\\Data\\lhc.zuk"));
    EXPECT_EQ(m.GetPath(), QStringLiteral("C:\\Data\\"));
    m.SetPath(QStringLiteral("/home/les/plan"));
    // A folder without a closing backslash gets one, even when its other separators are slashes.
    EXPECT_EQ(m.GetFileName(), QStringLiteral("/home/les/plan\\lhc.zuk"));
    // This folder already ends with a backslash, so none is added.
    m.SetPropertyStringByName(QStringLiteral("Path"), QStringLiteral("D:\\Jinde\\"));
    EXPECT_EQ(m.GetPropertyStringByName(QStringLiteral("FileName")), QStringLiteral("D:\\Jinde\\lhc.zuk"));
    m.SetPath1(QStringLiteral("x"));
    EXPECT_EQ(m.GetPropertyStringByName(QStringLiteral("Path1")), QStringLiteral("x"));
}

TEST(FileVersion, FileWithoutVersionResourceReadsEmpty)
{
    TFileVersion v;
    EXPECT_EQ(v.Error(), QStringLiteral("Empty FileName"));
    v.SetFileName(QStringLiteral("/bin/sh"));
    EXPECT_EQ(v.Error(), QStringLiteral("InfoSize=0"));
    EXPECT_EQ(v.MajorVersion(), 0);
    EXPECT_EQ(v.ProductName(), QString());
    EXPECT_EQ(v.Language(), QString());
}

TEST(FileVersion, ResourceItemsAndNumbers)
{
    // A fixed block: signature, structure version, file version 3.14 build
    // 15.926, product version, flags mask 0x3F, flags 0x02.
    QByteArray fixed(52, '\0');
    const quint32 words[] = {0xFEEF04BD, 0x00010000, 0x0003000E, 0x000F242E, 0, 0, 0x3F, 0x02};
    // Eight words of 4 bytes fill the first 32 of the 52 bytes; the rest stay zero.
    memcpy(fixed.data(), words, sizeof(words));
    VersionResource r;
    r.present = true;
    r.fixedInfo = fixed;
    // The pair forms the key part "040504E2" under which the strings below are stored.
    r.translations = {{0x0405, 0x04E2}};
    r.strings.insert(QStringLiteral("\\StringFileInfo\\040504E2\\ProductName"), QStringLiteral("VOREM"));
    r.strings.insert(QStringLiteral("\\StringFileInfo\\040504E2\\LegalCopyright"), QString());

    TFileVersion v;
    v.SetResource(QStringLiteral("vorem.exe"), r);
    EXPECT_EQ(v.Error(), QString());
    // Each version word is split into halves: 0x0003000E gives 3 and 14, 0x000F242E gives 15 and
    // 9262.
    EXPECT_EQ(v.MajorVersion(), 3);
    EXPECT_EQ(v.MinorVersion(), 14);
    EXPECT_EQ(v.Release(), 15);
    EXPECT_EQ(v.Build(), 9262);
    EXPECT_EQ(v.FileFlagsMask(), 0x3Fu);
    EXPECT_EQ(v.FileFlags(), 0x02u);
    EXPECT_EQ(v.ProductName(), QStringLiteral("VOREM"));
    // An item that is present but empty reads as "No" and its name, while an absent one, such as
    // CompanyName, reads as empty text.
    EXPECT_EQ(v.LegalCopyright(), QStringLiteral("No LegalCopyright"));
    EXPECT_EQ(v.CompanyName(), QString());
    EXPECT_EQ(v.Language(), QStringLiteral("Czech"));

    struct Case {
        int fixedSize;
        bool translation;
        const char *error;
    };
    for (const Case &c : {Case{0, true, "No FixedInfo"}, Case{40, true, "Bad size of FixedInfo"},
                          Case{52, false, "No Language Info"}}) {
        VersionResource bad = r;
        bad.fixedInfo = fixed.left(c.fixedSize);
        if (!c.translation)
            bad.translations.clear();
        // The same reader held good values before, so the zero and the empty name show that a
        // failed resource leaves nothing behind, even where the strings or the fixed block are
        // intact.
        v.SetResource(QStringLiteral("jiny.exe"), bad);
        EXPECT_EQ(v.Error(), QString::fromUtf8(c.error));
        EXPECT_EQ(v.MajorVersion(), 0);
        EXPECT_EQ(v.ProductName(), QString());
    }
}
