#include "forest/reports/workbooks/SestavyLCR.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace pluvo {

namespace {

// Whether the set's gate of that name is on; "ProvadetVypocet" is every
// set's, a few sets publish further gates of their own.
bool branaBlokuZapnuta(TStatistickaMnozina &sada, const char *priznak)
{
    const QString jmeno = QString::fromLatin1(priznak);
    if (jmeno == QLatin1String("ProvadetVypocet"))
        return sada.ProvadetVypocet();
    if (!sada.HasPropertyByName(jmeno))
        return false;
    const QString hodnota = sada.GetPropertyStringByName(jmeno).trimmed();
    return hodnota.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || hodnota == QLatin1String("1");
}

// Binds the unit to its source again, as the statistics run left it, so
// that the header cells show the header as it is on disk; a unit of
// another kind goes on with the header it holds.
bool navazZdrojSestav(TLesniCelek &celek)
{
    const QString neotevreno = QStringLiteral("Zdroj dat \"") +
                               QDir::toNativeSeparators(celek.FAdresarObecnychDatLHP) +
                               QStringLiteral("\" nelze otevřít; sestavy se nevytvoří.");
    try {
        bool ok = true;
        if (celek.FJakBylNacten == QLatin1String("Qob97-Paradox"))
            ok = celek.NactiSe_DB();
        if (celek.FJakBylNacten == QLatin1String("Qob98-Paradox"))
            ok = celek.NactiSe_DB98();
        if (celek.FJakBylNacten == QLatin1String("LITE"))
            ok = celek.NactiSe_DB98VCL();
        if (!ok) {
            port::showError(neotevreno);
            return false;
        }
        celek.nactiPrvniOddeleni();
    } catch (const bde::BdeError &e) {
        port::showError(e.message() + QLatin1Char(' ') + neotevreno);
        return false;
    }
    return true;
}

bool jeVysledekBloku(const QString &soubor)
{
    const QString jmeno = QFileInfo(soubor).completeBaseName();
    return jmeno != QLatin1String("zzz") && jmeno != QLatin1String("zzz1");
}

void provedJedenBlok(TLesniCelek &celek, TStatistickaMnozina &sada, const BlokSestavy &blok,
                     const QString &slozkaProgramu, const QString &zdroj)
{
    const QString vystup = QString::fromLatin1(blok.vystup);
    try {
        if (blok.vlastniKroky) {
            blok.vlastniKroky(celek, sada, slozkaProgramu);
            return;
        }
        OtevriSablonu(CestaSablony(slozkaProgramu, QString::fromLatin1(blok.sablona)), true);
        UlozSestavuDoVypoctu(zdroj, QStringLiteral("zzz"));
        if (blok.hlavicka == HlavickaBloku::PoOtevreni)
            VyplnPojmenovaneBunkyZLHC(celek.LHC());
        blok.vyplneni(celek, sada);
        if (blok.hlavicka == HlavickaBloku::PoVyplneni)
            VyplnPojmenovaneBunkyZLHC(celek.LHC());
        if (blok.zaver == ZaverBloku::Standardni) {
            UlozSestavuDoVypoctu(zdroj, vystup);
            return;
        }
        // The closing steps: the old output is replaced by the rename of
        // the saved workbook, never deleted before it.
        const QString cesta = CestaSestavy(zdroj, vystup);
        try {
            UlozAktualniSesitJako(cesta);
        } catch (const excel::ExcelError &) {
            port::showError(ZpravaNeulozeniBloku(blok.cislo) + QDir::toNativeSeparators(cesta));
        }
    } catch (const SestavaPreskocena &) {
        // Already named in the protocol or a message.
    } catch (const excel::ExcelError &e) {
        ProtokolRadek(QStringLiteral("Sestava \"") + vystup + QStringLiteral("\" se nevytvoří: ") + e.message());
    }
}

} // namespace

