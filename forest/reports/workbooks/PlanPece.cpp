#include "forest/reports/workbooks/PlanPece.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/TypDatLHP.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/bde/TableBackend.h"
#include "platform/port/ui/Host.h"

#include <optional>
#include <utility>
#include <vector>

namespace pluvo {

namespace {

constexpr int kHlavaStrankyPP = 4;
constexpr int kHlavniRadekPP = 5;
constexpr int kDatovyRadekPP = 6;
constexpr int kPrvniRadekPP = 9;

struct PopisPlanuPece {
    const char *sablona;
    const char *vystup;
    int limit;
    const char *info;
};

const PopisPlanuPece &popisPP(RozvrzeniPlanuPece rozvrzeni)
{
    static const PopisPlanuPece popisy[] = {
        {"PlanPece2", "PlanPece", 31, " do plánu péče"},
        {"PlanPece", "PlanPece", 31, " do plánu péče"},
        {"PlanPeceVyhl", "PlanPeceVyhl", 45, " do plánu péče dle vyhl č.60/2008"},
        {"PlanPeceVyh11", "PlanPeceVyh11", 45, " do plánu péče dle vyhl č.60/2008"},
    };
    return popisy[int(rozvrzeni)];
}

// One row of a stand group as it will be written: the template row it is
// copied from and its cells.
struct RadekPP {
    int vzor;
    std::vector<std::pair<int, QString>> bunky;
};

// The rows of one stand group (or non-stocked unit), made before anything
// is written, so that a group whose values cannot be read leaves nothing
// behind; merges are given by the group's row indexes.
struct BlokPP {
    std::vector<RadekPP> radky;
    struct Slouceni {
        size_t od, po;
        int sloupec;
    };
    std::vector<Slouceni> slouceni;

