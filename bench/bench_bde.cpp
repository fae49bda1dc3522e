// Throughput of the table engine on a keyed Paradox table: appending rows
// (each one written through to the file) and scanning them in key order and
// by a secondary index.

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace bde;

namespace {

constexpr int kRows = 100000;

TableSchema standSchema()
{
    TableSchema s;
    auto field = [](const char *name, FieldType type, int size = 0) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    s.fields = {field("ID", FieldType::Integer), field("VAZBA", FieldType::Integer),
                field("POR", FieldType::String, 10), field("PLOCHA", FieldType::Float)};
    // The key is the first field alone, ID, which fill() numbers from 1 without repeats.
    s.primaryKeyFields = 1;
    s.indexes = {IndexDef{QStringLiteral("VAZBA"), {QStringLiteral("VAZBA")}, false, false, false, {}}};
    return s;
}

// Opens the table, appends the rows in ascending key order and leaves the table open; the Filled
// fixture relies on that for its keeper.
void fill(Table &t)
{
    t.open();
    for (int i = 1; i <= kRows; ++i) {
        t.append();
        t.field(0).setValue(i);
        // Row 1 gets 2919 and row 2 gets 838. As 7919 and 5000 have no common factor, all 5,000
        // values occur, each in 20 of the 100,000 rows, and neighbouring rows lie far apart in the
        // index.
        t.field(1).setValue((i * 7919) % 5000); // parents spread over the table
        t.field(2).setValue(QStringLiteral("P%1").arg(i % 997));
        t.field(3).setValue(i * 0.01);
        t.post();
    }
}

void BM_AppendKeyed(benchmark::State &state)
{
    for (auto _ : state) {
        // A new folder for each round, so the table starts empty. It is declared first and
        // therefore removed last, after the table and the database are gone.
        QTemporaryDir dir;
        Database db(dir.path());
        db.createTable(QStringLiteral("POROST.DB"), standSchema());
        Table t(&db);
        t.setTableName(QStringLiteral("POROST"));
        fill(t);
        benchmark::DoNotOptimize(t.recordCount());
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendKeyed)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same appends while a cursor browses the secondary index: every posted
// row is also placed into that sorted order.
void BM_AppendKeyedWithSecondaryOrder(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Database db(dir.path());
        db.createTable(QStringLiteral("POROST.DB"), standSchema());
        Table byParent(&db);
        byParent.setTableName(QStringLiteral("POROST"));
        byParent.setIndexName(QStringLiteral("VAZBA"));
        // Opened before the filling starts, so that all the appends happen with this order in use;
        // opened later, it would leave the same work as in BM_AppendKeyed.
        byParent.open();
        Table t(&db);
        t.setTableName(QStringLiteral("POROST"));
        fill(t);
        benchmark::DoNotOptimize(byParent.recordCount());
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendKeyedWithSecondaryOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

// One filled table, kept open so that the scans measure the cursor.
struct Filled {
    // The order of the members matters: the database needs the folder's path and the keeper needs
    // the database, and they are destroyed in reverse.
    QTemporaryDir dir;
    Database db{dir.path()};
    Table keeper{&db};
    Filled()
    {
        db.createTable(QStringLiteral("POROST.DB"), standSchema());
        keeper.setTableName(QStringLiteral("POROST"));
        fill(keeper);
    }
};

Filled &filled()
{
    static Filled f;
    return f;
}

void scan(benchmark::State &state, const QString &indexName)
{
    // Fetched before the loop, so the one-time filling is not measured.
    Filled &f = filled();
    for (auto _ : state) {
        Table t(&f.db);
        t.setTableName(QStringLiteral("POROST"));
        t.setIndexName(indexName);
        t.open();
        double sum = 0;
        // Reading a field in every row makes the scan touch the data. Both orders add up the same
        // values, about 50,000,500.
        for (t.first(); !t.eof(); t.next())
            sum += t.field(3).asFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

void BM_ScanKeyOrder(benchmark::State &state)
{
    scan(state, QString());
}
BENCHMARK(BM_ScanKeyOrder)->Unit(benchmark::kMillisecond);

void BM_ScanSecondaryIndex(benchmark::State &state)
{
    scan(state, QStringLiteral("VAZBA"));
}
BENCHMARK(BM_ScanSecondaryIndex)->Unit(benchmark::kMillisecond);

// Opening reads every row of the file into memory.
void BM_OpenTable(benchmark::State &state)
{
    Filled &f = filled();
    // With the keeper closed, no other cursor of this fixture holds the table, and each round's
    // own cursor is gone before the next one opens it.
    f.keeper.close();
    for (auto _ : state) {
        Table t(&f.db);
        t.setTableName(QStringLiteral("POROST"));
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
    }
    // Restores the state the scans expect, whichever benchmark runs next.
    f.keeper.open();
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

} // namespace
