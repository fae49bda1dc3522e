/*
 * Walks a parcel model one cadastral area at a time and files doubtful parts, areas and groups in
 * named collections under one output entity. The base DoIt drives the walk: it calls ProcessBefore
 * once, then ProcessKU for a cadastral area and ProcessSKP for the groups in it. The base
 * ProcessSKP can rewrite a group's KVAL_P and Vymera while it sorts, whereas the derived check
 * overrides the three hooks and only reports. Collections are looked up by name and made on
 * demand, so a name is both the key of a collection and the message it carries.
 */
#include "gis/models/cadastre/t_ParcelGroupChecks.h"

#include "gis/models/parcels/e_ForestParcelConnection.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFindSKPInParcelModel, TTool, "t_ParcelGroupChecks")
PLUVO_DEFINE_CLASS(TKontrola_SKP, TFindSKPInParcelModel, "t_ParcelGroupChecks")

void TFindSKPInParcelModel::declareProperties(PropertyTable<TFindSKPInParcelModel> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("aPlochaDigit", &Self::aPlochaDigit, &Self::SetaPlochaDigit);
    t.add("aSKPDigit", &Self::aSKPDigit, &Self::SetaSKPDigit);
    t.add("ByZeroParcela", &Self::ByZeroParcela, &Self::SetByZeroParcela);
    t.add("ByMultiParcela", &Self::ByMultiParcela, &Self::SetByMultiParcela);
    t.add("ByMultiArea", &Self::ByMultiArea, &Self::SetByMultiArea);
    t.add("ByDeviation", &Self::ByDeviation, &Self::SetByDeviation);
    t.add("Reset_KVALP_Vymera", &Self::Reset_KVALP_Vymera, &Self::SetReset_KVALP_Vymera);
    t.add("DontUsePARVYM", &Self::DontUsePARVYM, &Self::SetDontUsePARVYM);
    t.readOnly("OE", &Self::OE);
    // Reading one of these collection properties calls its getter, which makes a missing
    // collection, so even a look at them can add an empty one to the output.
    t.readOnly("SKPZero", &Self::SKPZero);
    t.readOnly("SKPMulti", &Self::SKPMulti);
    t.readOnly("SKPDeviation", &Self::SKPDeviation);
    t.readOnly("PText", &Self::PText);
}

void TKontrola_SKP::declareProperties(PropertyTable<TKontrola_SKP> &t)
{
    t.add("ARE_PAR", &Self::ARE_PAR, &Self::SetARE_PAR);
    t.add("ARE_DET", &Self::ARE_DET, &Self::SetARE_DET);
    t.readOnly("Er_PARNoKU", &Self::Er_PARNoKU);
    t.readOnly("Er_PARNoSKP", &Self::Er_PARNoSKP);
    t.readOnly("Er_EmptyKU", &Self::Er_EmptyKU);
    t.readOnly("Er_KUNoPAR", &Self::Er_KUNoPAR);
    t.readOnly("Er_KUNoSKP", &Self::Er_KUNoSKP);
    t.readOnly("Er_KUNumbering", &Self::Er_KUNumbering);
    t.readOnly("Er_MultiPARCheckSum", &Self::Er_MultiPARCheckSum);
    t.readOnly("Er_EmptySKP", &Self::Er_EmptySKP);
    t.readOnly("Er_SKPNoPar", &Self::Er_SKPNoPar);
    t.readOnly("Er_SKPNoDET", &Self::Er_SKPNoDET);
    t.readOnly("Er_SKPParzar", &Self::Er_SKPParzar);
    t.readOnly("Er_SKP_PARCheckSum", &Self::Er_SKP_PARCheckSum);
    t.readOnly("Er_SKPKvalp", &Self::Er_SKPKvalp);
    t.readOnly("Er_SKP0Parzar", &Self::Er_SKP0Parzar);
    t.readOnly("Er_SKP0Geometry", &Self::Er_SKP0Geometry);
    t.readOnly("Er_SKP0DET", &Self::Er_SKP0DET);
    t.readOnly("Er_SKPDETKvalp", &Self::Er_SKPDETKvalp);
    t.readOnly("Er_SKPPart", &Self::Er_SKPPart);
    t.readOnly("Er_SKP_DETCheckSum", &Self::Er_SKP_DETCheckSum);
}

