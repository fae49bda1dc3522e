/*
 * Checks the file elements against real files in a temporary folder that each test gets afresh.
 * The write helper creates files with a fixed modification time, so sizes, time texts and
 * checksums can be compared with exact values. Elements do not follow the disk by themselves, so
 * the tests call ReadInfo again or build a new element before they look at a change. The drive
 * test needs no files and relies on Linux having no drive letters.
 */
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/script/files/FilePathText.h"
#include "platform/script/files/e_FileElements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

class FileElements : public test::ObjectModelTest {
protected:
    // Without the temporary folder no path below would mean anything, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes a file and gives it a known modification time.
    void write(const QString &name, const QByteArray &data,
               const QDateTime &time = QDateTime(QDate(2023, 5, 17), QTime(10, 20, 31)))
    {
        // Creates missing parent folders, so a name such as "lhc/phs/phs.ini" works in one call.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        // Set after close, because writing the data would change the time again. A failed ASSERT
        // in this helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(SetFileModificationTime(path(name), time));
    }

    QTemporaryDir dir;
};

// The children of a folder element by name.
QStringList childNames(const TEntity *e)
{
    // Keeps the order of the children, so comparing the result with a list checks the sorting too.
    QStringList names;
    for (TElement *c : e->Children())
        names << c->GetName();
    return names;
}

} // namespace

TEST_F(FileElements, FileEntryGivesSizeTimeAndChangeSum)
{
    write(QStringLiteral("plocha.txt"), QByteArray(1500, 'x'));
    TFileElement f;
    // A file Windows-style: "\" separators within the folder.
    f.SetFileName(dir.path() + QStringLiteral("\\plocha.txt"));
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(f.GetName(), QStringLiteral("plocha.txt"));
    EXPECT_EQ(f.UpperName(), QStringLiteral("PLOCHA.TXT"));
    EXPECT_EQ(f.FileExt(), QStringLiteral("txt"));
    EXPECT_EQ(f.UpperExt(), QStringLiteral("TXT"));
    // The folder part keeps the separator style it was given: only the last separator is a
    // backslash here.
    EXPECT_EQ(f.FilePath(), dir.path() + QStringLiteral("\\"));
    // Nothing is read before ReadInfo.
    EXPECT_EQ(f.FileSize(), 0);
    f.SetPropertyStringByName(QStringLiteral("ReadInfo"), QStringLiteral("TRUE"));
    EXPECT_EQ(f.FileSize(), 1500);
    EXPECT_EQ(f.FileTimeString(), QStringLiteral("17.5.2023 10:20:31"));
    // The change sum is the size plus the parts of the time: 1500 + 2023 + 5 + 17 + 10 + 20 + 31 =
    // 3606.
    EXPECT_DOUBLE_EQ(f.FileCheckSum(), 1500 + 2023 + 5 + 17 + 10 + 20 + 31);
    EXPECT_FALSE(f.AttrDirectory());

    TFileElement missing;
    missing.SetFileName(path(QStringLiteral("neni.txt")));
    EXPECT_FALSE(missing.Exists());
    // Reading the entry of a missing file raises no error and leaves the size at 0.
    missing.SetReadInfo(true);
    EXPECT_EQ(missing.FileSize(), 0);
}

TEST_F(FileElements, RenameThroughNameKeepsTheFileNameInStepWithTheDisk)
{
    write(QStringLiteral("a.txt"), "a");
    write(QStringLiteral("b.txt"), "b");
    TFileElement f;
    f.SetFileName(path(QStringLiteral("a.txt")));
    f.SetReadInfo(true);

    // A name that another file of the folder has: refused, nothing changes.
    f.SetName(QStringLiteral("b.txt"));
    EXPECT_EQ(f.FileName(), path(QStringLiteral("a.txt")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("a.txt"))));
    // Existence alone would not show an overwrite, since the target would still be there; the
    // content proves that b.txt was not replaced by a.txt.
    QFile b(path(QStringLiteral("b.txt")));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("b"));

    f.SetName(QStringLiteral("c.txt"));
    EXPECT_EQ(f.FileName(), path(QStringLiteral("c.txt")));
    EXPECT_EQ(f.SearchRec.Name, QStringLiteral("c.txt"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("c.txt"))));

    // The extension changes the name only; the file keeps its own.
    f.SetFileExt(QStringLiteral("bak"));
    EXPECT_EQ(f.FileName(), path(QStringLiteral("c.bak")));
    f.SetFileExt(QStringLiteral(".old"));
    EXPECT_EQ(f.FileName(), path(QStringLiteral("c.old")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("c.txt"))));

    // A missing file cannot be renamed.
    f.SetName(QStringLiteral("d.txt"));
    // FileName says c.old since the extension change, while the disk still has c.txt, so the
    // rename finds no source and the name stays.
    EXPECT_EQ(f.FileName(), path(QStringLiteral("c.old")));
}

