/*
 * Runs one input against a complete store in a fresh temporary folder. The undamaged source bytes
 * and the files beside them are made once per process and copied into each run; the first input
 * byte then selects which file is replaced or edited before the module opens it. After a
 * successful open the code lists, the plan level and the compartments are read, and the
 * compartments that could be read are saved again. The text of a refused opening is kept in a
 * static string until the next non-empty input clears it.
 */
#include "forest/stores/sqlite/tests/fuzz_LiteStore.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LitePlanLists.h"
#include "forest/stores/sqlite/LiteRowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/model/levels/e_Oddeleni.h"

#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::lite::testing {

namespace {

// The source file of one compartment, made once per process.
const QByteArray &goodSource()
{
    // The initialiser of a local static runs on the first call only, and later calls return the
    // same bytes. The inner block destroys the module before the file is read, so the bytes are
    // taken after the writer has let go of it.
    static const QByteArray bytes = [] {
        port::ScriptedHost host;
        LiteFolder folder;
        {
            auto m = folder.open();
            auto odd = gen98::testing::makeCompartment(1, 2, 1);
            UlozOddeleni_DBVCL(*odd, *m, VcetneBarvy1);
        }
        QFile f(folder.source());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    return bytes;
}

// Each group of four bytes selects a table, a column, a row and a value, all by remainder, so
// every byte value is usable. For example 10 as the third byte gives row 10 % 8 + 1 = 3, and 9 as
// the fourth gives 9 % 6 = 3, the text "abc".
void applyEdits(const QString &path, const uint8_t *data, size_t size)
{
    // The handler lies outside the loop, so the first statement that throws also ends the
    // remaining edits; those already done stay.
    try {
        sql::SqliteConnection db(path, sql::SqliteConnection::Mode::ReadWrite);
        const auto maps = hierarchyMaps();
        // An incomplete group at the end is ignored, and the second bound limits a run to 64 edits
        // however long the input is.
        for (size_t at = 0; at + 4 <= size && at < 256; at += 4) {
            const LevelMap &map = *maps[data[at] % maps.size()];
            const QString table = sql::SqliteConnection::quoteIdentifier(QLatin1String(map.table));
            const QList<sql::SqliteColumn> columns = db.columns(QLatin1String(map.table));
            if (columns.isEmpty())
                continue;
            const QString column = sql::SqliteConnection::quoteIdentifier(columns[data[at + 1] % columns.size()].name);
            // Rows 1 to 8; an UPDATE for a rowid that does not exist changes nothing.
            const int row = data[at + 2] % 8 + 1;
            const uint8_t v = data[at + 3];
            QVariant value;
            switch (v % 6) {
            // The value stays an invalid QVariant, which is bound as NULL.
            case 0:
                break;
            case 1:
                value = qint64(v) - 128;
                break;
            case 2:
                value = double(v) / 7.0;
                break;
            case 3:
                value = QStringLiteral("abc");
                break;
            case 4:
                // One to five equal bytes: 10 gives a single byte of value 10, while 4 gives five
                // bytes of value 4.
                value = QByteArray(1 + v % 5, char(v));
                break;
            // The new value comes from a subquery and cannot be bound, so this case runs its own
            // statement and skips the common one below. With 5 the offset is 5 % 4 = 1, the second
            // row; an offset past the last row yields NULL.
            case 5: {
                // Another row's ID: duplicate numbers and links to nowhere.
                db.execute(QStringLiteral("UPDATE %1 SET %2 = (SELECT ID FROM %1 LIMIT 1 OFFSET %3) WHERE rowid = %4")
                               .arg(table, column)
                               .arg(v % 4)
                               .arg(row));
                continue;
            }
            }
            db.execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE rowid = :R").arg(table, column),
                       {{QStringLiteral("V"), value}, {QStringLiteral("R"), row}});
        }
    } catch (const std::exception &) {
        // An edit the database refuses (a unique index) leaves the row.
    }
}

// The code-list tables of the plan-level file with a few rows each (the
// thinning table in the older layout when the first byte is odd), then
// the edits of the rest, four bytes each: table, column, row, value.
void fillCodeLists(const QString &path, const uint8_t *data, size_t size)
{
    try {
        sql::SqliteConnection db(path, sql::SqliteConnection::Mode::ReadWrite);
        // This is the byte after the mode byte. It only chooses the layout; the edits start with
        // the next one.
        if (size > 0 && (data[0] & 1)) {
            QStringList older;
            // Builds the 19 five-year classes: i = 0 gives Proc06_10 and i = 18 gives Proc96_100.
            // The first number is padded to two digits, the second needs no padding.
            for (int i = 0; i < 19; ++i)
                older << QStringLiteral("Proc%1_%2 INTEGER").arg(6 + 5 * i, 2, 10, QLatin1Char('0')).arg(10 + 5 * i);
            db.execute(QStringLiteral("DROP TABLE Probir"));
            db.execute(QStringLiteral("CREATE TABLE Probir (DREVINA TEXT, PODMINKA TEXT, ") +
                       older.join(QStringLiteral(", ")) + QLatin1Char(')'));
            db.execute(QStringLiteral("INSERT INTO Probir (DREVINA, PODMINKA, Proc06_10, Proc96_100) "
                                      "VALUES ('SM', '', 10, 2), ('BK', 'x', 5, 1)"));
        } else {
            db.execute(QStringLiteral("INSERT INTO Probir (DREVINA, PODMINKA, ProcTV1, ProcTV19) "
                                      "VALUES ('SM', '', 10, 2), ('BK', 'x', 5, 1)"));
        }
        db.execute(QStringLiteral("INSERT INTO orgur1 (KOD, POPIS) VALUES ('1', 'A'), ('2', '')"));
        db.execute(QStringLiteral("INSERT INTO orgur3 (KOD, POPIS) VALUES ('3', 'C')"));
        db.execute(QStringLiteral("INSERT INTO OLH (Kod, POPIS, ICO_RC, CIS_LIC) VALUES ('0', 'N', '123', 'L'), "
                                  "('1', 'M', NULL, NULL)"));
        db.execute(QStringLiteral("INSERT INTO TAB_HS (CISLO_HS, NAZEV_HS, OBMYTI) VALUES (1, 'a', 100), (41, 'b', 120)"));
        db.execute(QStringLiteral("INSERT INTO DrKtgPhs (Kod, POPIS) VALUES ('SM', 'smrk')"));
        constexpr const char *tables[] = {"Probir", "orgur1", "orgur3", "OLH", "TAB_HS", "DrKtgPhs"};
        // Starts behind the layout byte and again allows at most 64 edits.
        for (size_t at = 1; at + 4 <= size && at < 256; at += 4) {
            const QString table = QLatin1String(tables[data[at] % std::size(tables)]);
            const QList<sql::SqliteColumn> columns = db.columns(table);
            if (columns.isEmpty())
                continue;
            const uint8_t v = data[at + 3];
            // The remainder by 4 chooses NULL, a number from -127 to 125, a text or a blob,
            // whatever type the column was declared with.
            const QVariant value = v % 4 == 0   ? QVariant()
                                   : v % 4 == 1 ? QVariant(qint64(v) - 128)
                                   : v % 4 == 2 ? QVariant(QStringLiteral("abc"))
                                                : QVariant(QByteArray(1 + v % 5, char(v)));
            db.execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE rowid = :R")
                           .arg(sql::SqliteConnection::quoteIdentifier(table),
                                sql::SqliteConnection::quoteIdentifier(columns[data[at + 1] % columns.size()].name)),
                       {{QStringLiteral("V"), value}, {QStringLiteral("R"), data[at + 2] % 3 + 1}});
        }
    } catch (const std::exception &) {
        // A table the edits broke stays as it is.
    }
}

