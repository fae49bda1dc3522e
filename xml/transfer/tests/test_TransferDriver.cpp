// The map-to-plan transfer run headless from store to store: one folder
// with each back-up answer, two folders, Paradox into SQLite and back, a
// target that holds compartments, a write refused half-way, numbers the
// source holds twice, a transfer started while one runs, and the category
// and special-status tables filled from the map into each kind of target.

#include "KilledAtRename.h"
#include "TransferTestMaps.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/KyrTransferStores.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "xml/transfer/KyrOrgLevels.h"
#include "xml/transfer/LoadKyrIntoQob.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pluvo;
using port::MsgButton;

namespace {

constexpr int kCompartments = 6;

// The program folder and the two stores every case starts from, written
// once per process.
struct Stores {
    QTemporaryDir dir;
    QString program, paradox, lite;

    Stores()
    {
        program = dir.path() + QStringLiteral("/prog");
        gen98::createCodeLists(program + QStringLiteral("/CISELNIK"));
        TFOVR98VCL::createCodeLists(program + QStringLiteral("/CiselLITE/ciselniky.s3db"));
        VytvorSablonyZdroju(program);
        SetProgramFolder(program + QLatin1Char('/'));

        paradox = dir.path() + QStringLiteral("/paradox");
        TOvr98::createStore(paradox + QStringLiteral("/zdroj"));
        TOvr98 m(program);
        m.openSource(paradox + QStringLiteral("/zdroj"));
        m.TB_LHC.insert();
        m.TB_LHC.setValue(QStringLiteral("ID"), 1);
        m.TB_LHC.setValue(QStringLiteral("LHC_KOD"), 123456);
        m.TB_LHC.setValue(QStringLiteral("LHC_PN_PRO"), 1);
        m.TB_LHC.post();
        for (int odd = 1; odd <= kCompartments; ++odd) {
            auto c = gen98::testing::makeCompartment(odd, 1, 1);
            if (!UlozOddeleni_DB98(*c, m, VcetneBarvy1))
                throw std::runtime_error("fixture compartment not written");
        }

        lite = dir.path() + QStringLiteral("/lite");
        TFOVR98VCL::createStore(lite + QStringLiteral("/data/plan.s3db"), 123456);
    }
};

const Stores &stores()
{
    static const Stores s;
    return s;
}

// Every file below the folder with a hash of its bytes, one line each.
QStringList snapshot(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files << path.mid(folder.size()) + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    files.sort();
    return files;
}

// The compartments of a Paradox data folder, each as the fixture's dump.
QStringList paradoxCompartments(const QString &folder)
{
    TOvr98 m(stores().program);
    m.openSource(folder);
    QStringList out;
    for (const auto &odd : gen98::testing::readAll(m))
        out << QString::number(odd->ODD());
    return out;
}

QStringList liteCompartments(const QString &file)
{
    TFOVR98VCL m(file, stores().program + QStringLiteral("/CiselLITE/ciselniky.s3db"));
    QStringList out;
    for (m.FD_Odd_First(); !m.FD_Odd_Eof(); m.FD_Odd_Next())
        out << QString::number(NactiOddeleni_DBVCL(m, VcetneBarvy1)->ODD());
    return out;
}

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// The rows of a Paradox table of the folder as pxlib reads them, each
// "ODDELENI|DILEC|POROST|ID|code".
QStringList pxRows(const QString &folder, const QString &table)
{
    QString db, px;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        if (f.completeBaseName().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (f.suffix().compare(QStringLiteral("DB"), Qt::CaseInsensitive) == 0)
            db = f.absoluteFilePath();
        else if (f.suffix().compare(QStringLiteral("PX"), Qt::CaseInsensitive) == 0)
            px = f.absoluteFilePath();
    }
    if (db.isEmpty()) {
        ADD_FAILURE() << "no table " << table.toStdString() << " in " << folder.toStdString();
        return {};
    }
    QStringList rows;
    for (const auto &row : bde::paradox::testing::readWithPxlib(db, px).rows) {
        QStringList values;
        for (int i = 0; i < 5 && i < int(row.size()); ++i)
            values << row[i].toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The same rows of an SQLite plan-level database, read by the sqlite3 CLI.
QStringList liteRows(const QString &phsFile, const QString &table, const QString &codeColumn)
{
    const QString out = lite::testing::sqlite3(phsFile, QStringLiteral("SELECT ODDELENI, DILEC, POROST, ID, ") +
                                                            codeColumn + QStringLiteral(" FROM ") + table +
                                                            QStringLiteral(" ORDER BY rowid"));
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Folders a run sets aside beside a store's PHS folder, left behind.
QStringList keptCopiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".PHS-puvodni-*")}, QDir::Dirs | QDir::Hidden);
}

class TransferDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        stores();
        ASSERT_TRUE(work.isValid());
        gen98::testing::copyTree(stores().paradox, root());
        unit.SetProgramovyAdresar(stores().program);
        IniFile joq(JoqIniPath(stores().program));
        joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("MANAGER"), QStringLiteral("ANO"));
        joq.save();
        out.unitProgress = [this](const QString &text) {
            progress << text;
            if (onProgress)
                onProgress(text);
        };
        out.fill.memo = [this](const QString &text) { memo << text; };
    }

    QString root() const { return work.path(); }
    QString source() const { return root() + QStringLiteral("/zdroj"); }
    // A second Paradox store holding the fixture's compartments.
    QString secondStore()
    {
        const QString other = root() + QStringLiteral("/jinde");
        gen98::testing::copyTree(stores().paradox, other);
        return other + QStringLiteral("/zdroj");
    }
    QString liteStore()
    {
        gen98::testing::copyTree(stores().lite, root() + QStringLiteral("/lite"));
        return root() + QStringLiteral("/lite/data/plan.s3db");
    }
    QString joq(const QString &key) const
    {
        return IniFile(JoqIniPath(stores().program)).ReadString(QStringLiteral("DATABASE"), key, QString());
    }
    KyrTransferResult runPlain(const QString &from, const QString &to)
    {
        host.chosenFiles = {from, to};
        return LoadKyrIntoQob(unit, errors, out, settings);
    }
    // Options 32 and 33, filled from the map's categories and statuses.
    void chooseCategoryTables(transfertest::CategoryCodeMap &map, bool chosen = true)
    {
        settings.forestModel = chosen ? map.model() : nullptr;
        settings.options.nastav(KATSdoTB_PorKtg, chosen);
        settings.options.nastav(ZVL_STATUTdoTB_PorZvl, chosen);
    }
    // The plan-level database of liteStore().
    QString litePhs() const { return root() + QStringLiteral("/lite/PHS/PHS.s3db"); }
    KyrTransferResult runLite(const QString &from, const QString &to)
    {
        host.chosenFiles = {from, to};
        return LoadKyrIntoQobLite(unit, errors, out, settings);
    }

    QTemporaryDir work;
    port::ScriptedHost host;
    TLesniCelek unit;
    std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> errors;
    KyrTransferOutput out;
    KyrFillSettings settings;
    QStringList progress, memo;
    std::function<void(const QString &)> onProgress;
};

// One folder as source and target: the data go into the numbered folder,
// and the answer to the back-up question decides where the former data
// stay. A marker file tells the former data from the transferred.
struct BackupCase {
    const char *name;
    bool numberedOneExists;
    MsgButton answer;
    const char *formerDataIn; // "" when deleted
    QStringList remaining;    // folders beside the source afterwards
};

