// Files of one folder replaced together: a save killed before any of its
// writes, renames and removals is found by the next look at the folder
// either as it was or as the save made it, never as a mix and with no
// staged file left; a save that cannot write (a full disk, a file size
// limit) leaves the folder as it was and says why in Czech; damaged
// journals are recovered without harm.

#include "fuzz_FileSetJournal.h"

#include "platform/port/bde/paradox/FileSetJournal.h"
#include "SaveFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>



namespace {

using bde::FileSetJournal;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(chybí)");
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

using bde::testing::FolderFiles;

class FileSetJournalTest : public ::testing::Test {
protected:
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The old files: TN.LIN and TN.CRD in step, and an index that the
    // save removes.
    void oldFolder()
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        putFile(file("TN.LIN"), QByteArray(1030, 'l'));
        putFile(file("TN.CRD"), QByteArray(1200, 'c'));
        putFile(file("P0001.IND"), QByteArray(16, '\xFF'));
    }
    std::map<QString, QByteArray> newState() const
    {
        return {{QStringLiteral("TN.LIN"), QByteArray(2060, 'L')},
                {QStringLiteral("TN.CRD"), QByteArray(2400, 'C')},
                {QStringLiteral("P0001.DBF"), QByteArray(300, 'D')}};
    }
    // The save: both record files anew, a new table, the index removed.
    bool save()
    {
        FileSetJournal j(dir.path());
        for (const auto &[name, bytes] : newState())
            if (!j.Write(dir.filePath(name), bytes))
                return false;
        j.Remove(file("P0001.IND"));
        return j.Commit();
    }

    QTemporaryDir dir;
};

TEST_F(FileSetJournalTest, CommitReplacesEveryFileAndLeavesNothingBeside)
{
    oldFolder();
    ASSERT_TRUE(save());
    EXPECT_EQ(FolderFiles(dir.path()), newState());
}

TEST_F(FileSetJournalTest, SaveNotCommittedLeavesTheOldFiles)
{
    oldFolder();
    const auto before = FolderFiles(dir.path());
    {
        FileSetJournal j(dir.path());
        ASSERT_TRUE(j.Write(file("TN.LIN"), "new"));
        putFile(j.Staged(file("P0001.DBF")), "table written beside");
    }
    EXPECT_EQ(FolderFiles(dir.path()), before);
}

// Killed before each write, rename and removal (the write hook ends the
// child there): the next look at the folder gives the old files or the
// new ones.
TEST_F(FileSetJournalTest, KilledAtEveryStepReadsBackOldOrNew)
{
    oldFolder();
    const auto before = FolderFiles(dir.path());
    bool saved = false;
    const int steps = bde::testing::CountWriteSteps([&] { saved = save(); });
    ASSERT_TRUE(saved);
    ASSERT_GE(steps, 8); // 3 writes, the journal, 4 renames and removals, its removal
    int oldSeen = 0, newSeen = 0;
    for (int kill = 1; kill <= steps; ++kill) {
        oldFolder();
        EXPECT_EQ(bde::testing::RunKilledAtStep(kill, [&] { save(); }), 77) << "kill " << kill;
        EXPECT_TRUE(FileSetJournal::recover(dir.path()));
        const auto after = FolderFiles(dir.path());
        if (after == before)
            ++oldSeen;
        else if (after == newState())
            ++newSeen;
        else
            ADD_FAILURE() << "killed at step " << kill << ": neither the old files nor the new";
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

// Writes that fail as on a full disk: the folder stays as it was and the
// cause is said in Czech.
TEST_F(FileSetJournalTest, FailedWriteLeavesTheOldFilesWithItsCause)
{
    // A staged file that is the full device: every write fails with ENOSPC.
    oldFolder();
    const auto before = FolderFiles(dir.path());
    {
        FileSetJournal j(dir.path());
        ASSERT_TRUE(j.Write(file("TN.LIN"), "new lines"));
        ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(j.Staged(file("TN.CRD"))).constData()), 0);
        EXPECT_FALSE(j.Write(file("TN.CRD"), QByteArray(100, 'C')));
        EXPECT_TRUE(j.Error().contains(QStringLiteral("TN.CRD"))) << j.Error().toStdString();
        EXPECT_TRUE(j.Error().contains(QStringLiteral("Na disku není místo"))) << j.Error().toStdString();
        EXPECT_FALSE(j.Commit());
    }
    EXPECT_EQ(FolderFiles(dir.path()), before);
    EXPECT_EQ(FileSetJournal::causeOfErrno(EDQUOT), QStringLiteral("Na disku není místo"));

    // A file size limit below the new files' size.
    EXPECT_EQ(bde::testing::RunWithFileSizeLimit(2000, [&] {
                  FileSetJournal j(dir.path());
                  const bool wrote = j.Write(file("TN.LIN"), QByteArray(1500, 'L')) &&
                                     j.Write(file("TN.CRD"), QByteArray(2400, 'C'));
                  return !wrote && !j.Commit() && j.Error().contains(QStringLiteral("TN.CRD")) &&
                         j.Error().contains(QStringLiteral("překročil největší dovolenou velikost"));
              }),
              0);
    EXPECT_EQ(FolderFiles(dir.path()), before);
}

// Journals cut at every length and with flipped bytes, and the seeds of
// the fuzz target: recovery never fails under the sanitizers, never
// reaches outside the folder, and leaves the old file or the new one.
TEST_F(FileSetJournalTest, DamagedJournalsAreRecoveredWithoutHarm)
{
    auto run = [](const QByteArray &input) {
        FuzzFileSetJournalRecovery(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    };
    QDirIterator seeds(QStringLiteral(FILESET_CORPUS_DIR), QDir::Files);
    int seen = 0;
    while (seeds.hasNext()) {
        const QByteArray seed = fileBytes(seeds.next());
        ++seen;
        for (qsizetype cut = 0; cut <= seed.size(); ++cut)
            run(seed.left(cut));
        for (qsizetype at = 0; at < seed.size(); ++at) {
            QByteArray flipped = seed;
            flipped[at] = char(flipped[at] ^ 0x21);
            run(flipped);
        }
    }
    EXPECT_GE(seen, 3);

    // A whole journal finishes the save; a cut one undoes it.
    oldFolder();
    putFile(file("~new~TN.LIN"), "new");
    putFile(file("~new~.jrn"), "VOREM-SADA 1\nR TN.LIN\nD P0001.IND\nKONEC 2\n");
    EXPECT_TRUE(FileSetJournal::recover(dir.path()));
    EXPECT_EQ(fileBytes(file("TN.LIN")), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(file("P0001.IND")));
    oldFolder();
    putFile(file("~new~TN.LIN"), "new");
    putFile(file("~new~.jrn"), "VOREM-SADA 1\nR TN.LIN\nD P0001.IND\n");
    EXPECT_TRUE(FileSetJournal::recover(dir.path()));
    EXPECT_EQ(fileBytes(file("TN.LIN")), QByteArray(1030, 'l'));
    EXPECT_TRUE(QFile::exists(file("P0001.IND")));
    EXPECT_FALSE(QFile::exists(file("~new~TN.LIN")));
    EXPECT_FALSE(QFile::exists(file("~new~.jrn")));
}

} // namespace
