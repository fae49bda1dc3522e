// The data-entry grid over a storey of 200 species rows, 30 columns shown,
// with the cursor rules of a unit open in the object model; the field of
// the share (ZAST) has 50 jump rules, 49 of them false and the last true,
// so every Enter evaluates all 50 conditions:
// - Enter in the share column, one row after another: the write-back, the
//   rules, the posted actions delivered and the focus moved (goal: at most
//   50 ms per key);
// - beside it, in the same run, the same 50 conditions compiled once and
//   evaluated on the flat view, and the rules' walk over them (goal: the
//   walk at most 1.2 times the plain evaluations);
// - the grid filled again from its set beside a plain QTableWidget of the
//   same 200 x 30 cells given the same texts, read from the same
//   properties (goal: the grid at most as slow).

#include "OffscreenApplication.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/StringGridMuj.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 200;
constexpr int kColumns = 30;
constexpr int kRules = 50;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The 50 conditions of the share's field: each reads columns of the view
// of a different level, none holds but the last.
QStringList ruleConditions()
{
    QStringList conditions;
    const char *shapes[] = {"ZAST > %1", "VEK = %1", "VYSKA > %1 AND ZAST < 0", "ODD = %1", "TLOUSTKA >= %1"};
    for (int i = 0; i + 1 < kRules; ++i)
        conditions << QString::fromLatin1(shapes[i % 5]).arg(1000 + i);
    conditions << QStringLiteral("ZAST >= 0");
    return conditions;
}