    void novyRadek(int vzor) { radky.push_back({vzor, {}}); }
    void bunka(int sloupec, const QString &text) { radky.back().bunky.emplace_back(sloupec, text); }
    size_t posledni() const { return radky.size() - 1; }
};

const CteniHodnoty &ctiPP(const ClassInfo &trida, const char *vlastnost)
{
    return cteni(trida, vlastnost);
}

QString dveDesetinnePP(double plocha)
{
    return forest::FormatFixed(plocha, 6, 2);
}

// The urgency of the first two layouts: TO_NAL, then PRO_NAL, then TV_NAL,
// each when it is neither empty nor "0"; the last such one wins.
QString nalehavostPP(const TEtaz &etaz)
{
    QString vysledek;
    for (const char *kod : {"TO_NAL", "PRO_NAL", "TV_NAL"}) {
        const QString text = ctiPP(TEtaz::staticClass(), kod).text(etaz);
        const QString holy = forest::StripBlanks(text);
        if (!holy.isEmpty() && holy != QLatin1String("0"))
            vysledek = text;
    }
    return vysledek;
}

QString zasahyPP(const TEtaz &etaz)
{
    return etaz.PlanovanyZasah() + QLatin1Char(' ') + etaz.ZalesneniDoPece();
}

// The species columns of the first two layouts.
void drevinaPP(BlokPP &blok, const TDrevina &dr, bool sTezbou)
{
    static const CteniHodnoty &procentoTV = ctiPP(TDrevina::staticClass(), "N_ProcentoTV");
    static const CteniHodnoty &drTO = ctiPP(TDrevina::staticClass(), "DR_TO");
    const QString kod = dr.DR_ZKR().trimmed();
    blok.bunka(8, kod);
    blok.bunka(9, QString::number(dr.FZAST));
    const qint64 procento = procentoTV.cele(dr);
    if (procento > 0)
        blok.bunka(13, kod + QLatin1Char(' ') + QString::number(procento) + QLatin1Char('%'));
    const qint64 objem = sTezbou ? drTO.cele(dr) : 0;
    if (objem > 0)
        blok.bunka(13, kod + QLatin1Char(' ') + QString::number(objem) + QStringLiteral("m3"));
}

// The storey columns of the first two layouts, then its species: the first
// on the current row, each further one on a row of its own.
void etazPP(BlokPP &blok, const TEtaz &etaz, bool sTezbou)
{
    static const CteniHodnoty &mzd = ctiPP(TEtaz::staticClass(), "MZD_xml");
    blok.bunka(7, mzd.text(etaz));
    blok.bunka(10, QString::number(etaz.FVEK));
    if (sTezbou)
        blok.bunka(11, zasahyPP(etaz));
    const QString nal = nalehavostPP(etaz);
    if (!nal.isEmpty())
        blok.bunka(12, nal);
    bool prvni = true;
    for (const TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
        if (!prvni)
            blok.novyRadek(kDatovyRadekPP);
        prvni = false;
        drevinaPP(blok, *dr, sTezbou);
    }
}

// Layouts 1 and 2: the group's head row, the row of its area and first
// storey, then each further storey under a head row of its own.
BlokPP skupinaProbirkyPP(const TPorostniSkupina &psk, bool sTezbou)
{
    BlokPP blok;
    blok.novyRadek(kHlavniRadekPP);
    blok.bunka(2, psk.CeleOznaceniKratce());
    const std::vector<TEtaz *> etaze = ChildrenOf<TEtaz>(psk.ExistujiciEtazMN());
    if (etaze.empty())
        return blok;
    blok.novyRadek(kDatovyRadekPP);
    if (etaze.size() >= 2)
        blok.bunka(2, QStringLiteral("Etáž ") + etaze.front()->ETAZ().trimmed());
    blok.bunka(4, dveDesetinnePP(psk.Plocha()));
    blok.bunka(5, psk.LT());
    etazPP(blok, *etaze.front(), sTezbou);
    for (size_t k = 1; k < etaze.size(); ++k) {
        blok.novyRadek(kHlavniRadekPP);
        blok.bunka(2, QStringLiteral("Etáž ") + etaze[k]->ETAZ().trimmed());
        blok.novyRadek(kDatovyRadekPP);
        etazPP(blok, *etaze[k], sTezbou);
    }
    return blok;
}

// The felling volumes of a species in the second decree layout: the
// tending volume, replaced by the regeneration volume, each from 1 m3.
void objemDrevinyPP(BlokPP &blok, const TDrevina &dr)
{
    static const CteniHodnoty &drTV = ctiPP(TDrevina::staticClass(), "DR_TV");
    static const CteniHodnoty &drTO = ctiPP(TDrevina::staticClass(), "DR_TO");
    if (drTV.cele(dr) >= 1)
        blok.bunka(11, QString::number(drTV.cele(dr)));
    if (drTO.cele(dr) >= 1)
        blok.bunka(11, QString::number(drTO.cele(dr)));
}

// Layouts 3 and 4: the group's row with its area, each storey on it (one
// storey) or on rows of its own, its species below, the intervention and
// note columns merged over the storey's rows.
BlokPP skupinaVyhlaskaPP(const TPorostniSkupina &psk, bool vyhl11)
{
    static const CteniHodnoty &pribVzd = ctiPP(TPorostniSkupina::staticClass(), "PRIB_VZD");
    static const CteniHodnoty &pskText = ctiPP(TPorostniSkupina::staticClass(), "PSK_TEXT");
    BlokPP blok;
    blok.novyRadek(kHlavniRadekPP);
    blok.bunka(2, psk.CeleOznaceniKratce());
    blok.bunka(4, dveDesetinnePP(psk.Plocha()));
    if (vyhl11)
        blok.bunka(9, QString::number(pribVzd.cele(psk)));
    const std::vector<TEtaz *> etaze = ChildrenOf<TEtaz>(psk.ExistujiciEtazMN());
    for (size_t k = 0; k < etaze.size(); ++k) {
        TEtaz &etaz = *etaze[k];
        if (etaze.size() >= 2) {
            blok.novyRadek(kDatovyRadekPP);
            blok.bunka(4, dveDesetinnePP(etaz.FETAZ_PP));
        }
        blok.bunka(3, etaz.ETAZ().trimmed());
        blok.bunka(5, etaz.FHS.trimmed());
        const size_t f = blok.posledni();
        bool prvni = true;
        for (const TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
            if (!prvni)
                blok.novyRadek(kDatovyRadekPP);
            prvni = false;
            blok.bunka(6, dr->DR_ZKR().trimmed());
            blok.bunka(7, QString::number(dr->FZAST));
            if (vyhl11)
                objemDrevinyPP(blok, *dr);
        }
        // A storey of one row has nothing to merge.
        if (blok.posledni() > f) {
            blok.slouceni.push_back({f, blok.posledni(), 10});
            blok.slouceni.push_back({f, blok.posledni(), 12});
        }
        RadekPP &radekF = blok.radky[f];
        radekF.bunky.emplace_back(8, QString::number(etaz.PrumernaVyskaProPlanPece()));
        const QString zasah = zasahyPP(etaz);
        radekF.bunky.emplace_back(10, forest::StripBlanks(zasah).isEmpty() ? QStringLiteral("Bez zásahu.")
                                                                           : zasah);
        if (vyhl11) {
            radekF.bunky.emplace_back(12, etaz.NalehavostProPlanPece());
            if (k == 0)
                radekF.bunky.emplace_back(13, pskText.text(psk));
        } else {
            radekF.bunky.emplace_back(11, etaz.NalehavostProPlanPece());
            if (k == 0)
                radekF.bunky.emplace_back(12, pskText.text(psk));
        }
    }
    return blok;
}

// A non-stocked land, other land or other area row of the second decree
// layout.
BlokPP neporostniPP(TLesniPlosnyPrvek &prvek, const char *vyuziti)
{
    BlokPP blok;
    blok.novyRadek(kHlavniRadekPP);
    blok.bunka(2, prvek.GetPropertyStringByName(QStringLiteral("CeleOznaceniKratce")));
    blok.bunka(3, prvek.GetPropertyStringByName(QStringLiteral("Ozn")));
    blok.bunka(4, dveDesetinnePP(prvek.Plocha()));
    blok.bunka(13, prvek.GetPropertyStringByName(QString::fromLatin1(vyuziti)));
    return blok;
}

// The sheet's counters: the row r and the rows on the page p.
class ZapisPP {
public:
    explicit ZapisPP(int limit) : m_limit(limit) {}

