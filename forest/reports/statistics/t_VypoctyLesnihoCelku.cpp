/*
 * Runs the statistics of one plan folder and, on request, saves their summary tables. The script
 * tool splits its list of set names and hands over to `VypoctyZeSlozky`, which wraps the
 * file-local worker and turns exceptions into false with a message; the tool turns false back into
 * an EPluvoError. The worker keeps a fixed order: find the source, switch the sets on, run, save,
 * call `potom`. A step that fails returns early with its reason in `chyba`.
 */
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/tools/PositionalParameters.h"

#include "platform/port/bde/TableBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace pluvo {

namespace {

// Whether the plan's folder takes no file (a plan on a read-only share or
// medium): its results cannot be written beside it, nor can a store that
// keeps a log beside its file be opened for writing.
bool planJenProCteni(const QString &slozka)
{
    // An empty path or one that is no folder counts as not read-only, so the caller keeps the
    // message of the step that failed.
    if (slozka.isEmpty() || !QFileInfo(slozka).isDir())
        return false;
    if (::access(QFile::encodeName(slozka).constData(), W_OK) == 0)
        return false;
    return errno == EROFS || errno == EACCES || errno == EPERM;
}

QString hlaseniJenProCteni(const QString &slozka)
{
    return QStringLiteral("Plán ve složce \"") + slozka +
           QStringLiteral("\" je jen pro čtení: výpočty statistik do něj nelze uložit.");
}

bool vypoctyZeSlozky(const QString &slozka, const QStringList &sady, bool tabulky, QStringList &soubory,
                     QString &chyba, const QString &programovyAdresar, const PoVypoctech &potom)
{
    // The tables go into the plan's own folder "vypocty": a plan that is
    // read-only is said to be so before anything is computed.
    if (tabulky && planJenProCteni(slozka)) {
        chyba = hlaseniJenProCteni(slozka);
        return false;
    }
    TLesniCelek unit;
    if (!programovyAdresar.isEmpty())
        unit.SetProgramovyAdresar(programovyAdresar);
    if (!NajdiZdrojVeSlozce(unit, slozka, chyba)) {
        // Without `tabulky` the early test was skipped, so a read-only folder may first show
        // itself here; its message then replaces that of the search.
        if (planJenProCteni(slozka))
            chyba = hlaseniJenProCteni(slozka);
        return false;
    }
    const QStringList chtene = sady.isEmpty() ? SlotyVypoctu() : sady;
    for (const QString &slot : chtene) {
        if (TStatistickaMnozina *set = StatistickaSadaCelku(unit, slot)) {
            set->SetProvadetVypocet(true);
        } else if (!SlotyVypoctu().contains(slot, Qt::CaseInsensitive)) {
            // Only a name missing from the slot list is an error, and it stops before the run; a
            // known slot for which the unit gives no set is passed over.
            chyba = QStringLiteral("Statistika \"") + slot + QStringLiteral("\" neexistuje.");
            return false;
        }
    }
    if (!ProvedVypocty(unit)) {
        chyba = QStringLiteral("Výpočet statistik zdroje \"") + slozka + QStringLiteral("\" neproběhl.");
        // Added to the message rather than replacing it, because the run may have failed for
        // another reason.
        if (planJenProCteni(slozka))
            chyba += QStringLiteral(" Plán ve složce je jen pro čtení.");
        return false;
    }
    if (tabulky) {
        const UlozeneVypocty ulozene = UlozVypocty(unit);
        // Taken before the errors are looked at, so the caller learns which files were written
        // even when the result is false.
        soubory = ulozene.soubory;
        if (!ulozene.chyby.isEmpty()) {
            chyba = ulozene.chyby.join(QLatin1Char('\n'));
            return false;
        }
        if (ulozene.odmitnuto) {
            chyba = QStringLiteral("Tabulky výpočtů zdroje \"") + slozka + QStringLiteral("\" nebyly uloženy.");
            return false;
        }
    }
    if (potom)
        potom(unit, soubory);
    return true;
}

} // namespace

PLUVO_DEFINE_CLASS(TVypoctyLesnihoCelku, TTool, "t_VypoctyLesnihoCelku")

void TVypoctyLesnihoCelku::declareProperties(PropertyTable<TVypoctyLesnihoCelku> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Sady", &Self::Sady, &Self::SetSady);
    t.add("Tabulky", &Self::Tabulky, &Self::SetTabulky);
    t.readOnly("Soubory", &Self::Soubory);
}

QString TVypoctyLesnihoCelku::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Directory", "Sady", "Tabulky"});
}

void TVypoctyLesnihoCelku::DoIt()
{
    QStringList sady;
    // Blank names are dropped: "A, ,B" gives A and B. A text of commas alone gives an empty list,
    // which means every statistic.
    for (const QString &name : m_sady.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            sady << name.trimmed();
    QStringList soubory;
    QString chyba;
    const bool ok = VypoctyZeSlozky(m_directory, sady, m_tabulky, soubory, chyba);
    // Stored before the throw, so a script can still read `Soubory` after a failed run.
    m_soubory = soubory.join(QLatin1Char('\n'));
    if (!ok)
        throw EPluvoError(chyba);
}

bool VypoctyZeSlozky(const QString &slozka, const QStringList &sady, bool tabulky, QStringList &soubory,
                     QString &chyba, const QString &programovyAdresar, const PoVypoctech &potom)
{
    // A table that cannot be read ends the statistics with its reason.
    try {
        return vypoctyZeSlozky(slozka, sady, tabulky, soubory, chyba, programovyAdresar, potom);
    } catch (const EPluvoError &e) {
        chyba = e.message();
    } catch (const bde::BdeError &e) {
        chyba = e.message();
    } catch (const std::exception &e) {
        // The general handler stands last, so the platform's own errors keep their QString message
        // without the local 8-bit conversion.
        chyba = QString::fromLocal8Bit(e.what());
    }
    return false;
}

} // namespace pluvo