TEST_F(TransferDriver, OneFolderKeepsTheFormerDataWhereTheAnswerSays)
{
    const BackupCase cases[] = {
        {"ZAL1 keeps the former data in (1)", false, MsgButton::Yes, "zdroj(1)", {"zdroj", "zdroj(1)"}},
        {"closing keeps them in (1)", false, MsgButton::Cancel, "zdroj(1)", {"zdroj", "zdroj(1)"}},
        {"BEZZAL deletes them", false, MsgButton::No, "", {"zdroj"}},
        {"ZAL1 with (1) present overwrites (1)", true, MsgButton::Yes, "zdroj(1)", {"zdroj", "zdroj(1)"}},
        {"ZALX with (1) present keeps them in (2)", true, MsgButton::Cancel, "zdroj(2)",
         {"zdroj", "zdroj(1)", "zdroj(2)"}},
        {"BEZZAL with (1) present", true, MsgButton::No, "", {"zdroj", "zdroj(1)"}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        gen98::testing::copyTree(stores().paradox, root());
        QFile marker(source() + QStringLiteral("/puvodni.txt"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        if (c.numberedOneExists) {
            QDir().mkpath(root() + QStringLiteral("/zdroj(1)"));
            QFile old(root() + QStringLiteral("/zdroj(1)/stara-zaloha.txt"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        }
        host.calls.clear();
        host.answers = {c.answer};
        const KyrTransferResult r = runPlain(source(), source());
        ASSERT_TRUE(r.done) << r.failure.toStdString();
        EXPECT_EQ(r.compartments, kCompartments);
        EXPECT_EQ(r.target, QDir::cleanPath(source()));

        // The transferred data stand in the source's folder, named by DATA.
        EXPECT_EQ(paradoxCompartments(source()), numbers(1, kCompartments));
        EXPECT_FALSE(QFileInfo::exists(source() + QStringLiteral("/puvodni.txt")));
        EXPECT_EQ(FolderOfEntry(joq(QStringLiteral("DATA"))), QDir::cleanPath(source()));
        EXPECT_EQ(joq(QStringLiteral("MANAGER")), QStringLiteral("ANO"));
        if (*c.formerDataIn) {
            EXPECT_TRUE(QFileInfo::exists(root() + QLatin1Char('/') + QLatin1String(c.formerDataIn) +
                                          QStringLiteral("/puvodni.txt")));
        }
        QStringList dirs = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        dirs.removeAll(QStringLiteral("PHS"));
        EXPECT_EQ(dirs, c.remaining);

        // The question names the folders and offers the third button only
        // when the numbered folder is not the first.
        const auto ask = std::find_if(host.calls.rbegin(), host.calls.rend(),
                                      [](const auto &call) { return call.kind == QLatin1String("ask"); });
        ASSERT_NE(ask, host.calls.rend());
        EXPECT_EQ(ask->caption, QStringLiteral("Dotaz na zálohování"));
        EXPECT_EQ(ask->text.contains(QStringLiteral("Původní zdroj ponechat v \"")), true);
        EXPECT_EQ(ask->text.contains(QStringLiteral("Původním zdrojem přemazat")), c.numberedOneExists);
    }
}

TEST_F(TransferDriver, TwoFoldersReplaceTheTargetAfterTheLastCompartmentWithoutBackupQuestion)
{
    const QString target = secondStore();
    // Change the target's store so that the run has to empty it.
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runPlain(source(), target);
    ASSERT_TRUE(r.done) << r.failure.toStdString();
    EXPECT_EQ(paradoxCompartments(target), numbers(1, kCompartments));
    EXPECT_EQ(FolderOfEntry(joq(QStringLiteral("DATA"))), target);
    QStringList dirs = QDir(root() + QStringLiteral("/jinde")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(dirs, (QStringList{QStringLiteral("PHS"), QStringLiteral("zdroj")})) << "no working folder is left";
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/zdroj(1)")));
    for (const auto &call : host.calls)
        EXPECT_NE(call.caption, QStringLiteral("Dotaz na zálohování"));
    // The progress line names each compartment read and saved.
    EXPECT_TRUE(progress.contains(QStringLiteral("Z qobu 98 načteno oddělení 3")));
    EXPECT_TRUE(progress.contains(QStringLiteral("Ukládám oddělení 3")));
    ASSERT_TRUE(errors);
}

TEST_F(TransferDriver, DecliningToEmptyTheTargetEndsTheRunAndLeavesItAsItWas)
{
    const QString target = secondStore();
    const auto before = snapshot(root() + QStringLiteral("/jinde"));
    host.answers = {MsgButton::No};
    const KyrTransferResult r = runPlain(source(), target);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.compartments, 0);
    EXPECT_EQ(snapshot(root() + QStringLiteral("/jinde")).join(QLatin1Char('\n')).toStdString(),
              before.join(QLatin1Char('\n')).toStdString());
}

// A write that fails at the fifth compartment: the folder being written
// disappears under the store (another program removes it), so the save's
// journal cannot be made.
int spoilFifth(const QString &root, const QString &text)
{
    if (text != QStringLiteral("Ukládám oddělení 5"))
        return 0;
    int spoiled = 0;
    QDirIterator it(root, {QStringLiteral("ODDELENI.DB")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList folders;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("-prenos-")) || path.contains(QStringLiteral("zdroj(")))
            folders << QFileInfo(path).absolutePath();
    }
    for (const QString &folder : folders)
        spoiled += QDir(folder).removeRecursively() ? 1 : 0;
    return spoiled;
}

TEST_F(TransferDriver, AWriteRefusedAtTheFifthCompartmentLeavesTheTargetByteIdentical)
{
    struct Case {
        const char *name;
        bool oneFolder;
        bool categoryTables;
    };
    // The category tables of a numbered folder are those of the source's
    // own PHS folder: the failed run puts them back too.
    transfertest::CategoryCodeMap map;
    for (const Case &c : {Case{"two folders", false, false}, Case{"one folder", true, false},
                          Case{"one folder with the category tables", true, true}}) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        gen98::testing::copyTree(stores().paradox, root());
        chooseCategoryTables(map, c.categoryTables);
        const QString target = c.oneFolder ? source() : secondStore();
        const auto before = snapshot(root());
        int spoiled = 0;
        onProgress = [&](const QString &text) { spoiled += spoilFifth(root(), text); };
        host.answers = {MsgButton::Yes};
        host.calls.clear();
        const KyrTransferResult r = runPlain(source(), target);
        ASSERT_EQ(spoiled, 1) << r.failure.toStdString();
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.compartments, 4);
        EXPECT_FALSE(r.failure.isEmpty());
        EXPECT_TRUE(host.messages().join(QLatin1Char('\n')).contains(QStringLiteral("cíl zůstal beze změny")));
        EXPECT_EQ(snapshot(root()).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    }
}

// A transfer into a second store killed while it copies the target into
// its working folder, while it writes the compartments there, and between
// the moves that swap the copy in: the stores are either as before the run,
// file for file, or as after a run that went through, never a mix. A
// store written twice differs in its bytes, so "as after" is the files'
// names and every table's rows as pxlib reads them. The working folder a
// kill leaves beside the target lies hidden and is not compared.
// Each kill ends a forked run at a write of the store (the write hook) or
// just after a rename or link (a copied file's last step and each move of
// the swap is one). A transfer under the sanitizers is dear: a few kills
// cover the phases.
class TransferKilled : public TransferDriver {
protected:
    // What a run that was not killed counted: its writes, its renames and
    // links, and those before its first write (the last of them the last
    // file copied).
    struct Counts {
        int writes, renames, copied;
    };
    struct Kill {
        const char *phase;
        int atWrite, atRename;
    };

    // Every file below the test's folder with a hash of its bytes, but the
    // hidden working folders.
    QStringList files() const
    {
        QStringList files = snapshot(root());
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const QString &line) { return line.contains(QStringLiteral("/.")); }),
                    files.end());
        return files;
    }
    // The names of those files and the rows of every table among them.
    QStringList rows() const
    {
        QStringList out;
        for (const QString &line : files()) {
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            out << name;
            if (!name.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive))
                continue;
            const QString db = root() + name;
            QString px = db;
            px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
            for (const auto &row :
                 bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString()).rows) {
                QStringList values;
                for (const QVariant &v : row)
                    values << v.toString();
                out << name + QLatin1Char(' ') + values.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // The transfer from the source into `target` in a forked process ended
    // at the write `atWrite` or just after the rename `atRename` (0: none);
    // its exit status, 77 for a kill. `counts`, memory shared with the
    // process, receives what a run that was not ended counted.
    int run(const QString &target, int atWrite, int atRename, Counts *counts)
    {
        const pid_t child = fork();
        if (child != 0) {
            int status = -1;
            return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        int writes = 0;
        counts->copied = -1;
        bde::WriteJournal::setWriteHook([&] {
            if (writes == 0)
                counts->copied = transfertest::renamesMade();
            if (++writes == atWrite)
                _exit(77);
        });
        transfertest::killAtRename(atRename);
        host.answers = {MsgButton::Yes};
        bool done = false;
        try {
            done = runPlain(source(), target).done;
        } catch (...) {
        }
        counts->writes = writes;
        counts->renames = transfertest::renamesMade();
        _exit(done ? 0 : 2);
    }

    // Runs the transfer once to its end, then once killed at each of the
    // kills `choose` picks from its counts, each time from the stores as
    // they were, and checks what each kill left.
    // `reopen`, when given, opens the target after each kill before the
    // stores are compared.
    void checkKills(const std::function<std::vector<Kill>(const Counts &)> &choose,
                    const std::function<void(const QString &)> &reopen = {})
    {
        const auto fresh = [this] {
            QDir(root()).removeRecursively();
            gen98::testing::copyTree(stores().paradox, root());
            return secondStore();
        };
        const QString target = fresh();
        void *shared = mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        const std::unique_ptr<Counts, void (*)(Counts *)> counts(static_cast<Counts *>(shared),
                                                                 [](Counts *c) { munmap(c, sizeof(Counts)); });
        const QStringList before = files();
        ASSERT_EQ(run(target, 0, 0, counts.get()), 0);
        const QStringList after = rows();
        ASSERT_NE(files(), before);
        const Counts whole = *counts;
        // The copy is the target's data and PHS folders, a link a file; the
        // swap the two exchanges that end the run.
        ASSERT_GT(whole.copied, 20);
        ASSERT_GT(whole.writes, 2);
        ASSERT_GE(whole.renames, whole.copied + 2);
        for (const Kill &kill : choose(whole)) {
            SCOPED_TRACE(kill.phase);
            fresh();
            ASSERT_EQ(files(), before);
            ASSERT_EQ(run(target, kill.atWrite, kill.atRename, counts.get()), 77);
            if (reopen)
                reopen(target);
            if (files() == before)
                continue;
            const QStringList left = rows();
            if (left == after)
                continue;
            QStringList odd;
            for (const QString &line : left)
                if (!after.contains(line))
                    odd << QStringLiteral("+ ") + line;
            for (const QString &line : after)
                if (!left.contains(line))
                    odd << QStringLiteral("- ") + line;
            ADD_FAILURE() << "neither as before nor as after (+/- against after):\n"
                          << odd.mid(0, 20).join(QLatin1Char('\n')).toStdString();
        }
        // The working folder the last kill left does not stand in the way.
        host.answers = {MsgButton::Yes};
        const KyrTransferResult r = runPlain(source(), target);
        ASSERT_TRUE(r.done) << r.failure.toStdString();
        EXPECT_EQ(paradoxCompartments(target), numbers(1, kCompartments));
    }
};

// The last file copied, a write half-way, and the swap whole (the working
// folder not yet removed).
TEST_F(TransferKilled, WhileItCopiesWritesOrEndsTheSwapLeavesTheTargetAsBeforeOrAsAfter)
{
    checkKills([](const Counts &whole) {
        return std::vector<Kill>{
            {"last file copied", 0, whole.copied},
            {"a middle write", whole.writes / 2, 0},
            {"the swap done", 0, whole.renames},
        };
    });
}

// Between the moves of the swap: the copy's data folder has traded places
// with the target's, its PHS folder not yet. The target keeps both its
// folders at every step, never one of them moved aside.
TEST_F(TransferKilled, BetweenTheMovesOfTheSwapLeavesTheTargetAsBeforeOrAsAfter)
{
    checkKills([](const Counts &whole) {
        return std::vector<Kill>{
            {"copy's data exchanged, its PHS not yet", 0, whole.renames - 1},
        };
    });
}

// A run that fills the category and status tables from the map rewrites
// the target's PHS folder too: a kill between the two exchanges leaves the
// new data folder beside the old PHS folder until the target is opened
// through the transfer's target again, which puts the old data back.
TEST_F(TransferKilled, ARunThatRewritesThePhsKilledBetweenTheExchangesIsUndoneWhenTheTargetIsOpenedNext)
{
    transfertest::CategoryCodeMap map;
    chooseCategoryTables(map);
    checkKills(
        [](const Counts &whole) {
            return std::vector<Kill>{
                {"copy's data exchanged, its PHS not yet", 0, whole.renames - 1},
            };
        },
        [this](const QString &target) {
            KyrTarget opened;
            host.answers = {MsgButton::No};
            EXPECT_FALSE(opened.prepare(qob98, target, source(), stores().program));
        });
}

// A numbered folder shares the source's PHS folder: the PHS tables the run
// rewrites are kept first and put back byte for byte when the run is
// abandoned, and a committed run leaves no kept copy behind.
TEST_F(TransferDriver, SharedPhsTablesComeBackWhenTheNumberedRunIsAbandoned)
{
    const QString phs = AdresarPHSVedle(source());
    const auto before = snapshot(phs);
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        KyrTarget target;
        ASSERT_TRUE(target.prepare(qob98, source(), source(), stores().program))
            << host.messages().join('\n').toStdString();
        ASSERT_TRUE(target.numbered());
        QString failure;
        ASSERT_TRUE(target.keepSharedPhsTables({QStringLiteral("PorKtg"), QStringLiteral("PorZvl")}, failure))
            << failure.toStdString();
        // The run rewrites one table and adds a file to the other.
        const QStringList ktg = QDir(phs).entryList({QStringLiteral("PorKtg.*")}, QDir::Files);
        ASSERT_FALSE(ktg.isEmpty());
        for (const QString &f : ktg) {
            QFile file(phs + QLatin1Char('/') + f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("prepsano");
        }
        QFile extra(phs + QStringLiteral("/PorZvl.X01"));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
        extra.close();
        const QString numbered = target.numberedFolder();
        ASSERT_EQ(keptCopiesIn(root()).size(), 1) << "the kept files lie beside the PHS folder";
        if (commit) {
            ASSERT_TRUE(target.commit(failure));
            EXPECT_EQ(keptCopiesIn(root()), QStringList());
            // What a committed run wrote stays.
            EXPECT_NE(snapshot(phs), before);
            QDir(numbered).removeRecursively();
        } else {
            target.abandon();
            EXPECT_EQ(snapshot(phs), before);
            EXPECT_FALSE(QFileInfo::exists(numbered));
            EXPECT_EQ(keptCopiesIn(root()), QStringList());
        }
    }
}

TEST_F(TransferDriver, ParadoxIntoSqliteAndBackThroughTheLightEntry)
{
    const QString lite = liteStore();
    KyrTransferResult r = runLite(source(), QFileInfo(lite).absolutePath());
    ASSERT_TRUE(r.done) << r.failure.toStdString();
    EXPECT_EQ(liteCompartments(lite), numbers(1, kCompartments));
    if (lite::testing::haveSqlite3()) {
        EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral("SELECT count(*) FROM Oddeleni")),
                  QString::number(kCompartments));
    }

    const QString back = secondStore();
    host.answers = {MsgButton::Yes};
    r = runLite(QFileInfo(lite).absolutePath(), back);
    ASSERT_TRUE(r.done) << r.failure.toStdString();
    EXPECT_EQ(paradoxCompartments(back), numbers(1, kCompartments));
}