    int radek() const { return m_r; }
    int naStrance() const { return m_p; }

    // A block of n counted rows that would pass the page's end starts a new
    // page under a copy of the page head.
    void testStranky(int n)
    {
        if (n + m_p <= m_limit)
            return;
        m_p = 0;
        OramujBunkyListu1(m_r, 2, 3, 13);
        dalsiRadek();
        PridejKonecStrankyListu1(m_r, 1);
        KopirujRadekListu1(kHlavaStrankyPP, m_r);
    }

    void zapis(const BlokPP &blok)
    {
        const int prvni = m_r + 1;
        for (const RadekPP &radek : blok.radky) {
            dalsiRadek();
            KopirujRadekListu1(radek.vzor, m_r);
            for (const auto &[sloupec, text] : radek.bunky)
                ZapisTextDoBunkyListu1(m_r, sloupec, text);
        }
        for (const BlokPP::Slouceni &s : blok.slouceni)
            SlucBunkyListu1(prvni + int(s.od), s.sloupec, prvni + int(s.po), s.sloupec);
    }

    // The bottom line of the plan, then the template rows go.
    void zaver()
    {
        OramujBunkyListu1(m_r, 2, 3, 13);
        SmazRadkyListu1(5, 9, m_r);
        SmazRadkyListu1(1, 3, m_r);
    }

private:
    void dalsiRadek()
    {
        ++m_r;
        ++m_p;
    }