TEST_F(FileElements, FileTimeIsWrittenInTwoSecondStepsAndReadAfterReadInfo)
{
    write(QStringLiteral("cas.txt"), "x");
    TFileElement f;
    f.SetFileName(path(QStringLiteral("cas.txt")));
    f.SetReadInfo(true);
    // FileTime reads SearchRec.Time, but SetFileTime changes SearchRec.Date and the file, so the
    // old value stays visible until the next ReadInfo.
    const double before = f.FileTime();
    f.SetFileTime(DateTimeToNumber(QDateTime(QDate(2021, 3, 4), QTime(8, 9, 11))));
    EXPECT_DOUBLE_EQ(f.FileTime(), before);
    f.SetReadInfo(true);
    // The 11 seconds written above come back as 10, the lower two-second step.
    EXPECT_EQ(f.FileTimeString(), QStringLiteral("4.3.2021 8:09:10"));

    // An even second, so this time comes back unchanged.
    f.SetFileTimeString(QStringLiteral("1.12.2020 23:59:58"));
    f.SetReadInfo(true);
    EXPECT_EQ(f.FileTimeString(), QStringLiteral("1.12.2020 23:59:58"));
    // A text that is no time is ignored.
    f.SetFileTimeString(QStringLiteral("zítra"));
    f.SetReadInfo(true);
    EXPECT_EQ(f.FileTimeString(), QStringLiteral("1.12.2020 23:59:58"));
}

TEST_F(FileElements, ReadOnlyAttributeReachesTheDisk)
{
    write(QStringLiteral("ro.txt"), "x");
    TFileElement f;
    f.SetFileName(path(QStringLiteral("ro.txt")));
    f.SetReadInfo(true);
    EXPECT_FALSE(f.AttrReadOnly());
    f.SetAttrReadOnly(true);
    EXPECT_EQ(f.Attributes() & faReadOnly, faReadOnly);
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("ro.txt"))).permissions() & QFileDevice::WriteOwner);
    // A second element has no entry of its own yet, so its read-only bit can only come from the
    // disk.
    TFileElement again;
    again.SetFileName(path(QStringLiteral("ro.txt")));
    again.SetReadInfo(true);
    EXPECT_TRUE(again.AttrReadOnly());
    // Clearing the bits must give the owner write permission back.
    f.SetAttributes(0);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("ro.txt"))).permissions() & QFileDevice::WriteOwner);
    // Bits without a counterpart are kept in the entry only.
    f.SetAttrArchive(true);
    EXPECT_TRUE(f.AttrArchive());
}

