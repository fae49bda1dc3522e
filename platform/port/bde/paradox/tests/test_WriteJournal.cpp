// The write journal of a save: a journal left by a killed save puts every
// file it names back as it was (pieces and size), a journal a running save
// holds is left alone, a journal names no file outside its folder, and
// damaged journals (every cut, flipped bytes) are recovered without harm;
// a journal of renames rolls a replacement of a table's files back, or
// forward once it stood.

#include "fuzz_WriteJournal.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

namespace {

using bde::WriteJournal;

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file of recognisable bytes.
QByteArray pattern(qint64 size)
{
    QByteArray out(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        out[i] = char('a' + i % 23);
    return out;
}

// Writes through the journal as the engine does.
void overwrite(QFile &f, qint64 offset, const QByteArray &bytes)
{
    WriteJournal::beforeWrite(f, offset, bytes.size());
    ASSERT_EQ(::pwrite(f.handle(), bytes.constData(), size_t(bytes.size()), off_t(offset)), bytes.size());
}

void resize(QFile &f, qint64 size)
{
    WriteJournal::beforeResize(f, size);
    ASSERT_TRUE(f.resize(size));
}

class WriteJournalTest : public ::testing::Test {
protected:
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString journal() const { return file("ULOZENI.JRN"); }

    // T.DB anew (10,000 bytes), opened for writing.
    void freshTable()
    {
        writeFile(file("T.DB"), pattern(10000));
        table.close();
        table.setFileName(file("T.DB"));
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    }

    // Runs `change` on a fresh T.DB under a journal that is left as a
    // killed save leaves it.
    void killedSave(const std::function<void(QFile &)> &change)
    {
        freshTable();
        WriteJournal j(journal());
        change(table);
    }

    QTemporaryDir dir;
    QFile table;
};

TEST_F(WriteJournalTest, KilledSaveIsUndoneByRecovery)
{
    struct Case {
        const char *name;
        std::function<void(QFile &)> change;
    };
    const Case cases[] = {
        {"a page overwritten", [](QFile &f) { overwrite(f, 4100, QByteArray(50, 'X')); }},
        {"across two pages, twice", [](QFile &f) {
             overwrite(f, 4000, QByteArray(200, 'X'));
             overwrite(f, 4050, QByteArray(10, 'Y'));
         }},
        {"the header and the end", [](QFile &f) {
             overwrite(f, 0, QByteArray(3, 'H'));
             overwrite(f, 9990, QByteArray(10, 'E'));
         }},
        {"grown", [](QFile &f) {
             resize(f, 20000);
             overwrite(f, 12000, QByteArray(100, 'G'));
         }},
        {"written past its end", [](QFile &f) { overwrite(f, 9995, QByteArray(30, 'P')); }},
        {"cut, then grown again", [](QFile &f) {
             resize(f, 2000);
             resize(f, 15000);
             overwrite(f, 5000, QByteArray(10, 'C'));
         }},
    };
    for (const Case &c : cases) {
        killedSave(c.change);
        ASSERT_NE(contents(file("T.DB")), pattern(10000)) << c.name;
        ASSERT_TRUE(QFile::exists(journal())) << c.name;
        EXPECT_TRUE(WriteJournal::recover(journal())) << c.name;
        EXPECT_EQ(contents(file("T.DB")), pattern(10000)) << c.name;
        EXPECT_FALSE(QFile::exists(journal())) << c.name;
    }
}

TEST_F(WriteJournalTest, CommittedSaveStaysAndRollbackPutsBack)
{
    freshTable();
    QFile &f = table;
    {
        WriteJournal j(journal());
        overwrite(f, 10, QByteArray(5, 'Z'));
        j.commit();
    }
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_FALSE(WriteJournal::recover(journal()));
    const QByteArray committed = contents(file("T.DB"));
    EXPECT_EQ(committed.mid(10, 5), QByteArray(5, 'Z'));
    {
        WriteJournal j(journal());
        overwrite(f, 20, QByteArray(5, 'W'));
        resize(f, 30000);
        j.rollback();
    }
    EXPECT_EQ(contents(file("T.DB")), committed);
    EXPECT_FALSE(QFile::exists(journal()));
    // No journal runs: writes go straight through.
    overwrite(f, 0, QByteArray(1, '!'));
    EXPECT_FALSE(QFile::exists(journal()));
}

// A save that still runs (its journal locked) is not rolled back under it,
// and a second save of the folder is refused meanwhile.
TEST_F(WriteJournalTest, RunningSaveIsLeftAlone)
{
    freshTable();
    WriteJournal j(journal());
    overwrite(table, 100, QByteArray(10, 'R'));
    EXPECT_FALSE(WriteJournal::recover(journal()));
    EXPECT_EQ(contents(file("T.DB")).mid(100, 10), QByteArray(10, 'R'));
    std::optional<bde::BdeError::Kind> refused;
    try {
        WriteJournal second(journal());
    } catch (const bde::BdeError &e) {
        refused = e.kind();
    }
    EXPECT_EQ(refused, bde::BdeError::Kind::Locked);
    j.commit();
}

// A journal carried into another folder puts back nothing of the files it
// names: recovery writes only beside the journal.
TEST_F(WriteJournalTest, JournalNamesNoFileOutsideItsFolder)
{
    killedSave([](QFile &f) { overwrite(f, 0, QByteArray(10, 'O')); });
    const QByteArray changed = contents(file("T.DB"));
    QDir(dir.path()).mkdir(QStringLiteral("jinde"));
    const QString moved = dir.filePath(QStringLiteral("jinde/ULOZENI.JRN"));
    ASSERT_TRUE(QFile::rename(journal(), moved));
    EXPECT_TRUE(WriteJournal::recover(moved));
    EXPECT_EQ(contents(file("T.DB")), changed);
}

// Journals cut at every length and with flipped bytes: recovery never
// fails under the sanitizers, and a cut journal puts back at most what it
// holds whole (the file is the original or the changed one, page by page).
TEST_F(WriteJournalTest, DamagedJournalsAreRecoveredWithoutHarm)
{
    killedSave([](QFile &f) {
        overwrite(f, 0, QByteArray(4, 'h'));
        overwrite(f, 5000, QByteArray(4000, 'm'));
        resize(f, 12000);
    });
    const QByteArray seed = contents(journal());
    ASSERT_GT(seed.size(), 8);
    QFile::remove(journal());
    auto run = [](const QByteArray &input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    };
    for (qsizetype cut = 0; cut <= seed.size(); cut += 97)
        run(seed.left(cut));
    for (qsizetype at = 0; at < std::min<qsizetype>(seed.size(), 64); ++at) {
        QByteArray flipped = seed;
        flipped[at] = char(flipped[at] ^ 0x5A);
        run(flipped);
    }
    // Cut inside the last record: the pieces before it still go back.
    writeFile(journal(), seed.left(seed.size() - 5));
    EXPECT_TRUE(WriteJournal::recover(journal()));
    const QByteArray back = contents(file("T.DB"));
    EXPECT_EQ(back.left(4), pattern(10000).left(4));
}

// A journal of renames, as a replacement of a table's files keeps it,
// stopped at each of its steps (the hook throws, as a kill leaves the
// journal): recovery puts the old files back and removes the working ones
// until the journal says the replacement stands, and from then on removes
// the old ones; nothing else stays beside the table. The journals the kills
// left, cut and with flipped bytes, are recovered without harm.
TEST_F(WriteJournalTest, StoppedReplacementIsRolledBackOrForward)
{
    struct Stopped {};
    const std::map<QString, QByteArray> old = {{"T.DB", "old table"}, {"T.PX", "old index"}};
    const std::map<QString, QByteArray> fresh = {{"T.DB", "new table"}, {"T.PX", "new index"}};
    const QString rename = file("T.DB.jrn~");
    const auto files = [&] {
        std::map<QString, QByteArray> out;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            out[name] = contents(file(name.toUtf8().constData()));
        return out;
    };
    QList<QByteArray> seeds;
    bool finished = false;
    int commitAt = 0;
    for (int stop = 1; !finished && stop < 50; ++stop) {
        for (const auto &[name, bytes] : old)
            writeFile(file(name.toUtf8().constData()), bytes);
        int steps = 0;
        WriteJournal::setRenameHook([&] {
            if (++steps == stop)
                throw Stopped{};
        });
        try {
            WriteJournal j(rename, WriteJournal::Keeps::Renames);
            j.madeTable(file("T_V0.DB"));
            // The working table is written after the journal knows it.
            for (const auto &[name, bytes] : fresh)
                writeFile(file(("T_V0." + QFileInfo(name).suffix()).toUtf8().constData()), bytes);
            ASSERT_EQ(j.rename({{file("T.PX"), file("T.PX.old~")},
                                {file("T.DB"), file("T.DB.old~")},
                                {file("T_V0.PX"), file("T.PX")},
                                {file("T_V0.DB"), file("T.DB")}}),
                      4);
            commitAt = steps + 1;
            j.commit({file("T.PX.old~"), file("T.DB.old~")});
            finished = true;
        } catch (const Stopped &) {
        }
        WriteJournal::setRenameHook({});
        if (finished) {
            EXPECT_EQ(files(), fresh);
            break;
        }
        ASSERT_TRUE(QFile::exists(rename)) << "stopped at " << stop;
        seeds << contents(rename);
        EXPECT_TRUE(WriteJournal::recover(rename)) << "stopped at " << stop;
        EXPECT_EQ(files(), commitAt && stop > commitAt ? fresh : old) << "stopped at " << stop;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(commitAt, 5);

    auto run = [](const QByteArray &input) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    };
    for (const QByteArray &seed : seeds) {
        for (qsizetype cut = 0; cut <= seed.size(); cut += 13)
            run(seed.left(cut));
        for (qsizetype at = 0; at < seed.size(); at += 3) {
            QByteArray flipped = seed;
            flipped[at] = char(flipped[at] ^ 0x5A);
            run(flipped);
        }
    }
}

} // namespace
