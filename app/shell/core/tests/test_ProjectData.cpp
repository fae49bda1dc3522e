// The project's data file and its backup: the swap checks each rename and
// undoes the done ones when one fails, a damaged data file opens from its
// backup, and a damaged backup puts both files back as they were; a save
// keeps the previous data file as the backup, all or nothing.

#include "app/shell/core/ProjectData.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"
#include "platform/port/bde/tests/KilledReplacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

using namespace vorem::project;

namespace {

class ProjectData : public ::testing::Test {
protected:
    QString file(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The reading: a file "reads" when it holds "ok…", and the element read
    // is named by its text; questions are answered from the list in turn.
    DataFileReading reading(std::vector<bool> answers)
    {
        DataFileReading r;
        r.load = [](const QString &path) -> pluvo::TElement * {
            const QByteArray text = read(path);
            if (!text.startsWith("ok"))
                return nullptr;
            auto *e = new pluvo::TOwnerEntity;
            e->SetName(QString::fromLatin1(text));
            return e;
        };
        r.ask = [this, answers](const QString &q) {
            asked << q;
            return asked.size() <= int(answers.size()) && answers[size_t(asked.size() - 1)];
        };
        r.tell = [this](const QString &t) { told << t; };
        return r;
    }
    QString data() const { return file("Vzor.zuk"); }

    QTemporaryDir dir;
    QStringList asked, told;
};

TEST_F(ProjectData, NamesOfTheBackupAndTheTemporaryFile)
{
    EXPECT_EQ(BackupFileName(QStringLiteral("/p/Les.zuk")), QStringLiteral("/p/Les.ZU_"));
    EXPECT_EQ(SwapFileName(QStringLiteral("/p/Les.v2.zuk")), QStringLiteral("/p/Les.v2.ZU1"));
    EXPECT_EQ(BackupFileName(QStringLiteral("/p.d/Les")), QStringLiteral("/p.d/Les.ZU_"));
}

TEST_F(ProjectData, SwapExchangesTheFiles)
{
    write(data(), "data");
    write(BackupFileName(data()), "backup");
    ASSERT_TRUE(SwapDataFileWithBackup(data()));
    EXPECT_EQ(read(data()), "backup");
    EXPECT_EQ(read(BackupFileName(data())), "data");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The swap killed at each of its steps: the next opening finds the files
// swapped or as they were, never one of them missing or both alike.
TEST_F(ProjectData, ASwapKilledAtEveryStepIsFinishedOrUndone)
{
    auto start = [&] {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(dir.path()).filePath(name));
        write(data(), "data");
        write(BackupFileName(data()), "backup");
    };
    start();
    const int steps = bde::testing::CountWriteSteps([&] { SwapDataFileWithBackup(data()); });
    ASSERT_GE(steps, 5) << "the journal, two second names, the journal whole, the renames";
    int undone = 0, finished = 0;
    for (int kill = 1; kill <= steps; ++kill) {
        start();
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, [&] { SwapDataFileWithBackup(data()); }), 77);
        RecoverProjectData(data());
        const QByteArray now = read(data()), backup = read(BackupFileName(data()));
        if (now == "data" && backup == "backup")
            ++undone;
        else if (now == "backup" && backup == "data")
            ++finished;
        else
            ADD_FAILURE() << "killed at step " << kill << ": " << now.toStdString() << " / " << backup.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "step " << kill;
    }
    EXPECT_GT(undone, 0);
    EXPECT_GT(finished, 0);
}

// An older program's swap through the temporary name, killed after its
// first or its second rename, is put right when the data is next read:
// the good backup is never lost to two saves of an empty model.
TEST_F(ProjectData, AHalfSwapThroughTheTemporaryNameIsPutRight)
{
    // After the first rename: data → temporary.
    write(SwapFileName(data()), "damaged");
    write(BackupFileName(data()), "ok backup");
    RecoverProjectData(data());
    EXPECT_EQ(read(data()), "damaged");
    EXPECT_EQ(read(BackupFileName(data())), "ok backup");
    EXPECT_FALSE(QFile::exists(SwapFileName(data())));
    std::unique_ptr<pluvo::TElement> e(ReadProjectData(data(), reading({true})));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetName(), QStringLiteral("ok backup"));

    // After the second: backup → data.
    QFile::remove(data());
    QFile::remove(BackupFileName(data()));
    write(SwapFileName(data()), "damaged");
    write(data(), "ok backup");
    RecoverProjectData(data());
    EXPECT_EQ(read(data()), "ok backup");
    EXPECT_EQ(read(BackupFileName(data())), "damaged");
    EXPECT_FALSE(QFile::exists(SwapFileName(data())));
}

