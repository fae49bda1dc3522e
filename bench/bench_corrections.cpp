// The compartment corrections and filters run by name over every
// compartment of the generation-98 bench store (bench/Gen98BenchStore.h:
// 300 compartments, 150,000 species rows), read into the model through the
// unit (the reading timed apart):
// - each correction without arguments, through the operation table with
//   its change journal and protocol (goal: at most 5 s for the slowest over
//   the whole store);
// - each filter on a copy of each compartment, with a selection taken from
//   the compartment's first element of its level;
// - beside them, in the same run, the reference: a plain loop over the same
//   species rows and storeys writing their stock, height and age values by
//   name, without journal or protocol; the ratio of each correction to the
//   reference is printed (goal: at most 1.5).

#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

#include "Gen98BenchStore.h"
#include "UnitCompartments.h"

#include <benchmark/benchmark.h>

#include <QMap>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The values a correction writes most, written back by name as they are.
constexpr const char *kRowValues[] = {"VYSKA", "TLOUSTKA", "ZAS_TAB_HA", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TO"};
constexpr const char *kStoreyValues[] = {"VEK", "ZAKM", "TO_P", "TV_P"};

int referenceLoop(TOddeleni &odd)
{
    int writes = 0;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    for (const char *name : kStoreyValues) {
                        const QString property = QString::fromLatin1(name);
                        etaz->SetPropertyStringByName(property, etaz->GetPropertyStringByName(property));
                        ++writes;
                    }
                    for (TDrevina *row : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN()))
                        for (const char *name : kRowValues) {
                            const QString property = QString::fromLatin1(name);
                            row->SetPropertyIntByName(property, row->GetPropertyIntByName(property));
                            ++writes;
                        }
                }
    return writes;
}

// A selection for one parameter of a filter from the compartment: the
// value its first element of the filtered level holds, so that a part is
// kept. Empty when the bench gives no value for the parameter (a table).
std::optional<QString> selectionFor(const ParametrOperace &p, TOddeleni &odd)
{
    TDilec *dil = ChildAt<TDilec>(odd.ExistujiciDilecMN(), 0);
    TPorost *por = dil ? ChildAt<TPorost>(dil->ExistujiciPorostMN(), 0) : nullptr;
    TPorostniSkupina *psk = por ? ChildAt<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN(), 0) : nullptr;
    if (p.typ == TypParametru::Tabulka || p.typ == TypParametru::Dotaz)
        return std::nullopt;
    const bool whole = p.typ == TypParametru::Cele;
    const QString &name = p.jmeno;
    if (name == QLatin1String("CisloPodminky"))
        return QStringLiteral("3");
    if (name == QLatin1String("stariPlanu"))
        return QStringLiteral("0");
    if (!psk)
        return whole ? QStringLiteral("0") : QStringLiteral("*");
    if (name == QLatin1String("VLES_URAD"))
        return QString::number(psk->LES_URAD());
    if (name == QLatin1String("VKU_KOD"))
        return QString::number(psk->FKU_KOD1);
    if (name == QLatin1String("VybHSs")) {
        TEtaz *etaz = ChildAt<TEtaz>(psk->ExistujiciEtazMN(), 0);
        return etaz ? etaz->FHS : QStringLiteral("*");
    }
    if (name == QLatin1String("druhyZnak"))
        return psk->PSK().trimmed().mid(1, 1);
    if (name == QLatin1String("VybMAJ_KOD"))
        return por->FMAJ_KOD;
    if (name == QLatin1String("sUzivatel"))
        return QString::number(psk->FUzivatel);
    if (name == QLatin1String("sKAT_PAR_KOD"))
        return QString::number(psk->FPOT_VLAST);
    if (name == QLatin1String("sOchrPrir"))
        return QStringLiteral("CHKO");
    if (name == QLatin1String("sSpecOchr"))
        return QString::number(psk->FCHKO_KOD);
    if (name == QLatin1String("sZona"))
        return QString::number(psk->FCHKO_Z_KOD);
    if (name == QLatin1String("majitele3ha"))
        return QStringLiteral("Nad3ha");
    // The owner of the first stand above 3 ha, the others unknown.
    if (name == QLatin1String("KodPlochaMN"))
        return por->FMAJ_KOD.trimmed() + QStringLiteral("=5");
    return whole ? QStringLiteral("0") : QStringLiteral("*");
}

// The arguments of a run, or none when the bench cannot give one.
std::optional<QStringList> selectionsFor(const OperaceOddeleni &op, TOddeleni &odd)
{
    QStringList texts;
    for (const ParametrOperace &p : op.parametry) {
        if (JeVystup(p.typ))
            continue;
        const std::optional<QString> text = selectionFor(p, odd);
        if (!text)
            return std::nullopt;
        texts << *text;
    }
    return texts;
}

