// Nearest-key lookups of the growth table, as the increments of every
// species of a plan are read: a million growth lookups (each two nearest-key
// positionings, the current increment and the mean increments) through the
// code-list store on each engine, after the first load. The reference is
// libsqlite3 answering the same two nearest keys with a prepared query on
// the table's primary key (row values, LIMIT 1) in the same run.

#include "../forest/codelists/tests/CodeListFixture.h"
#include "CodeListEngine.h"
#include "forest/mensuration/GrowthAndForestTypes.h"
#include "platform/core/text/ProgramPaths.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kLookups = 1000000;

struct Query {
    QString species;
    int age, bonita, rotation;
};

struct Fixture {
    QTemporaryDir dir;
    std::vector<Query> queries; // 4096 scattered questions
    Fixture()
    {
        fixture::WriteCodeListFixture(dir.path());
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        const char *species[] = {"SM", "BO", "BK", "DB", "JD", "MD"};
        for (quint32 i = 0; i < 4096; ++i) {
            const quint32 h = i * 2654435761u;
            queries.push_back({QString::fromLatin1(species[h % 6]), int(h >> 8) % 130, 18 + int(h >> 16) % 14,
                               80 + int(h >> 20) % 60});
        }
    }
};

Fixture &fx()
{
    static Fixture f;
    return f;
}

// The facade on one engine, its growth table loaded by a first lookup.
struct Engine : bench::CodeListEngine {
    explicit Engine(bool sqlite)
        : CodeListEngine(sqlite, [] { fx(); }, [](tciselnik &facade) {
              forest::LookupGrowthTable(facade.Table(CodeList::TB_RustTab), "SM", 50, 24, 100, false);
          })
    {
    }
};

double millionLookups(Engine &engine)
{
    qint64 sum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLookups; ++i) {
        const Query &q = fx().queries[size_t(i & 4095)];
        const forest::GrowthIncrements g = forest::LookupGrowthTable(engine.facade.Table(CodeList::TB_RustTab),
                                                                     q.species, q.age, q.bonita, q.rotation, false);
        sum += g.current + g.stock;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // A table that could not be read answers zeros fast: that is no figure.
    if (sum == 0)
        throw std::runtime_error("the growth table answered nothing");
    benchmark::DoNotOptimize(sum);
    return seconds;
}

// The same two nearest keys of each question answered by libsqlite3 alone.
double millionSqliteLookups()
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(fx().dir.path() + QStringLiteral("/CiselLITE/ciselniky.s3db"));
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT BEZNPRIR, Z_HR_H FROM RustTab WHERE (DR_ZKR, BONITA, VEK, VEK_PRED) >= (?, ?, ?, ?) "
                       "ORDER BY DR_ZKR, BONITA, VEK, VEK_PRED LIMIT 1",
                       -1, &stmt, nullptr);
    std::vector<QByteArray> keys;
    for (const Query &q : fx().queries)
        keys.push_back(forest::GrowthTableSpeciesKey(q.species).toUtf8());
    auto nearest = [&](const QByteArray &key, int bonita, int vek, int pred, int column) {
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, bonita);
        sqlite3_bind_int(stmt, 3, vek);
        sqlite3_bind_int(stmt, 4, pred);
        const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, column) : 0;
        sqlite3_reset(stmt);
        return value;
    };
    qint64 sum = 0;
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kLookups; ++i) {
        const size_t n = size_t(i & 4095);
        const Query &q = fx().queries[n];
        const int decade = std::min(q.age / 10 * 10, 120);
        const int rotation = std::min(q.rotation / 5 * 5, 130);
        sum += nearest(keys[n], q.bonita, decade, decade + 5, 0);
        sum += nearest(keys[n], q.bonita, std::max(decade, 40), rotation, 1) / std::max(rotation, 1);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return seconds;
}

void BM_MillionGrowthLookups(benchmark::State &state)
{
    bench::RunLookupsOnEngine<Engine>(state, &millionLookups, kLookups);
}

void BM_GrowthEngineRatio(benchmark::State &state)
{
    bench::RunEngineRatio<Engine>(state, &millionLookups, &millionSqliteLookups);
}

} // namespace

BENCHMARK(BM_MillionGrowthLookups)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrowthEngineRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