void NespravnaSadaBloku(const TStatistickaMnozina &mnozina, const char *blok)
{
    const QString zprava = QStringLiteral("Sestava \"%1\" dostala sadu %2, kterou neumí vyplnit.")
                               .arg(QLatin1String(blok), mnozina.ClassName());
    ProtokolRadek(zprava);
    throw SestavaPreskocena(zprava);
}

QString CestaSablony(const QString &slozkaProgramu, const QString &sablona)
{
    return QDir(slozkaProgramu).filePath(QStringLiteral("sablony/") + sablona + QStringLiteral(".xltx"));
}

void VlozRadekPredKonec(int i, const std::vector<HodnotaBunky> &bunky)
{
    VlozRadekPredPojmenovanouBunku(QStringLiteral("konec"));
    for (size_t k = 0; k < bunky.size(); ++k) {
        if (bunky[k].jeCislo)
            ZapisCisloOdPojmenovaneBunky(QStringLiteral("Zacatek"), i + 1, int(k), bunky[k].cislo);
        else
            ZapisTextOdPojmenovaneBunky(QStringLiteral("Zacatek"), i + 1, int(k), bunky[k].text);
    }
}

QStringList ProvedBlokySestav(TLesniCelek &celek, const std::vector<BlokSestavy> &bloky,
                              const QString &slozkaProgramu)
{
    // Workbooks an earlier run left open are closed unsaved.
    ZavriVsechnySesity();
    VezmiUlozeneSoubory();
    // The gated blocks, each with its set; those not made yet are named.
    std::vector<std::pair<const BlokSestavy *, TStatistickaMnozina *>> zapnute;
    QStringList nevytvorene;
    for (const BlokSestavy &blok : bloky) {
        TStatistickaMnozina *sada = StatistickaSadaCelku(celek, QString::fromLatin1(blok.slot));
        if (!sada || !branaBlokuZapnuta(*sada, blok.priznak))
            continue;
        if (blok.vyplneni || blok.vlastniKroky)
            zapnute.emplace_back(&blok, sada);
        else
            nevytvorene << QString::fromLatin1(blok.vystup);
    }
    if (!nevytvorene.isEmpty())
        ProtokolRadek(QStringLiteral("Sestavy, které tento program zatím nevytváří, se přeskakují: ") +
                      nevytvorene.join(QStringLiteral(", ")));
    if (zapnute.empty())
        return {};
    if (celek.FJakBylNacten.isEmpty()) {
        port::showError(QStringLiteral("Lesní celek nemá otevřený zdroj dat; sestavy se nevytvoří."));
        return {};
    }
    if (!navazZdrojSestav(celek))
        return {};
    const QString zdroj = celek.ZdrojNazev();
    QStringList vysledky;
    for (const auto &[blok, sada] : zapnute) {
        forest::ShowProgressText(QStringLiteral("Sestava ") + QString::fromLatin1(blok->vystup));
        provedJedenBlok(celek, *sada, *blok, slozkaProgramu, zdroj);
        // A block's workbooks are done with once saved: the next block's
        // template opens alone, and a long run holds one report at a time.
        ZavriVsechnySesity();
        for (const QString &soubor : VezmiUlozeneSoubory())
            if (jeVysledekBloku(soubor) && !vysledky.contains(soubor))
                vysledky << soubor;
    }
    return vysledky;
}

QStringList VystupDoExceluProSestavyLCR(TLesniCelek &celek)
{
    return ProvedBlokySestav(celek, BlokySestavLCR(), celek.ProgramovyAdresar());
}

bool VypoctyASestavyZeSlozky(const QString &slozka, const QStringList &sady, QStringList &soubory, QString &chyba,
                             const QString &programovyAdresar)
{
    return VypoctyZeSlozky(slozka, sady, true, soubory, chyba, programovyAdresar,
                           [](TLesniCelek &celek, QStringList &zapsane) {
                               zapsane << VystupDoExceluProSestavyLCR(celek);
                           });
}

} // namespace pluvo
