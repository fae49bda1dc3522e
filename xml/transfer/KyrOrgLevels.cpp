// The organisation levels 1 to 3 of the plan stands from the overlays of
// the forest map with the layer of organisation units ("OVERLAY", the
// level codes in N_KOD, N_KOD1 and N_KOD2 of each overlay's A2).

#include "xml/transfer/KyrOrgLevels.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"

namespace pluvo {

namespace {

// The index is the level minus one, the same index that the tallies and winners below use, so the
// order of these names decides which level a code ends up in.
const char *const kLevelProperty[3] = {"A2_N_KOD", "A2_N_KOD1", "A2_N_KOD2"};

QString area2(double hectares)
{
    return QString::number(hectares, 'f', 2);
}

// The entry at a 1-based position, empty with area 0 beyond the tally.
TPoleOvrlPolozka entryAt(const TPoleOvrl &tally, int position)
{
    // The three tallies can differ in length while the memo loop runs by the first one, so a
    // shorter tally has to answer with a blank entry rather than be read past its end.
    return position <= tally.PocetOvrl() ? tally.A[size_t(position - 1)] : TPoleOvrlPolozka{};
}

} // namespace

// With 10 ha of stand, a first entry of 3.5 ha gives 0.35 and wins, while 2.9 ha gives 0.29 and
// yields an empty text. Only the first entry is looked at, so an unsorted tally would give a wrong
// winner.
QString OrgLevelWinner(const TPoleOvrl &sorted, double standArea)
{
    // The tally is sorted largest first: its first entry is the largest
    // share, and it wins only above 0.3 of the stand's area.
    if (sorted.PocetOvrl() == 0 || standArea <= 0.000001)
        return QString();
    const TPoleOvrlPolozka &largest = sorted.A.front();
    return largest.Plocha / standArea > 0.3 ? largest.NAZEV : QString();
}

// Each stand is handled on its own: its rows are looked up in the map, their overlays summed per
// level, the tallies sorted and reported, and the winners written to the stand.
void LoadOrgLevelsForOddeleni(TOddeleni &odd, const ForestModelLookup &lookup, const KyrTransferOutput &out)
{
    const QString cislo = QString::number(odd.ODD());
    ProjdiPorosty(odd, [&](TPorost &por) {
        const TDilec *dil = por.OwnerDilec();
        const QString dilText = dil ? dil->DIL() : QString();
        // Declared inside the callback, so every stand starts with empty tallies and no area
        // carries over from the stand before.
        TPoleOvrl tallies[3];
        auto addRow = [&](const QString &label, const QString &text) {
            out.fill.progress(QStringLiteral("nacitam ") + label);
            QString message;
            // The lookup's message is dropped; a null result is the only sign of a missing row
            // that is acted on.
            const Tgis_PorostniSkupina *group = lookup.FindSkupina(cislo, message, forest::StripBlanks(text), por.POR(), dilText);
            if (!group)
                return; // rows the map does not hold contribute nothing
            // One map group feeds all three tallies, each under its own property, so the areas of
            // all rows of the stand add up per level.
            for (int level = 0; level < 3; ++level)
                AccumulateOverlaysByProperty(group,
                                             QString::fromLatin1(kLevelProperty[level]), tallies[level], nullptr);
        };
        // A stand without such a set gives null and is skipped, as is a child that is not of the
        // expected type.
        if (TPorostniSkupinaMN *set = por.ExistujiciPorostniSkupinaMN())
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *psk = ChildAt<TPorostniSkupina>(set, i))
                    addRow(psk->CeleOznaceni(), psk->PSK());
        // These rows are looked up by their number as text, where the groups above use their text
        // code.
        if (TBezlesiMN *set = por.ExistujiciBezlesiMN())
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *row = ChildAt<TBezlesi>(set, i))
                    addRow(row->CeleOznaceni(), QString::number(row->BZL()));
        if (TJinyPozemekMN *set = por.ExistujiciJinyPozemekMN())
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *row = ChildAt<TJinyPozemek>(set, i))
                    addRow(row->CeleOznaceni(), QString::number(row->JP()));
        if (TOstatniMN *set = por.ExistujiciOstatniMN())
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *row = ChildAt<TOstatni>(set, i))
                    addRow(row->CeleOznaceni(), QString::number(row->OST()));
        // Sorting has to wait until all four kinds of rows are added, and must come before the
        // memo lines and OrgLevelWinner, which both rely on the order.
        for (TPoleOvrl &tally : tallies)
            SortOverlayTallyByArea(tally);

        // One memo line per position of the level-1 tally.
        const QString designation = cislo + dilText + por.POR();
        // A line pairs entries by rank: the codes side by side are each level's p-th largest and
        // need not cover the same ground.
        for (int p = 1; p <= tallies[0].PocetOvrl(); ++p) {
            QString line = designation;
            for (int level = 0; level < 3; ++level) {
                const TPoleOvrlPolozka e = entryAt(tallies[level], p);
                line += QStringLiteral(" ur") + QString::number(level + 1) + QLatin1Char(' ') + e.NAZEV +
                        QLatin1Char(' ') + area2(e.Plocha);
            }
            out.line(line);
        }

        const double standArea = por.PorostniPuda();
        const bool anyOverlay = tallies[0].PocetOvrl() + tallies[1].PocetOvrl() + tallies[2].PocetOvrl() > 0;
        // The return leaves only this stand's callback. The memo mentions the stand only if
        // overlays were found for it.
        if (standArea <= 0.000001) {
            if (anyOverlay)
                out.line(designation + QStringLiteral(" nemá porostní půdu; organizační úrovně zůstávají."));
            return;
        }
        // Each level is judged separately against the same area, so a stand can take a new level 1
        // and keep its old level 2.
        const QString winners[3] = {OrgLevelWinner(tallies[0], standArea), OrgLevelWinner(tallies[1], standArea),
                                    OrgLevelWinner(tallies[2], standArea)};
        if (!winners[0].isEmpty())
            por.SetORG_UROVEN1(winners[0]);
        if (!winners[1].isEmpty())
            por.SetORG_UROVEN2(winners[1]);
        if (!winners[2].isEmpty())
            por.SetORG_UROVEN3(winners[2]);
    });
    out.line(QStringLiteral(" HOTOVO "));
}

// Builds a lookup for this one compartment; a run over many compartments should build one and pass
// it to the other overload, as copyCompartments does.
void LoadOrgLevelsForOddeleni(TOddeleni &odd, const KyrTransferOutput &out, const KyrFillSettings &settings)
{
    const ForestModelLookup lookup = settings.forestModel ? ForestModelLookup(settings.forestModel) : ForestModelLookup();
    LoadOrgLevelsForOddeleni(odd, lookup, out);
}

} // namespace pluvo
