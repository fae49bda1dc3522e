// Older plan sources. A generation-97 store holding the compartments of the
// generation-98 bench store (its rows copied table by table) opened and
// walked compartment by compartment, beside the generation-98 store opened
// and walked in the same run (goal: at most 1.0 times its time and at most
// 10 s; the ratio is printed). Twenty district files of 20,000 older plan
// records indexed and walked record by record, beside reading the same
// lines plainly (goal: at most 3 times and at most 2 s).

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/StareLHP.h"
#include "forest/unit/tests/Lhp160Fixture.h"

#include "Gen98BenchStore.h"

#include "platform/port/bde/Table.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QHash>

#include <chrono>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- generation 97

// The generation-98 bench store's rows in a generation-97 store: every
// column both generations have, other land and other areas moved from
// their stand to its compartment.
struct Gen97BenchStore {
    // Members are built in declaration order, so the host exists before the store is constructed
    // and is destroyed after it.
    port::ScriptedHost host;
    gen97::testing::Store97 store;

    // Copies table by table and matches columns by name. The two maps fill up along the way, so
    // gen97::dataTables() has to list DILEC.DB before POROST.DB, and both before the two land
    // tables. A key not yet in a map would give compartment 0.
    Gen97BenchStore()
    {
        const QString from = bench::benchStore().folder.source();
        QHash<qint64, qint64> standToCompartment, subToCompartment;
        for (const gen97::TableDef &def : gen97::dataTables()) {
            // These two tables are not copied; the target store keeps whatever it was set up with.
            if (def.file == QLatin1String("LHC.DB") || def.file == QLatin1String("ID.DB"))
                continue;
            bde::Table in, out;
            in.setTableName(bde::tablePath(from, def.file));
            in.setReadOnly(true);
            in.setPassword(gen98::tablePassword());
            in.open();
            out.setTableName(bde::tablePath(store.source(), def.file));
            out.open();
            const bool land = def.file == QLatin1String("JINE_POZ.DB") || def.file == QLatin1String("OST_POZ.DB");
            for (in.first(); !in.eof(); in.next()) {
                const qint64 id = in.value(QStringLiteral("ID")).toLongLong();
                // Tables without a VAZBA column yield 0, which is then used for nothing, since
                // only the sub-compartment, stand and land branches read it.
                const qint64 vazba = in.fieldIndex(QStringLiteral("VAZBA")) >= 0
                                         ? in.value(QStringLiteral("VAZBA")).toLongLong()
                                         : 0;
                if (def.file == QLatin1String("DILEC.DB"))
                    subToCompartment[id] = vazba;
                // Joins two parent links into one. If sub-compartment 7 has VAZBA 3 and stand 20
                // has VAZBA 7, then stand 20 maps to compartment 3.
                if (def.file == QLatin1String("POROST.DB"))
                    standToCompartment[id] = subToCompartment.value(vazba);
                out.append();
                for (const gen97::ColumnDef &c : def.columns) {
                    // A column only the older generation has is absent from the source row and is
                    // skipped, so it keeps what append() gave it.
                    const int at = in.fieldIndex(c.name);
                    if (at < 0)
                        continue;
                    // The try covers a single column, so a refused value does not cost the row its
                    // remaining columns.
                    try {
                        out.setValue(c.name, in.field(at).value());
                    } catch (const std::exception &) {
                        // A value this generation cannot hold stays empty.
                    }
                }
                // Must follow the column loop, which may already have copied the stand's ID into
                // VAZBA. With the numbers above, a land row pointing at stand 20 is stored
                // pointing at compartment 3.
                if (land)
                    out.setValue(QStringLiteral("VAZBA"), standToCompartment.value(vazba));
                out.post();
            }
        }
    }
};

Gen97BenchStore &store97()
{
    // Filled on the first call and shared by later ones, so the copying happens once per process.
    static Gen97BenchStore s;
    return s;
}