TEST_F(TransferDriver, AWriteRefusedAtTheFifthCompartmentLeavesTheSqliteTargetUnchanged)
{
    if (!lite::testing::haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    // The target first receives the six compartments, then a second run is
    // refused at its fifth.
    const QString lite = liteStore();
    ASSERT_TRUE(runLite(source(), QFileInfo(lite).absolutePath()).done);
    const QString dump = lite::testing::sqlite3(lite, QStringLiteral(".dump"));
    ASSERT_FALSE(dump.isEmpty());
    // The working copy beside the target gets a trigger that refuses the
    // fifth compartment's row.
    onProgress = [this](const QString &text) {
        if (text != QStringLiteral("Ukládám oddělení 5"))
            return;
        QDirIterator it(root() + QStringLiteral("/lite"), {QStringLiteral("plan.s3db")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("-prenos-")))
                lite::testing::sqlite3(path, QStringLiteral("CREATE TRIGGER odmitni BEFORE INSERT ON Oddeleni "
                                                            "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END;"));
        }
    };
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runLite(source(), QFileInfo(lite).absolutePath());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.compartments, 4);
    EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral(".dump")), dump);
    EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QStringList left = QDir(root() + QStringLiteral("/lite")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("PHS"), QStringLiteral("data")})) << "no working folder is left";
}