double RoundToDigit(double value, int digit)
{
    // For 12.346 and digit -2 the unit is 0.01, 1234.6 rounds to 1235 and the result is 12.35. A
    // positive digit rounds to tens or hundreds: 1234 with digit 2 gives 1200.
    const double unit = std::pow(10.0, digit);
    return std::round(value / unit) * unit;
}

// ---------------------------------------------------------------- the walk

namespace {

std::vector<Tgis_Parcela *> gcParcelsOf(Tgis_SkupinaParcel *group)
{
    std::vector<Tgis_Parcela *> parcels;
    if (TEntity *held = group->Parcely())
        for (TElement *e : held->Children())
            if (auto *p = ElementAs<Tgis_Parcela>(e))
                parcels.push_back(p);
    return parcels;
}

// Parts that hang on the group itself and not through one of its parcels. A group's full content
// is this list together with gcParcelsOf.
std::vector<Tgis_ParcelaCast *> gcDirectParts(Tgis_SkupinaParcel *group)
{
    std::vector<Tgis_ParcelaCast *> parts;
    if (TEntity *held = group->ParCasti())
        for (TElement *e : held->Children())
            if (auto *p = ElementAs<Tgis_ParcelaCast>(e))
                parts.push_back(p);
    return parts;
}

// With fromParts the parcel's own Vymera is left aside and that of its parts is added up, which
// gives 0 for a parcel without parts. The callers pass m_dontUseParvym.
double gcParcelVymera(Tgis_Parcela *parcel, bool fromParts)
{
    if (!fromParts)
        return parcel->Vymera();
    double sum = 0;
    for (TElement *e : parcel->Children())
        if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
            sum += part->Vymera();
    return sum;
}

bool gcIsMultiArea(const Tgis_SkupinaParcel *group)
{
    auto *geometry = ElementAs<TEntity>(group->Geometry());
    const ClassInfo *multi = group->GetMultiElementClass();
    // The right class alone is not enough: a multi-element with a single child still counts as one
    // area.
    return geometry && multi && geometry->InheritsFrom(*multi) && geometry->GetCount() > 1;
}

} // namespace

TEntity *TFindSKPInParcelModel::OE()
{
    if (!m_oe) {
        // The entity is kept in the tool's child field, so it lasts between runs and later calls
        // return the same one.
        auto *made = new TOwnerEntity;
        made->SetName(QStringLiteral("SKP"));
        m_oe.replace(*this, made);
    }
    return m_oe.get();
}

TRectEntity *TFindSKPInParcelModel::Collection(const QString &name)
{
    TEntity *oe = OE();
    // An element of this name that is no TRectEntity does not count, and a new collection is then
    // added beside it. After a collection is renamed, a call with its old name makes another.
    if (auto *found = ElementAs<TRectEntity>(oe->FindElementName(name)))
        return found;
    auto *made = new TRectEntity;
    made->SetName(name);
    oe->AddElement(made);
    return made;
}

void TFindSKPInParcelModel::Collect(TRectEntity *collection, TElement *element)
{
    if (collection && element)
        collection->AddAndUpdateRect(element);
}

TRectEntity *TFindSKPInParcelModel::SKPZero()
{
    // The flag picks the name, so switching ByMultiParcela sends later findings to a different
    // collection.
    return Collection(m_byMultiParcela ? QStringLiteral("Multi Parcela") : QStringLiteral("Zero Parcela"));
}

TRectEntity *TFindSKPInParcelModel::SKPMulti()
{
    return Collection(QStringLiteral("Multi"));
}

TRectEntity *TFindSKPInParcelModel::SKPDeviation()
{
    return Collection(QStringLiteral("Deviation"));
}

bool TFindSKPInParcelModel::Deviates(double vymera, double plochaHa) const
{
    // Both areas are rounded in hectares and then turned into square metres, the unit the
    // tolerance below is written for. A digit of 0 stands for -4, so rounding to whole hectares
    // cannot be asked for.
    const double a = RoundToDigit(vymera, m_skpDigit == 0 ? -4 : m_skpDigit) * 10000;
    const double p = RoundToDigit(plochaHa, m_plochaDigit == 0 ? -4 : m_plochaDigit) * 10000;
    // For a cadastral area of 1 ha, a is 10000 and the tolerance is 2.5 * 100 + 50 = 300 square
    // metres: a map area of 1.02 ha passes, 1.04 ha deviates.
    return std::abs(a - p) > 2.5 * std::sqrt(std::abs(a)) + 0.005 * a;
}