// A world whose object model holds the unit with one storey of 200
// species rows, the rules and the grid in a form.
struct EntryBench {
    EntryBench()
    {
        bench::StartOffscreenApplication<QApplication>("bench_data_entry");
        RegisterCoreClasses();
        InitCodeListsModule();
        InitForestModelModule();
        InitForestViewsModule();
        TOldMainTool::NewWithWorld();
        TObjectModel *model = World()->ObjectModel();
        unit = new TLesniCelek;
        unit->SetName(QStringLiteral("TLesniCelek"));
        model->AddElement(unit);
        TLHCPrezCele view;
        view.LHCpc = unit->LHC();
        for (const auto &[column, value] :
             {std::pair{"ODD", "1"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1"}, {"ETAZ", " 1"}, {"VEK", "60"}})
            SetPropertyTextByName(&view, QString::fromLatin1(column), QString::fromLatin1(value));
        TEtaz *storey = unit->LHC()->EtazkdyzJe();
        for (int i = 0; i < kRows; ++i) {
            storey->DrevinaMN()->SetNovyPrvekVzdy(QString::number(i));
            TElement *row = storey->DrevinaMN()->AktualniPrvek();
            row->SetPropertyIntByName(QStringLiteral("ZAST"), i % 100);
            row->SetPropertyIntByName(QStringLiteral("VYSKA"), 10 + i % 25);
            row->SetPropertyIntByName(QStringLiteral("TLOUSTKA"), 12 + i % 40);
        }
        auto *rules = new TPohybKurzoru;
        rules->SetName(QStringLiteral("PohybKurzoru"));
        model->AddElement(rules);
        field = QString::fromLatin1(kGridDrevin) + QStringLiteral("#ZAST");
        auto *share = new TOwnerEntity;
        share->SetName(field);
        rules->AddElement(share);
        for (const QString &condition : ruleConditions()) {
            auto *rule = new TPodminkaSkoku;
            rule->SetName(QStringLiteral("skok"));
            rule->SetPodminka(condition + QStringLiteral("::NAPRED"));
            auto *target = new TOkynkoTlacitko;
            target->SetName(QString::fromLatin1(kGridDrevin) + QStringLiteral("#TLOUSTKA"));
            rule->AddElement(target);
            share->AddElement(rule);
        }
        grid = new TStringGridMuj;
        model->AddElement(grid);
        grid->SetName(QString::fromLatin1(kGridDrevin));
        grid->NastavVzhledGridu();
        grid->SetObLesMN(storey->DrevinaMN());
        grid->NastavGrid();
        // The species row's own columns, from its code on.
        int shown = -1;
        for (TElement *child : grid->VlastnostiSloupcuMN()->Children())
            if (auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child)) {
                if (definition->NazevProperty() == QLatin1String("DR_ZKR"))
                    shown = 0;
                definition->Setviditelny(shown >= 0 && shown < kColumns);
                if (shown < 0)
                    continue;
                if (definition->NazevProperty() == QLatin1String("ZAST"))
                    definition->SetTypPolozky(QLatin1Char('I'));
                ++shown;
            }
        grid->PripravZobrazeniGridu();
        grid->MnozinuDoGriduAVlastnosti();
        if (grid->ColCount() != kColumns || grid->RowCount() != kRows + 1 || grid->ColDleProperty(QStringLiteral("ZAST")) < 0)
            std::fprintf(stderr, "the grid is %d x %d, not %d x %d\n", grid->RowCount() - 1, grid->ColCount(), kRows,
                         kColumns);
        form.pridej({QString::fromLatin1(kGridDrevin), true, grid, false});
        grid->SetFormular(&form);
    }
    ~EntryBench() { delete World(); }

    TLesniCelek *unit = nullptr;
    TStringGridMuj *grid = nullptr;
    SeznamOvladacu form;
    QString field;
};

EntryBench &entryBench()
{
    static EntryBench *const b = new EntryBench;
    return *b;
}

void BM_EnterInTheShareColumn(benchmark::State &state)
{
    EntryBench &b = entryBench();
    const int shareColumn = b.grid->ColDleProperty(QStringLiteral("ZAST"));
    for (auto _ : state) {
        double seconds = 0;
        double worst = 0;
        for (int row = 1; row <= kRows; ++row) {
            b.grid->PresunNaBunku(shareColumn, row);
            for (QChar key : QString::number(row % 97)) {
                QChar k = key;
                b.grid->KeyPress(k);
            }
            const auto start = Clock::now();
            QChar enter(u'\r');
            b.grid->KeyPress(enter);
            World()->ProcessMessages();
            const double one = secondsSince(start);
            if (row == 1 && b.grid->Col() != b.grid->ColDleProperty(QStringLiteral("TLOUSTKA")))
                std::fprintf(stderr, "Enter did not go where the last rule says\n");
            seconds += one;
            worst = std::max(worst, one);
        }
        state.SetIterationTime(seconds);
        state.counters["ms_per_enter"] = seconds / kRows * 1000.0;
        state.counters["worst_ms"] = worst * 1000.0;
        std::printf("Enter: %.3f ms per key (worst %.3f ms; goal <= 50 ms)\n", seconds / kRows * 1000.0,
                    worst * 1000.0);
    }
}
BENCHMARK(BM_EnterInTheShareColumn)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_RulesBesideConditionsCompiledOnce(benchmark::State &state)
{
    EntryBench &b = entryBench();
    std::vector<std::unique_ptr<TCondition>> compiled;
    for (const QString &text : ruleConditions())
        compiled.emplace_back(CreateConditionFromText(text));
    TLHCPrezCele view;
    view.LHCpc = b.unit->LHC();
    constexpr int kRounds = 2000;
    for (auto _ : state) {
        // Taken in turns, so that a busy moment of the machine falls on both.
        double plain = 0, rules = 0;
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            for (const auto &condition : compiled)
                benchmark::DoNotOptimize(IsConditionTrue(&view, condition.get()));
            plain += secondsSince(start);
            start = Clock::now();
            benchmark::DoNotOptimize(DalsiOkynko(b.field, DruhSkoku::Napred));
            rules += secondsSince(start);
        }
        state.SetIterationTime(rules);
        state.counters["plain_ms"] = plain * 1000.0;
        state.counters["rules_per_plain"] = rules / plain;
        std::printf("50 rules: %.3f ms per walk, the conditions alone %.3f ms (ratio %.2f; goal <= 1.2)\n",
                    rules / kRounds * 1000.0, plain / kRounds * 1000.0, rules / plain);
    }
}
BENCHMARK(BM_RulesBesideConditionsCompiledOnce)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_RefillBesideATableWidget(benchmark::State &state)
{
    EntryBench &b = entryBench();
    QTableWidget table(b.grid->RowCount(), b.grid->ColCount());
    for (int r = 0; r < b.grid->RowCount(); ++r)
        for (int c = 0; c < b.grid->ColCount(); ++c)
            table.setItem(r, c, new QTableWidgetItem(b.grid->Cell(c, r)));
    constexpr int kRounds = 50;
    for (auto _ : state) {
        double ours = 0, widget = 0;
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            b.grid->MnozinuDoGriduAVlastnosti();
            ours += secondsSince(start);
            // The table widget takes its texts from the same properties of
            // the same elements, as a form over a plain table widget would.
            start = Clock::now();
            for (int r = 1; r < b.grid->RowCount(); ++r) {
                TElement *element = b.grid->ElementRadku(r);
                for (int c = 0; c < b.grid->ColCount(); ++c)
                    table.item(r, c)->setText(
                        GetPropertyTextByIndex(element, b.grid->DefiniceSloupce(c)->IndexPropertyVElementu()));
            }
            widget += secondsSince(start);
        }
        state.SetIterationTime(ours);
        state.counters["table_widget_ms"] = widget * 1000.0;
        state.counters["grid_per_table_widget"] = ours / widget;
        std::printf("refill: grid %.3f ms, QTableWidget %.3f ms (ratio %.2f; goal <= 1.0)\n",
                    ours / kRounds * 1000.0, widget / kRounds * 1000.0, ours / widget);
    }
}
BENCHMARK(BM_RefillBesideATableWidget)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