// A data file missing beside its backup: the backup is offered; taken,
// its content becomes the data file and the backup stays; declined, or
// damaged too, the folder stays as it was.
TEST_F(ProjectData, AMissingDataFileIsOfferedFromItsBackup)
{
    write(BackupFileName(data()), "ok backup");
    const QString question = QString::fromUtf8(kAskRestoreMissing)
                                 .arg(QDir::toNativeSeparators(data()),
                                      QDir::toNativeSeparators(BackupFileName(data())));
    EXPECT_TRUE(question.endsWith(QStringLiteral("Obnovit ze zálohy?")));
    EXPECT_EQ(ReadProjectData(data(), reading({false})), nullptr);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_FALSE(QFile::exists(data()));

    asked.clear();
    std::unique_ptr<pluvo::TElement> e(ReadProjectData(data(), reading({true})));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetName(), QStringLiteral("ok backup"));
    EXPECT_EQ(read(data()), "ok backup");
    EXPECT_EQ(read(BackupFileName(data())), "ok backup");

    QFile::remove(data());
    write(BackupFileName(data()), "damaged backup");
    asked.clear();
    EXPECT_EQ(ReadProjectData(data(), reading({true})), nullptr);
    EXPECT_EQ(told, QStringList{QString::fromUtf8(kBackupFailedToo)});
    EXPECT_FALSE(QFile::exists(data()));
    EXPECT_EQ(read(BackupFileName(data())), "damaged backup");
}

TEST_F(ProjectData, AMissingBackupChangesNothing)
{
    write(data(), "data");
    QString reason;
    EXPECT_FALSE(SwapDataFileWithBackup(data(), &reason));
    EXPECT_EQ(reason, QString::fromUtf8(kNoBackup));
    EXPECT_EQ(read(data()), "data");
}

TEST_F(ProjectData, AGoodDataFileIsReadWithoutAQuestion)
{
    write(data(), "ok data");
    std::unique_ptr<pluvo::TElement> e(ReadProjectData(data(), reading({})));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetName(), QStringLiteral("ok data"));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ProjectData, ADamagedDataFileOpensFromItsBackup)
{
    write(data(), "damaged");
    write(BackupFileName(data()), "ok backup");
    std::unique_ptr<pluvo::TElement> e(ReadProjectData(data(), reading({true})));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetName(), QStringLiteral("ok backup"));
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kAskRestore)});
    // The former data file is kept under the backup's name.
    EXPECT_EQ(read(data()), "ok backup");
    EXPECT_EQ(read(BackupFileName(data())), "damaged");
}

TEST_F(ProjectData, WhenTheBackupFailsTooTheFilesGoBack)
{
    write(data(), "damaged");
    write(BackupFileName(data()), "damaged too");
    // The second answer does not change the outcome.
    for (bool second : {true, false}) {
        asked.clear();
        EXPECT_EQ(ReadProjectData(data(), reading({true, second})), nullptr);
        EXPECT_EQ(asked, (QStringList{QString::fromUtf8(kAskRestore), QString::fromUtf8(kBackupFailedToo)}));
        EXPECT_EQ(read(data()), "damaged");
        EXPECT_EQ(read(BackupFileName(data())), "damaged too");
    }
}

TEST_F(ProjectData, DecliningTheRestoreOrLackingABackupChangesNothing)
{
    write(data(), "damaged");
    EXPECT_EQ(ReadProjectData(data(), reading({true})), nullptr);
    EXPECT_EQ(told, QStringList{QString::fromUtf8(kNoBackup)});

    write(BackupFileName(data()), "ok backup");
    told.clear();
    asked.clear();
    EXPECT_EQ(ReadProjectData(data(), reading({false})), nullptr);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(read(data()), "damaged");
    EXPECT_EQ(read(BackupFileName(data())), "ok backup");
}

} // namespace

