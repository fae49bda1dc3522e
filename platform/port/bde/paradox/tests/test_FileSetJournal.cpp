// Files of one folder replaced together: a save killed before any of its
// writes, renames and removals is found by the next look at the folder
// either as it was or as the save made it, never as a mix and with no
// staged file left; a save that cannot write (a full disk, a file size
// limit) leaves the folder as it was and says why in Czech; damaged
// journals are recovered without harm and undone, said once. Another
// program working in the same folder meanwhile (its recovery at every step
// of the save, its own saves of another set or of the same one) disturbs
// nothing: a save that says it stood stands.

#include "fuzz_FileSetJournal.h"

#include "platform/port/bde/paradox/FileSetJournal.h"
#include "SaveFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Targets kept after all: the staged content of one goes and the file
// stays as it was (the very file), a removal called off leaves its file;
// the others are put in place. What the save names is told back.
TEST_F(FileSetJournalTest, KeptTargetsStayAsTheyWereTheVeryFiles)
{
    oldFolder();
    const auto before = FolderFiles(dir.path());
    auto inodeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t crd = inodeOf(file("TN.CRD"));
    {
        FileSetJournal j(dir.path());
        for (const auto &[name, bytes] : newState())
            ASSERT_TRUE(j.Write(dir.filePath(name), bytes));
        j.Remove(file("P0001.IND"));
        EXPECT_EQ(j.WrittenTargets(),
                  (QStringList{QStringLiteral("P0001.DBF"), QStringLiteral("TN.CRD"), QStringLiteral("TN.LIN")}));
        EXPECT_EQ(j.RemovedTargets(), QStringList{QStringLiteral("P0001.IND")});
        j.Keep(file("TN.CRD"));
        j.Keep(file("P0001.IND"));
        EXPECT_EQ(j.WrittenTargets(), (QStringList{QStringLiteral("P0001.DBF"), QStringLiteral("TN.LIN")}));
        EXPECT_TRUE(j.RemovedTargets().isEmpty());
        ASSERT_TRUE(j.Commit());
    }
    auto expected = newState();
    expected[QStringLiteral("TN.CRD")] = before.at(QStringLiteral("TN.CRD"));
    expected[QStringLiteral("P0001.IND")] = before.at(QStringLiteral("P0001.IND"));
    EXPECT_EQ(FolderFiles(dir.path()), expected);
    EXPECT_EQ(inodeOf(file("TN.CRD")), crd);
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
    EXPECT_GE(seen, 6);
}

// The journal of a save killed just before its first rename, as the disk
// holds it; each of its bits flipped in turn: the save is undone (the old
// files, never a mix), and said in the protocol once. The journal as it
// was finishes the save.
TEST_F(FileSetJournalTest, AJournalThatDoesNotVerifyIsUndoneAndSaidOnce)
{
    oldFolder();
    const auto before = FolderFiles(dir.path());
    const int steps = bde::testing::CountWriteSteps([&] { save(); });
    // The steps: the journal started, 3 writes, the journal whole, 4 renames
    // and removals, the end. Killed at the first rename.
    oldFolder();
    ASSERT_EQ(bde::testing::RunKilledAtStep(steps - 4, [&] { save(); }), 77);
    const auto killed = FolderFiles(dir.path());
    const QString journal = FileSetJournal::journalName(QString());
    ASSERT_TRUE(killed.count(journal));
    const QByteArray whole = killed.at(journal);
    ASSERT_TRUE(whole.contains("KONEC 4 ")) << whole.toStdString();

    QStringList said;
    FileSetJournal::setProtocolSink([&](const QString &line) { said << line; });
    int flips = 0;
    for (qsizetype bit = 0; bit < whole.size() * 8; ++bit) {
        ASSERT_TRUE(bde::testing::putFolderFiles(dir.path(), killed));
        QByteArray flipped = whole;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        putFile(file(journal.toLatin1().constData()), flipped);
        said.clear();
        EXPECT_TRUE(FileSetJournal::recover(dir.path()));
        ASSERT_EQ(FolderFiles(dir.path()), before) << "bit " << bit;
        // A flip that cuts the last line end leaves a journal cut by a
        // kill, which is undone without a word; every other is said.
        if (bit / 8 != whole.size() - 1) {
            EXPECT_EQ(said.size(), 1) << "bit " << bit;
        }
        ++flips;
    }
    FileSetJournal::setProtocolSink({});
    EXPECT_GT(flips, 300);
    EXPECT_TRUE(said.isEmpty() || said.first().contains(QStringLiteral("je poškozený")));

    ASSERT_TRUE(bde::testing::putFolderFiles(dir.path(), killed));
    EXPECT_TRUE(FileSetJournal::recover(dir.path()));
    EXPECT_EQ(FolderFiles(dir.path()), newState());
}