void BM_Gen97OpenAndWalkBesideGen98(benchmark::State &state)
{
    // Builds both stores before the loop, because the constructor also asks for the generation-98
    // one. Otherwise the first pass would time their creation.
    store97();
    int compartments97 = 0, compartments98 = 0;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            // The inner block destroys the plan before the clock is read, so opening, walking and
            // closing down all count. The generation-98 half is scoped the same way.
            TOvr m(store97().store.program());
            m.openSource(store97().store.source());
            compartments97 = 0;
            // Here the loop itself moves the compartment table's cursor, and a compartment counts
            // only when the load returns something. The generation-98 reader below advances on its
            // own until it returns nothing.
            for (m.TB_ODD.first(); !m.TB_ODD.eof(); m.TB_ODD.next())
                compartments97 += NactiOddeleni_db(m) ? 1 : 0;
        }
        const double walked = secondsSince(start);
        start = Clock::now();
        {
            auto m = bench::benchStore().folder.open();
            m->TB_ODD.first();
            Gen98CompartmentReader reader(*m, BezBarvy1);
            compartments98 = 0;
            while (auto odd = reader.next())
                ++compartments98;
        }
        reference += secondsSince(start);
        ours += walked;
        // Only the generation-97 time is reported as the benchmark's time; the other appears in
        // the counters.
        state.SetIterationTime(walked);
    }
    state.counters["compartments"] = compartments97;
    state.counters["gen98_compartments"] = compartments98;
    state.counters["gen98_ms"] = reference / double(state.iterations()) * 1000.0;
    // A ratio of sums over the passes: 8 s against 10 s gives 0.8, while gen98_ms for two such
    // passes shows 5000.
    state.counters["gen97_per_gen98"] = ours / reference;
}
BENCHMARK(BM_Gen97OpenAndWalkBesideGen98)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- older plan records

constexpr int kDistricts = 20;
constexpr int kRecordsPerDistrict = 20000;

struct Lhp160BenchFolder {
    QTemporaryDir dir;
    Lhp160BenchFolder()
    {
        using namespace lhp160::testing;
        int odd = 1;
        // The compartment number rises after every 500 records and once more between files, so no
        // compartment spans two files. Each file holds 40 of them: the first has 1 to 40, the
        // second starts at 41, and the last ends at 800.
        for (int d = 1; d <= kDistricts; ++d) {
            std::vector<QByteArray> records;
            records.reserve(kRecordsPerDistrict);
            for (int i = 0; i < kRecordsPerDistrict; ++i) {
                if (i > 0 && i % 500 == 0)
                    ++odd;
                const char *dil = (i / 100) % 2 ? "B" : "A";
                // Record 137 of a file falls in sub-compartment B (137 / 100 is odd), gets group 2
                // (137 / 20 = 6, 6 % 5 + 1) and species SM. The temporary behind constData() lives
                // until the whole push_back expression ends.
                records.push_back(speciesRecord(odd, dil, 101, QByteArray::number((i / 20) % 5 + 1).constData(), 60,
                                                i % 2 ? "SM" : "BK", 50));
            }
            // The district is padded to two digits, 123456.01V to 123456.20V, so sorting by name
            // keeps numeric order.
            writeRecords(dir.filePath(QStringLiteral("123456.%1V").arg(d, 2, 10, QLatin1Char('0'))), records);
            ++odd;
        }
    }
};

Lhp160BenchFolder &lhpFolder()
{
    static Lhp160BenchFolder f;
    return f;
}

void BM_Lhp160IndexAndWalkBesidePlainLines(benchmark::State &state)
{
    lhpFolder();
    port::ScriptedHost host;
    TLesniCelek unit;
    unit.FAdresarObecnychDatLHP = lhpFolder().dir.path();
    // Agrees with the stem of the file names written above; change both together.
    unit.LHC()->FLHC_KOD = 123456;
    // Listed once outside the timed part, so both walks read the same files in the same order.
    const QStringList files = QDir(lhpFolder().dir.path()).entryList({QStringLiteral("*V")}, QDir::Files, QDir::Name);
    qint64 records = 0, lines = 0;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        unit.NactiIndexyZVetyLHP();
        TUnivStareLHP r;
        records = 0;
        qint64 sum = 0;
        for (const QString &name : files) {
            r.Soubor_LHP = QDir(lhpFolder().dir.path()).filePath(name);
            for (r.Open(); !r.Eof1(); r.Next()) {
                // Touching three fields makes each record's contents be fetched, and the sum is
                // handed to DoNotOptimize so that the work cannot be dropped.
                sum += r.D(7).size() + r.D(8).size() + r.D(23).size();
                ++records;
            }
        }
        benchmark::DoNotOptimize(sum);
        const double walked = secondsSince(start);
        start = Clock::now();
        lines = 0;
        for (const QString &name : files) {
            QFile f(QDir(lhpFolder().dir.path()).filePath(name));
            f.open(QIODevice::ReadOnly);
            while (!f.atEnd()) {
                const QByteArray line = f.readLine();
                benchmark::DoNotOptimize(line.data());
                ++lines;
            }
        }
        reference += secondsSince(start);
        ours += walked;
        state.SetIterationTime(walked);
    }
    state.counters["records"] = double(records);
    state.counters["lines"] = double(lines);
    state.counters["compartments"] = double(unit.FSeznamLHP160.size());
    state.counters["plain_ms"] = reference / double(state.iterations()) * 1000.0;
    state.counters["ours_per_plain"] = ours / reference;
}
BENCHMARK(BM_Lhp160IndexAndWalkBesidePlainLines)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
