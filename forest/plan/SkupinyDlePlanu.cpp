/*
 * Grades a stand group by how its species composition meets a rule row of the plan, and separately
 * copies owner codes from transformation rows onto stand groups. For the grade, the note writer
 * asks for the rule lookup, the lookup passes the chosen row to the share computation, and the
 * resulting digit replaces the marked entry in the note. The owner distribution first sorts the
 * rows by sub-compartment and only then stamps the groups, so both halves change the model objects
 * they are given and return no error codes.
 */
#include "forest/plan/SkupinyDlePlanu.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/NationalParkRules.h"
#include "forest/plan/Owners.h"

#include <vector>

namespace pluvo {

bool OwnerTransformationsOn = true;

namespace {

const QString kZnakDleZiduv = QStringLiteral("ZnakPSKDleZiduv=");

struct SpeciesArea {
    QString code;
    double area = 0.0;
    double share = 0.0;
};

} // namespace

QString PrvniMistoPSKDleRadkuZiduvRSH(TPorostniSkupina &group, TZiduvRSH &rule)
{
    // A vector searched linearly, not a map: species reach the rule in the order in which the
    // storeys list them.
    std::vector<SpeciesArea> areas;
    for (const TEtaz *storey : ChildrenOf<TEtaz>(group.ExistujiciEtazMN()))
        for (const TDrevina *row : ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN())) {
            const QString code = forest::TrimText(row->FDR_ZKR).toUpper();
            auto it = std::find_if(areas.begin(), areas.end(), [&](const SpeciesArea &a) { return a.code == code; });
            if (it == areas.end()) {
                if (forest::TrimText(row->GetPropertyStringByName(QStringLiteral("GEN_KLAS"))) == QLatin1String("D"))
                    return QStringLiteral("4");
                areas.push_back({code});
                // The iterator is taken anew because push_back may have moved the elements, which
                // would leave the old one dangling.
                it = areas.end() - 1;
            }
            // The share of the row in percent is weighted by the area of its storey, so storeys of
            // different size add up correctly: 60 % of a storey of 1.5 gives 0.9.
            it->area += row->FZAST * storey->FETAZ_PS / 100.0;
        }
    double total = 0.0;
    for (const SpeciesArea &a : areas)
        total += a.area;
    // With areas 0.9 and 0.3 the shares are 75 and 25. The test on the total keeps a group without
    // area from dividing by zero.
    for (SpeciesArea &a : areas)
        a.share = total > 0.0 ? a.area / total * 100.0 : 0.0;
    // The rule row comes from the plan's list and outlives this call. Its marks are cleared before
    // the loop feeds it the shares of this group, otherwise those of the previous group would
    // count too.
    rule.VynulujJePritomnaVeSK();
    bool admixture = false;
    for (const SpeciesArea &a : areas) {
        rule.ZaradDoHL_DR(a.code, a.share);
        admixture = admixture || rule.JeV_DR(a.code);
    }
    // Asked only after every species has been fed in. The stricter test stands first; a group that
    // passes 75 but has no admixture falls through to the 50 test.
    if (rule.VsechnyHlDrBylyPritomny75() && admixture)
        return QStringLiteral("1");
    return rule.VsechnyHlDrBylyPritomny50() ? QStringLiteral("2") : QStringLiteral("3");
}

QString PrvniMistoPSKDleZiduvRSH(TPorostniSkupina &group)
{
    // The cast of a null pointer is null as well, so a group without a plan, a plan without rules
    // and a plan without a fitting row all end in the same "0" branch.
    const auto *plan = dynamic_cast<const TCiselPluvo *>(group.ciselPluvoProp());
    const TZiduvRSHMN *rules = plan ? plan->ZiduvRSHMN() : nullptr;
    TZiduvRSH *rule =
        rules ? rules->NajdiVhodnyRadek(group.FCIL_HS, group.FLT, forest::DigitsToInt(group.FTypManag)) : nullptr;
    if (!rule) {
        ProtokolRadek(QStringLiteral("nenasel Radek RSH"));
        return QStringLiteral("0");
    }
    return PrvniMistoPSKDleRadkuZiduvRSH(group, *rule);
}

