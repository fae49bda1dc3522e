#include "forest/reports/workbooks/VladniNarizeni.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/bde/LocalSql.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace pluvo {

namespace {

// One cell of a gathered line: a text, or a number written as it is.
struct BunkaVN {
    int sloupec;
    QString text;
    double cislo = 0.0;
    bool jeCislo = false;
};
using RadekVN = std::vector<BunkaVN>;
using RadkyVN = std::vector<RadekVN>;

constexpr int kPrvniRadekVN = 5;
constexpr int kSloupecParcel = 7;

// The land parcels of stand groups from the chosen dBASE table: one query
// per compartment with its number as a bound value, the rows then given to
// their groups by designation (so a designation with an apostrophe is a
// value like any other, never SQL text).
class ParcelyVN {
public:
    // Opens the table once to see that it is one with the fields the
    // report reads; a Czech error naming it otherwise.
    std::optional<QString> otevri(const QString &cesta)
    {
        m_dotaz = QStringLiteral("select * from '") + cesta +
                  QStringLiteral("'\nwhere ODDELENI = :odd\norder by PARCIS,PARPOD");
        try {
            std::unique_ptr<bde::Table> t = bde::LocalSql().open(m_dotaz, {{QStringLiteral("odd"), -1}});
            for (const char *pole : {"ODDELENI", "DILEC", "POROST", "SKUPINA", "PARCIS", "PARPOD"})
                t->fieldByName(QString::fromLatin1(pole));
        } catch (const bde::BdeError &e) {
            return QStringLiteral("Tabulku parcel \"") + QDir::toNativeSeparators(cesta) +
                   QStringLiteral("\" nelze číst jako tabulku dBASE: ") + e.message() +
                   QStringLiteral(" Čísla parcel nebudou doplněna.");
        }
        // The table stays open for the whole report: the query of each
        // compartment then reads its rows as loaded once (a change on disk
        // meanwhile is still seen), not the whole file again. Without it the
        // queries read the file themselves.
        try {
            auto drzena = std::make_unique<bde::Table>();
            drzena->setTableName(cesta);
            drzena->setReadOnly(true);
            drzena->open();
            m_drzenaTabulka = std::move(drzena);
        } catch (const bde::BdeError &) {
        }
        return std::nullopt;
    }

    // The parcels of the group as "number/sub-number", in the table's
    // order; a row that repeats the one before is the same parcel.
    const QStringList &skupiny(int odd, const TDilec &dil, const TPorost &por, const TPorostniSkupina &psk)
    {
        if (odd != m_oddeleni)
            nactiOddeleni(odd);
        static const QStringList zadne;
        const auto it = m_skupiny.constFind(klic(dil.DIL(), por.POR(), forest::StripBlanks(psk.PSK())));
        return it == m_skupiny.constEnd() ? zadne : *it;
    }

private:
    static QString klic(const QString &dil, const QString &por, const QString &psk)
    {
        return dil.trimmed() + QLatin1Char('\x1f') + por.trimmed() + QLatin1Char('\x1f') + psk.trimmed();
    }

    void nactiOddeleni(int odd)
    {
        m_skupiny.clear();
        m_oddeleni = odd;
        std::unique_ptr<bde::Table> t = bde::LocalSql().open(m_dotaz, {{QStringLiteral("odd"), odd}});
        QHash<QString, QString> posledni; // the last row of each group, as "number sub-number"
        for (t->first(); !t->eof(); t->next()) {
            const QString k = klic(t->value(QStringLiteral("DILEC")).toString(),
                                   t->value(QStringLiteral("POROST")).toString(),
                                   t->value(QStringLiteral("SKUPINA")).toString());
            const QString cislo = t->value(QStringLiteral("PARCIS")).toString().trimmed();
            const QString pod = t->value(QStringLiteral("PARPOD")).toString().trimmed();
            const QString parcela = cislo + QLatin1Char('/') + pod;
            auto p = posledni.find(k);
            if (p != posledni.end() && *p == parcela)
                continue;
            posledni.insert(k, parcela);
            m_skupiny[k] << parcela;
        }
    }