TEST_F(FileElements, FolderListsItsTreeAndSumsItsChanges)
{
    write(QStringLiteral("lhc/Porost.txt"), "12345");
    write(QStringLiteral("lhc/MIND.MIX"), "index");
    write(QStringLiteral("lhc/mapa.tfe"), "index");
    write(QStringLiteral("lhc/Unit.PAS"), "[Unit_Description]\nDescription=Jednotka\n");
    write(QStringLiteral("lhc/phs/phs.ini"), "[A]\n");
    TDirectoryElement folder;
    folder.SetFileName(path(QStringLiteral("lhc")));
    // The order ignores letter case and mixes folders with files: "mapa.tfe" stands before
    // "MIND.MIX" and "phs" before "Porost.txt".
    ASSERT_EQ(childNames(&folder), (QStringList{"mapa.tfe", "MIND.MIX", "phs", "Porost.txt", "Unit.PAS"}));
    auto *sub = dynamic_cast<TDirectoryElement *>(folder.FindElementName(QStringLiteral("phs")));
    ASSERT_TRUE(sub);
    EXPECT_EQ(childNames(sub), QStringList{QStringLiteral("phs.ini")});
    // The element joins names with a backslash even when the folder was given with slashes.
    EXPECT_EQ(sub->FileName(), path(QStringLiteral("lhc")) + QStringLiteral("\\phs"));
    auto *unit = dynamic_cast<TPascalUnitElement *>(folder.FindElementName(QStringLiteral("Unit.PAS")));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->Description(), QStringLiteral("Jednotka"));
    EXPECT_EQ(unit->Version(), QString());
    // 19 bytes for the section line and 21 for the description line, both with their line ends.
    // The size comes from the entry copied over when the unit element replaced the plain one.
    EXPECT_EQ(unit->FileSize(), 40);
    EXPECT_TRUE(sub->AttrDirectory());

    const double sum = folder.CheckSum();
    EXPECT_NE(sum, 0);
    // DirectoryCheckSum gets the sum from the path alone, without elements, and has to agree with
    // the tree.
    EXPECT_DOUBLE_EQ(sum, DirectoryCheckSum(path(QStringLiteral("lhc"))));
    // What the sum is made of: every counted entry's name and change sum,
    // the sub-folder's own sum too.
    double expected = sub->CheckSum();
    for (TElement *c : folder.Children()) {
        auto *f = static_cast<TFileElement *>(c);
        if (CountsInFolderSum(f->GetName()))
            expected += EntryFolderSum(f->SearchRec);
    }
    EXPECT_DOUBLE_EQ(sum, expected);

    // Builds a new folder element each time, because the existing one ignores a name it already
    // has and would return its old sum.
    const auto sumAfter = [&](const QString &name, const QByteArray &data, const QDateTime &time) {
        write(name, data, time);
        TDirectoryElement again;
        again.SetFileName(path(QStringLiteral("lhc")));
        return again.CheckSum();
    };
    const QDateTime later(QDate(2024, 1, 2), QTime(3, 4, 5));
    // Index files are left out; any other file counts, in any sub-folder.
    EXPECT_DOUBLE_EQ(sumAfter(QStringLiteral("lhc/MIND.MIX"), "jiny index", later), sum);
    EXPECT_DOUBLE_EQ(sumAfter(QStringLiteral("lhc/mapa.tfe"), "jiny index", later), sum);
    // One byte longer with the time unchanged, so the size alone must move the sum.
    EXPECT_NE(sumAfter(QStringLiteral("lhc/Porost.txt"), "123456",
                       QDateTime(QDate(2023, 5, 17), QTime(10, 20, 31))),
              sum);
    // Porost.txt stays changed, so the sub-folder check needs this new starting sum; against the
    // old one it would pass without phs.ini counting at all.
    const double grown = DirectoryCheckSum(path(QStringLiteral("lhc")));
    // Same content with a later time, one level down: the time alone must reach the sum of the top
    // folder.
    EXPECT_NE(sumAfter(QStringLiteral("lhc/phs/phs.ini"), "[A]\n", later), grown);
}

TEST_F(FileElements, FolderFillsOnlyForANewNameAndNotInsideAnotherFolder)
{
    write(QStringLiteral("a/x.txt"), "x");
    write(QStringLiteral("a/sub/y.txt"), "y");
    write(QStringLiteral("b/z.txt"), "z");
    TDirectoryElement folder;
    folder.SetFileName(path(QStringLiteral("a")));
    // The two children are x.txt and sub; y.txt belongs to sub.
    ASSERT_EQ(folder.GetCount(), 2);
    // The same name again (letters a to z in either case) does not refresh.
    write(QStringLiteral("a/new.txt"), "n");
    folder.SetFileName(path(QStringLiteral("a")).toUpper());
    // A fresh read would give 3, as new.txt is on the disk by now.
    EXPECT_EQ(folder.GetCount(), 2);

    // A sub-folder held by the folder ignores a new name.
    auto *sub = dynamic_cast<TDirectoryElement *>(folder.FindElementName(QStringLiteral("sub")));
    ASSERT_TRUE(sub);
    sub->SetFileName(path(QStringLiteral("b")));
    EXPECT_EQ(sub->FileName(), path(QStringLiteral("a")) + QStringLiteral("\\sub"));
    EXPECT_EQ(childNames(sub), QStringList{QStringLiteral("y.txt")});

    // This fill frees the old children, so the pointer sub must not be used from here on.
    folder.SetFileName(path(QStringLiteral("b")));
    EXPECT_EQ(childNames(&folder), QStringList{QStringLiteral("z.txt")});

    TDirectoryElement onlyFolders;
    // Has to come before the name: setting the flag does not refill a folder that was already
    // read.
    onlyFolders.SetDirOnly(true);
    onlyFolders.SetFileName(path(QStringLiteral("a")));
    EXPECT_EQ(childNames(&onlyFolders), QStringList{QStringLiteral("sub")});
    // y.txt lies in that folder, so a count of 0 shows that the flag was handed down.
    EXPECT_EQ(onlyFolders.FindChild<TDirectoryElement>()->GetCount(), 0);

    TDirectoryElement missing;
    // A missing folder is no error: the name is taken, and children and sum stay empty.
    missing.SetFileName(path(QStringLiteral("neni")));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.GetCount(), 0);
    EXPECT_EQ(missing.CheckSum(), 0);
}

