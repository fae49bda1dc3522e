/*
 * Checks the path helpers as text functions first, then against real files. Classifying, expanding
 * and separator conversion compare strings only, while the case-insensitive lookup runs in a
 * temporary folder filled by a fixture. The program folder and the user configuration folder are
 * process-wide settings, so a test that overrides one has to clear it again or later tests would
 * see its value.
 */
#include "platform/core/text/ProgramPaths.h"

#include "platform/core/text/tests/PrintQString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace pluvo;

namespace {

// Sets the program folder for one test and removes the override afterwards.
class ProgramFolderGuard {
public:
    // The override is cleared, not put back to an earlier one: a guard nested inside another would
    // leave no override at its end.
    explicit ProgramFolderGuard(const QString &folder) { SetProgramFolder(folder); }
    ~ProgramFolderGuard() { SetProgramFolder(QString()); }
};

// Opening for writing creates an empty file. A failed ASSERT_TRUE returns from this function only,
// so the caller goes on; the macro also requires a void return type.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(ProgramPaths, IsRelativePath)
{
    // A drive letter with a colon makes a path absolute even without a separator after it, as in
    // "c:file". A single leading backslash still counts as relative, unlike a leading slash or a
    // double backslash.
    const std::pair<const char *, bool> cases[] = {
        {"file.txt", true},
        {"KYR\\Model.Qex", true},
        {"\\KYR", true},
        {"", true},
        {"C:\\Data", false},
        {"c:file", false},
        {"\\\\server\\share", false},
        {"/usr/share/vorem", false},
    };
    for (const auto &[path, relative] : cases)
        EXPECT_EQ(IsRelativePath(path), relative) << path;
}

TEST(ProgramPaths, ProgramFolderEndsWithSeparatorAndCanBeOverridden)
{
    // Read before the guard exists, so that the last check can prove that the override is gone and
    // the same folder comes back.
    const QString real = ProgramFolder();
    EXPECT_TRUE(real.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(real).isDir());
    {
        // Given without a final separator on purpose: the getter has to answer with one.
        ProgramFolderGuard guard("/opt/vorem");
        EXPECT_EQ(ProgramFolder(), "/opt/vorem/");
    }
    EXPECT_EQ(ProgramFolder(), real);
}

TEST(ProgramPaths, InitProgramFolderTakesTheFolderOfArgv0)
{
    InitProgramFolder("/opt/vorem/bin/vorem");
    EXPECT_EQ(ProgramFolder(), "/opt/vorem/bin/");
    // This second call replaces the folder set above. A bare name holds no folder to take, so the
    // check asks only for a folder that exists, since its name depends on the machine.
    InitProgramFolder("vorem"); // found through PATH: the running executable decides
    EXPECT_TRUE(QFileInfo(ProgramFolder()).isDir());
}

TEST(ProgramPaths, ExpandProgramPathAndExpandPathFrom)
{
    // The prefix is joined as plain text, so a backslash inside the relative part stays as it is:
    // "/opt/vorem/" and "KYR\Model.Qex" give a path with mixed separators.
    ProgramFolderGuard guard("/opt/vorem/");
    EXPECT_EQ(ExpandProgramPath(""), "/opt/vorem/");
    EXPECT_EQ(ExpandProgramPath("KYR\\Model.Qex"), "/opt/vorem/KYR\\Model.Qex");
    EXPECT_EQ(ExpandProgramPath("C:\\Data\\a.zuk"), "C:\\Data\\a.zuk");
    EXPECT_EQ(ExpandProgramPath("/srv/a.zuk"), "/srv/a.zuk");

    // One backslash is put between folder and name unless the folder already ends with one. An
    // empty name therefore gives the folder with its backslash, an absolute name ignores the
    // folder, and an empty folder falls back to the program folder.
    EXPECT_EQ(ExpandPathFrom("D:\\Plans", "a.zuk"), "D:\\Plans\\a.zuk");
    EXPECT_EQ(ExpandPathFrom("D:\\Plans\\", "a.zuk"), "D:\\Plans\\a.zuk");
    EXPECT_EQ(ExpandPathFrom("D:\\Plans", ""), "D:\\Plans\\");
    EXPECT_EQ(ExpandPathFrom("D:\\Plans", "E:\\x"), "E:\\x");
    EXPECT_EQ(ExpandPathFrom("", "a.zuk"), "/opt/vorem/a.zuk");
    // The separator added is "\\"; NativePath makes a Linux path of the whole.
    EXPECT_EQ(NativePath(ExpandPathFrom("/data/plans", "sub\\a.zuk")), "/data/plans/sub/a.zuk");
}

TEST(ProgramPaths, NativePathAcceptsBothSeparators)
{
    // Runs of separators shrink to one slash, also where the two kinds meet: "/opt/vorem/\KYR"
    // loses the extra one. A trailing separator is converted but kept.
    const std::pair<const char *, const char *> cases[] = {
        {"KYR\\Model.Qex", "KYR/Model.Qex"},
        {"/opt/vorem/KYR\\Model.Qex", "/opt/vorem/KYR/Model.Qex"},
        {"/opt/vorem/\\KYR", "/opt/vorem/KYR"},
        {"a\\\\b//c", "a/b/c"},
        {"dir\\", "dir/"},
        {"", ""},
    };
    for (const auto &[text, native] : cases)
        EXPECT_EQ(NativePath(text), native) << text;
}

// Gives each test its own small tree in a temporary folder, which is deleted with the fixture. The
// tree needs a case-sensitive file system, because two of its files differ only in case.
class ResolveCaseInsensitiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        // The folders must exist before the files are made, since opening a file does not create
        // its parent folders.
        ASSERT_TRUE(QDir(root_).mkpath("Kyr/Scripts"));
        touch(root_ + "/Kyr/Scripts/sysreg.qex");
        touch(root_ + "/plugin.zuk");
        touch(root_ + "/Exact.INI");
        touch(root_ + "/exact.ini");
    }

    QTemporaryDir dir_;
    QString root_;
};