    QString m_dotaz;
    std::unique_ptr<bde::Table> m_drzenaTabulka;
    int m_oddeleni = std::numeric_limits<int>::min();
    QHash<QString, QStringList> m_skupiny;
};

// The five filtered views of a compartment: the storeys due for
// regeneration in protected areas, and the four MZD bands.
struct PohledVN {
    const char *vystup;
    const char *operace;
    qint64 podminka; // the MZD band; 0 for the protected areas
    bool mzd;
};

constexpr std::array<PohledVN, 5> kPohledyVN{{
    {"Zachov_HS", "Smaz_PonechJenEVL_PO_Zvlst55_56", 0, false},
    {"MZD_Tarvonix1", "SmazPodleMZDDleVladNariz", 1, true},
    {"MZD_Tarvonix2", "SmazPodleMZDDleVladNariz", 2, true},
    {"MZD_Tarvonix3", "SmazPodleMZDDleVladNariz", 3, true},
    {"MZD_Tarvonix4", "SmazPodleMZDDleVladNariz", 4, true},
}};

void pridejTextVN(RadekVN &radek, int sloupec, const QString &text)
{
    radek.push_back({sloupec, text});
}

void pridejCisloVN(RadekVN &radek, int sloupec, double cislo)
{
    radek.push_back({sloupec, QString(), cislo, true});
}

// The storey's line of the protected-area list (layout Z) or of an MZD
// list (layout M).
RadekVN radekEtazeVN(const TOddeleni &odd, const TDilec &dil, const TPorost &por, const TPorostniSkupina &psk,
                     TEtaz &etaz, int stariPlanu, bool mzd)
{
    static const CteniHodnoty &kuKod = cteni(TPorostniSkupina::staticClass(), "KU_KOD");
    RadekVN r;
    pridejTextVN(r, 1, QString::number(odd.ODD()));
    // Designations without the store's padding.
    pridejTextVN(r, 2, dil.DIL().trimmed());
    pridejTextVN(r, 3, por.POR().trimmed());
    pridejTextVN(r, 4, psk.PSK().trimmed());
    if (mzd)
        pridejTextVN(r, 5, forest::FormatFixed(psk.Plocha(), 6, 2));
    else
        pridejCisloVN(r, 5, psk.Plocha());
    pridejTextVN(r, 6, QString::number(kuKod.cele(psk)) + QStringLiteral(" - ") + psk.NazevKatastru());
    pridejTextVN(r, 8, etaz.ETAZ().trimmed());
    pridejCisloVN(r, 9, etaz.FETAZ_PP);
    const QString vek = QString::number(etaz.FVEK + stariPlanu);
    if (!mzd) {
        pridejTextVN(r, 10, etaz.FHS);
        pridejTextVN(r, 11, vek);
        pridejTextVN(r, 12, QString::number(etaz.FOBMYTI));
        pridejTextVN(r, 13, QString::number(etaz.FOBN_DOBA));
        return r;
    }
    pridejTextVN(r, 10, vek);
    pridejTextVN(r, 11, QString::number(etaz.FZAKM));
    pridejTextVN(r, 12, etaz.FHS);
    const std::vector<TDrevina *> dreviny = ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN());
    const QString hlavni = dreviny.empty() ? QString() : DrevinaSMaxZast(etaz).trimmed();
    if (!dreviny.empty())
        pridejTextVN(r, 13, hlavni);
    pridejTextVN(r, 14, QString::number(etaz.procentoMZDProVladNariz()));
    pridejTextVN(r, 15, psk.SLT());
    pridejTextVN(r, 16, psk.LT());
    pridejTextVN(r, 17, QString::number(etaz.ZakladniMZDDleCilHS()));
    for (const TDrevina *dr : dreviny)
        if (dr->DR_ZKR().trimmed() == hlavni) {
            pridejTextVN(r, 18, QString::number(dr->FZAST));
            break;
        }
    return r;
}

