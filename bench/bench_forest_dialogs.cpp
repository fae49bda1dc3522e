// The forest editing tools on the bench unit's forest model (3,000 stand
// groups, bench/ForestBenchMap.h), each beside a reference in the same
// run:
//  - the unit finder's labels over 1,000 mouse moves across the map
//    (targets: each move at most 1 ms, at most 1.1 × the bare forest-model
//    selector at the same points);
//  - the forest-unit area dialog opened for an existing stand group with
//    its lists filled and closed with "Storno" (target: at most 50 ms),
//    beside the model's cursor set to the same designation;
//  - OK filing a new stand group under its designation (target: at most
//    5 ms), beside the model creating the same group and taking the area.
// Building the model is not timed. Each prints its figures and the ratio.

#include "bench/BenchClock.h"
#include "ForestBenchMap.h"

#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/FormControls.h"
#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/t_FormTool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pluvo;

namespace {

using Clock = std::chrono::steady_clock;

// The world with the bench unit's forest model "LHC" in its "DATA", the
// map it was built from kept while the model shares its geometry.
struct EditingBench {
    bench::ForestBenchMap map;
    TRectEntity areasLayer, linesLayer;
    TOwnerEntity *data = nullptr;
    Tgis_ForestModel *model = nullptr;

    EditingBench()
    {
        bench::registerMapClasses();
        InitForestEditorsModule();
        SetWorld(new TWorld);
        data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(data);
        model = new Tgis_ForestModel;
        model->SetName(QStringLiteral("LHC"));
        data->AddElement(model);
        map = bench::makeForestBenchMap();
        TCreateForestModel tool;
        bench::setUpMapBuilder(tool, *model, areasLayer, false);
        tool.TransferModel()->AddNameIsValue(QStringLiteral("PSK=FIXEDAREA"));
        auto *read = new TRectEntity;
        for (auto [kind, collection] : {std::pair<const char *, TEntity *>{"LIN", map.lines.get()},
                                        std::pair<const char *, TEntity *>{"ARE", map.areas.get()}}) {
            auto *layer = new TOwnerEntity;
            layer->SetName(QLatin1String(kind));
            layer->AddElement(collection);
            read->AddElement(layer);
        }
        tool.SetLinesLayer(&linesLayer);
        tool.SetData(read);
        tool.CreateModel();
        if (tool.Error() != 0 || areasLayer.GetCount() != bench::kMapGroupAreas) {
            std::fprintf(stderr, "forest model: error %d, %d groups of %d\n", tool.Error(), areasLayer.GetCount(),
                         bench::kMapGroupAreas);
            std::abort();
        }
        tool.SetData(nullptr);
        model->SetUpdateAll(true);
    }
    ~EditingBench()
    {
        // The model goes before the map it shares its geometry with.
        World()->ObjectModel()->FreeElement(data);
        TWorld *world = World();
        SetWorld(nullptr);
        delete world;
    }
    // 1,000 points on a path across the map, as a mouse crosses it.
    std::vector<std::pair<double, double>> mousePath() const
    {
        std::vector<std::pair<double, double>> points;
        const double x0 = model->MinX(), y0 = model->MinY(), w = model->MaxX() - x0, h = model->MaxY() - y0;
        for (int i = 0; i < 1000; ++i) {
            const double t = (i + 0.5) / 1000;
            points.emplace_back(x0 + w * t, y0 + h * (0.5 + 0.45 * std::sin(t * 12.0)));
        }
        return points;
    }
};

EditingBench &editingBench()
{
    static EditingBench bench;
    return bench;
}

void BM_FinderMouseMoves(benchmark::State &state)
{
    EditingBench &b = editingBench();
    const auto path = b.mousePath();
    auto *finder = new TLHCFinderFrame;
    World()->ObjectModel()->AddElement(finder);
    finder->SetFinderActive(true);
    // The bare selector looks for stand groups, as the finder's does.
    TForestModelSelector bare;
    bare.SetForestModel(b.model);
    bare.SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    double ours = 0, reference = 0, worst = 0;
    int rounds = 0;
    for (auto _ : state) {
        for (const auto &[x, y] : path) {
            auto start = Clock::now();
            bare.SetX(x);
            bare.SetY(y);
            bare.DoIt();
            benchmark::DoNotOptimize(bare.Output());
            reference += bench::SecondsSince(start);
            start = Clock::now();
            finder->TrackPoint(x, y);
            const double move = bench::SecondsSince(start);
            ours += move;
            worst = std::max(worst, move);
        }
        ++rounds;
    }
    finder->SetFinderActive(false);
    World()->ObjectModel()->FreeElement(finder);
    std::printf("finder: 1,000 mouse moves %.3f ms (slowest move %.3f ms, target <= 1 ms), bare selector %.3f ms, "
                "ratio %.2f (target <= 1.1)\n",
                ours / rounds * 1e3, worst * 1e3, reference / rounds * 1e3, ours / reference);
}

// The dialog with the designation typed and the button, headless.
TLHCPDialog *benchDialog()
{
    auto *dialog = new TLHCPDialog;
    dialog->SetDET(true);
    dialog->SetKATSList(QStringLiteral("10,21,32"));
    dialog->SetColorList(QStringLiteral("0,2,3,4,5,6,7,8,9"));
    World()->ObjectModel()->AddElement(dialog);
    return dialog;
}

void answerWith(int lhc, int oddeleni, const QString &dilec, const QString &porost, const QString &skupina,
                int button)
{
    TPLUVOForm::SetModalAnswerer([=](TPLUVOForm &f) {
        auto *form = dynamic_cast<FormControls *>(&f);
        if (!form)
            std::abort();
        const std::pair<const char *, QString> typed[] = {
            {"ed_LHC", QString::number(lhc)}, {"ed_LS", QStringLiteral("1")},
            {"ed_Oddeleni", QString::number(oddeleni)}, {"ed_Dilec", dilec},
            {"ed_Porost", porost}, {"ed_Skupina", skupina}};
        for (const auto &[name, value] : typed)
            form->SetText(QString::fromLatin1(name), value);
        return button;
    });
}

void BM_DialogOpenedForAGroup(benchmark::State &state)
{
    EditingBench &b = editingBench();
    TLHCPDialog *dialog = benchDialog();
    double ours = 0, reference = 0, worst = 0;
    int rounds = 0;
    for (auto _ : state) {
        // A different group of the map each round.
        const int index = (rounds * 37) % b.areasLayer.GetCount();
        auto *group = ElementAs<Tgis_PorostniSkupina>(b.areasLayer.Get(index));
        if (!group)
            std::abort();
        const int oddeleni = group->Get_Oddeleni()->Cislo();
        const QString dilec = group->Get_Dilec()->GetName(), skupina = group->GetName();
        auto start = Clock::now();
        b.model->SetActualLHC(nullptr);
        b.model->SetLHC_Cislo(bench::kMapUnit);
        b.model->SetLS_Cislo(1);
        b.model->SetOddeleni_Cislo(oddeleni);
        b.model->SetDilec_Name(dilec);
        b.model->SetPorost_Name(QStringLiteral("1"));
        b.model->SetSkupina_Name(skupina);
        benchmark::DoNotOptimize(b.model->ActualSkupina());
        reference += bench::SecondsSince(start);
        answerWith(bench::kMapUnit, oddeleni, dilec, QStringLiteral("1"), skupina, lhcCancel);
        dialog->SetInput(group->Geometry());
        dialog->SetOutput(group);
        start = Clock::now();
        dialog->DoIt();
        const double run = bench::SecondsSince(start);
        ours += run;
        worst = std::max(worst, run);
        ++rounds;
    }
    TPLUVOForm::SetModalAnswerer({});
    World()->ObjectModel()->FreeElement(dialog);
    std::printf("area dialog opened for a group: %.3f ms (slowest %.3f ms, target <= 50 ms), model cursor %.4f ms, "
                "ratio %.1f\n",
                ours / rounds * 1e3, worst * 1e3, reference / rounds * 1e3, ours / reference);
}

void BM_OkFilesANewGroup(benchmark::State &state)
{
    EditingBench &b = editingBench();
    TLHCPDialog *dialog = benchDialog();
    double ours = 0, reference = 0, worst = 0;
    int rounds = 0;
    auto square = [](double x, double y) {
        auto *area = new TAreaElement;
        for (const auto &[dx, dy] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
            area->AddXY(x + dx, y + dy);
        area->RecalculateRect();
        return area;
    };
    for (auto _ : state) {
        // New groups 6, 7, … of stand 1 in the compartments in turn; the
        // reference makes the same of stand 2.
        const int oddeleni = 1 + rounds % 300;
        const QString skupina = QString::number(6 + rounds / 300);
        const double x = b.model->MinX() + 5, y = b.model->MinY() + 5;
        auto start = Clock::now();
        b.model->SetActualLHC(nullptr);
        Tgis_PorostniSkupina *made =
            b.model->CreateSkupina(bench::kMapUnit, 1, oddeleni, QStringLiteral("A"), QStringLiteral("2"), skupina);
        made->AddGeometry(square(x, y));
        reference += bench::SecondsSince(start);
        answerWith(bench::kMapUnit, oddeleni, QStringLiteral("A"), QStringLiteral("1"), skupina, lhcStore);
        dialog->SetInput(square(x, y));
        dialog->SetOutput(nullptr);
        start = Clock::now();
        dialog->DoIt();
        const double run = bench::SecondsSince(start);
        if (dialog->Result() != lhcStore || !ElementAs<Tgis_PorostniSkupina>(dialog->Output())) {
            std::fprintf(stderr, "the dialog filed no group (result %d)\n", dialog->Result());
            std::abort();
        }
        ours += run;
        worst = std::max(worst, run);
        ++rounds;
    }
    TPLUVOForm::SetModalAnswerer({});
    World()->ObjectModel()->FreeElement(dialog);
    std::printf("OK filing a new group: %.3f ms (slowest %.3f ms, target <= 5 ms), model creating it %.4f ms, "
                "ratio %.1f\n",
                ours / rounds * 1e3, worst * 1e3, reference / rounds * 1e3, ours / reference);
}

} // namespace

BENCHMARK(BM_FinderMouseMoves)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DialogOpenedForAGroup)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OkFilesANewGroup)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