TEST_F(FileElements, FolderLinkedBackIntoItsTreeIsNotEntered)
{
    write(QStringLiteral("strom/list.txt"), "l");
    // The link points to the folder that holds it, so following it would list the same tree again
    // at each level.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("strom")), path(QStringLiteral("strom/zpet"))));
    TDirectoryElement folder;
    folder.SetFileName(path(QStringLiteral("strom")));
    EXPECT_EQ(childNames(&folder), (QStringList{"list.txt", "zpet"}));
    // list.txt is no folder element, so the first match is the link.
    auto *link = folder.FindChild<TDirectoryElement>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetCount(), 0);
    EXPECT_DOUBLE_EQ(folder.CheckSum(), DirectoryCheckSum(path(QStringLiteral("strom"))));
}

TEST_F(FileElements, DrivesAnswerAsMissingOnLinux)
{
    struct Case {
        int type;
        char letter;
        const char *text;
    };
    // The lower-case 'b' checks that the letter's case does not matter, and 7 lies past the last
    // type, RAM, which is 6.
    const Case cases[] = {
        {dtUnknown, 'C', "UnKnown"},
        {dtDontExists, 'X', "not found "},
        {dtRemovable, 'A', "Floppy disk"},
        {dtRemovable, 'b', "Floppy disk"},
        {dtRemovable, 'E', "Removable disk"},
        {dtHardDisk, 'C', "HD"},
        {dtNetwork, 'N', "REMOTE disk"},
        {dtCDROM, 'D', "CDROM"},
        {dtRAM, 'R', "RAM Disk"},
        {7, 'C', ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DriveTypeText(c.type, QLatin1Char(c.letter)), QString::fromUtf8(c.text)) << c.type;

    TLocalComputerElement computer;
    // The drive mask is 0 on Linux, so the constructor makes no drive elements.
    EXPECT_EQ(computer.GetCount(), 0);
    TLogicalDriveElement drive;
    drive.SetRootName(QLatin1Char('C'));
    // Stored as plain text; no file is renamed, unlike with a file element.
    drive.SetName(QStringLiteral("C disk"));
    EXPECT_EQ(drive.GetName(), QStringLiteral("C disk"));
    EXPECT_EQ(drive.DriveType(), dtDontExists);
    EXPECT_EQ(drive.GetPropertyStringByName(QStringLiteral("DriveType")), QStringLiteral("DontExists"));
    drive.SetActive(true);
    EXPECT_TRUE(drive.Active());
    // Activation sets the root path from the letter even though there is nothing to list there.
    EXPECT_EQ(drive.FileName(), QStringLiteral("C:\\"));
    EXPECT_EQ(drive.GetCount(), 0);
    drive.SetActive(false);
    EXPECT_FALSE(drive.Active());
}

TEST_F(FileElements, UnitListsAreMadeOnFirstAccess)
{
    TPascalUnits units;
    TOwnerEntity *admins = units.Admins();
    ASSERT_TRUE(admins);
    // The second access must find the list made by the first and not add another.
    EXPECT_EQ(units.Admins(), admins);
    EXPECT_EQ(units.TechTopics()->GetName(), QStringLiteral("Tech topics"));
    // Called only for their side effect of creating the lists.
    units.Topics();
    units.Units();
    EXPECT_EQ(childNames(&units), (QStringList{"Admins", "Tech topics", "Topics", "Units"}));
    units.SetPropertyStringByName(QStringLiteral("NextUnit"), QStringLiteral("x"));
    // Writing NextUnit leaves the four lists as the only children.
    EXPECT_EQ(units.GetCount(), 4);
}