// The data saved into the data file: the new data stands with the previous
// data file as its backup; a save killed at any of its steps leaves, once
// the folder is recovered (as opening the project does), the data file
// either as it was with its old backup or as saved with the previous data
// as backup, never a half-written file nor a staged one.
TEST_F(ProjectData, ASaveStandsWithTheOldDataAsBackupOrLeavesTheFilesAsTheyWere)
{
    auto element = [](const char *name) {
        auto e = std::make_unique<pluvo::TOwnerEntity>();
        e->SetName(QString::fromLatin1(name));
        return e;
    };
    const auto oldData = element("STARA");
    pluvo::SaveModelFile(oldData.get(), data());
    write(BackupFileName(data()), "old backup");
    const QByteArray before = read(data());
    const auto newData = element("NOVA");

    QString reason;
    ASSERT_TRUE(SaveProjectData(newData.get(), data(), &reason)) << reason.toStdString();
    const QByteArray after = read(data());
    EXPECT_NE(after, before);
    EXPECT_EQ(read(BackupFileName(data())), before) << "the previous data file is the backup";
    const std::unique_ptr<pluvo::TElement> readBack(pluvo::LoadModelFile(data()));
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->GetName(), "NOVA");

    // Killed at every step of the same save, from the state before it.
    const QStringList folder{dir.path()};
    QFile::remove(data());
    pluvo::SaveModelFile(oldData.get(), data());
    write(BackupFileName(data()), "old backup");
    const bde::testing::FolderBytes start = bde::testing::folderBytes(folder);
    const int steps = bde::testing::CountWriteSteps([&] { SaveProjectData(newData.get(), data()); });
    ASSERT_GE(steps, 4) << "the data, the backup, the journal and the renames";
    int old = 0, saved = 0;
    for (int kill = 1; kill <= steps; ++kill) {
        ASSERT_TRUE(bde::testing::putFolderBytes(folder, start));
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, [&] { SaveProjectData(newData.get(), data()); }), 77)
            << "step " << kill;
        RecoverProjectData(data());
        const QByteArray now = read(data()), backup = read(BackupFileName(data()));
        if (now == before) {
            ++old;
            EXPECT_EQ(backup, "old backup") << "step " << kill;
        } else {
            ++saved;
            EXPECT_EQ(now, after) << "step " << kill;
            EXPECT_EQ(backup, before) << "step " << kill;
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("~new~*")}, QDir::Files | QDir::Hidden).isEmpty())
            << "step " << kill;
    }
    EXPECT_GT(old, 0);
    EXPECT_GT(saved, 0) << "a kill after the journal stands is finished by the recovery";
}