TEST_F(ResolveCaseInsensitiveTest, FindsNamesThatDifferInCase)
{
    // Resolution goes part by part. For "/KYR/Missing/SysReg.Qex" the first part becomes "Kyr",
    // the second has no match, and from there on the given spelling stays. "Exact.INI" sorts
    // before "exact.ini" because capital letters have lower codes.
    const std::pair<QString, QString> cases[] = {
        {"/KYR/scripts/SysReg.Qex", "/Kyr/Scripts/sysreg.qex"},
        {"/Plugin.ZUK", "/plugin.zuk"},
        {"/kyr/", "/Kyr/"},
        {"/Kyr/Scripts/sysreg.qex", "/Kyr/Scripts/sysreg.qex"}, // exact stays exact
        {"/exact.ini", "/exact.ini"},                           // exact wins over another case
        {"/EXACT.ini", "/Exact.INI"},                           // several: first in sorted order
        {"/kyr/./SCRIPTS", "/Kyr/./Scripts"},
        // Missing: the existing prefix resolved, the rest as given.
        {"/KYR/Missing/SysReg.Qex", "/Kyr/Missing/SysReg.Qex"},
        {"/plugin.zuk/inner", "/plugin.zuk/inner"},
    };
    for (const auto &[given, onDisk] : cases)
        EXPECT_EQ(ResolveCaseInsensitive(root_ + given), root_ + onDisk) << given.toStdString();
}

TEST_F(ResolveCaseInsensitiveTest, ResolvesRelativePathsAndPathTexts)
{
    // The current folder belongs to the whole process and has to be put back before the fixture
    // deletes the temporary folder.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root_));
    EXPECT_EQ(ResolveCaseInsensitive("kyr/SCRIPTS/SYSREG.QEX"), "Kyr/Scripts/sysreg.qex");
    EXPECT_EQ(ResolveCaseInsensitive("nothing/here"), "nothing/here");
    // Takes the raw program spelling: the backslashes become slashes and the parts take their case
    // from the disk.
    EXPECT_EQ(DiskPath("KYR\\Scripts\\SysReg.Qex"), "Kyr/Scripts/sysreg.qex");
    ASSERT_TRUE(QDir::setCurrent(saved));
    EXPECT_EQ(ResolveCaseInsensitive(""), "");
    EXPECT_EQ(ResolveCaseInsensitive("/"), "/");
}

TEST(ProgramPaths, UserConfigFolderIsCreatedOutsideTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "cfg" does not exist yet; it has to be there once the path has been asked for.
    SetUserConfigFolder(dir.path() + "/cfg");
    EXPECT_EQ(UserConfigFolder(), dir.path() + "/cfg/");
    EXPECT_TRUE(QFileInfo(dir.path() + "/cfg").isDir());
    EXPECT_EQ(WindowsFolder(), UserConfigFolder());
    SetUserConfigFolder(QString());

    // Qt's test mode moves the standard locations to separate test folders, so asking for the
    // default path, which may create it, stays away from the user's real settings. It must be on
    // before the call and off again afterwards.
    QStandardPaths::setTestModeEnabled(true);
    const QString standard = UserConfigFolder();
    QStandardPaths::setTestModeEnabled(false);
    EXPECT_TRUE(standard.endsWith("/vorem/")) << standard.toStdString();
    EXPECT_NE(standard, ProgramFolder());
}
