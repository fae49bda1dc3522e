// Areas of the areal elements and the area sums and breakdowns of the
// composite levels: the rounded area of one element, its exchange texts,
// the sums by kind of land over everything below a level, the breakdown of
// the non-stocked and other land by use code and of a stand's groups by
// cadastral area.
//
// The sums walk the level's children: a set's elements, composite levels
// by their own sums, areal elements of the counted kind by their area. The
// deleted twins of the sets hold rows removed for the store; they count in
// no sum and no breakdown. Breakdowns have as many rows as they need.

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/levels/e_LesniPrvek.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <cmath>

namespace pluvo {

namespace {

// A deleted twin carries the name of its property ("SmazanyPorostMN" ...).
bool isDeletedSet(const TLesniMnozina *set)
{
    return set->GetName().startsWith(QLatin1String("Smazany"));
}

double roundTo2Decimals(double value)
{
    return double(std::nearbyint(value * 100)) / 100;
}

// Each counted element or composite level met directly below the element
// or in one of its live sets, in child order.
template <typename Visit> void forEachBelow(const TLesniSlozenyPrvek *element, Visit &&visit)
{
    const int n = element->GetCount();
    for (int i = 0; i < n; ++i) {
        TElement *child = element->Children()[size_t(i)];
        if (auto *set = dynamic_cast<TLesniMnozina *>(child)) {
            if (isDeletedSet(set))
                continue;
            for (int k = 0; k < set->GetCount(); ++k)
                visit(set->Get(k));
        } else if (child) {
            visit(child);
        }
    }
}

using Counted = bool (*)(const TElement *);
using Value = double (*)(const TLesniPlosnyPrvek *);

double sumBelow(const TLesniSlozenyPrvek *element, Counted counted, Value value, bool roundRunning)
{
    double sum = 0;
    forEachBelow(element, [&](TElement *e) {
        double add = 0;
        if (auto *composite = dynamic_cast<TLesniSlozenyPrvek *>(e))
            add = sumBelow(composite, counted, value, roundRunning);
        else if (counted(e))
            add = value(static_cast<TLesniPlosnyPrvek *>(e));
        else
            return;
        sum = (roundRunning ? roundTo2Decimals(sum) : sum) + add;
    });
    return sum;
}

bool isStandGroup(const TElement *e)
{
    return dynamic_cast<const TPorostniSkupina *>(e);
}
bool isBezlesi(const TElement *e)
{
    return dynamic_cast<const TBezlesi *>(e);
}
bool isOstatni(const TElement *e)
{
    return dynamic_cast<const TOstatni *>(e);
}
bool isPupfl(const TElement *e)
{
    return isStandGroup(e) || isBezlesi(e) || dynamic_cast<const TJinyPozemek *>(e);
}
double plochaOf(const TLesniPlosnyPrvek *e)
{
    return e->Plocha();
}
double vymeraOf(const TLesniPlosnyPrvek *e)
{
    return e->FVymera;
}

// The exchange text of an area: empty below 0.00005, else the value
// rounded to two decimals written with `decimals` decimals and a point.
QString areaText(double value, int decimals)
{
    if (!(value >= 0.00005))
        return {};
    return QString::asprintf("%.*f", decimals, roundTo2Decimals(value)).replace(QLatin1Char(','), QLatin1Char('.'));
}

double parsedArea(const QString &text)
{
    return ParseFloatAnySeparator(QString(text).remove(QLatin1Char(' ')));
}

} // namespace

// ------------------------------------------------------------ one areal element

double TLesniPlosnyPrvek::Plocha() const
{
    return forest::RoundToPowerOf10(-2, FPouzivatPlochuJakoVymeru ? FVymera : FPlocha);
}

QString TLesniPlosnyPrvek::Plocha_XML() const
{
    return areaText(FPouzivatPlochuJakoVymeru ? FVymera : FPlocha, 2);
}

QString TLesniPlosnyPrvek::Vymera_XML() const
{
    return areaText(FVymera, 4);
}

QString TLesniPlosnyPrvek::Plocha0_XML() const
{
    return areaText(FPlocha0, 4);
}

void TLesniPlosnyPrvek::SetPlocha_XML(const QString &text)
{
    FPlocha = parsedArea(text);
}

void TLesniPlosnyPrvek::SetVymera_XML(const QString &text)
{
    FVymera = parsedArea(text);
}

void TLesniPlosnyPrvek::SetPlocha0_XML(const QString &text)
{
    FPlocha0 = parsedArea(text);
}

// ------------------------------------------------------------ sums of composite levels

double TLesniSlozenyPrvek::PorostniPuda() const
{
    return sumBelow(this, &isStandGroup, &plochaOf, true);
}

double TLesniSlozenyPrvek::PorostniPuda_V() const
{
    return sumBelow(this, &isStandGroup, &vymeraOf, true);
}

double TLesniSlozenyPrvek::PlochaBEZLESI() const
{
    return sumBelow(this, &isBezlesi, &plochaOf, false);
}

double TLesniSlozenyPrvek::PlochaOSTATNI() const
{
    return sumBelow(this, &isOstatni, &plochaOf, false);
}

double TLesniSlozenyPrvek::PlochaPUPFL() const
{
    return sumBelow(this, &isPupfl, &plochaOf, false);
}

double TLesniSlozenyPrvek::VymeraPUPFL() const
{
    return sumBelow(this, &isPupfl, &vymeraOf, false);
}

double TLesniSlozenyPrvek::PlochaLesnichPozemku() const
{
    return PorostniPuda() + PlochaBEZLESI();
}

double TLesniSlozenyPrvek::PlochaJinychPozemku() const
{
    return PlochaPUPFL() - PlochaLesnichPozemku();
}

// ------------------------------------------------------------ use breakdown

const QStringList &TLesniSlozenyPrvek::KodyVyuziti()
{
    static const QStringList codes = {
        QStringLiteral("RP"), QStringLiteral("NC"), QStringLiteral("SK"), QStringLiteral("LS"), QStringLiteral("SP"),
        QStringLiteral("PR"), QStringLiteral("EL"), QStringLiteral("OP"), QStringLiteral("SS"), QStringLiteral("MA"),
        QStringLiteral("KA"), QStringLiteral("DB"), QStringLiteral("ZC"), QStringLiteral("VP"), QStringLiteral("HP"),
        QStringLiteral("ZP"), QStringLiteral("NP"), QStringLiteral("DJ"),
    };
    return codes;
}

const std::vector<TLesniSlozenyPrvek::RadekPole> &TLesniSlozenyPrvek::PrepocitejVyuziti()
{
    FPole.clear();
    for (const QString &code : KodyVyuziti())
        FPole.push_back(RadekPole{code, 0.0});
    FPocetVPoli = int(FPole.size());
    forEachBelow(this, [this](TElement *e) {
        if (auto *composite = dynamic_cast<TLesniSlozenyPrvek *>(e)) {
            const std::vector<RadekPole> &rows = composite->PrepocitejVyuziti();
            for (size_t r = 0; r < rows.size() && r < FPole.size(); ++r)
                FPole[r].ProPlocha += rows[r].ProPlocha;
            return;
        }
        auto *row = dynamic_cast<TLesniPlosnyNeporostniPrvek *>(e);
        if (!row || isOstatni(row))
            return;
        for (RadekPole &r : FPole)
            if (r.Klasifikator == row->FVYUZITI) {
                r.ProPlocha += row->Plocha();
                return;
            }
        const auto *bare = dynamic_cast<TBezlesi *>(row);
        const auto *other = dynamic_cast<TJinyPozemek *>(row);
        const QString designation = bare ? bare->CeleOznaceni() : other ? other->CeleOznaceni() : QString();
        port::showMessage(designation + QStringLiteral(" je chybné využití ") + row->FVYUZITI);
    });
    return FPole;
}

const TLesniSlozenyPrvek::RadekPole *TLesniSlozenyPrvek::aktualniRadek() const
{
    if (FAktualniVPoli < 1 || FAktualniVPoli > int(FPole.size()))
        return nullptr;
    return &FPole[size_t(FAktualniVPoli - 1)];
}

double TLesniSlozenyPrvek::PlochaVyuziti()
{
    PrepocitejVyuziti();
    const RadekPole *row = aktualniRadek();
    return row ? row->ProPlocha : 0.0;
}

// ------------------------------------------------------------ cadastre breakdown of a stand

const std::vector<TLesniSlozenyPrvek::RadekPole> &TPorost::PrepocitejKatastryZeSkupin()
{
    FPole.clear();
    if (TPorostniSkupinaMN *groups = ExistujiciPorostniSkupinaMN())
        for (int i = 0; i < groups->GetCount(); ++i) {
            auto *group = dynamic_cast<TPorostniSkupina *>(groups->Get(i));
            if (!group)
                continue;
            const QString cadastre = QString::number(group->FKU_KOD1);
            bool found = false;
            for (RadekPole &r : FPole)
                if (r.Klasifikator == cadastre) {
                    r.ProPlocha += group->Plocha();
                    found = true;
                    break;
                }
            if (!found)
                FPole.push_back(RadekPole{cadastre, group->Plocha()});
        }
    FPocetVPoli = int(FPole.size());
    return FPole;
}

int TPorost::PocetKatastruZeSkupin()
{
    return int(PrepocitejKatastryZeSkupin().size());
}

QString TPorost::CisloAktualnihoKatastruZeSkupin()
{
    PrepocitejKatastryZeSkupin();
    const RadekPole *row = aktualniRadek();
    return row ? row->Klasifikator : QString();
}

QString TPorost::NazevAktualnihoKatastruZeSkupin()
{
    const QString cadastre = CisloAktualnihoKatastruZeSkupin();
    tciselnik *facade = GetCiselnik();
    return LookupCodeText(facade ? facade->Table(CodeList::TB_KU6a) : nullptr, QStringLiteral("Kod"), cadastre,
                          QStringLiteral("POPIS"));
}

double TPorost::PlochaAktualnihoKatastruZeSkupin()
{
    PrepocitejKatastryZeSkupin();
    const RadekPole *row = aktualniRadek();
    return row ? row->ProPlocha : 0.0;
}

} // namespace pluvo
