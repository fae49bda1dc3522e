/*
 * Opens a plan source into a unit, walks its compartments and saves the parcel report's workbooks.
 * OtevriZdrojPlanu comes first: it leaves the opened store in the unit, and ProjdiOddeleniZdroje
 * takes it from there. The walk hands compartments to the caller's step one by one. The template
 * and save functions share no data with that walk; they work on the current workbook, so a
 * template must be opened before a report is saved. Failures end in a message and a false result,
 * not in an exception.
 */
#include "gis/models/reports/plan/PlanPoOddelenich.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/KyrTransferStores.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/port/ui/Host.h"

#include <QFile>

namespace pluvo {

namespace {

// The stores' program-wide switches while the source is chosen and
// opened, put back afterwards.
class PlanZdrojPrepinace {
public:
    // The members have copied the old switch values by the time this body runs, because their
    // initialisers go first. Moving those reads below the assignments would save the new values
    // instead.
    PlanZdrojPrepinace()
    {
        PouzitDataNacist = true;
        BezDotazuNaZdroj = false;
        SetGlobalTypDatLHP(qob98);
    }
    ~PlanZdrojPrepinace()
    {
        PouzitDataNacist = m_dataNacist;
        BezDotazuNaZdroj = m_bezDotazu;
        SetGlobalTypDatLHP(m_typ);
    }
    PlanZdrojPrepinace(const PlanZdrojPrepinace &) = delete;
    PlanZdrojPrepinace &operator=(const PlanZdrojPrepinace &) = delete;

private:
    bool m_dataNacist = PouzitDataNacist;
    bool m_bezDotazu = BezDotazuNaZdroj;
    TTypDatLHP m_typ = GlobalTypDatLHP();
};

} // namespace

bool OtevriZdrojPlanu(TLesniCelek &celek, const QString &sestava)
{
    celek.VcetneBarev = VcetneBarvy1;
    // Lives to the end of the function, so the switches are put back on success, on a cancelled
    // choice and after an exception alike.
    const PlanZdrojPrepinace prepinace;
    KyrSource zdroj;
    try {
        if (!zdroj.openParadox(celek)) {
            port::showMessage(QStringLiteral("Nebyl vybrán adresář dat; ") + sestava +
                              QStringLiteral(" nebude vytvořena."));
            return false;
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Zdroj nelze otevřít: ") + KyrErrorText(e));
        return false;
    }
    // The program-wide type is put back on return, so the unit needs its own copy of the setting.
    // The store is handed over as a bare pointer because the local source object goes away here.
    celek.SetTypDatLHP(qob98);
    celek.SetLOvr98(zdroj.releaseOvr().release());
    celek.FJakBylNacten = QStringLiteral("Qob98-Paradox");
    return true;
}

bool ProjdiOddeleniZdroje(TLesniCelek &celek, const PrubehSestavy &prubeh,
                          const std::function<void(TOddeleni &)> &krok)
{
    TOvr98 *ovr = celek.LOvr98();
    // A unit without an opened store ends the walk with no message.
    if (!ovr)
        return false;
    TOddeleniMN *drzene = celek.LHC()->OddeleniMN();
    try {
        ovr->TB_ODD.first();
        Gen98CompartmentReader ctecka(*ovr, celek.VcetneBarev);
        while (!ovr->TB_ODD.eof()) {
            std::unique_ptr<TOddeleni> odd = ctecka.next();
            if (!odd)
                break;
            // Ownership passes from the smart pointer to the unit's set, where the step can reach
            // the compartment as the current element. FreeElement below ends its life, so a step
            // must not keep pointers into it.
            TOddeleni *drzeno = odd.release();
            drzene->AddElement(drzeno);
            drzene->SetAktualniPrvek(drzeno);
            prubeh.ukaz(QStringLiteral("nacteno odd ") + QString::number(drzeno->ODD()));
            krok(*drzeno);
            drzene->FreeElement(drzeno);
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Oddělení zdroje nelze načíst: ") + KyrErrorText(e));
        return false;
    }
    return true;
}

QString RadekBezProtejsku(const QString &odd, const QString &dil, const QString &por, const QString &oznaceni,
                          const QString &duvod)
{
    return odd + QLatin1Char(' ') + dil + QLatin1Char(' ') + por + QLatin1Char(' ') + oznaceni +
           QStringLiteral(": v mapě bez jednoznačné skupiny, parcely neuvedeny;") + duvod;
}

// Joins the digits from the whole text before converting, so "LS 12/3" reads 123, not 12. A number
// too large for an int gives -1, the same as a text without digits.
int CisloZCislicTextu(const QString &text)
{
    QString cislice;
    for (const QChar c : text)
        if (c.isDigit())
            cislice += c;
    bool ok = false;
    const int value = cislice.toInt(&ok);
    return ok ? value : -1;
}

bool OtevriSablonuSestavyParcel(const QString &sablona, const QString &slozkaVysledku)
{
    try {
        ZavriVsechnySesity();
        OtevriSablonu(sablona, true);
    } catch (const excel::ExcelError &) {
        port::showMessage(QStringLiteral("Sestavy nebudou uloženy v XLS. Nepodařilo se navázat spojení sExcelem"));
        return false;
    }
    // The scratch copy is no file of the person's: a folder it cannot be
    // saved into is said once, by the save of the report's own workbook.
    const QString zzz = CestaSestavy(slozkaVysledku, QStringLiteral("zzz"));
    QFile::remove(zzz);
    UlozSesitSPricinou(AktualniSesit(), zzz);
    return true;
}

bool UlozSestavuParcel(const QString &cil, bool *dalsiMarne)
{
    bool celaSlozka = false;
    // An empty cause means the save succeeded. The caller's flag is written in both cases, so it
    // never keeps a value from an earlier save.
    const QString pricina = UlozSesitSPricinou(AktualniSesit(), cil, &celaSlozka);
    if (dalsiMarne)
        *dalsiMarne = celaSlozka;
    if (pricina.isEmpty())
        return true;
    port::showMessage(QStringLiteral("Nepodařilo se uložení do souboru ** ") + cil + QStringLiteral(": ") + pricina);
    return false;
}

} // namespace pluvo
