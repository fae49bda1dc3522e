// Code -> text lookups of the code lists, as a report makes them millions of
// times: a million lookups of cadastral-area names (a table of some 13 000
// areas, one lookup in ten for a code that is not there) through the facade
// on each engine, after the first load. The reference is libsqlite3 itself
// answering the same codes with a prepared point query; the counters give
// the ratio between the two engines and between SQLite through the code
// lists and SQLite alone (its point query by the primary key).

#include "../forest/codelists/tests/CodeListFixture.h"
#include "CodeListEngine.h"
#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListDatabase.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/TypDatLHP.h"
#include "platform/core/text/ProgramPaths.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace pluvo;

namespace {

constexpr int kAreas = 13000;
constexpr int kLookups = 1000000;

struct Fixture {
    QTemporaryDir dir;
    QStringList codes; // the codes asked for, in a scattered order
    Fixture()
    {
        fixture::WriteCodeListFixture(dir.path(), kAreas);
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        for (int i = 0; i < 4096; ++i) {
            const int n = int((quint32(i) * 2654435761u) % quint32(kAreas));
            codes.append(QString::number(i % 10 == 9 ? fixture::GeneratedCadastralArea(n) + 1
                                                     : fixture::GeneratedCadastralArea(n)));
        }
    }
};

Fixture &fx()
{
    static Fixture f;
    return f;
}

// The facade on one engine, its table loaded by a first lookup.
struct Engine : bench::CodeListEngine {
    explicit Engine(bool sqlite)
        : CodeListEngine(sqlite, [] { fx(); }, [](tciselnik &facade) {
              LookupCodeText(facade.Table(CodeList::TB_KU6a), "Kod", fx().codes[0], "POPIS");
          })
    {
    }
};

// A million lookups through the facade; answers the seconds taken.
double millionLookups(Engine &engine)
{
    const QStringList &codes = fx().codes;
    const QString key = QStringLiteral("Kod"), result = QStringLiteral("POPIS");
    qsizetype found = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLookups; ++i) {
        const QString text =
            LookupCodeText(engine.facade.Table(CodeList::TB_KU6a), key, codes[i & 4095], result);
        found += text.startsWith(QLatin1Char('*')) ? 0 : 1;
    }
    benchmark::DoNotOptimize(found);
    return double(timer.nsecsElapsed()) / 1e9;
}

// The same million codes answered by libsqlite3 alone.
double millionSqliteQueries()
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(fx().dir.path() + QStringLiteral("/CiselLITE/ciselniky.s3db"));
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // The area's code is the table's primary key: a point query by the index.
    sqlite3_prepare_v2(db, "SELECT POPIS FROM KU6 WHERE KODKU6 = ?", -1, &stmt, nullptr);
    std::vector<qint64> codes;
    for (const QString &c : fx().codes)
        codes.push_back(c.toLongLong());
    qsizetype found = 0;
    QElapsedTimer timer;
    timer.start();
    // One read transaction for all of them: without it every query takes and
    // drops the file's lock, which costs SQLite several times the lookup.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kLookups; ++i) {
        sqlite3_bind_int64(stmt, 1, codes[size_t(i & 4095)]);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            found += text.size();
        }
        sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(found);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seconds;
}

void BM_MillionLookups(benchmark::State &state)
{
    bench::RunLookupsOnEngine<Engine>(state, &millionLookups, kLookups);
}

void BM_EngineRatio(benchmark::State &state)
{
    bench::RunEngineRatio<Engine>(state, &millionLookups, &millionSqliteQueries);
}

// The first load: opening the table and indexing its codes.
void BM_FirstLoad(benchmark::State &state)
{
    const bool sqlite = state.range(0) != 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Engine engine(sqlite);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel(sqlite ? "SQLite code-list database" : "Paradox code lists");
}

} // namespace

BENCHMARK(BM_MillionLookups)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstLoad)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
