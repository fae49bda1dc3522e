#include "forest/stores/sqlite/tests/fuzz_LiteStore.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LiteRowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/model/levels/e_LHC.h"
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

void applyEdits(const QString &path, const uint8_t *data, size_t size)
{
    try {
        sql::SqliteConnection db(path, sql::SqliteConnection::Mode::ReadWrite);
        const auto maps = hierarchyMaps();
        for (size_t at = 0; at + 4 <= size && at < 256; at += 4) {
            const LevelMap &map = *maps[data[at] % maps.size()];
            const QString table = sql::SqliteConnection::quoteIdentifier(QLatin1String(map.table));
            const QList<sql::SqliteColumn> columns = db.columns(QLatin1String(map.table));
            if (columns.isEmpty())
                continue;
            const QString column = sql::SqliteConnection::quoteIdentifier(columns[data[at + 1] % columns.size()].name);
            const int row = data[at + 2] % 8 + 1;
            const uint8_t v = data[at + 3];
            QVariant value;
            switch (v % 6) {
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
                value = QByteArray(1 + v % 5, char(v));
                break;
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

} // namespace

QByteArray liteStoreSeed()
{
    return QByteArray(1, '\0') + goodSource();
}

namespace {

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

const char *planFileOf(int mode)
{
    return mode == 2 ? "/PHS.s3db" : "/KategPor.s3db";
}

} // namespace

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
    if (size == 0)
        return 0;
    const QByteArray &good = goodSource();
    // The files beside the source come from one store made once: copying
    // them is what keeps a run short.
    const LiteFolder &pristine = pristineFolder();
    openError().clear();
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("data/plan.s3db"));
    const QString codeLists = dir.filePath(QStringLiteral("program/CiselLITE/ciselniky.s3db"));
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("PHS")));
    QDir().mkpath(dir.filePath(QStringLiteral("program/CiselLITE")));
    QFile::copy(pristine.codeLists(), codeLists);
    const int mode = data[0];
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
    std::unique_ptr<TFOVR98VCL> m;
    try {
        m = std::make_unique<TFOVR98VCL>(source, codeLists);
    } catch (const LiteStoreError &e) {
        openError() = e.message();
        return 0;
    }
    try {
        TLHC lhc;
        NactiLHC_DBVCL(lhc, *m);
    } catch (const LiteStoreError &) {
    }
    std::vector<std::unique_ptr<TOddeleni>> read;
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
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return pluvo::lite::testing::fuzzLiteStore(data, size);
}
#endif