void TFindSKPInParcelModel::DoIt()
{
    auto *model = ElementAs<Tgis_ParcelModel>(Input());
    if (!model)
        return;
    // The default is written back to the field, so the property reads -4 after a run. Deviates
    // makes the same substitution itself for calls that come without a run.
    if (m_skpDigit == 0)
        m_skpDigit = -4;
    if (m_plochaDigit == 0)
        m_plochaDigit = -4;
    OE()->SetName(QStringLiteral("SKP"));
    SetOutput(OE());
    StartProgress(m_comment, 0, 100);
    ProcessBefore();
    // The loop runs over a copy of the children, so a hook that changes the model's list does not
    // upset it.
    for (TElement *child : std::vector<TElement *>(model->Children())) {
        auto *area = ElementAs<Tgis_Katastr>(child);
        if (!area)
            continue;
        // Called before the test for groups, so that a cadastral area without any group still
        // reaches the hook.
        ProcessKU(area);
        TEntity *groups = area->SkupinyParcel();
        if (!groups || groups->GetCount() == 0)
            continue;
        // The maximum is the last index: five groups run from 0 to 4.
        SetMaxProgress(groups->GetCount() - 1);
        m_pText = QStringLiteral("Katastr ") + area->GetName();
        const std::vector<TElement *> all = groups->Children();
        for (std::size_t i = 0; i < all.size(); ++i) {
            SetProgress(int(i));
            if (auto *group = ElementAs<Tgis_SkupinaParcel>(all[i]))
                ProcessSKP(group);
        }
    }
    EndProgress();
}

void TFindSKPInParcelModel::ProcessSKP(Tgis_SkupinaParcel *group)
{
    const std::vector<Tgis_Parcela *> parcels = gcParcelsOf(group);
    const std::vector<Tgis_ParcelaCast *> parts = gcDirectParts(group);
    // The recount comes before the sorting, because the tests below read the KVAL_P and Vymera set
    // here.
    if (m_resetKvalp) {
        group->SetKVAL_P(1);
        double sum = 0;
        for (Tgis_Parcela *parcel : parcels)
            sum += gcParcelVymera(parcel, m_dontUseParvym);
        // Parts held directly add to the sum only with ParZar set; parcels are summed whatever
        // their parts say.
        for (Tgis_ParcelaCast *part : parts)
            if (part->ParZar())
                sum += part->Vymera();
        group->SetVymera(sum);
    }
    // Files the group and, in a resetting run, takes back the sum made above: KVAL_P 4 goes with a
    // Vymera of 0. The same pairing is what TKontrola_SKP::ProcessSKP accepts for a group without
    // area.
    const auto spoil = [&](TRectEntity *collection) {
        Collect(collection, group);
        if (m_resetKvalp) {
            group->SetKVAL_P(4);
            group->SetVymera(0);
        }
    };
    // ByMultiParcela takes precedence, and ByZeroParcela is then not looked at. In this mode a
    // single directly held part is enough to file the group, even when no parcel has a zero
    // Vymera.
    if (m_byMultiParcela) {
        const bool zero =
            std::any_of(parcels.begin(), parcels.end(), [](Tgis_Parcela *p) { return p->Vymera() == 0; });
        if (zero || !parts.empty())
            spoil(SKPZero());
    } else if (m_byZero) {
        const bool zero =
            std::any_of(parcels.begin(), parcels.end(),
                        [](Tgis_Parcela *p) { return p->GetMultiparcela() || p->Vymera() == 0; }) ||
            std::any_of(parts.begin(), parts.end(),
                        [](Tgis_ParcelaCast *p) { return p->GetMultiparcela() || p->Vymera() == 0; });
        if (zero)
            spoil(SKPZero());
    }
    if (m_byMultiArea && gcIsMultiArea(group))
        spoil(SKPMulti());
    // A group spoiled above in a resetting run has KVAL_P 4 and is passed over here. Without the
    // reset its KVAL_P stays, so one group can appear in several collections.
    if (m_byDeviation && group->KVAL_P() == 1 && Deviates(group->Vymera(), group->Plocha_ha())) {
        Collect(SKPDeviation(), group);
        // Unlike spoil, this keeps the Vymera that was summed.
        if (m_resetKvalp)
            group->SetKVAL_P(4);
    }
}

// ---------------------------------------------------------------- the check

