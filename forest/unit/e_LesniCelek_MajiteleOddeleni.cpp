// The parts of a unit that belong to one owner, gathered under an owner
// element of the header (from a table of the owner's compartments, or from
// an owner record with its stand list), and the grouping of the whole
// source by owner code, owner kind and cadastral area.

#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/Owners.h"
#include "forest/plan/SkupinyDlePlanu.h"
#include "forest/unit/MajiteleZPorostu.h"

#include "platform/core/condition/e_Selectors.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QSet>

namespace pluvo {

namespace {

// Every element below that has the property gets the value (the areas of a
// plan cut per owner are printed as measured areas, or not).
void setEverywhere(TElement *element, const QString &property, const QString &value, QSet<const TElement *> &seen)
{
    if (!element || seen.contains(element))
        return;
    seen.insert(element);
    if (element->HasPropertyByName(property))
        element->SetPropertyStringByName(property, value);
    if (auto *entity = dynamic_cast<TEntity *>(element))
        for (TElement *child : entity->Children())
            setEverywhere(child, property, value, seen);
}

TMajitel *newOwnerOf(TLHC &lhc, const QString &name)
{
    TMajitelMN *owners = lhc.MajitelMN();
    owners->SetNovyPrvekVzdy(name);
    return owners->Majitel();
}

// Files every entity of the compartment into the groups by owner code,
// owner kind and cadastral area; the groups only, never the elements, so
// the compartment can go once it is walked.
class KatastrySeskupovac {
public:
    explicit KatastrySeskupovac(TEntity *output)
    {
        auto *criterion = new TOwnerEntity;
        for (const char *property : {"MAJ_KOD", "MAJ_DRUH", "KU_KOD"}) {
            auto *level = new TPropertyList;
            level->SetNextName(QString::fromLatin1(property));
            criterion->AddElement(level);
        }
        m_groupper.SetCriterion(criterion);
        m_groupper.SetDoItEmpty(true);
        m_groupper.SetOutput(output);
    }
    ~KatastrySeskupovac() { m_groupper.SetInput(nullptr); }