QString NotaSeZnakemDleZiduv(const QString &note, const QString &mark)
{
    // The entry is found again by its key and ends at its semicolon. With mark 3 the note
    // "A;ZnakPSKDleZiduv=2;B" becomes "A;ZnakPSKDleZiduv=3;B"; a note without the key gets the
    // entry in front.
    const QString entry = kZnakDleZiduv + mark + QLatin1Char(';');
    const int at = note.indexOf(kZnakDleZiduv);
    if (at < 0)
        return entry + note;
    QString after = note.mid(at + kZnakDleZiduv.size());
    const int end = after.indexOf(QLatin1Char(';'));
    if (end >= 0)
        after = after.mid(end + 1);
    return note.left(at) + entry + after;
}

void PrvniMistoPSKDleZiduvDoPozn(TPorostniSkupina &group)
{
    group.FTxtNepis = NotaSeZnakemDleZiduv(group.FTxtNepis, PrvniMistoPSKDleZiduvRSH(group));
}

void RozdelTransforDleMajiteleDoDilcu(TOddeleni &compartment, TTransforDleMajiteleMN *rows)
{
    // Leaving here keeps the error flag and the owner codes as they were; the flag is cleared only
    // when a distribution really starts.
    if (!OwnerTransformationsOn || !rows)
        return;
    compartment.FchybaVTransformaci = false;
    // Each sub-compartment's share of the rows, in the order they come.
    std::vector<std::pair<TDilec *, std::vector<TTransforDleMajitele *>>> shares;
    // The first pass only resolves names. An unknown sub-compartment returns from here before any
    // stand group has been stamped, so no partial distribution is left behind.
    for (TTransforDleMajitele *row : ChildrenOf<TTransforDleMajitele>(rows)) {
        if (row->FODD != compartment.FODD)
            continue;
        TDilec *sub = compartment.DilecJmenem(row->FDIL);
        if (!sub) {
            ProtokolRadek(QStringLiteral("V oddělení ") + QString::number(compartment.FODD) +
                          QStringLiteral("neexistuje dílec \"") + row->FDIL + QStringLiteral("\""));
            compartment.FchybaVTransformaci = true;
            return;
        }
        auto it = std::find_if(shares.begin(), shares.end(), [sub](const auto &s) { return s.first == sub; });
        if (it == shares.end()) {
            shares.push_back({sub, {}});
            it = shares.end() - 1;
        }
        it->second.push_back(row);
    }
    // The second pass follows the order of the sub-compartments, not of the rows. One without rows
    // is left alone, its current stand included.
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN())) {
        auto share = std::find_if(shares.begin(), shares.end(), [sub](const auto &s) { return s.first == sub; });
        if (share == shares.end())
            continue;
        std::vector<TTransforDleMajitele *> withoutStand;
        for (TTransforDleMajitele *row : share->second) {
            if (forest::TrimText(row->FPOR).isEmpty()) {
                ProtokolRadek(QStringLiteral("V transformaci ") + row->celeOzn() +
                              QStringLiteral(" chybí označení porostu."));
                withoutStand.push_back(row);
                continue;
            }
            TPorost *stand = sub->PorostJmenem(row->FPOR);
            if (!stand) {
                ProtokolRadek(QStringLiteral("V dílci ") + sub->CeleOznaceni() + QStringLiteral(" chybí porost \"") +
                              row->FPOR + QStringLiteral("\""));
                continue;
            }
            // Rows are applied in list order, so when two rows name the same stand the later one
            // decides the codes of all its groups.
            for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN())) {
                group->FMAJ_KODtransf = row->FMAJ_KOD;
                group->FMAJ_DRUHtransf = row->FMAJ_DRUH;
            }
        }
        for (TTransforDleMajitele *row : withoutStand)
            ProtokolRadek(QStringLiteral("V transformaci ") + row->celeOzn() +
                          QStringLiteral(" chybí označení porostu."));
        // Leaves the first stand current once the rows are done; a sub-compartment without stands
        // has nothing to select.
        if (TPorost *first = ChildAt<TPorost>(sub->ExistujiciPorostMN(), 0))
            sub->PorostMN()->SetAktualniPrvek(first);
    }
}

} // namespace pluvo