const QStringList &TKontrola_SKP::ErrorNames()
{
    // The position of a name is the index used by the Er_ getters in the header, so a new name
    // needs its getter at the same place. The texts also serve as lookup keys under OE.
    static const QStringList names = {
        QStringLiteral("PAR bez KU!"),
        QStringLiteral("PAR bez SKP!"),
        QStringLiteral("Prázdné KU!"),
        QStringLiteral("KU bez PARcel!"),
        QStringLiteral("KU bez SKP!"),
        QStringLiteral("Číslování SKP!"),
        QStringLiteral("MultiPAR SUM!"),
        QStringLiteral("Prázdná SKP!"),
        QStringLiteral("SKP neobsahuje PARcely!"),
        QStringLiteral("SKP nemá DET!"),
        QStringLiteral("SKP obsahuje PARZAR NE!"),
        QStringLiteral("SKP:PAR SUM!"),
        QStringLiteral("SKP Chybná KVAL_P!"),
        QStringLiteral("SKP0 obsahuje PARZAR ANO!"),
        QStringLiteral("SKP0 má Geometrii!"),
        QStringLiteral("SKP0 má DET!"),
        QStringLiteral("SKP:DET nesoulad KVAL_P!"),
        QStringLiteral("SKP část!"),
        QStringLiteral("SKP:DET SUM!"),
    };
    return names;
}

void TKontrola_SKP::DoIt()
{
    // Every run reports what it found itself: the findings of a run before
    // are dropped first.
    if (m_oe)
        m_oe->FreeAll();
    TFindSKPInParcelModel::DoIt();
}

void TKontrola_SKP::ProcessBefore()
{
    TEntity *layer = m_arePar.get();
    if (!layer) {
        // A setup problem is told through the collection's name. Er_PARNoKU would no longer find
        // it under the new name, so the method returns at once.
        Er_PARNoKU()->SetName(QStringLiteral("ARE_PAR není nastavena!"));
        return;
    }
    SetProgressText(QStringLiteral("Kontrola vrstvy ") + layer->GetName());
    if (layer->GetCount() == 0) {
        Er_PARNoKU()->SetName(QStringLiteral("ARE_PAR je prázdná!"));
        return;
    }
    for (TElement *e : layer->Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        if (!part) {
            // The first foreign element ends the layer check; the cadastral areas and groups are
            // still walked afterwards.
            Er_PARNoKU()->SetName(QStringLiteral("ARE_PAR neobsahuje parcely, ale ") + e->ClassName() +
                                  QStringLiteral(" !"));
            return;
        }
        Tgis_Parcela *parcel = part->Parcela();
        Tgis_Katastr *area = parcel ? parcel->GetKatastr() : nullptr;
        if (area && area->Cislo() > 0) {
            Tgis_SkupinaParcel *group = part->SkupinaParcel();
            // Group 0 is a valid group here; only a missing group or a negative number is
            // reported.
            if (!group || group->Cislo() < 0)
                Collect(Er_PARNoSKP(), part);
        } else {
            Collect(Er_PARNoKU(), part);
        }
    }
}

void TKontrola_SKP::ProcessKU(Tgis_Katastr *area)
{
    TEntity *parcels = area->Parcely();
    TEntity *groups = area->SkupinyParcel();
    const bool noParcels = !parcels || parcels->GetCount() == 0;
    const bool noGroups = !groups || groups->GetCount() == 0;
    // An empty area gets this one report, not the two separate ones for missing parcels and
    // missing groups.
    if (noParcels && noGroups) {
        Collect(Er_EmptyKU(), area);
        return;
    }
    if (noParcels) {
        Collect(Er_KUNoPAR(), area);
    } else {
        // In the cadastre's order, each named as the cadastre writes it.
        for (Tgis_Parcela *parcel : Tgis_Parcela::AsListed(parcels)) {
            // In hectares this is 0.9 square metres, so a difference of one whole square metre
            // (0.0001) is already reported, while floating-point noise is not.
            if (std::abs(parcel->Vymera() - parcel->MultiVymera()) <= 0.00009)
                continue;
            // The finding is an entry of its own, because its name has to show both values; the
            // parts are listed in it so that its box covers them.
            auto *entry = new TRectEntity;
            entry->SetName(parcel->Designation() + QStringLiteral(" V:") + QString::number(parcel->Vymera()) +
                           QStringLiteral(" Sum:") + QString::number(parcel->MultiVymera()));
            for (TElement *c : parcel->Children())
                if (ElementAs<Tgis_ParcelaCast>(c))
                    entry->AddAndUpdateRect(c);
            Collect(Er_MultiPARCheckSum(), entry);
        }
    }
    if (noGroups) {
        Collect(Er_KUNoSKP(), area);
        return;
    }
    std::vector<int> numbers;
    for (TElement *e : groups->Children())
        if (auto *group = ElementAs<Tgis_SkupinaParcel>(e))
            numbers.push_back(group->Cislo());
    std::sort(numbers.begin(), numbers.end());
    // The sorted numbers must start at 0 or 1 and rise by one. 0,1,2 and 1,2,3 pass; 2,3 fails at
    // the start, 1,2,4 on the gap and 1,1,2 on the repeated number.
    bool breach = !numbers.empty() && numbers.front() != 0 && numbers.front() != 1;
    for (std::size_t i = 1; !breach && i < numbers.size(); ++i)
        breach = numbers[i] != numbers[i - 1] + 1;
    if (breach)
        Collect(Er_KUNumbering(), area);
}