// The plan's code lists read, written back and read again.
void readAndWriteCodeLists(TFOVR98VCL &m)
{
    // The second reading goes into the same object, so it also meets the elements left by the
    // first. An exception in any step skips the steps after it.
    try {
        TCiselPluvo pluvo;
        NactiCiselPluvo_DBVCL(pluvo, m);
        UlozCiselPluvo_DBVCL(pluvo, m);
        NactiCiselPluvo_DBVCL(pluvo, m);
    } catch (const std::exception &) {
        // A value of the wrong kind is an error of the reading, never a crash.
    }
}

} // namespace

QByteArray liteStoreSeed()
{
    return QByteArray(1, '\0') + goodSource();
}

namespace {

// A local static, so its temporary folder exists until the process ends and its files can be
// copied by every run.
const LiteFolder &pristineFolder()
{
    static const LiteFolder pristine;
    return pristine;
}

QString &openError()
{
    static QString error;
    return error;
}

// Any mode other than 2 gives the category file, so callers pass only 2 or 3.
const char *planFileOf(int mode)
{
    return mode == 2 ? "/PHS.s3db" : "/KategPor.s3db";
}

} // namespace

// Prefixes the mode so that the entry point puts these bytes back in place of the same file.
QByteArray litePlanFileSeed(int mode)
{
    QFile f(pristineFolder().phs() + QLatin1String(planFileOf(mode)));
    f.open(QIODevice::ReadOnly);
    return QByteArray(1, char(mode)) + f.readAll();
}