    int m_limit;
    int m_r = kPrvniRadekPP;
    int m_p = 0;
};

QString chybaSkupinyPP(const TOddeleni &odd, const TPorostniSkupina &psk, const QString &duvod)
{
    return QStringLiteral("Plán péče: porostní skupina ") + psk.CeleOznaceniKratce() +
           QStringLiteral(" oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" se vynechává: ") +
           duvod;
}

// Makes the group's rows; a Czech cause when its values cannot be read.
std::optional<QString> blokSkupinyPP(const TPorostniSkupina &psk, RozvrzeniPlanuPece rozvrzeni, BlokPP &blok)
{
    try {
        switch (rozvrzeni) {
        case RozvrzeniPlanuPece::ProbirkyTezbyZalesneni:
            blok = skupinaProbirkyPP(psk, true);
            break;
        case RozvrzeniPlanuPece::JenProbirky:
            blok = skupinaProbirkyPP(psk, false);
            break;
        case RozvrzeniPlanuPece::DleVyhl:
            blok = skupinaVyhlaskaPP(psk, false);
            break;
        case RozvrzeniPlanuPece::DleVyhl11:
            blok = skupinaVyhlaskaPP(psk, true);
            break;
        }
    } catch (const EPluvoError &e) {
        return e.message();
    } catch (const bde::BdeError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    return std::nullopt;
}

void zapisOddeleniPP(TOddeleni &odd, RozvrzeniPlanuPece rozvrzeni, ZapisPP &zapis)
{
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                BlokPP blok;
                if (const std::optional<QString> chyba = blokSkupinyPP(*psk, rozvrzeni, blok)) {
                    ProtokolRadek(chybaSkupinyPP(odd, *psk, *chyba));
                    continue;
                }
                zapis.testStranky(psk->PocetRadkuProPlanPece());
                zapis.zapis(blok);
            }
            if (rozvrzeni != RozvrzeniPlanuPece::DleVyhl11)
                continue;
            const std::pair<TLesniMnozina *, const char *> neporostni[] = {
                {por->ExistujiciBezlesiMN(), "BZL_VYUZ"},
                {por->ExistujiciJinyPozemekMN(), "JP_VYUZ"},
                {por->ExistujiciOstatniMN(), "OST_VYUZ"},
            };
            for (const auto &[mnozina, vyuziti] : neporostni)
                for (TLesniPlosnyPrvek *prvek : ChildrenOf<TLesniPlosnyPrvek>(mnozina)) {
                    zapis.testStranky(1);
                    zapis.zapis(neporostniPP(*prvek, vyuziti));
                }
        }
}

} // namespace

int LimitStrankyPlanuPece(RozvrzeniPlanuPece rozvrzeni)
{
    return popisPP(rozvrzeni).limit;
}

QString VystupDoExceluProPlanPece(TLesniCelek &celek, RozvrzeniPlanuPece rozvrzeni,
                                  const QString &slozkaProgramu)
{
    const PopisPlanuPece &popis = popisPP(rozvrzeni);
    const QString program = slozkaProgramu.isEmpty() ? celek.ProgramovyAdresar() : slozkaProgramu;
    const QString vystup = QString::fromLatin1(popis.vystup);
    // The plan goes beside the source: its store is bound first.
    if (!NavazZdrojCelku(celek))
        return {};
    const QString zdroj = celek.ZdrojNazev();
    const QString cesta = CestaSestavy(zdroj, vystup);
    try {
        ZavriVsechnySesity();
        OtevriSablonu(CestaSablony(program, QString::fromLatin1(popis.sablona)), true);
        UlozSestavuDoVypoctu(zdroj, QStringLiteral("zzz"));
        ZapisPP zapis(popis.limit);
        if (celek.GetTypDatLHP() == qob97) {
            // The older store has none of the values the plan lists.
            port::showMessage(QStringLiteral("Pro Qob97-Paradox nelze provést"));
        } else {
            const bool precteno = ProjdiOddeleniZdroje(celek, [&](TOddeleni &odd) {
                zapisOddeleniPP(odd, rozvrzeni, zapis);
                forest::ShowProgressText(QStringLiteral("Zpracovávám oddělení ") +
                                         QString::number(odd.ODD()) + QString::fromUtf8(popis.info));
            });
            if (!precteno) {
                ZavriVsechnySesity();
                return {};
            }
        }
        zapis.zaver();
        UlozAktualniSesitJako(cesta);
    } catch (const excel::ExcelError &e) {
        ProtokolRadek(QStringLiteral("Plán péče \"") + vystup + QStringLiteral("\" se nevytvoří: ") +
                      e.message());
        ZavriVsechnySesity();
        return {};
    }
    ZavriVsechnySesity();
    return cesta;
}

QString VystupDoExceluProPlanPeceProbirkyTezbyZalesneni(TLesniCelek &celek)
{
    return VystupDoExceluProPlanPece(celek, RozvrzeniPlanuPece::ProbirkyTezbyZalesneni);
}

QString VystupDoExceluProPlanPeceJenProbirky(TLesniCelek &celek)
{
    return VystupDoExceluProPlanPece(celek, RozvrzeniPlanuPece::JenProbirky);
}

QString VystupDoExceluProPlanPeceDleVyhl(TLesniCelek &celek)
{
    return VystupDoExceluProPlanPece(celek, RozvrzeniPlanuPece::DleVyhl);
}

QString VystupDoExceluProPlanPeceDleVyhl11(TLesniCelek &celek)
{
    return VystupDoExceluProPlanPece(celek, RozvrzeniPlanuPece::DleVyhl11);
}

} // namespace pluvo