// The lines of a filtered compartment: each storey of each stand group;
// the group's parcels stand from its first storey's line down, one a line,
// and the next storey follows them.
void radkyOddeleniVN(TOddeleni &odd, int stariPlanu, bool mzd, ParcelyVN *parcely, RadkyVN &out)
{
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                const QStringList *seznam =
                    parcely ? &parcely->skupiny(odd.ODD(), *dil, *por, *psk) : nullptr;
                bool prvni = true;
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    out.push_back(radekEtazeVN(odd, *dil, *por, *psk, *etaz, stariPlanu, mzd));
                    if (!prvni || !seznam || seznam->isEmpty()) {
                        prvni = false;
                        continue;
                    }
                    prvni = false;
                    pridejTextVN(out.back(), kSloupecParcel, seznam->first());
                    for (qsizetype i = 1; i < seznam->size(); ++i)
                        out.push_back({{kSloupecParcel, seznam->at(i)}});
                }
            }
}

// Filters the compartment for one list, gathers its lines and puts the
// compartment back as it was read. A Czech cause when the filter or the
// parcel query failed.
std::optional<QString> pripisPohledVN(TOddeleni &odd, const PohledVN &pohled, int stariPlanu,
                                      ParcelyVN *parcely, RadkyVN &out)
{
    const OperaceOddeleni *operace = NajdiOperaci(QString::fromLatin1(pohled.operace));
    if (!operace)
        return QStringLiteral("filtr ") + QString::fromLatin1(pohled.operace) + QStringLiteral(" chybí");
    ArgumentyOperace argumenty;
    if (pohled.mzd) {
        argumenty.hodnoty.resize(2);
        argumenty.hodnoty[0].cele = pohled.podminka;
        argumenty.hodnoty[1].cele = stariPlanu;
    } else {
        argumenty.hodnoty.resize(1);
        argumenty.hodnoty[0].cele = stariPlanu;
    }
    ZurnalOprav zurnal;
    KontextOpravy ctx{zurnal, argumenty};
    std::optional<QString> chyba;
    const size_t pred = out.size();
    try {
        operace->funkce(odd, ctx);
        radkyOddeleniVN(odd, stariPlanu, pohled.mzd, parcely, out);
    } catch (const bde::BdeError &e) {
        chyba = e.message();
    } catch (const ChybaZapisu &e) {
        chyba = e.message();
    } catch (const EPluvoError &e) {
        chyba = e.message();
    } catch (const std::exception &e) {
        chyba = QString::fromStdString(e.what());
    }
    zurnal.vratZpet();
    if (chyba)
        out.resize(pred);
    return chyba;
}

// The parcel table: the chosen path when it names a readable dBASE table;
// none (after a message) otherwise.
std::unique_ptr<ParcelyVN> otevriParcelyVN(const std::optional<QString> &zadana)
{
    const QString cesta =
        zadana ? *zadana
               : VyberSoubor(QDir::rootPath(), QStringLiteral("Vyber tabulku P0333.dbf pro doplnění parcel"),
                             QStringLiteral("*.*"), neukazZdroje);
    if (!QFileInfo(cesta).isFile()) {
        port::showMessage(QStringLiteral("Tabulka \"") + QDir::toNativeSeparators(cesta) +
                          QStringLiteral("\" neexistuje.  Čísla parcel nebudou doplněna"));
        return nullptr;
    }
    auto parcely = std::make_unique<ParcelyVN>();
    if (const std::optional<QString> chyba = parcely->otevri(cesta)) {
        port::showError(*chyba);
        return nullptr;
    }
    return parcely;
}