struct Mereni {
    double seconds = 0;
    int changes = 0;
    int failures = 0;
    long before = 0, after = 0; // species rows, for filters
};

// The corrections in an order in which each finds the compartment's values
// as read: those that clear fellings or remove storeys and sub-compartments
// come last, the filters (on copies) after them.
std::vector<const OperaceOddeleni *> poradi()
{
    static const QStringList last = {QStringLiteral("SmazTezbyObnovniKomplet"), QStringLiteral("SmazKubikyVTezbeObnovni"),
                                     QStringLiteral("SmazTezbyDedukNad80"), QStringLiteral("SmazEtazeKdeNejsouKubikyTezby"),
                                     QStringLiteral("doplnDilceKPorostum"), QStringLiteral("vytvorDilceDlePorostu"),
                                     // rename sub-compartments and stands or remove them
                                     QStringLiteral("OpravLidarmu"), QStringLiteral("PorostyDleDilcu"),
                                     QStringLiteral("SmazXXXvv"), QStringLiteral("SmazBezlesiJPaOst"),
                                     QStringLiteral("SmazSedaBezlesiJPaOst"),
                                     QStringLiteral("smazDilceaPorostzKdeJsouJenOstatni")};
    // VOREM_BENCH_OPERACE (names separated by commas) runs only those, for
    // profiling one operation.
    const QStringList only = qEnvironmentVariable("VOREM_BENCH_OPERACE").split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<const OperaceOddeleni *> first, then;
    for (const OperaceOddeleni &op : TabulkaOperaci())
        if (only.isEmpty() || only.contains(op.jmeno))
            (op.filtr || last.contains(op.jmeno) ? then : first).push_back(&op);
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

int speciesRows(TOddeleni &odd)
{
    return bench::speciesOf(odd);
}

void BM_CorrectionsAndFiltersByName(benchmark::State &state)
{
    for (auto _ : state) {
        QMap<QString, Mereni> runs;
        double loading = 0, reference = 0;
        long referenceWrites = 0;
        bench::forEveryCompartment(
            [&](TLesniCelek &, TOddeleni &odd) {
                auto start = Clock::now();
                referenceWrites += referenceLoop(odd);
                reference += secondsSince(start);
                for (const OperaceOddeleni *opp : poradi()) {
                    const OperaceOddeleni &op = *opp;
                    const bool plain = std::none_of(op.parametry.begin(), op.parametry.end(),
                                                    [](const ParametrOperace &p) { return !JeVystup(p.typ); });
                    if (op.filtr) {
                        std::unique_ptr<TOddeleni> copy = odd.KopieOddeleni();
                        const std::optional<QStringList> texts = selectionsFor(op, *copy);
                        if (!texts)
                            continue;
                        Mereni &m = runs[op.jmeno];
                        m.before += speciesRows(*copy);
                        OtevreneArgumenty args(op, *texts);
                        start = Clock::now();
                        const VysledekOperace r = SpustOperaci(*copy, op, args.argumenty());
                        m.seconds += secondsSince(start);
                        m.failures += r.uspech ? 0 : 1;
                        m.after += speciesRows(*copy);
                        continue;
                    }
                    if (!plain)
                        continue;
                    OtevreneArgumenty args(op, {});
                    Mereni &m = runs[op.jmeno];
                    start = Clock::now();
                    const VysledekOperace r = SpustOperaci(odd, op, args.argumenty());
                    m.seconds += secondsSince(start);
                    m.changes += r.pocetZmen;
                    m.failures += r.uspech ? 0 : 1;
                }
            },
            loading);
        double slowest = 0, total = 0;
        std::printf("reading %.3f s; reference (%ld writes by name) %.3f s\n", loading, referenceWrites, reference);
        for (auto it = runs.begin(); it != runs.end(); ++it) {
            const Mereni &m = it.value();
            slowest = std::max(slowest, m.seconds);
            total += m.seconds;
            if (m.before > 0)
                std::printf("  %-45s %8.3f s  kept %ld of %ld species rows\n", qPrintable(it.key()), m.seconds, m.after,
                            m.before);
            else
                std::printf("  %-45s %8.3f s  %7d changes  ratio %.2f%s\n", qPrintable(it.key()), m.seconds, m.changes,
                            reference > 0 ? m.seconds / reference : 0.0, m.failures ? "  FAILED" : "");
        }
        state.SetIterationTime(total);
        state.counters["slowest_s"] = slowest;
        state.counters["reading_s"] = loading;
        state.counters["reference_s"] = reference;
    }
}
BENCHMARK(BM_CorrectionsAndFiltersByName)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
