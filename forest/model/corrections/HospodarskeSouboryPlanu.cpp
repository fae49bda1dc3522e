// Storey and stand-group values copied from the management sets of the
// plan's own code list (rotation, regeneration period and start, management
// method), and the management-set and forest-type pairs a compartment uses
// collected into the plan's MZD requirement rows, sorted by their key.

#include "forest/model/corrections/KrokyPorostu.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/CodeListAccess.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/PluvoErrors.h"

namespace pluvo {

namespace {

// The row of the plan's management sets for the storey's set, made the
// list's current row; none when the plan has no list or lacks the set.
TElement *radekHospSouboru(const TEtaz &etaz)
{
    TLesniMnozina *sets = PlanListOf(PlanListsOf(etaz), "cisHsMN");
    if (!sets)
        return nullptr;
    TElement *row = sets->PrvekPodleHodnotyProperty(QStringLiteral("CISLO_HS"), etaz.FHS);
    sets->SetAktualniPrvek(row);
    return row;
}

int celeZRadku(const TElement *row, const char *property)
{
    return row ? row->GetPropertyStringByName(QString::fromLatin1(property)).trimmed().toInt() : 0;
}

void upravObmObnDPocObn(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const TElement *row = radekHospSouboru(etaz);
        ctx.zurnal.pole(etaz, "OBMYTI", &TEtaz::FOBMYTI, celeZRadku(row, "OBMYTI"));
        ctx.zurnal.pole(etaz, "OBN_DOBA", &TEtaz::FOBN_DOBA, celeZRadku(row, "OBN_DOBA"));
        ctx.zurnal.pole(etaz, "POC_OBNOVY", &TEtaz::FPOC_OBNOVY, celeZRadku(row, "POC_OBNOVY"));
    });
}

void upravHospZpDleHs(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        // The oldest storey decides; the first of equal ages.
        const TEtaz *oldest = nullptr;
        for (const TEtaz *etaz : EtazeSkupiny(psk))
            if (!oldest || etaz->FVEK > oldest->FVEK)
                oldest = etaz;
        if (!oldest) {
            ctx.zurnal.zprava(QStringLiteral("V porostní skupině ") + psk.CeleOznaceni() +
                              QStringLiteral(" neumím nalézt hosp.způsob, etáž=nil"));
            return;
        }
        ctx.zurnal.pole(psk, "HOSP_ZP", &TPorostniSkupina::FHOSP_ZP, celeZRadku(radekHospSouboru(*oldest), "HOSP_ZP"));
    });
}

// The key of a management-set and forest-type pair, as the MZD rows form
// theirs.
QString klicMzdParu(const QString &set, const QString &type)
{
    return forest::PadLeft(set, 8, QLatin1Char('0')) + forest::PadRight(type, 5, QLatin1Char(' '));
}

void vyberMzdHsLt(TOddeleni &odd, KontextOpravy &ctx)
{
    TLesniMnozina *rows = PlanListOf(PlanListsOf(odd), "MZDHospSoubMN");
    if (!rows)
        return;
    static const QString keyName = QStringLiteral("CISLOHS_LTSLT");
    const auto keyAt = [&](int i) { return rows->Get(i)->GetPropertyStringByName(keyName); };
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        const QString key = klicMzdParu(etaz.FHS, psk.FLT);
        int at = 0;
        if (rows->GetCount() > 0) {
            const int nearest = rows->GetNejblizsiPoradiIPodleSetridenePropertyString(keyName, key);
            if (nearest >= 0 && keyAt(nearest) == key)
                return;
            at = key < keyAt(0) ? std::max(nearest, 0) : nearest + 1;
        }
        const QString set = etaz.FHS;
        const QString type = psk.FLT;
        // Named by the key: the set's names are unique, its pairs too.
        ZmenaMnoziny(ctx.zurnal, *rows, *rows, [rows, at, set, type, key] {
            const int before = rows->GetCount();
            rows->SetNovyPrvek(key);
            if (rows->GetCount() != before + 1)
                throw EPluvoError(QStringLiteral("Řádek MZD %1 nelze přidat").arg(key.trimmed()));
            TElement *row = rows->Get(rows->GetCount() - 1);
            row->SetPropertyStringByName(QStringLiteral("CISLO_HS"), set);
            row->SetPropertyStringByName(QStringLiteral("LT_SLT"), type);
            // Made at the end; moved to its place unless that is the end.
            if (at < rows->GetCount() - 1) {
                rows->RemoveElement(row);
                rows->InsertElement(at, row);
            }
        });
        ctx.zurnal.zprava(QStringLiteral("MZDHospSoubMN: přidán pár %1").arg(key.trimmed()));
    });
}

} // namespace

void PridejHospodarskeSouboryPlanu(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("Uprav_Obm_ObnD_PocObn_VOROve"), {}, &upravObmObnDPocObn});
    t.push_back({QStringLiteral("UpravHosp_zp_dleHSVOROve"), {}, &upravHospZpDleHs});
    t.push_back({QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN"), {}, &vyberMzdHsLt});
}

} // namespace pluvo