// One workbook from its template with the gathered lines from row 5; a
// workbook that cannot be made is a protocol line naming it and the cause.
bool zapisSesitVN(TLesniCelek &celek, const QString &program, const QString &sablona, const QString &vystup,
                  const QString &etapa, const std::vector<const RadkyVN *> &casti)
{
    const QString zdroj = celek.ZdrojNazev();
    const QString neni = QStringLiteral("Vládní nařízení, ") + etapa + QStringLiteral(": sešit \"") + vystup +
                         QStringLiteral("\" se nevytvoří: ");
    try {
        ZavriVsechnySesity();
        OtevriSablonu(CestaSablony(program, sablona), true);
        UlozSestavuDoVypoctu(zdroj, QStringLiteral("zzz"));
        VyplnPojmenovaneBunkyZLHC(celek.LHC());
        int r = kPrvniRadekVN;
        for (const RadkyVN *cast : casti)
            for (const RadekVN &radek : *cast) {
                for (const BunkaVN &b : radek) {
                    if (b.jeCislo)
                        ZapisCisloDoBunkyListu1(r, b.sloupec, false, b.cislo);
                    else
                        ZapisTextDoBunkyListu1(r, b.sloupec, b.text);
                }
                ++r;
            }
        UlozAktualniSesitJako(CestaSestavy(zdroj, vystup));
        ZavriVsechnySesity();
        return true;
    } catch (const excel::ExcelError &e) {
        ProtokolRadek(neni + e.message());
    }
    ZavriVsechnySesity();
    return false;
}

} // namespace

QStringList VystupDoExceluProVladniNarizeni(TLesniCelek &celek, int stariPlanu,
                                            const std::optional<QString> &tabulkaParcel,
                                            const QString &slozkaProgramu)
{
    const QString program = slozkaProgramu.isEmpty() ? celek.ProgramovyAdresar() : slozkaProgramu;
    // The parcel table is decided once, before anything is read.
    std::unique_ptr<ParcelyVN> parcely = otevriParcelyVN(tabulkaParcel);

    // Each compartment is read once and filtered for the five lists in turn.
    std::array<RadkyVN, kPohledyVN.size()> radky;
    std::array<std::optional<QString>, kPohledyVN.size()> chyby;
    const bool precteno = ProjdiOddeleniZdroje(celek, [&](TOddeleni &odd) {
        forest::ShowProgressText(QStringLiteral("Zpracovávám oddělení ") + QString::number(odd.ODD()) +
                                 QStringLiteral(" do vlad.nařízení "));
        for (size_t k = 0; k < kPohledyVN.size(); ++k) {
            if (chyby[k])
                continue;
            if (std::optional<QString> chyba =
                    pripisPohledVN(odd, kPohledyVN[k], stariPlanu, parcely.get(), radky[k]))
                chyby[k] =
                    QStringLiteral("oddělení ") + QString::number(odd.ODD()) + QStringLiteral(": ") + *chyba;
        }
    });
    if (!precteno)
        return {};

    QStringList zapsane;
    const QString zdroj = celek.ZdrojNazev();
    auto zapis = [&](const char *sablona, const QString &vystup, const QString &etapa,
                     const std::vector<size_t> &pohledy) {
        std::vector<const RadkyVN *> casti;
        for (size_t k : pohledy) {
            if (chyby[k]) {
                ProtokolRadek(QStringLiteral("Vládní nařízení, ") + etapa + QStringLiteral(": sešit \"") +
                              vystup + QStringLiteral("\" se nevytvoří: ") + *chyby[k]);
                return;
            }
            casti.push_back(&radky[k]);
        }
        if (zapisSesitVN(celek, program, QString::fromLatin1(sablona), vystup, etapa, casti))
            zapsane << CestaSestavy(zdroj, vystup);
    };
    zapis("Zachov_HS", QStringLiteral("Zachov_HS"), QStringLiteral("etapa 1"), {0});
    for (size_t g = 1; g <= 4; ++g)
        zapis("MZD_Tarvonix", QString::fromLatin1(kPohledyVN[g].vystup), QStringLiteral("etapa 2"), {g});
    zapis("MZD_Tarvonix", QStringLiteral("MZD_TarvonixVse"), QStringLiteral("etapa 3"), {1, 2, 3, 4});
    return zapsane;
}

} // namespace pluvo