QString lastLiteOpenError()
{
    return openError();
}

int fuzzLiteStore(const uint8_t *data, size_t size)
{
    // Without a first byte there is no mode to read.
    if (size == 0)
        return 0;
    // The first call generates the store with a ScriptedHost of its own, which is gone again
    // before the host of this run is made.
    const QByteArray &good = goodSource();
    // The files beside the source come from one store made once: copying
    // them is what keeps a run short.
    const LiteFolder &pristine = pristineFolder();
    openError().clear();
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("data/plan.s3db"));
    const QString codeLists = dir.filePath(QStringLiteral("program/CiselLITE/ciselniky.s3db"));
    // The folders must exist first, since neither QFile::copy nor opening a file for writing
    // creates them.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("PHS")));
    QDir().mkpath(dir.filePath(QStringLiteral("program/CiselLITE")));
    QFile::copy(pristine.codeLists(), codeLists);
    // A value above 4 matches no branch below, and the run then goes over an undamaged store.
    const int mode = data[0];
    // Exactly one of the two plan-level files can be replaced by the input; the other, or both in
    // the remaining modes, is a good copy.
    for (int m : {2, 3}) {
        const QString target = dir.filePath(QStringLiteral("PHS")) + QLatin1String(planFileOf(m));
        if (mode == m) {
            QFile f(target);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
        } else {
            QFile::copy(pristine.phs() + QLatin1String(planFileOf(m)), target);
        }
    }
    {
        // The block closes the file, and so flushes it, before SQLite opens the same path.
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        if (mode == 0)
            f.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
        else
            f.write(good);
    }
    if (mode == 1)
        applyEdits(source, data + 1, size - 1);
    if (mode == 4)
        fillCodeLists(dir.filePath(QStringLiteral("PHS/PHS.s3db")), data + 1, size - 1);
    std::unique_ptr<TFOVR98VCL> m;
    // Only the store's own error counts as a refusal. Any other exception leaves the function,
    // which a fuzzer sees as a crash.
    try {
        m = std::make_unique<TFOVR98VCL>(source, codeLists);
    } catch (const LiteStoreError &e) {
        openError() = e.message();
        return 0;
    }
    readAndWriteCodeLists(*m);
    // A plan level that cannot be read does not end the run; the compartments are tried all the
    // same.
    try {
        TLHC lhc;
        NactiLHC_DBVCL(lhc, *m);
    } catch (const LiteStoreError &) {
    }
    std::vector<std::unique_ptr<TOddeleni>> read;
    // The step to the next compartment is in the loop header, so it also happens after an error
    // and one unreadable compartment does not hide the later ones. Nothing is written until the
    // cursor has reached the end.
    for (m->FD_Odd_First(); !m->FD_Odd_Eof(); m->FD_Odd_Next()) {
        try {
            if (auto odd = NactiOddeleni_DBVCL(*m, VcetneBarvy1))
                read.push_back(std::move(odd));
        } catch (const LiteStoreError &) {
        }
    }
    // Saved again with one value changed: the writer over what was read.
    for (auto &odd : read) {
        odd->SetODD(odd->ODD() + 1);
        UlozZnovuOddeleni_DBVCL(*odd, *m, VcetneBarvy1);
    }
    return 0;
}

} // namespace pluvo::lite::testing

#ifdef VOREM_LIBFUZZER
// libFuzzer finds its target by this exact name with C linkage and calls it once per input; 0 is
// the normal return value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return pluvo::lite::testing::fuzzLiteStore(data, size);
}
#endif