// A data file that cannot be written (its folder gone) is a Czech reason
// and no file.
TEST_F(ProjectData, ASaveIntoAMissingFolderFailsWithItsReason)
{
    pluvo::TOwnerEntity root;
    root.SetName(QStringLiteral("DATA"));
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("chybi/Vzor.zuk"));
    QString reason;
    EXPECT_FALSE(SaveProjectData(&root, missing, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

namespace {

std::unique_ptr<pluvo::TElement> named(const QByteArray &name)
{
    auto e = std::make_unique<pluvo::TOwnerEntity>();
    e->SetName(QString::fromLatin1(name));
    return e;
}

// The name of the element a model file holds; empty when it does not read.
QString nameIn(const QString &file)
{
    const std::unique_ptr<pluvo::TElement> e(QFile::exists(file) ? pluvo::LoadModelFile(file) : nullptr);
    return e ? e->GetName() : QString();
}

} // namespace

// Two programs save projects A and B of one folder 60 times each, at once:
// every save that says it stood is read back at once, with the save before
// it as the backup; none is refused.
TEST_F(ProjectData, TwoProgramsSavingProjectsOfOneFolderLoseNothing)
{
    auto program = [&](const char *project) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(project) + QStringLiteral(".zuk"));
        int wrong = 0;
        for (int i = 0; i < 60; ++i) {
            const QByteArray tag = project + QByteArray::number(i);
            QString reason;
            if (!SaveProjectData(named(tag).get(), file, &reason))
                ++wrong;
            else if (nameIn(file) != QString::fromLatin1(tag) ||
                     (i > 0 && nameIn(BackupFileName(file)) != QString::fromLatin1(project) + QString::number(i - 1)))
                ++wrong;
        }
        _exit(wrong);
    };
    const pid_t a = program("A"), b = program("B");
    EXPECT_EQ(bde::testing::ExitCodeOf(a), 0) << "saves of A lost or refused";
    EXPECT_EQ(bde::testing::ExitCodeOf(b), 0) << "saves of B lost or refused";
    EXPECT_EQ(nameIn(file("A.zuk")), QStringLiteral("A59"));
    EXPECT_EQ(nameIn(file("B.ZU_")), QStringLiteral("B58"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "nothing staged left";
}

// Two programs saving the same project take turns: every save stands (or
// is refused with a message), and the data file and its backup read back
// as the last two saves.
TEST_F(ProjectData, TwoProgramsSavingOneProjectTakeTurns)
{
    auto program = [&](char who) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        int wrong = 0;
        for (int i = 0; i < 20; ++i) {
            QString reason;
            if (!SaveProjectData(named(QByteArray(1, who) + QByteArray::number(i)).get(), data(), &reason) &&
                !reason.contains(QStringLiteral("právě ukládá jiný program")))
                ++wrong;
        }
        _exit(wrong);
    };
    const pid_t a = program('a'), b = program('b');
    EXPECT_EQ(bde::testing::ExitCodeOf(a), 0);
    EXPECT_EQ(bde::testing::ExitCodeOf(b), 0);
    const QString last = nameIn(data());
    EXPECT_TRUE(last == QStringLiteral("a19") || last == QStringLiteral("b19")) << last.toStdString();
    EXPECT_FALSE(nameIn(BackupFileName(data())).isEmpty());
}

// At every step of a save of project A a second program opens A (its
// recovery) and saves project B of the same folder: the save of A says it
// stood and stands, with its backup; B's too.
TEST_F(ProjectData, AnotherProgramAtEveryStepOfASaveDisturbsNothing)
{
    const QString other = file("B.zuk");
    const auto newData = named("NOVA");
    auto start = [&] {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(dir.path()).filePath(name));
        pluvo::SaveModelFile(named("STARA").get(), data());
    };
    start();
    const int steps = bde::testing::CountWriteSteps([&] { SaveProjectData(newData.get(), data()); });
    for (int step = 1; step <= steps; ++step) {
        start();
        bool otherSaved = false;
        const int code = bde::testing::RunPausedAtStep(
            step, [&] { return SaveProjectData(newData.get(), data()); },
            [&] {
                RecoverProjectData(data());
                otherSaved = SaveProjectData(named("JINY").get(), other);
            });
        EXPECT_EQ(code, 0) << "step " << step;
        EXPECT_TRUE(otherSaved) << "step " << step;
        EXPECT_EQ(nameIn(data()), QStringLiteral("NOVA")) << "step " << step;
        EXPECT_EQ(nameIn(BackupFileName(data())), QStringLiteral("STARA")) << "step " << step;
        EXPECT_EQ(nameIn(other), QStringLiteral("JINY")) << "step " << step;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "step " << step;
    }
}

// A full disk and a read-only folder: one Czech message naming the data
// file (never the file written beside it) with the cause, and the files
// as they were.
TEST_F(ProjectData, AFullDiskOrAReadOnlyFolderIsSaidInCzech)
{
    bde::testing::SmallDisk disk(file("disk"), 64 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << "no right to mount a small disk here";
    const QString onDisk = QDir(disk.folder()).filePath(QStringLiteral("Les.zuk"));
    pluvo::SaveModelFile(named("STARA").get(), onDisk);
    const QByteArray before = read(onDisk);
    // A model far larger than the disk.
    const auto big = named(QByteArray(200 * 1024, 'x'));
    struct Case {
        const char *what;
        const char *cause;
    };
    for (const Case &c : {Case{"full", "Na disku není místo"}, Case{"read-only", "Složka je jen pro čtení"}}) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "read-only") {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        QString reason;
        EXPECT_FALSE(SaveProjectData(big.get(), onDisk, &reason));
        EXPECT_EQ(reason, QStringLiteral("Data projektu nelze uložit do %1: %2")
                              .arg(QDir::toNativeSeparators(onDisk), QString::fromUtf8(c.cause)));
        EXPECT_EQ(read(onDisk), before);
        EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Les.zuk")});
    }
}