// A staged file that vanished before the commit (another program removed
// it) fails the save with its cause and never becomes a removal of the
// target; a second save of the same set in this program is refused.
TEST_F(FileSetJournalTest, AVanishedStagedFileFailsTheSave)
{
    oldFolder();
    const auto before = FolderFiles(dir.path());
    for (bool removedToo : {false, true}) {
        FileSetJournal j(dir.path());
        ASSERT_TRUE(j.Write(file("TN.LIN"), "new"));
        ASSERT_TRUE(j.Write(file("TN.CRD"), "new"));
        ASSERT_TRUE(QFile::remove(j.Staged(file("TN.LIN"))));
        if (removedToo)
            j.Remove(file("TN.LIN"));
        EXPECT_FALSE(j.Commit());
        EXPECT_TRUE(j.Error().contains(QStringLiteral("TN.LIN"))) << j.Error().toStdString();
        EXPECT_TRUE(j.Error().contains(QStringLiteral("zmizela"))) << j.Error().toStdString();
        EXPECT_EQ(FolderFiles(dir.path()), before);
    }
    FileSetJournal first(dir.path());
    FileSetJournal second(dir.path());
    EXPECT_TRUE(second.Failed());
    EXPECT_FALSE(second.Write(file("TN.LIN"), "second"));
    EXPECT_FALSE(second.Commit());
    EXPECT_TRUE(first.Write(file("TN.LIN"), "first"));
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(fileBytes(file("TN.LIN")), QByteArray("first"));
}

// A second program looks at the folder at every step of a save: it
// recovers the folder and saves a set of its own there. The save stands
// whole and the other program's file too; nothing staged is left.
TEST_F(FileSetJournalTest, AnotherProgramAtEveryStepOfASaveDisturbsNothing)
{
    oldFolder();
    const int steps = bde::testing::CountWriteSteps([&] { save(); });
    for (int step = 1; step <= steps; ++step) {
        oldFolder();
        int otherSaved = 0;
        const int code = bde::testing::RunPausedAtStep(
            step, [&] { return save(); },
            [&] {
                EXPECT_FALSE(FileSetJournal::recover(dir.path())) << "the running save is left alone";
                FileSetJournal other(dir.path(), QStringLiteral("JINA"));
                otherSaved = other.Write(file("JINA.DAT"), QByteArray::number(step)) && other.Commit();
            });
        EXPECT_EQ(code, 0) << "step " << step;
        EXPECT_EQ(otherSaved, 1) << "step " << step;
        auto expected = newState();
        expected[QStringLiteral("JINA.DAT")] = QByteArray::number(step);
        EXPECT_EQ(FolderFiles(dir.path()), expected) << "step " << step;
    }
}

// Two programs saving the same set 25 times each at once: each save is
// put after the other's (or refused with a message); every save that
// stood is whole (its two files from one save), and the last one stands.
TEST_F(FileSetJournalTest, TwoProgramsSavingTheSameSetTakeTurns)
{
    oldFolder();
    auto program = [&](char who) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        int bad = 0;
        for (int i = 0; i < 25; ++i) {
            const QByteArray tag = QByteArray(1, who) + QByteArray::number(i);
            FileSetJournal j(dir.path());
            const bool saved = j.Write(file("TN.LIN"), "L" + tag) && j.Write(file("TN.CRD"), "C" + tag) && j.Commit();
            if (!saved && !j.Error().contains(QStringLiteral("právě ukládá jiný program")))
                ++bad;
        }
        _exit(bad);
    };
    const pid_t a = program('a'), b = program('b');
    EXPECT_EQ(bde::testing::ExitCodeOf(a), 0);
    EXPECT_EQ(bde::testing::ExitCodeOf(b), 0);
    const auto after = FolderFiles(dir.path());
    ASSERT_TRUE(after.count(QStringLiteral("TN.LIN")));
    const QByteArray tag = after.at(QStringLiteral("TN.LIN")).mid(1);
    EXPECT_TRUE(tag == "a24" || tag == "b24") << tag.toStdString();
    EXPECT_EQ(after.at(QStringLiteral("TN.CRD")), "C" + tag);
    EXPECT_EQ(after.size(), 3u) << "no staged file nor journal left";
}

} // namespace