// Options 32 and 33 into the source's own folder: the tables lie in the PHS
// folder the source holds open; the source lets go of them for the fill,
// and the tables are emptied of their former rows.
TEST_F(TransferDriver, OneFolderFillsTheCategoryTablesTheSourceHoldsOpen)
{
    {
        TOvr98 m(stores().program);
        m.openSource(source());
        m.TB_PorKtg.insert();
        m.TB_PorKtg.setValue(QStringLiteral("ODDELENI"), 99);
        m.TB_PorKtg.setValue(QStringLiteral("ID"), 1);
        m.TB_PorKtg.setValue(QStringLiteral("KTG"), QStringLiteral("99"));
        m.TB_PorKtg.post();
    }
    transfertest::CategoryCodeMap map;
    chooseCategoryTables(map);
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runPlain(source(), source());
    ASSERT_TRUE(r.done) << r.failure.toStdString() << memo.join('\n').toStdString();
    EXPECT_EQ(r.compartments, kCompartments);
    EXPECT_EQ(paradoxCompartments(source()), numbers(1, kCompartments));
    const QString phs = AdresarPHSVedle(source());
    EXPECT_EQ(pxRows(phs, QStringLiteral("PorKtg")), transfertest::CategoryCodeMap::categoryRows());
    EXPECT_EQ(pxRows(phs, QStringLiteral("PorZvl")), transfertest::CategoryCodeMap::statusRows());
    EXPECT_FALSE(memo.join(QLatin1Char('\n')).contains(QStringLiteral("jsou problémy")));
    EXPECT_EQ(keptCopiesIn(root()), QStringList());
}