    void walk(TElement *element)
    {
        auto *entity = dynamic_cast<TEntity *>(element);
        if (!entity)
            return;
        m_groupper.SetInput(entity);
        m_groupper.DoIt();
        for (TElement *child : entity->Children())
            walk(child);
    }

private:
    TGroupper m_groupper;
};

} // namespace

void TLesniCelek::declareOwnerCompartmentProperties(PropertyTable<TLesniCelek> &t)
{
    t.readOnly("KatastryPodleMajitelu", &Self::KatastryPodleMajitelu);
    t.readOnly("PocetRadkuVMajFstProOsnovy", &Self::PocetRadkuVMajFstProOsnovy);
}

void TLesniCelek::pouzivatPlochuJakoVymeru(bool on)
{
    QSet<const TElement *> seen;
    setEverywhere(this, QStringLiteral("PouzivatPlochuJakoVymeru"), on ? QStringLiteral("true") : QStringLiteral("false"),
                  seen);
}

void TLesniCelek::NactiMajitele(bde::Table &SepMajOdd)
{
    SepMajOdd.first();
    if (SepMajOdd.eof())
        return;
    const auto number = [&](const char *column) {
        return forest::DigitsToInt(SepMajOdd.fieldByName(QString::fromLatin1(column)).asString());
    };
    // One owner for the whole table, named after its first row.
    TMajitel *owner =
        newOwnerOf(*LHC(), QString::number(qint64(number("MAJ_DRUH")) * 100000 + qint64(number("MAJ_KOD"))));
    for (; !SepMajOdd.eof(); SepMajOdd.next()) {
        const QString odd = SepMajOdd.fieldByName(QStringLiteral("ODD")).asString().trimmed();
        std::unique_ptr<TOddeleni> read = OddeleniDleCislaBezTransformace(odd.toInt());
        if (!read) {
            port::showMessage(QStringLiteral("Nemohu načíst oddělení \"") + odd +
                              QStringLiteral("\". Po dokončení výpočtu stiskni tlačítko \"Obnov seznam majitelů\" a "
                                             "zopakuj výpočet."));
            continue;
        }
        TOddeleni *held = read.release();
        owner->OddeleniMN()->AddElement(held);
        // Each row keeps its own owner's part of its compartment.
        PonechVOddeleniJenMajitele(number("MAJ_DRUH"), QString::number(number("MAJ_KOD")), *held);
    }
    pouzivatPlochuJakoVymeru(true);
}

void TLesniCelek::NactiJednohoMajitelePl(Tmajetky *VMajetky, bool mistoPlochyVymera, QStringList *Memo1)
{
    if (!VMajetky) {
        port::showMessage(QStringLiteral("Pozor nulové majetky"));
        return;
    }
    TMajitel *owner = newOwnerOf(*LHC(), VMajetky->TextValue(Tmajetky::MAJ_DRUH_C) + QLatin1Char('*') +
                                             VMajetky->MAJ_KOD_C());
    owner->FMAJ_DRUH = forest::DigitsToInt(VMajetky->TextValue(Tmajetky::MAJ_DRUH_C));
    owner->FMAJ_KOD = VMajetky->MAJ_KOD_C();
    owner->FJmePrijm = VMajetky->FMAJ_NAZ_C;
    owner->FRodneCis = VMajetky->TextValue(Tmajetky::RodneCis_C);
    owner->FICO = VMajetky->TextValue(Tmajetky::ICO_C);
    owner->FObchodJm = VMajetky->TextValue(Tmajetky::ObchodJm_C);
    owner->FZastupce = VMajetky->TextValue(Tmajetky::Zastupce_C);
    owner->FAdrPSC = VMajetky->NumberValue(Tmajetky::PSC_C);
    owner->FAdrObec = VMajetky->TextValue(Tmajetky::AdrObec_C);
    owner->FAdrUlice = VMajetky->TextValue(Tmajetky::AdrUlice_C);
    owner->FAdrCDomu = VMajetky->TextValue(Tmajetky::AdrCDomu_C);
    owner->FLV = VMajetky->TextValue(Tmajetky::LV_C);
    owner->FObec = VMajetky->TextValue(Tmajetky::Obec_C);
    QSet<int> held;
    for (TElement *e : VMajetky->MajPoPorostechMN()->Children()) {
        auto *row = ElementAs<TMajPoPorostech>(e);
        if (!row)
            continue;
        if (Memo1)
            *Memo1 << row->ODD_DIL_PORtr() << QStringLiteral("hleda ") + QString::number(row->FODD);
        // A compartment the owner holds already is not read again.
        if (held.contains(row->FODD))
            continue;
        std::unique_ptr<TOddeleni> read = OddeleniDleCislaBezTransformace(row->FODD);
        if (!read) {
            port::showMessage(QStringLiteral("V NactiJednohoMajitelePl nemohu načíst oddělení \"") +
                              QString::number(row->FODD) + QStringLiteral("\"."));
            continue;
        }
        // The stands that changed hands carry their new owner before the cut.
        TTransforDleMajiteleMN *transformace = TransforDleMajiteleMN();
        if (transformace && transformace->GetCount() > 0)
            RozdelTransforDleMajiteleDoDilcu(*read, transformace);
        if (Memo1)
            *Memo1 << QStringLiteral("nact ") + QString::number(read->ODD());
        held.insert(row->FODD);
        TOddeleni *odd = read.release();
        owner->OddeleniMN()->AddElement(odd);
        PonechVOddeleniJenMajitele(row->FMAJ_DRUH, row->FMAJ_KOD, *odd);
    }
    pouzivatPlochuJakoVymeru(mistoPlochyVymera);
}

TEntity *TLesniCelek::KatastryPodleMajitelu()
{
    if (!m_katastry.get())
        ObnovKatastryPodleMajitelu();
    return m_katastry.get();
}

void TLesniCelek::ObnovKatastryPodleMajitelu()
{
    m_katastry.replace(*this, nullptr);
    TOwnerEntity *groups = m_katastry.getOrCreate(*this, QStringLiteral("KatDleMaj"));
    KatastrySeskupovac seskupovac(groups);
    // The whole source, one compartment at a time; each goes once walked.
    for (const QString &cislo : SeznamOddeleni()) {
        std::unique_ptr<TOddeleni> odd = OddeleniDleCislaBezTransformace(cislo.trimmed().toInt());
        if (!odd)
            continue;
        port::host().progressText(QStringLiteral(" Načítám majitele a katastry z oddělení ") +
                                  QString::number(odd->ODD()));
        seskupovac.walk(odd.get());
    }
    port::host().progressText(QString());
}

int TLesniCelek::PocetRadkuVMajFstProOsnovy()
{
    int count = 0;
    const QString none = QStringLiteral("___");
    for (TElement *code : KatastryPodleMajitelu()->Children())
        if (auto *byCode = dynamic_cast<TEntity *>(code))
            for (TElement *kind : byCode->Children())
                if (auto *byKind = dynamic_cast<TEntity *>(kind); byKind && kind->GetName() != none)
                    for (TElement *area : byKind->Children())
                        // A stand reads cadastral area 0 when it has none of its own.
                        if (area->GetName() != none && area->GetName() != QStringLiteral("0"))
                            ++count;
    return count;
}

} // namespace pluvo
