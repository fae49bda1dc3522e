/*
 * Keeps two installed hooks, the evaluation of rule conditions and the PHS proposals, and lets the
 * storey members answer through them, or with a neutral value while none is installed. The members
 * cast away const because the interface takes a storey it may change. The TO_P and TV_P marks need
 * no hook and are read from the species rows directly. Installing again replaces the earlier hook.
 */
#include "forest/model/derived/NavrhyEtaze.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

namespace pluvo {

namespace {

PodminkaNaEtaziFn g_podminkaNaEtazi;
std::shared_ptr<NavrhyDlePhs> g_navrhyDlePhs;

// Whether a species row carries the mark; each row beyond the first that
// carries it is reported.
bool singleSpeciesMark(const TEtaz &storey, bool TDrevina::*mark, const char *area)
{
    bool found = false;
    for (const TDrevina *row : ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN())) {
        if (!(row->*mark))
            continue;
        // The first marked row only sets the flag, so three marked rows give two protocol lines,
        // and the answer is still true.
        if (found)
            ProtokolRadek(QStringLiteral("Pozor v etáži \"") + storey.CeleOznaceni() + QStringLiteral("\" je ") +
                          QLatin1String(area) + QStringLiteral(" zapsána u dvou dřevin"));
        found = true;
    }
    return found;
}

} // namespace

void NastavPodminkuNaEtazi(PodminkaNaEtaziFn fn)
{
    g_podminkaNaEtazi = std::move(fn);
}

bool PodminkaPlatiNaEtazi(TEtaz &storey, TCondition &condition)
{
    if (!g_podminkaNaEtazi) {
        ProtokolJednou(QStringLiteral("Podmínky pravidel nelze vyhodnotit: plochý pohled není k dispozici."));
        return false;
    }
    return g_podminkaNaEtazi(storey, condition);
}

void NastavNavrhyDlePhs(std::shared_ptr<NavrhyDlePhs> proposals)
{
    // Ownership is shared, so the proposals live at least as long as they are installed; a null
    // pointer brings back the neutral answers.
    g_navrhyDlePhs = std::move(proposals);
}

QString TEtaz::HSdleVOROveNas() const
{
    return g_navrhyDlePhs ? g_navrhyDlePhs->HSdleVOROveNas(const_cast<TEtaz &>(*this)) : QString();
}

QString TEtaz::HSdleVOROveNasStary() const
{
    return g_navrhyDlePhs ? g_navrhyDlePhs->HSdleVOROveNasStary(const_cast<TEtaz &>(*this)) : QString();
}

int TEtaz::ProcPodpurDrKtgPhs() const
{
    return g_navrhyDlePhs ? g_navrhyDlePhs->ProcDrKtgPhs(const_cast<TEtaz &>(*this), true) : -1;
}

int TEtaz::ProcHlavDrKtgPhs() const
{
    return g_navrhyDlePhs ? g_navrhyDlePhs->ProcDrKtgPhs(const_cast<TEtaz &>(*this), false) : -1;
}

bool TEtaz::ExistujeJedinaProTO_P() const
{
    return singleSpeciesMark(*this, &TDrevina::FJedinaProTO_P, "TO_P");
}

bool TEtaz::ExistujeJedinaProTV_P() const
{
    return singleSpeciesMark(*this, &TDrevina::FJedinaProTV_P, "TV_P");
}

void TEtaz::navrhniNavrhniTVpuvProEtaz()
{
    if (g_navrhyDlePhs)
        g_navrhyDlePhs->NavrhniTV(*this);
}

} // namespace pluvo