// Options 32 and 33 into an SQLite target fill its plan-level database
// (after the PHS tables were copied from the Paradox source), and on the
// way back the Paradox target gets the map's rows, not the SQLite source's.
TEST_F(TransferDriver, CategoryTablesIntoSqliteAndBackThroughTheLightEntry)
{
    if (!lite::testing::haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    transfertest::CategoryCodeMap map;
    chooseCategoryTables(map);
    const QString lite = liteStore();
    KyrTransferResult r = runLite(source(), QFileInfo(lite).absolutePath());
    ASSERT_TRUE(r.done) << r.failure.toStdString() << memo.join('\n').toStdString();
    EXPECT_EQ(liteCompartments(lite), numbers(1, kCompartments));
    EXPECT_EQ(liteRows(litePhs(), QStringLiteral("PorKtg"), QStringLiteral("KTG")),
              transfertest::CategoryCodeMap::categoryRows());
    EXPECT_EQ(liteRows(litePhs(), QStringLiteral("PorZvl"), QStringLiteral("CAST(ZVL_KOD AS INTEGER)")),
              transfertest::CategoryCodeMap::statusRows());
    EXPECT_EQ(lite::testing::sqlite3(litePhs(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

    lite::testing::sqlite3(litePhs(), QStringLiteral("INSERT INTO PorKtg (ODDELENI, ID, KTG) VALUES (99, 1, '99')"));
    const QString back = secondStore();
    host.answers = {MsgButton::Yes};
    r = runLite(QFileInfo(lite).absolutePath(), back);
    ASSERT_TRUE(r.done) << r.failure.toStdString() << memo.join('\n').toStdString();
    EXPECT_EQ(paradoxCompartments(back), numbers(1, kCompartments));
    const QString backPhs = AdresarPHSVedle(back);
    EXPECT_EQ(pxRows(backPhs, QStringLiteral("PorKtg")), transfertest::CategoryCodeMap::categoryRows());
    EXPECT_EQ(pxRows(backPhs, QStringLiteral("PorZvl")), transfertest::CategoryCodeMap::statusRows());
}

// An SQLite target whose table refuses the rows: the run ends before its
// first compartment, and neither database of the target changed.
TEST_F(TransferDriver, ACategoryTableTheSqliteTargetRefusesEndsTheRunBeforeItsFirstCompartment)
{
    if (!lite::testing::haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    transfertest::CategoryCodeMap map;
    chooseCategoryTables(map);
    const QString lite = liteStore();
    ASSERT_TRUE(runLite(source(), QFileInfo(lite).absolutePath()).done);
    lite::testing::sqlite3(litePhs(), QStringLiteral("CREATE TRIGGER odmitni BEFORE INSERT ON PorZvl "
                                                   "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END;"));
    const QString data = lite::testing::sqlite3(lite, QStringLiteral(".dump"));
    const QString plan = lite::testing::sqlite3(litePhs(), QStringLiteral(".dump"));
    ASSERT_TRUE(plan.contains(QStringLiteral("odmitni")));
    memo.clear();
    progress.clear();
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runLite(source(), QFileInfo(lite).absolutePath());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.compartments, 0);
    EXPECT_FALSE(progress.join(QLatin1Char('\n')).contains(QStringLiteral("Ukládám oddělení")));
    EXPECT_TRUE(memo.join(QLatin1Char('\n')).contains(QStringLiteral("V tabulce PorZvl jsou problémy. ")));
    EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral(".dump")), data);
    EXPECT_EQ(lite::testing::sqlite3(litePhs(), QStringLiteral(".dump")), plan);
}

// One SQLite database as source and target: the data go into a numbered
// copy of its folder (emptied without a question, since its rows are the
// former data), and the back-up question decides where the former data
// stay. The plan-level database beside both is the source's own: a run that
// fails leaves it, and the database, as they were.
TEST_F(TransferDriver, OneSqliteDatabaseAsSourceAndTargetGoesThroughANumberedCopy)
{
    if (!lite::testing::haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    const QString lite = liteStore();
    const QString folder = QFileInfo(lite).absolutePath();
    ASSERT_TRUE(runLite(source(), folder).done);
    transfertest::CategoryCodeMap map;
    chooseCategoryTables(map);
    const QString data = lite::testing::sqlite3(lite, QStringLiteral(".dump"));
    const QString plan = lite::testing::sqlite3(litePhs(), QStringLiteral(".dump"));
    auto folders = [this] {
        QStringList dirs = QDir(root() + QStringLiteral("/lite")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        dirs.sort();
        return dirs;
    };

    // Refused at the fifth compartment of the numbered copy.
    onProgress = [this](const QString &text) {
        if (text == QStringLiteral("Ukládám oddělení 5"))
            lite::testing::sqlite3(root() + QStringLiteral("/lite/data(1)/plan.s3db"),
                                   QStringLiteral("CREATE TRIGGER odmitni BEFORE INSERT ON Oddeleni "
                                                  "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END;"));
    };
    host.calls.clear();
    KyrTransferResult r = runLite(folder, folder);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.compartments, 4);
    EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral(".dump")), data);
    EXPECT_EQ(lite::testing::sqlite3(litePhs(), QStringLiteral(".dump")), plan);
    EXPECT_EQ(folders(), (QStringList{QStringLiteral("PHS"), QStringLiteral("data")}));

    // Done: the transferred data in the named folder, the former in (1).
    onProgress = nullptr;
    host.calls.clear();
    host.answers = {MsgButton::Yes};
    r = runLite(folder, folder);
    ASSERT_TRUE(r.done) << r.failure.toStdString() << memo.join('\n').toStdString();
    EXPECT_EQ(r.compartments, kCompartments);
    EXPECT_EQ(r.target, QDir::cleanPath(lite));
    EXPECT_EQ(folders(), (QStringList{QStringLiteral("PHS"), QStringLiteral("data"), QStringLiteral("data(1)")}));
    EXPECT_EQ(liteCompartments(lite), numbers(1, kCompartments));
    EXPECT_EQ(lite::testing::sqlite3(root() + QStringLiteral("/lite/data(1)/plan.s3db"), QStringLiteral(".dump")), data)
        << "the former data, unchanged";
    EXPECT_NE(lite::testing::sqlite3(lite, QStringLiteral(".dump")), data);
    EXPECT_EQ(lite::testing::sqlite3(lite, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(liteRows(litePhs(), QStringLiteral("PorKtg"), QStringLiteral("KTG")),
              transfertest::CategoryCodeMap::categoryRows());
    EXPECT_EQ(FolderOfEntry(joq(QStringLiteral("DATA"))), folder);
    QStringList captions;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("ask"))
            captions << call.caption;
    EXPECT_EQ(captions, QStringList{QStringLiteral("Dotaz na zálohování")});
}

TEST_F(TransferDriver, ANumberTheSourceHoldsTwiceTakesTheFirstFreeNumberWithAProtocolLine)
{
    {
        TOvr98 m(stores().program);
        m.openSource(source());
        auto twice = gen98::testing::makeCompartment(5, 1, 1);
        ASSERT_TRUE(UlozOddeleni_DB98(*twice, m, VcetneBarvy1));
    }
    const QString target = secondStore();
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runPlain(source(), target);
    ASSERT_TRUE(r.done) << r.failure.toStdString();
    EXPECT_EQ(r.compartments, kCompartments + 1);
    QStringList got = paradoxCompartments(target);
    std::sort(got.begin(), got.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(got, numbers(1, kCompartments + 1)) << "the second 5 became 7, the first number no compartment has";
    EXPECT_TRUE(memo.contains(
        QStringLiteral("V datech už jedno oddělení 5 existuje. Toto bude uloženo jako oddělení 7")));
}

TEST_F(TransferDriver, ATransferStartedWhileOneRunsIsRefused)
{
    const QString target = secondStore();
    KyrTransferResult inner;
    bool triedInside = false;
    onProgress = [&](const QString &text) {
        if (triedInside || text != QStringLiteral("Ukládám oddělení 2"))
            return;
        triedInside = true;
        EXPECT_TRUE(KyrTransferRunning());
        std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> otherErrors;
        inner = LoadKyrIntoQobLite(unit, otherErrors, KyrTransferOutput{}, settings);
    };
    host.answers = {MsgButton::Yes};
    const KyrTransferResult r = runPlain(source(), target);
    ASSERT_TRUE(triedInside);
    EXPECT_FALSE(inner.done);
    EXPECT_TRUE(host.messages().join(QLatin1Char('\n')).contains(QStringLiteral("už probíhá")));
    EXPECT_TRUE(r.done) << "the running transfer goes on";
    EXPECT_FALSE(KyrTransferRunning());
    EXPECT_EQ(paradoxCompartments(target), numbers(1, kCompartments));
}

TEST_F(TransferDriver, AFolderWithoutPlanDataIsNamedAndNothingHappens)
{
    const QString empty = root() + QStringLiteral("/prazdny");
    QDir().mkpath(empty);
    const auto before = snapshot(root());
    const KyrTransferResult r = runLite(empty, source());
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(host.messages().contains(QStringLiteral("V adresáři \"") + empty + QStringLiteral("\" nejsou data LHP")));
    EXPECT_EQ(snapshot(root()).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
}

// The level a stand takes from its level tally: the largest share, and
// only above 0.3 of the stand's area.
TEST(OrgLevelShare, TheLargestShareAboveThreeTenthsWins)
{
    struct Case {
        const char *name;
        std::vector<TPoleOvrlPolozka> entries;
        double standArea;
        QString expected;
    };
    const Case cases[] = {
        {"80 % in A and 20 % in B gives A", {{"A", 0.8}, {"B", 0.2}}, 1.0, "A"},
        {"a share of exactly 0.3 keeps the former level", {{"A", 0.3}}, 1.0, ""},
        {"a share just above 0.3", {{"A", 0.31}}, 1.0, "A"},
        {"two shares above 0.3: the largest wins, not the later one", {{"B", 0.45}, {"A", 0.55}}, 1.0, "A"},
        {"a stand without stand-group area keeps its levels", {{"A", 0.5}}, 0.0, ""},
        {"no overlay", {}, 1.0, ""},
        {"areas summed per value before the share", {{"A", 0.2}, {"B", 0.25}, {"A", 0.2}}, 1.0, "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPoleOvrl tally;
        for (const TPoleOvrlPolozka &e : c.entries) {
            auto it = std::find_if(tally.A.begin(), tally.A.end(), [&](const auto &t) { return t.NAZEV == e.NAZEV; });
            if (it == tally.A.end())
                tally.A.push_back(e);
            else
                it->Plocha += e.Plocha;
        }
        SortOverlayTallyByArea(tally);
        EXPECT_EQ(OrgLevelWinner(tally, c.standArea), c.expected);
    }
}

// A move of the back-up step that fails puts back the moves before it and
// deletes nothing: here the numbered folder is gone before the question.
TEST(BackupStep, AFailedMoveIsUndoneAndNothingIsDeleted)
{
    struct Case {
        const char *name;
        MsgButton answer;
    };
    for (const Case &c : {Case{"ZAL1", MsgButton::Yes}, Case{"BEZZAL", MsgButton::No}, Case{"ZALX", MsgButton::Cancel}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString S = dir.path() + QStringLiteral("/zdroj");
        for (const QString &folder : {S, S + QStringLiteral("(1)")}) {
            QDir().mkpath(folder);
            QFile marker(folder + QStringLiteral("/data.txt"));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        port::ScriptedHost host;
        host.answers = {c.answer};
        const QString T = S + QStringLiteral("(2)"); // never made
        EXPECT_EQ(RunBackupStep(S, T), T);
        EXPECT_TRUE(QFileInfo::exists(S + QStringLiteral("/data.txt")));
        EXPECT_TRUE(QFileInfo::exists(S + QStringLiteral("(1)/data.txt")));
        QStringList dirs = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(dirs, (QStringList{QStringLiteral("zdroj"), QStringLiteral("zdroj(1)")}));
        EXPECT_TRUE(host.messages().join(QLatin1Char('\n')).contains(QStringLiteral("nelze přejmenovat")));
    }
}

// The organisation-level transfer writes every compartment through the same
// driver; without a map it changes no level and closes each compartment
// with its line.
TEST_F(TransferDriver, OrganisationLevelsWithoutAMapWriteEveryCompartmentUnchanged)
{
    const QString target = secondStore();
    host.answers = {MsgButton::Yes};
    host.chosenFiles = {source(), target};
    const KyrTransferResult r = LoadKyrOrgLevelsIntoQob(unit, errors, out, settings);
    ASSERT_TRUE(r.done) << r.failure.toStdString();
    EXPECT_EQ(paradoxCompartments(target), numbers(1, kCompartments));
    EXPECT_EQ(memo.count(QStringLiteral(" HOTOVO ")), kCompartments);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->GetCount(), 0);
}

} // namespace
