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

TEST_F(ProjectData, SwapExchangesTheFilesAndClearsAnOldTemporaryFile)
{
    write(data(), "data");
    write(BackupFileName(data()), "backup");
    write(SwapFileName(data()), "stale");
    ASSERT_TRUE(SwapDataFileWithBackup(data()));
    EXPECT_EQ(read(data()), "backup");
    EXPECT_EQ(read(BackupFileName(data())), "data");
    EXPECT_FALSE(QFile::exists(SwapFileName(data())));
}

TEST_F(ProjectData, AFailingRenameLeavesBothFilesAsTheyWere)
{
    // Each of the three steps failing in turn.
    for (int failing = 0; failing < 3; ++failing) {
        SCOPED_TRACE(failing);
        write(data(), "data");
        write(BackupFileName(data()), "backup");
        int step = 0;
        RenameStep rename = [&](const QString &from, const QString &to) {
            return step++ != failing && QFile::rename(from, to);
        };
        QString reason;
        EXPECT_FALSE(SwapDataFileWithBackup(data(), &reason, rename));
        EXPECT_TRUE(reason.contains(QStringLiteral("zůstaly"))) << reason.toStdString();
        EXPECT_EQ(read(data()), "data");
        EXPECT_EQ(read(BackupFileName(data())), "backup");
        EXPECT_FALSE(QFile::exists(SwapFileName(data())));
    }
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
