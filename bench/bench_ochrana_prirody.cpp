// Nature protection of every stand group filled from the nine per-source
// attribute tables (bird areas, nature monuments and reserves, protected
// landscape areas, national parks, sites of the European network ...), on a
// unit of the bench store's size (300 compartments, 600 stands, 3,000 stand
// groups; tables of one row per stand and one per group, 10,800 rows in
// all) and on a quarter of it. The work grows with the unit: a quarter of
// the unit takes about a quarter of the time (target at full size: 1 s).

#include "Gen98BenchStore.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace pluvo;

namespace {

struct Kind {
    CodeList list;
    const char *name;
    const char *values; // the columns after the place, and a row's values
    const char *row;
};
// Each kind's code columns and the values of a row (%1: the code).
const Kind kKinds[] = {
    {CodeList::TB_PorPO, "PorPO", "PO_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorPP, "PorPP", "PP_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorPR, "PorPR", "PR_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorSCHU, "PorSCHU", "SCHU_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorEVL, "PorEVL", "EVL_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorNPP, "PorNPP", "NPP_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorNPR, "PorNPR", "NPR_KOD INTEGER, NAZEV TEXT, TEXT TEXT", "%1, '', ''"},
    {CodeList::TB_PorCHKO, "PorCHKO", "CHKO_KOD INTEGER, CHKO_Z_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
     "%1, 2, '', ''"},
    {CodeList::TB_PorNP, "PorNP", "NP_KOD INTEGER, NP_Z_KOD INTEGER, NP_Z_KOD_2020 TEXT, NAZEV TEXT, TEXT TEXT",
     "%1, 1, 'B', '', ''"},
};

// A unit of `compartments` compartments of the bench store's shape, its
// attribute tables in an SQLite database bound into the program's code
// lists.
struct Unit {
    QTemporaryDir dir;
    std::shared_ptr<sql::SqliteConnection> db;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> tables;
    TOddeleniMN compartments;
    std::vector<TPorostniSkupina *> groups;

    explicit Unit(int count)
        : db(std::make_shared<sql::SqliteConnection>(dir.filePath(QStringLiteral("ochrana.s3db")),
                                                     sql::SqliteConnection::Mode::Create))
    {
        QStringList places; // the place values of every row: the stands' and the odd groups'
        for (int o = 1; o <= count; ++o) {
            compartments.SetNovyPrvek(QString::number(o));
            auto *odd = static_cast<TOddeleni *>(compartments.AktualniPrvek());
            odd->SetODD(o);
            odd->DilecMN()->SetNovyPrvek(QStringLiteral("A"));
            TDilec *sub = odd->Dilec();
            sub->SetDIL(QStringLiteral("A"));
            for (int p = 1; p <= 2; ++p) {
                sub->PorostMN()->SetNovyPrvek(QString::number(p));
                TPorost *stand = sub->Porost();
                stand->SetPOR(QString::number(p));
                places << QStringLiteral("%1, 'A', '%2', '', 1").arg(o).arg(p);
                for (int g = 1; g <= bench::kGroups; ++g) {
                    const QString psk = QString::number(g);
                    stand->PorostniSkupinaMN()->SetNovyPrvek(psk);
                    TPorostniSkupina *group = stand->PorostniSkupina();
                    group->SetPSK(psk);
                    groups.push_back(group);
                    places << QStringLiteral("%1, 'A', '%2', '%3', 1").arg(o).arg(p).arg(g);
                }
            }
        }
        db->execute(QStringLiteral("BEGIN"));
        for (const Kind &kind : kKinds) {
            db->execute(QStringLiteral("CREATE TABLE %1 (ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, "
                                       "ID INTEGER, %2)")
                            .arg(QLatin1String(kind.name), QLatin1String(kind.values)));
            for (int i = 0; i < places.size(); ++i)
                db->execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)")
                                .arg(QLatin1String(kind.name), places[i],
                                     QString::fromLatin1(kind.row).arg(1 + i % 97)));
        }
        db->execute(QStringLiteral("COMMIT"));
        for (const Kind &kind : kKinds) {
            tables.emplace_back(
                TMujTFDQueryTTable::CreateSqliteQuery(db, QStringLiteral("Select * from ") + kind.name));
            ProgramCiselnik()->SetTable(kind.list, tables.back().get());
        }
    }
    ~Unit()
    {
        for (const Kind &kind : kKinds)
            ProgramCiselnik()->SetTable(kind.list, nullptr);
    }
};

void BM_NatureProtectionFromAttributeTables(benchmark::State &state)
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    Unit unit(int(state.range(0)));
    const quint64 readsBefore = AttributeTableReads;
    for (auto _ : state) {
        // Each round starts from tables just opened, as after loading a plan.
        for (const auto &table : unit.tables)
            table->Close();
        for (TPorostniSkupina *group : unit.groups)
            DoplnOchrPrirDleKategPor2(*group);
    }
    state.counters["groups"] = double(unit.groups.size());
    state.counters["table_reads_per_round"] = double(AttributeTableReads - readsBefore) / double(state.iterations());
    state.counters["target_s"] = 1.0;
    state.SetItemsProcessed(state.iterations() * qint64(unit.groups.size()));
}

} // namespace

BENCHMARK(BM_NatureProtectionFromAttributeTables)
    ->Arg(bench::kCompartments / 4)
    ->Arg(bench::kCompartments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