void TKontrola_SKP::ProcessSKP(Tgis_SkupinaParcel *group)
{
    const std::vector<Tgis_Parcela *> parcels = gcParcelsOf(group);
    const std::vector<Tgis_ParcelaCast *> parts = gcDirectParts(group);
    const bool noPar = parcels.empty() && parts.empty();
    const bool noDet = group->NoPorosty() && group->NoSkupiny();
    if (noPar) {
        // A group without parcels and parts gets this single report, since the sums and flags
        // below would have nothing to work on.
        Collect(noDet ? Er_EmptySKP() : Er_SKPNoPar(), group);
        return;
    }
    const bool zero = group->Cislo() == 0;
    if (noDet && !zero)
        Collect(Er_SKPNoDET(), group);
    // Both flags can be set in a mixed group. A numbered group is faulted for withoutParZar, group
    // 0 for withParZar.
    bool withParZar = false, withoutParZar = false;
    double sumP = 0, sumV = 0;
    for (Tgis_Parcela *parcel : parcels) {
        for (TElement *c : parcel->Children())
            if (auto *part = ElementAs<Tgis_ParcelaCast>(c))
                (part->ParZar() ? withParZar : withoutParZar) = true;
        sumP += parcel->Plocha();
        sumV += gcParcelVymera(parcel, m_dontUseParvym);
    }
    for (Tgis_ParcelaCast *part : parts) {
        (part->ParZar() ? withParZar : withoutParZar) = true;
        sumP += part->Plocha();
        sumV += part->Vymera();
    }
    // Files an entry named with the compared values, which takes its box from the group. The area
    // and Vymera checks share it, so a group can have two entries in the collection.
    const auto checkSum = [&](const QString &name) {
        auto *entry = new TRectEntity;
        entry->SetName(name);
        entry->AddAndUpdateRect(group);
        Collect(Er_SKP_PARCheckSum(), entry);
    };
    if (!zero) {
        if (withoutParZar)
            Collect(Er_SKPParzar(), group);
        if (std::abs(group->Plocha() - sumP) > 1)
            checkSum(group->GetName() + QStringLiteral(" P:") +
                     QString::number(RoundToDigit(group->Plocha(), -2)) + QStringLiteral(" SUMp:") +
                     QString::number(RoundToDigit(sumP, -2)));
        // A Vymera of 0 is accepted only with KVAL_P 4. Such a group also skips the sum check
        // below, which asks for a Vymera above 0.
        if (group->Vymera() == 0 && group->KVAL_P() != 4)
            Collect(Er_SKPKvalp(), group);
        if (group->Vymera() > 0 && std::abs(group->Vymera() - sumV) > 0.0001)
            checkSum(group->GetName() + QStringLiteral(" V:") +
                     QString::number(RoundToDigit(group->Vymera(), -4)) + QStringLiteral(" SUMv:") +
                     QString::number(RoundToDigit(sumV, -4)));
        // The checks that follow hold for group 0 alone, which must have no ParZar part, no
        // geometry and no content of the kind noDet tests.
        return;
    }
    if (withParZar)
        Collect(Er_SKP0Parzar(), group);
    if (group->Geometry())
        Collect(Er_SKP0Geometry(), group);
    if (!noDet)
        Collect(Er_SKP0DET(), group);
}

} // namespace pluvo
